#include "platform/engine/SceneData.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Engine {

// ---- context -------------------------------------------------------------------------

std::string LoadContext::objectPath() const {
    std::string out;
    for (auto& p : pathStack) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

void LoadContext::Fail(const std::string& what) const {
    std::string where = file_;
    std::string path = objectPath();
    if (!path.empty()) where += ": " + path;
    if (!field.empty()) where += ": " + field;
    throw SceneDataError(where + ": " + what);
}

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
    fixups.push_back({pathStack, field, std::move(fixup)});
}

void LoadContext::RunFixups() {
    auto work = std::move(fixups);
    fixups.clear();
    for (auto& f : work) {
        pathStack = f.path;
        field = f.field;
        f.run(*this);
    }
    pathStack.clear();
    field.clear();
}

namespace {
SceneObject* FindFrom(const std::vector<SceneObject*>& roots, std::string_view path) {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return t->sceneObject();
    }
    return nullptr;
}
}  // namespace

SceneObject* LoadContext::ResolveObject(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (scope.templateRoot) {
        if (SceneObject* o = FindFrom({scope.templateRoot}, path)) return o;
    }
    if (scope.scene) return FindFrom(scope.scene->GetRootObjects(), path);
    return nullptr;
}

Component* LoadContext::ResolveComponent(std::string_view path,
                                         const std::function<Component*(SceneObject&)>& pick,
                                         std::string_view typeName) const {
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
    if (!found)
        Fail("no component of type " + std::string(type.empty() ? typeName : type) + " on '" +
             std::string(objectPath) + "'");
    return found;
}

Template LoadContext::FindTemplate(std::string_view name) const {
    if (!scope.templates) return {};
    auto it = scope.templates->find(name);
    if (it == scope.templates->end()) return {};
    return Template(it->second);
}

const std::string& Template::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

// ---- codecs --------------------------------------------------------------------------

namespace {
std::vector<float> Floats(const Json& j, std::size_t n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n)
        ctx.Fail(std::string("expected ") + what + ", got " + j.dump());
    std::vector<float> out;
    for (auto& v : j) {
        if (!v.is_number()) ctx.Fail(std::string("expected ") + what + ", got " + j.dump());
        out.push_back(v.get<float>());
    }
    return out;
}
}  // namespace

void FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text, got " + j.dump());
    out = j.get<std::string>();
}
void FieldCodec<Vector2>::Read(const Json& j, Vector2& out, LoadContext& ctx) {
    auto f = Floats(j, 2, ctx, "[x, y]");
    out = {f[0], f[1]};
}
void FieldCodec<Vector3>::Read(const Json& j, Vector3& out, LoadContext& ctx) {
    auto f = Floats(j, 3, ctx, "[x, y, z]");
    out = {f[0], f[1], f[2]};
}
void FieldCodec<Vector4>::Read(const Json& j, Vector4& out, LoadContext& ctx) {
    auto f = Floats(j, 4, ctx, "[x, y, z, w]");
    out = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& out, LoadContext& ctx) {
    if (j.is_object()) {
        for (const char* k : {"x", "y", "z", "w"})
            if (!j.contains(k) || !j[k].is_number())
                ctx.Fail("expected {x, y, z, w}, got " + j.dump());
        out = Math::Normalize(Quaternion(j["w"].get<float>(), j["x"].get<float>(),
                                         j["y"].get<float>(), j["z"].get<float>()));
        return;
    }
    auto f = Floats(j, 3, ctx, "Euler angles [x, y, z]");
    out = Math::Euler(f[0], f[1], f[2]);
}
void FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("expected \"#RRGGBB[AA]\", got " + s);
        auto byte = [&](std::size_t i) {
            std::size_t used = 0;
            int v = 0;
            try {
                v = std::stoi(s.substr(i, 2), &used, 16);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != 2) ctx.Fail("expected \"#RRGGBB[AA]\", got " + s);
            return static_cast<float>(v) / 255.0f;
        };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return;
    }
    if (j.is_array() && j.size() == 3) {
        auto f = Floats(j, 3, ctx, "[r, g, b(, a)]");
        out = Color(f[0], f[1], f[2], 1.0f);
        return;
    }
    auto f = Floats(j, 4, ctx, "[r, g, b(, a)]");
    out = Color(f[0], f[1], f[2], f[3]);
}
void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        out.value = static_cast<std::uint32_t>(j.get<std::int64_t>());
        return;
    }
    if (!j.is_array())
        ctx.Fail("expected a layer mask (number or list of layer names), got " + j.dump());
    out.value = 0;
    Layers& layers = Runtime::Current().layers();
    for (auto& n : j) {
        if (!n.is_string()) ctx.Fail("expected a layer name, got " + n.dump());
        int l = layers.NameToLayer(n.get<std::string>());
        if (l < 0) ctx.Fail("unknown layer '" + n.get<std::string>() + "'");
        out.value |= 1u << l;
    }
}
void FieldCodec<Template>::Read(const Json& j, Template& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = Template();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a template name, got " + j.dump());
    out = ctx.FindTemplate(j.get<std::string>());
    if (!out) ctx.Fail("no template named '" + j.get<std::string>() + "'");
}
void FieldCodec<TransformRef>::Read(const Json& j, TransformRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = TransformRef();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path, got " + j.dump());
    std::string path = j.get<std::string>();
    TransformRef* target = &out;
    ctx.Defer([target, path](LoadContext& c) {
        SceneObject* o = c.ResolveObject(path);
        if (!o) c.Fail("no object at '" + path + "'");
        *target = TransformRef(&o->transform());
    });
}

void ReadDeclaredFields(const std::vector<FieldDecl>& fields, void* owner, const Json& j,
                        LoadContext& ctx, std::string_view typeName,
                        std::initializer_list<std::string_view> reserved) {
    for (auto& [key, value] : j.items()) {
        bool skip = false;
        for (auto r : reserved) skip = skip || key == r;
        if (skip) continue;
        const FieldDecl* decl = nullptr;
        for (auto& f : fields) {
            if (f.name == key) decl = &f;
        }
        if (!decl) ctx.Fail(std::string(typeName) + " has no field '" + key + "'");
        std::string saved = ctx.field;
        ctx.field = std::string(typeName) + "." + key;
        decl->read(owner, value, ctx);
        ctx.field = saved;
    }
}

const MethodDecl& FindListenerMethod(LoadContext& ctx, Component& target, std::string_view method,
                                     std::type_index argType, bool orNoArgument) {
    const ComponentType* t = ctx.types().Find(std::type_index(typeid(target)));
    if (!t) ctx.Fail("listener target has an unregistered type");
    auto it = t->methods.find(method);
    if (it == t->methods.end()) ctx.Fail(t->name + " has no method '" + std::string(method) + "'");
    bool fits =
        it->second.argType == argType || (orNoArgument && it->second.argType == typeid(void));
    if (!fits) ctx.Fail(t->name + "." + std::string(method) + " takes another argument type");
    return it->second;
}

void ReadListeners(
    const Json& j, LoadContext& ctx,
    std::function<void(LoadContext&, Component& target, const std::string& method)> add) {
    if (!j.is_array()) ctx.Fail("expected a list of listeners, got " + j.dump());
    for (const Json& l : j) {
        if (!l.is_object() || !l.contains("target") || !l.contains("method") ||
            !l["target"].is_string() || !l["method"].is_string())
            ctx.Fail("a listener needs \"target\" and \"method\": " + l.dump());
        std::string path = l["target"].get<std::string>();
        std::string method = l["method"].get<std::string>();
        ctx.Defer([add, path, method](LoadContext& c) {
            Component* target = c.ResolveComponent(
                path,
                [](SceneObject& o) -> Component* {
                    auto& cs = o.Components();
                    return cs.empty() ? nullptr : cs.front().get();
                },
                "component");
            add(c, *target, method);
        });
    }
}

// ---- registry ------------------------------------------------------------------------

ComponentType& TypeRegistry::Add(ComponentType t) {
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

int TypeRegistry::ExecutionOrderOf(const Component& c) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    return t ? t->executionOrder : 0;
}

void TypeRegistry::SetExecutionOrder(std::string_view name, int order) {
    auto it = byName_.find(name);
    if (it != byName_.end()) it->second->executionOrder = order;
}

// ---- loader --------------------------------------------------------------------------

Json SceneLoader::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneDataError(path + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        throw SceneDataError(path + ": malformed scene data: " + e.what());
    }
}

namespace {
using TemplateMap = std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>>;

void ApplyPose(const Json& j, SceneObject& o, LoadContext& ctx) {
    Transform& t = o.transform();
    if (j.contains("position")) {
        Vector3 p;
        FieldCodec<Vector3>::Read(j["position"], p, ctx);
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        Quaternion q;
        FieldCodec<Quaternion>::Read(j["rotation"], q, ctx);
        t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        Vector3 s;
        FieldCodec<Vector3>::Read(j["scale"], s, ctx);
        t.SetLocalScale(s);
    }
}

const std::initializer_list<std::string_view> kObjectKeys = {
    "name",     "active", "tag",        "layer",    "position",
    "rotation", "scale",  "components", "children", "template"};
}  // namespace

SceneObject* SceneLoader::BuildObject(Scene& scene, const Json& j, Transform* parent,
                                      LoadContext& ctx, std::vector<Component*>& created) {
    if (!j.is_object())
        ctx.Fail("an object entry must be a JSON object, got " + j.dump().substr(0, 80));
    std::string name = j.value("name", std::string());
    if (j.contains("name") && !j["name"].is_string()) ctx.Fail("\"name\" must be a text");
    for (auto& [key, value] : j.items()) {
        (void)value;
        bool known = false;
        for (auto k : kObjectKeys) known = known || key == k;
        if (!known) ctx.Fail("unknown object key '" + key + "'");
    }

    if (j.contains("template")) {
        if (!j["template"].is_string()) ctx.Fail("\"template\" must be a template name");
        Template t = ctx.FindTemplate(j["template"].get<std::string>());
        if (!t) ctx.Fail("no template named '" + j["template"].get<std::string>() + "'");
        SceneObject* o = BuildTemplate(scene, *t.data(), parent, created);
        if (!name.empty()) o->SetName(name);
        ctx.pathStack.push_back(o->name());
        ApplyPose(j, *o, ctx);
        if (j.contains("active")) o->SetActive(j["active"].get<bool>());
        ctx.pathStack.pop_back();
        return o;
    }

    bool active = true;
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail("\"active\" must be true or false");
        active = j["active"].get<bool>();
    }
    SceneObject* o = SceneObject::CreateIn(scene, name, parent, active);
    ctx.pathStack.push_back(name);
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx.Fail("\"tag\" must be a text");
        o->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        if (l.is_number_integer()) {
            o->SetLayer(l.get<int>());
        } else if (l.is_string()) {
            int layer = Runtime::Current().layers().NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Fail("unknown layer '" + l.get<std::string>() + "'");
            o->SetLayer(layer);
        } else {
            ctx.Fail("\"layer\" must be a layer name or number");
        }
    }
    ApplyPose(j, *o, ctx);

    if (j.contains("components")) {
        if (!j["components"].is_array()) ctx.Fail("\"components\" must be a list");
        for (const Json& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("a component entry needs a \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = types_.Find(typeName);
            if (!type) ctx.Fail("unknown component type '" + typeName + "'");
            if (!type->make)
                ctx.Fail("component type '" + typeName + "' cannot be created (abstract)");
            std::shared_ptr<Component> c = type->make();
            Component* raw = o->AddComponentInstance(c, false);
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) ctx.Fail("\"enabled\" must be true or false");
                raw->SetEnabled(cj["enabled"].get<bool>());
            }
            ReadDeclaredFields(type->fields, static_cast<void*>(raw), cj, ctx, typeName,
                               {"type", "enabled"});
            created.push_back(raw);
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx.Fail("\"children\" must be a list");
        for (const Json& child : j["children"])
            BuildObject(scene, child, &o->transform(), ctx, created);
    }
    ctx.pathStack.pop_back();
    return o;
}

std::vector<Component*> SceneLoader::Build(Scene& scene, const Json& document,
                                           const std::string& file) {
    LoadContext ctx(types_, file);
    if (!document.is_object()) ctx.Fail("a scene file must hold a JSON object");
    for (auto& [key, value] : document.items()) {
        (void)value;
        if (key != "objects" && key != "templates") ctx.Fail("unknown top-level key '" + key + "'");
    }
    auto templates = std::make_shared<TemplateMap>();
    if (document.contains("templates")) {
        if (!document["templates"].is_object())
            ctx.Fail("\"templates\" must be an object of named templates");
        for (auto& [name, value] : document["templates"].items()) {
            auto t = std::make_shared<TemplateData>();
            t->name = name;
            t->file = file;
            t->object = value;
            if (!t->object.contains("name")) t->object["name"] = name;
            templates->emplace(name, t);
        }
        for (auto& [name, t] : *templates) {
            const_cast<TemplateData&>(*t).siblings = templates;
        }
    }
    scene.sceneData_ = templates;  // the scene keeps its templates' table alive
    ctx.scope.scene = &scene;
    ctx.scope.templates = templates.get();
    std::vector<Component*> created;
    if (document.contains("objects")) {
        if (!document["objects"].is_array()) ctx.Fail("\"objects\" must be a list");
        for (const Json& o : document["objects"]) BuildObject(scene, o, nullptr, ctx, created);
    }
    ctx.RunFixups();
    return created;
}

SceneObject* SceneLoader::BuildTemplate(Scene& scene, const TemplateData& t, Transform* parent,
                                        std::vector<Component*>& created) {
    LoadContext ctx(types_, t.file + " (template " + t.name + ")");
    ctx.scope.scene = &scene;
    auto siblings = t.siblings.lock();
    ctx.scope.templates = siblings.get();
    SceneObject* root = BuildObject(scene, t.object, parent, ctx, created);
    ctx.scope.templateRoot = root;
    ctx.RunFixups();
    return root;
}

SceneObject* Instantiate(const Template& t, Transform* parent) {
    if (!t) return nullptr;
    Runtime& r = Runtime::Current();
    Scene* scene = parent ? parent->sceneObject()->scene() : r.scenes().GetActiveScene();
    if (!scene) scene = r.scenes().CreateScene("Untitled");
    std::vector<Component*> created;
    SceneObject* root = nullptr;
    const std::size_t before = scene->objects().size();
    {
        Runtime::BuildGuard guard(r);
        try {
            SceneLoader loader(r.types());
            root = loader.BuildTemplate(*scene, *t.data(), parent, created);
        } catch (const SceneDataError& e) {
            // Take back what was built so far (newest first, so children go before parents).
            std::vector<SceneObject*> built;
            for (std::size_t i = before; i < scene->objects().size(); ++i)
                built.push_back(scene->objects()[i].get());
            for (auto it = built.rbegin(); it != built.rend(); ++it) r.DestroyNow(**it);
            Log::Error(std::string("Template could not be instantiated: ") + e.what());
            return nullptr;
        }
    }
    r.RunCreation(created);
    return root;
}

}  // namespace Engine
