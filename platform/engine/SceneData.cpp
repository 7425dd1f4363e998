/*
 * Turns scene-data values into typed fields in two passes. While objects are being built, codecs
 * check and convert plain values at once, and put off object and component references and
 * listeners as fixups, because their targets may not exist yet. RunFixups then resolves those by
 * path, each in the scope it belongs to. The load context carries the object path and field
 * through both passes so that any failure, thrown as SceneDataError, can say where it happened.
 * The registry at the end supplies the component types, fields and methods that both passes look
 * up.
 */
#include "platform/engine/SceneData.h"

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Engine {

// ---- context -------------------------------------------------------------------------

std::string LoadContext::objectPath() const {
    // A stack of "Shell", "Panel" gives "Shell/Panel"; an empty stack gives an empty text, which
    // Fail leaves out.
    std::string out;
    for (auto& p : pathStack) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

// Joins file, object path, field and message with ": ", skipping an empty path or field. It never
// returns, so callers use the value they have just checked without a further branch.
void LoadContext::Fail(const std::string& what) const {
    std::string where = file_;
    std::string path = objectPath();
    if (!path.empty()) where += ": " + path;
    if (!field.empty()) where += ": " + field;
    throw SceneDataError(where + ": " + what);
}

// Copies the current path and field into the fixup, since both will have moved on by the time it
// runs and its errors must still name the place that held the reference.
void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
    fixups.push_back({pathStack, field, std::move(fixup), {}, {}});
}

void LoadContext::HandFixupsTo(LoadContext& outer) {
    for (auto& f : fixups) {
        // A fixup that already has a file came from a template nested deeper and keeps that inner
        // scope. Only this context's own fixups are stamped here, so passing through several
        // levels does not change where a path is resolved.
        if (f.file.empty()) {
            f.scope = scope;
            f.file = file_;
        }
        outer.fixups.push_back(std::move(f));
    }
    fixups.clear();
}

void LoadContext::RunFixups() {
    // The list is moved out first, so a fixup that itself defers something cannot invalidate the
    // loop.
    auto work = std::move(fixups);
    fixups.clear();
    // Kept aside because a stamped fixup overwrites scope and file_; an unstamped one after it
    // must get this context's own values back.
    const Scope own = scope;
    const std::string ownFile = file_;
    for (auto& f : work) {
        pathStack = f.path;
        field = f.field;
        scope = f.file.empty() ? own : f.scope;
        file_ = f.file.empty() ? ownFile : f.file;
        f.run(*this);
    }
    scope = own;
    file_ = ownFile;
    pathStack.clear();
    field.clear();
}

namespace {
SceneObject* FindFrom(const std::vector<SceneObject*>& roots, std::string_view path) {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots) {
        // Root names may repeat. For "A/B" a first root "A" without a child "B" is passed over and
        // a later root "A" is tried.
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return t->sceneObject();
    }
    return nullptr;
}
}  // namespace

// Tries the surrounding instances from the innermost outwards, then the scene's roots. A root that
// matches by name but lacks the rest of the path does not end the search. Gives null when nothing
// matches; callers decide whether that is an error.
SceneObject* LoadContext::ResolveObject(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& [root, templateName] : scope.roots) {
        if (first != templateName && first != root->name()) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->sceneObject();
    }
    if (scope.scene) return FindFrom(scope.scene->GetRootObjects(), path);
    return nullptr;
}

Component* LoadContext::ResolveComponent(std::string_view path,
                                         const std::function<Component*(SceneObject&)>& pick,
                                         std::string_view typeName) const {
    // "Root/Child#Spinner" splits into object path "Root/Child" and type "Spinner". Without a '#',
    // or with nothing after it, pick chooses the component instead.
    std::string_view objectPath = path;
    std::string_view type;
    auto hash = path.find('#');
    if (hash != std::string_view::npos) {
        objectPath = path.substr(0, hash);
        type = path.substr(hash + 1);
    }
    SceneObject* o = ResolveObject(objectPath);
    if (!o) Fail("no object at '" + std::string(objectPath) + "'");
    Component* found = nullptr;
    if (!type.empty()) {
        const ComponentType* t = types_.Find(type);
        if (!t)
            Fail("unknown component type '" + std::string(type) + "' in '" + std::string(path) +
                 "'");
        for (auto& c : o->Components()) {
            // Starts at the component's actual type and climbs its registered bases, so "#Base"
            // also accepts a derived component. A component of an unregistered type is skipped, as
            // the lookup gives null.
            for (const ComponentType* k = types_.Find(std::type_index(typeid(*c))); k;
                 k = k->base) {
                if (k == t) {
                    found = c.get();
                    break;
                }
            }
            if (found) break;
        }
    } else {
        found = pick(*o);
    }
    // Failing here means the result is never null, which the listener code relies on when it
    // dereferences it.
    if (!found)
        Fail("no component of type " + std::string(type.empty() ? typeName : type) + " on '" +
             std::string(objectPath) + "'");
    return found;
}

// "File#Name" looks in that file, a plain name in scope.file. With no library in scope the result
// is an empty template, which the template codec reports as an error.
Template LoadContext::FindTemplate(std::string_view name) const {
    if (!scope.library) return {};
    std::string_view fileName = scope.file;
    std::string_view templateName = name;
    if (auto hash = name.find('#'); hash != std::string_view::npos) {
        fileName = name.substr(0, hash);
        templateName = name.substr(hash + 1);
    }
    SceneLibrary::File* file = nullptr;
    try {
        file = &scope.library->Get(fileName);
    } catch (const SceneDataError& e) {
        // Thrown again through Fail so that the message also names the object and field that asked
        // for the template, not just the file that could not be read.
        Fail("template '" + std::string(name) + "': " + e.what());
    }
    return Template(scope.library->Find(*file, templateName));
}

const std::string& Template::name() const {
    // Gives an empty template a name that outlives the call, as the method returns a reference.
    static const std::string none;
    return data_ ? data_->name : none;
}

// ---- values --------------------------------------------------------------------------

std::string FieldValue::Dump() const {
    constexpr std::size_t kLimit = 200;
    if (!node_) return "(nothing)";
    std::string text = access_->dump(node_);
    if (text.size() > kLimit) {
        // A text of 250 bytes comes out as 203: the first 200 and the dots.
        text.resize(kLimit);
        text += "...";
    }
    return text;
}

// ---- codecs --------------------------------------------------------------------------

namespace {
// Requires exactly n numbers; whole numbers are accepted too. Callers can therefore index the
// result up to n - 1 without checking.
std::vector<float> Floats(const FieldValue& j, std::size_t n, LoadContext& ctx, const char* what) {
    if (!j.isList() || j.size() != n)
        ctx.Fail(std::string("expected ") + what + ", got " + j.Dump());
    std::vector<float> out;
    for (std::size_t i = 0; i < n; ++i) {
        FieldValue v = j[i];
        if (!v.isNumber()) ctx.Fail(std::string("expected ") + what + ", got " + j.Dump());
        out.push_back(static_cast<float>(v.AsDouble()));
    }
    return out;
}
}  // namespace

void FieldCodec<std::string>::Read(const FieldValue& j, std::string& out, LoadContext& ctx) {
    if (!j.isString()) ctx.Fail("expected a text, got " + j.Dump());
    out = j.AsString();
}
void FieldCodec<Vector2>::Read(const FieldValue& j, Vector2& out, LoadContext& ctx) {
    auto f = Floats(j, 2, ctx, "[x, y]");
    out = {f[0], f[1]};
}
void FieldCodec<Vector3>::Read(const FieldValue& j, Vector3& out, LoadContext& ctx) {
    auto f = Floats(j, 3, ctx, "[x, y, z]");
    out = {f[0], f[1], f[2]};
}
void FieldCodec<Vector4>::Read(const FieldValue& j, Vector4& out, LoadContext& ctx) {
    auto f = Floats(j, 4, ctx, "[x, y, z, w]");
    out = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Quaternion>::Read(const FieldValue& j, Quaternion& out, LoadContext& ctx) {
    if (j.isObject()) {
        float q[4] = {};
        int i = 0;
        // This order must match the constructor arguments below, w first. A missing member is not
        // a number, so all four are required.
        for (const char* k : {"w", "x", "y", "z"}) {
            FieldValue v = j.Member(k);
            if (!v.isNumber()) ctx.Fail("expected {x, y, z, w}, got " + j.Dump());
            q[i++] = static_cast<float>(v.AsDouble());
        }
        out = Math::Normalize(Quaternion(q[0], q[1], q[2], q[3]));
        return;
    }
    auto f = Floats(j, 3, ctx, "Euler angles [x, y, z]");
    out = Math::Euler(f[0], f[1], f[2]);
}
void FieldCodec<Color>::Read(const FieldValue& j, Color& out, LoadContext& ctx) {
    if (j.isString()) {
        std::string s = j.AsString();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("expected \"#RRGGBB[AA]\", got " + s);
        // Reads two hex digits at i as 0 to 1: "#FF8000" gives 1, 128/255 (about 0.502) and 0,
        // with alpha 1 as there is no fourth pair.
        auto byte = [&](std::size_t i) {
            std::size_t used = 0;
            int v = 0;
            try {
                v = std::stoi(s.substr(i, 2), &used, 16);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops quietly at the first bad character, so "1G" parses as 1 with one
            // character used; the count catches that. A pair it cannot parse at all arrives here
            // with used set to 0.
            if (used != 2) ctx.Fail("expected \"#RRGGBB[AA]\", got " + s);
            return static_cast<float>(v) / 255.0f;
        };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return;
    }
    if (j.isList() && j.size() == 3) {
        auto f = Floats(j, 3, ctx, "[r, g, b(, a)]");
        out = Color(f[0], f[1], f[2], 1.0f);
        return;
    }
    // Values of every other shape also end up here, and Floats rejects those that are not four
    // numbers.
    auto f = Floats(j, 4, ctx, "[r, g, b(, a)]");
    out = Color(f[0], f[1], f[2], f[3]);
}
void FieldCodec<LayerMask>::Read(const FieldValue& j, LayerMask& out, LoadContext& ctx) {
    if (j.isInteger()) {
        // The number is the mask itself, not a layer index: 5 selects layers 0 and 2, and -1 sets
        // all 32 bits.
        out.value = static_cast<std::uint32_t>(j.AsInteger());
        return;
    }
    if (!j.isList())
        ctx.Fail("expected a layer mask (number or list of layer names), got " + j.Dump());
    // Drops the field's default, so the list is the whole mask and an empty list selects nothing.
    // Layers 0 and 3 give 1 | 8 = 9; a repeated name changes nothing.
    out.value = 0;
    Layers& layers = Runtime::Current().layers();
    for (std::size_t i = 0; i < j.size(); ++i) {
        FieldValue n = j[i];
        if (!n.isString()) ctx.Fail("expected a layer name, got " + n.Dump());
        int l = layers.NameToLayer(n.AsText());
        if (l < 0) ctx.Fail("unknown layer '" + n.AsString() + "'");
        out.value |= 1u << l;
    }
}
void FieldCodec<Template>::Read(const FieldValue& j, Template& out, LoadContext& ctx) {
    if (j.isNull()) {
        out = Template();
        return;
    }
    if (!j.isString()) ctx.Fail("expected a template name, got " + j.Dump());
    // Looked up at once rather than deferred, since a template is data and does not depend on the
    // scene's objects being built.
    out = ctx.FindTemplate(j.AsString());
    if (!out) ctx.Fail("no template named '" + j.AsString() + "'");
}
void FieldCodec<TransformRef>::Read(const FieldValue& j, TransformRef& out, LoadContext& ctx) {
    if (j.isNull()) {
        out = TransformRef();
        return;
    }
    if (!j.isString()) ctx.Fail("expected an object path, got " + j.Dump());
    std::string path = j.AsString();
    // The fixup writes through this address later, so the field must not move or be destroyed
    // before the fixups have run. Only null clears the reference; an empty text resolves to no
    // object and fails.
    TransformRef* target = &out;
    ctx.Defer([target, path](LoadContext& c) {
        SceneObject* o = c.ResolveObject(path);
        if (!o) c.Fail("no object at '" + path + "'");
        *target = TransformRef(&o->transform());
    });
}

void ReadDeclaredFields(const std::vector<FieldDecl>& fields, void* owner, const FieldValue& j,
                        LoadContext& ctx, std::string_view typeName,
                        std::initializer_list<std::string_view> reserved) {
    // Walks the members present in the data, not the declarations, so a field the data leaves out
    // keeps its default. A value that is not an object visits nothing.
    j.ForEachMember([&](std::string_view key, const FieldValue& value) {
        bool skip = false;
        for (auto r : reserved) skip = skip || key == r;
        if (skip) return;
        const FieldDecl* decl = nullptr;
        for (auto& f : fields) {
            // There is no break on purpose to note: the last match wins, and as base fields come
            // first, a derived type's field hides a base field of the same name.
            if (f.name == key) decl = &f;
        }
        if (!decl) ctx.Fail(std::string(typeName) + " has no field '" + std::string(key) + "'");
        // A struct field reads its own members through this function, so the outer name is put
        // back afterwards for later errors and fixups.
        std::string saved = ctx.field;
        ctx.field = std::string(typeName) + "." + std::string(key);
        decl->read(owner, value, ctx);
        ctx.field = saved;
    });
}

const MethodDecl& FindListenerMethod(LoadContext& ctx, Component& target, std::string_view method,
                                     std::type_index argType, bool orNoArgument) {
    // Uses the target's actual type. Inherited methods were copied into its table at registration,
    // so no climb through the bases is needed.
    const ComponentType* t = ctx.types().Find(std::type_index(typeid(target)));
    if (!t) ctx.Fail("listener target has an unregistered type");
    auto it = t->methods.find(method);
    if (it == t->methods.end()) ctx.Fail(t->name + " has no method '" + std::string(method) + "'");
    // Types must match exactly, with no conversion: an int method does not fit a float event. With
    // orNoArgument a method without argument fits as well.
    bool fits =
        it->second.argType == argType || (orNoArgument && it->second.argType == typeid(void));
    if (!fits) ctx.Fail(t->name + "." + std::string(method) + " takes another argument type");
    return it->second;
}

void ReadListeners(
    const FieldValue& j, LoadContext& ctx,
    std::function<void(LoadContext&, Component& target, const std::string& method)> add) {
    if (!j.isList()) ctx.Fail("expected a list of listeners, got " + j.Dump());
    for (std::size_t i = 0; i < j.size(); ++i) {
        FieldValue l = j[i];
        FieldValue targetValue = l.Member("target");
        FieldValue methodValue = l.Member("method");
        if (!targetValue.isString() || !methodValue.isString())
            ctx.Fail("a listener needs \"target\" and \"method\": " + l.Dump());
        std::string path = targetValue.AsString();
        std::string method = methodValue.AsString();
        // The shape is checked now, the target and method only once all objects exist. Everything
        // is captured by value because this call has returned by then.
        ctx.Defer([add, path, method](LoadContext& c) {
            Component* target = c.ResolveComponent(
                path,
                [](SceneObject& o) -> Component* {
                    auto& cs = o.Components();
                    // A target without "#Type" means the object's first component, whatever its
                    // type.
                    return cs.empty() ? nullptr : cs.front().get();
                },
                "component");
            add(c, *target, method);
        });
    }
}

// ---- registry ------------------------------------------------------------------------

ComponentType& TypeRegistry::Add(ComponentType t) {
    // Held by pointer so that its address stays the same as the maps grow; byType_ and the base
    // links of derived types point to it.
    auto owned = std::make_unique<ComponentType>(std::move(t));
    ComponentType* raw = owned.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void TypeRegistry::SetExecutionOrder(std::string_view name, int order) {
    auto it = byName_.find(name);
    // An unknown name is ignored. Types already registered on top of this one copied its order
    // then and keep their own value.
    if (it != byName_.end()) it->second->executionOrder = order;
}

}  // namespace Engine
