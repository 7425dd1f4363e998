#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Engine {

// ---- the document as field values ---------------------------------------------------

namespace {
const Json& Node(const void* node) {
    return *static_cast<const Json*>(node);
}

FieldValue::Kind KindOf(const void* node) {
    using K = FieldValue::Kind;
    switch (Node(node).type()) {
        case Json::value_t::null:
            return K::Null;
        case Json::value_t::boolean:
            return K::Boolean;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return K::Integer;
        case Json::value_t::number_float:
            return K::Number;
        case Json::value_t::string:
            return K::String;
        case Json::value_t::array:
            return K::List;
        case Json::value_t::object:
            return K::Object;
        default:
            return K::Null;  // binary values and the parser's own markers do not occur
    }
}

const FieldValue::Access kJsonAccess = {
    &KindOf,
    [](const void* n) { return Node(n).get<bool>(); },
    [](const void* n) { return Node(n).get<double>(); },
    [](const void* n) { return Node(n).get<std::int64_t>(); },
    [](const void* n) { return std::string_view(Node(n).get_ref<const std::string&>()); },
    [](const void* n) -> std::size_t {
        const Json& j = Node(n);
        return j.is_array() || j.is_object() ? j.size() : 0;
    },
    [](const void* n, std::size_t i) -> const void* {
        const Json& j = Node(n);
        return j.is_array() && i < j.size() ? &j[i] : nullptr;
    },
    [](const void* n, std::string_view key) -> const void* {
        const Json& j = Node(n);
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    },
    [](const void* n, void* context,
       void (*visit)(void* context, std::string_view key, const void* value)) {
        for (auto& [key, value] : Node(n).items()) visit(context, key, &value);
    },
    [](const void* n) { return Node(n).dump(); },
};
}  // namespace

FieldValue ViewOf(const Json& node) {
    return FieldValue(&node, &kJsonAccess);
}

// ---- reading files -------------------------------------------------------------------

Json SceneLoader::Parse(const std::string& text, const std::string& file) {
    // Tracks where the parser is, so that a document nested too deep is refused before it
    // is built (the parser itself does not recurse; building and printing values would).
    struct Level {
        bool list;
        std::string key;
    };
    std::vector<Level> levels;
    auto where = [&levels] {
        std::string path;
        for (std::size_t i = 0; i < levels.size() && i < 8; ++i) {
            if (levels[i].list) {
                path += "[]";
            } else if (i + 1 < levels.size()) {
                if (!path.empty()) path += '.';
                path += levels[i].key;
            }
        }
        if (levels.size() > 8) path += "...";
        return path.empty() ? std::string("the top level") : path;
    };
    auto track = [&](int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                levels.push_back({event == E::array_start, {}});
                if (static_cast<int>(levels.size()) > kMaxValueDepth)
                    throw SceneDataError(file + ": " + where() + ": nested deeper than " +
                                         std::to_string(kMaxValueDepth) + " levels");
                break;
            case E::object_end:
            case E::array_end:
                if (!levels.empty()) levels.pop_back();
                break;
            case E::key:
                if (!levels.empty() && parsed.is_string())
                    levels.back().key = parsed.get<std::string>();
                break;
            default:
                break;
        }
        return true;
    };
    try {
        return Json::parse(text, track);
    } catch (const Json::parse_error& e) {
        throw SceneDataError(file + ": malformed scene data: " + e.what());
    }
}

// ---- loader --------------------------------------------------------------------------

Json SceneLoader::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneDataError(path + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

namespace {
using TemplateMap = std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>>;

void ApplyPose(const Json& j, SceneObject& o, LoadContext& ctx) {
    Transform& t = o.transform();
    if (j.contains("position")) {
        Vector3 p;
        FieldCodec<Vector3>::Read(ViewOf(j["position"]), p, ctx);
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        Quaternion q;
        FieldCodec<Quaternion>::Read(ViewOf(j["rotation"]), q, ctx);
        t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        Vector3 s;
        FieldCodec<Vector3>::Read(ViewOf(j["scale"]), s, ctx);
        t.SetLocalScale(s);
    }
}

const std::initializer_list<std::string_view> kObjectKeys = {
    "name",     "active", "tag",        "layer",    "position",
    "rotation", "scale",  "components", "children", "template"};
}  // namespace

SceneObject* SceneLoader::BuildObject(Scene& scene, const Json& j, Transform* parent,
                                      LoadContext& ctx, std::vector<Component*>& created) {
    if (!j.is_object()) ctx.Fail("an object entry must be a JSON object, got " + ViewOf(j).Dump());
    // Objects nest through children and templates; each level is one call deeper.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
    } guard(depth_);
    if (depth_ > kMaxDepth)
        ctx.Fail("objects nested deeper than " + std::to_string(kMaxDepth) +
                 " levels (children and templates)");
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
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) ctx.Fail("\"active\" must be true or false");
            o->SetActive(j["active"].get<bool>());
        }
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
            ReadDeclaredFields(type->fields, static_cast<void*>(raw), ViewOf(cj), ctx, typeName,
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
    if (std::find(building_.begin(), building_.end(), &t) != building_.end()) {
        std::string chain;
        for (const TemplateData* b : building_) chain += b->name + " -> ";
        ctx.Fail("the template contains itself: " + chain + t.name);
    }
    building_.push_back(&t);
    struct Pop {
        std::vector<const TemplateData*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{building_};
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
