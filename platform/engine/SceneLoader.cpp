/*
 * Turns JSON scene text into live objects in a Scene. Text is parsed into a Json document, a
 * SceneLibrary keeps it together with its templates and fetches other files by name when a
 * reference asks for them, and SceneLoader walks the object entries depth first, creating objects,
 * components and field values. An entry that names a template is built from that template's data,
 * or from an edited copy when the entry changes it. Work put off in the LoadContext is handed from
 * inner templates to outer ones and runs once the outermost tree stands. Bad data is reported by
 * throwing SceneDataError, which Instantiate turns into a log line and a null result.
 */
#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Engine {

// ---- the document as field values ---------------------------------------------------

namespace {
// FieldValue carries its node as an untyped pointer, and this gives it its type back. The pointer
// must come from a Json, as the ones made by ViewOf and by the accessors below do; nothing checks
// it here.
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
        // Whole numbers are one kind whatever their sign, while a number written with a fraction
        // is stored as a float: 3 is an Integer, 3.0 is a Number.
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

// The entries are matched by position, so their order must follow the members of
// FieldValue::Access. The typed getters throw a Json type error on a node of another kind, so the
// kind has to be looked at first. The text getter returns a view into the node's own string, which
// ends with the node.
const FieldValue::Access kJsonAccess = {
    &KindOf,
    [](const void* n) { return Node(n).get<bool>(); },
    [](const void* n) { return Node(n).get<double>(); },
    [](const void* n) { return Node(n).get<std::int64_t>(); },
    [](const void* n) { return std::string_view(Node(n).get_ref<const std::string&>()); },
    [](const void* n) -> std::size_t {
        const Json& j = Node(n);
        // The size() of a Json number or text is 1, so the kind is tested first to make scalars
        // count as empty.
        return j.is_array() || j.is_object() ? j.size() : 0;
    },
    [](const void* n, std::size_t i) -> const void* {
        const Json& j = Node(n);
        // Indexing a const Json past its end is undefined, and indexing one that is not a list
        // throws, so both cases are turned into null before the element is touched.
        return j.is_array() && i < j.size() ? &j[i] : nullptr;
    },
    [](const void* n, std::string_view key) -> const void* {
        const Json& j = Node(n);
        // On a node that is not an object find() gives end(), so asking a number or a list for a
        // key yields null instead of an exception.
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    },
    [](const void* n, void* context,
       void (*visit)(void* context, std::string_view key, const void* value)) {
        // The key is passed as a view that is good for the length of the call; a visitor that
        // wants to keep it must copy it. On a list the keys are the indices as text, "0", "1" and
        // so on.
        for (auto& [key, value] : Node(n).items()) visit(context, key, &value);
    },
    [](const void* n) { return Node(n).dump(); },
};
}  // namespace

// The view stores the address of the node and not its value, so the node must outlive it and stay
// where it is.
FieldValue ViewOf(const Json& node) {
    return FieldValue(&node, &kJsonAccess);
}

// ---- reading files -------------------------------------------------------------------

Json SceneLoader::Parse(const std::string& text, const std::string& file) {
    // Tracks where the parser is, so that a document nested too deep is refused before it
    // is built (the parser itself does not recurse; building and printing values would).
    struct Level {
        // True for a list, which adds "[]" to a path. For an object, key holds the name read last
        // and stays empty until the first one arrives.
        bool list;
        std::string key;
    };
    std::vector<Level> levels;
    // Builds a readable place from the open levels. With an object at "objects", a list, an object
    // at "children" and a list open, it gives "objects[].children[]". The innermost object adds
    // nothing, since the value being opened is not under one of its keys yet. After eight levels
    // the rest is cut to "...", which keeps messages about very deep documents short.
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
                // The level is pushed before the test, so the count includes the value just being
                // opened: with a limit of N, the opening bracket number N + 1 is the one refused.
                // The exception leaves Json::parse at once.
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
                // For this event the parser passes the key itself as a text value. It replaces the
                // previous key of the same object, so a level remembers one key at a time.
                if (!levels.empty() && parsed.is_string())
                    levels.back().key = parsed.get<std::string>();
                break;
            default:
                break;
        }
        // Returning false would make the parser drop the value from the result, so the callback
        // keeps everything and only watches.
        return true;
    };
    try {
        return Json::parse(text, track);
    } catch (const Json::parse_error& e) {
        // Callers handle SceneDataError alone, so the parser's own exception is translated here
        // and given the file name, which the parser does not know.
        throw SceneDataError(file + ": malformed scene data: " + e.what());
    }
}

// ---- reading files -------------------------------------------------------------------

Json SceneLoader::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneDataError(path + ": cannot be read");
    std::stringstream buffer;
    // An empty file leaves the buffer empty, and Parse then reports it as malformed data; the
    // "cannot be read" error is for files that do not open.
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

// ---- the files of a load -------------------------------------------------------------

SceneLibrary::SceneLibrary(SceneFileSource source, std::string folderLabel)
    : source_(std::move(source)), folderLabel_(std::move(folderLabel)) {}

// The returned function holds its own copy of the folder name, so it may outlive the argument. For
// folder "levels" and name "menu" it reads "levels/menu.json". It joins the name as given; Get
// tests names with IsPlainName before it calls a source.
SceneFileSource SceneLibrary::FolderSource(const std::string& folder) {
    return [folder](std::string_view name) -> std::optional<std::string> {
        const std::filesystem::path file =
            std::filesystem::path(folder) / (std::string(name) + ".json");
        std::error_code ec;
        // The overload with an error code does not throw on a file system error; it returns false,
        // so such a path counts as absent and Get reports it with its own message.
        if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    };
}

// Accepts names of 1 to 255 bytes that can stand as one path component. Refusing dots rules out
// ".." as well as a written extension, which the callers append themselves, and '#' is kept free
// because it separates file from template in references such as "ui#Button".
bool SceneLibrary::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name) {
        // Plain char may be signed, and the bytes of UTF-8 letters would then be negative and fail
        // the test for control characters. As unsigned values from 0x80 up they pass.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == '.' || c == ':' || c == '#')
            return false;
    }
    return true;
}

// Checks the document and splits it into templates, and puts the entry into files_ as the last
// step, so a document that fails leaves the library as it was. A file of the same name is
// replaced. The File lives on the heap, so the returned reference stays good while files_ grows.
SceneLibrary::File& SceneLibrary::Add(std::string name, std::string path, const Json& document) {
    auto f = std::make_unique<File>();
    f->name = std::move(name);
    f->path = std::move(path);
    auto fail = [&f](const std::string& what) { throw SceneDataError(f->path + ": " + what); };
    if (!document.is_object()) fail("a scene file must hold a JSON object");
    for (auto& [key, value] : document.items()) {
        (void)value;
        if (key != "objects" && key != "templates") fail("unknown top-level key '" + key + "'");
    }
    if (document.contains("objects") && !document["objects"].is_array())
        fail("\"objects\" must be a list");
    if (document.contains("templates")) {
        if (!document["templates"].is_object())
            fail("\"templates\" must be an object of named templates");
        // A template's value is not checked here; one that is not an object is stored as it is and
        // fails in BuildObject when somebody uses it. An unused bad template therefore does not
        // stop the load.
        for (auto& [templateName, value] : document["templates"].items()) {
            auto t = std::make_shared<TemplateData>();
            t->name = templateName;
            t->fileName = f->name;
            t->file = f->path;
            t->object = value;
            // The key serves as the object's name unless the template sets one: "Door": {} builds
            // an object named "Door". The name goes into the template's copy, not into the
            // document.
            if (t->object.is_object() && !t->object.contains("name"))
                t->object["name"] = templateName;
            // The template refers to its library weakly, as the lock() calls in the loader show,
            // because the library owns the template. self_ must be set before Add is called, or
            // the templates would have no library to look others up in.
            t->library = self_;
            f->templates.emplace(templateName, std::move(t));
        }
    }
    f->document = document;
    File& added = *f;
    files_[added.name] = std::move(f);
    return added;
}

// The cache is asked before the name is checked. The top file is entered by Build under its stem,
// so "level.v2" is found here although IsPlainName would refuse it for its dot. A file is parsed
// once and then served from files_; a failed lookup is not remembered and asks the source again
// next time.
SceneLibrary::File& SceneLibrary::Get(std::string_view name) {
    if (auto it = files_.find(name); it != files_.end()) return *it->second;
    if (!IsPlainName(name))
        throw SceneDataError("'" + std::string(name) + "' is not a scene file name");
    const std::string path = folderLabel_ + std::string(name) + ".json";
    std::optional<std::string> text = source_ ? source_(name) : std::nullopt;
    if (!text) throw SceneDataError(path + ": no such scene file");
    return Add(std::string(name), path, SceneLoader::Parse(*text, path));
}

// Looks among the named templates first, then among the top-level objects, so a template hides an
// object of the same name, and of several objects with one name the first is taken. Children are
// not searched. Null means that the file has neither.
std::shared_ptr<const TemplateData> SceneLibrary::Find(File& file, std::string_view name) {
    if (auto it = file.templates.find(name); it != file.templates.end()) return it->second;
    if (auto it = file.roots.find(name); it != file.roots.end()) return it->second;
    const Json* objects = file.document.is_object() && file.document.contains("objects")
                              ? &file.document["objects"]
                              : nullptr;
    if (!objects || !objects->is_array()) return nullptr;
    for (const Json& o : *objects) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string() ||
            o["name"].get_ref<const std::string&>() != name)
            continue;
        auto t = std::make_shared<TemplateData>();
        t->name = std::string(name);
        t->fileName = file.name;
        t->file = file.path;
        t->object = o;
        t->library = self_;
        // The wrapped object is kept so that later lookups return the same TemplateData.
        // BuildTemplateBody recognises a template that contains itself by its address, and a fresh
        // copy for each lookup would slip past that test.
        file.roots.emplace(t->name, t);
        return t;
    }
    return nullptr;
}

// ---- loader --------------------------------------------------------------------------

namespace {
// A key that is missing leaves that part of the transform alone. This matters for instances, where
// it runs on a finished root: an entry with just "position" keeps the rotation and scale of the
// template.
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

void ApplyTagAndLayer(const Json& j, SceneObject& o, LoadContext& ctx) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx.Fail("\"tag\" must be a text");
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // A whole number is used as the layer directly, without a lookup, while a text goes
        // through the runtime's layer names, where a negative result means unknown. A number such
        // as 2.0 is a float in Json and is refused.
        if (l.is_number_integer()) {
            o.SetLayer(l.get<int>());
        } else if (l.is_string()) {
            int layer = Runtime::Current().layers().NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Fail("unknown layer '" + l.get<std::string>() + "'");
            o.SetLayer(layer);
        } else {
            ctx.Fail("\"layer\" must be a layer name or number");
        }
    }
}

bool OneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (auto k : keys) {
        if (key == k) return true;
    }
    return false;
}

// An entry with a key outside its list is an error, so a misspelt "postion" is reported instead of
// being ignored. Support for a new key needs both an entry here and the code that reads it.
const std::initializer_list<std::string_view> kObjectKeys = {
    "name", "active", "tag", "layer", "position", "rotation", "scale", "components", "children"};
const std::initializer_list<std::string_view> kInstanceKeys = {
    "template", "name",      "active",     "tag",      "layer", "position", "rotation",
    "scale",    "overrides", "components", "children", "add",   "remove"};
// What an override may set on an object (not its components or children).
const std::initializer_list<std::string_view> kObjectProperties = {
    "name", "active", "tag", "layer", "position", "rotation", "scale"};
// What an instance's own entry sets on its root after it is built.
const std::initializer_list<std::string_view> kInstancePose = {"name", "active", "position",
                                                               "rotation", "scale"};

// "Panel/Title#Text" -> path "Panel/Title", type "Text"; no '#': no type.
struct EditKey {
    std::string path;
    std::string type;
    // Tells "Panel" from "Panel#": both leave type empty, but the second does ask for a component.
    bool typed = false;
};
EditKey SplitEditKey(const std::string& key) {
    // An empty path means the root, so "#Text" is the Text component of the root object and "" is
    // the root itself.
    auto hash = key.find('#');
    if (hash == std::string::npos) return {key, {}, false};
    return {key.substr(0, hash), key.substr(hash + 1), true};
}

// Where an edit's path leads inside a template's (copied) data: the object entry, the list
// it is in, and what is left of the path when it reaches into an instance inside.
struct Spot {
    // Null means that the path led nowhere. Both pointers reach into the copied data, so they hold
    // until the lists around them change, and each edit has to locate its target afresh.
    Json* node = nullptr;
    // Stays null for the root, which is in no list; this is how a removal of the root is noticed.
    Json* list = nullptr;
    std::size_t index = 0;
    std::string rest;
};

bool IsInstance(const Json& node) {
    return node.is_object() && node.contains("template");
}
}  // namespace

// Templates of the file being loaded go by their bare name in messages, others as "file#name".
std::string SceneLoader::Label(const TemplateData& t) const {
    return t.fileName == topFile_ ? t.name : t.fileName + "#" + t.name;
}

// Rewrites body, a private copy of the template's data, before anything is built. Additions come
// first, then overrides, then removals, so an override can reach an object just added, and a
// removal has to use the name an override has given. An edit that reaches inside a nested instance
// cannot be applied here, because those objects are in another template; it is written into that
// instance's own "add", "overrides" or "remove" and applied when BuildInstance gets to it.
void SceneLoader::ApplyEdits(Json& body, const Json& instance, const TemplateData& t,
                             LoadContext& ctx) {
    std::shared_ptr<SceneLibrary> library = t.library.lock();
    const std::string label = "template " + Label(t);
    // The name a child entry gives its object: its own, or its template's.
    auto childName = [&](const Json& child) -> std::string {
        if (!child.is_object()) return {};
        if (child.contains("name") && child["name"].is_string())
            return child["name"].get<std::string>();
        // Without a name of its own, a child goes by the name its template gives: {"template":
        // "ui#Button"} is looked up as "Button" in file "ui", and a reference without '#' in the
        // file of the template being edited. This may load a file. An empty result means that the
        // name is not known.
        if (!child.contains("template") || !child["template"].is_string() || !library) return {};
        const std::string& ref = child["template"].get_ref<const std::string&>();
        try {
            auto hash = ref.find('#');
            SceneLibrary::File& file =
                library->Get(hash == std::string::npos ? std::string_view(t.fileName)
                                                       : std::string_view(ref).substr(0, hash));
            auto found = library->Find(file, hash == std::string::npos
                                                 ? std::string_view(ref)
                                                 : std::string_view(ref).substr(hash + 1));
            if (found && found->object.is_object() && found->object.contains("name") &&
                found->object["name"].is_string())
                return found->object["name"].get<std::string>();
        } catch (const SceneDataError&) {
            // The entry fails with a clear error when it is built.
        }
        return {};
    };
    auto locate = [&](const std::string& path) -> Spot {
        // Walks one segment at a time and stops early at an instance. For "Panel/Title/Icon" with
        // Title an instance, pos goes 0, 6, 12 and rest becomes "Icon". A path that ends on the
        // instance itself returns with an empty rest, so the entry can still be edited or removed
        // as an object.
        Spot s{&body, nullptr, 0, {}};
        std::size_t pos = 0;
        if (path.empty()) return s;
        while (true) {
            if (IsInstance(*s.node)) {
                s.rest = path.substr(pos);
                return s;
            }
            const std::size_t slash = path.find('/', pos);
            const std::string segment =
                path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            Json* children = s.node->is_object() && s.node->contains("children")
                                 ? &(*s.node)["children"]
                                 : nullptr;
            bool found = false;
            if (children && children->is_array()) {
                for (std::size_t k = 0; k < children->size(); ++k) {
                    // Siblings may share a name; the first one in the list is the one a path
                    // reaches.
                    if (!(*children)[k].is_object() || childName((*children)[k]) != segment)
                        continue;
                    s.list = children;
                    s.index = k;
                    s.node = &(*children)[k];
                    found = true;
                    break;
                }
            }
            if (!found) return Spot{};
            if (slash == std::string::npos) return s;
            pos = slash + 1;
        }
    };
    auto at = [](const std::string& path) {
        return path.empty() ? std::string("the root") : "'" + path + "'";
    };
    auto joined = [](const std::string& rest, const EditKey& k) {
        // Puts the key together again for the inner instance: rest "Icon" with type "Image" gives
        // "Icon#Image", and an empty rest gives "#Image", the component on the inner root.
        return k.typed ? rest + "#" + k.type : rest;
    };
    auto findComponent = [](Json& node, const std::string& type) -> std::size_t {
        if (!node.contains("components") || !node["components"].is_array())
            return std::string::npos;
        Json& list = node["components"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Returns the first component of the type, so a second one of the same type cannot be
            // addressed while the first is there.
            if (list[i].is_object() && list[i].contains("type") && list[i]["type"] == type)
                return i;
        }
        return std::string::npos;
    };

    // Added objects and components.
    auto add = [&](const Json& entry) {
        if (!entry.is_object()) ctx.Fail(label + ": an \"add\" entry must be an object");
        for (auto& [key, value] : entry.items()) {
            (void)value;
            if (!OneOf(key, {"under", "before", "objects", "components"}))
                ctx.Fail(label + ": unknown key '" + key + "' in an \"add\" entry");
        }
        std::string under;
        if (entry.contains("under")) {
            if (!entry["under"].is_string()) ctx.Fail(label + ": \"under\" must be a path");
            under = entry["under"].get<std::string>();
        }
        const std::string what = label + ": add under " + at(under);
        for (const char* list : {"objects", "components"}) {
            if (entry.contains(list) && !entry[list].is_array())
                ctx.Fail(what + ": \"" + list + "\" must be a list");
        }
        if (entry.contains("before") && !entry["before"].is_string())
            ctx.Fail(what + ": \"before\" must be a child's name");
        Spot s = locate(under);
        if (!s.node) ctx.Fail(what + ": no object " + at(under) + " in the template");
        Json& node = *s.node;
        if (IsInstance(node)) {
            // The entry is passed on whole, with "before" and its lists unchanged; just the path
            // is shortened to the part inside the instance. Indexing a missing "add" creates a
            // null, which push_back turns into a list. If "add" is there with another kind,
            // push_back throws, and BuildInstance reports it.
            Json forwarded = entry;
            forwarded["under"] = s.rest;
            node["add"].push_back(std::move(forwarded));
            return;
        }
        if (entry.contains("objects")) {
            Json& children = node["children"];
            // Indexing with a missing key has just created a null, which becomes an empty list
            // here. A value that was there with another kind is an error.
            if (children.is_null()) children = Json::array();
            if (!children.is_array()) ctx.Fail(what + ": \"children\" must be a list");
            std::size_t position = children.size();
            if (entry.contains("before")) {
                const std::string& before = entry["before"].get_ref<const std::string&>();
                position = std::string::npos;
                for (std::size_t k = 0; k < children.size(); ++k) {
                    if (childName(children[k]) == before) {
                        position = k;
                        break;
                    }
                }
                if (position == std::string::npos)
                    ctx.Fail(what + ": no child '" + before + "' to add before");
            }
            for (const Json& o : entry["objects"]) {
                // Moving the position on keeps the order of the entry: X and Y added before B in
                // A, B, C go in at 1 and 2 and give A, X, Y, B, C. The iterator is made anew each
                // time because an insertion invalidates the old one.
                children.insert(children.begin() + static_cast<std::ptrdiff_t>(position), o);
                ++position;
            }
        }
        if (entry.contains("components")) {
            Json& components = node["components"];
            if (components.is_null()) components = Json::array();
            if (!components.is_array()) ctx.Fail(what + ": \"components\" must be a list");
            for (const Json& c : entry["components"]) components.push_back(c);
        }
    };
    if (instance.contains("add")) {
        if (!instance["add"].is_array())
            ctx.Fail("\"add\" must be a list of {\"under\", \"objects\", \"components\"}");
        for (const Json& entry : instance["add"]) add(entry);
    }
    if (instance.contains("children") || instance.contains("components")) {
        // The instance's own children and components are treated as one more "add" entry without
        // "under", which means at the root. They run after the "add" list and so end up behind
        // what it appended there.
        Json own = Json::object();
        if (instance.contains("children")) own["objects"] = instance["children"];
        if (instance.contains("components")) own["components"] = instance["components"];
        add(own);
    }

    // Field overrides, of the template's objects and of the added ones.
    if (instance.contains("overrides")) {
        const Json& overrides = instance["overrides"];
        if (!overrides.is_object())
            ctx.Fail("\"overrides\" must be an object of \"path#Type\": {fields}");
        for (auto& [key, fields] : overrides.items()) {
            const std::string what = label + ": override '" + key + "'";
            if (!fields.is_object()) ctx.Fail(what + ": expected an object of fields");
            const EditKey k = SplitEditKey(key);
            Spot s = locate(k.path);
            if (!s.node) ctx.Fail(what + ": no object " + at(k.path) + " in the template");
            Json& node = *s.node;
            // The components of an instance are in its template and not in its entry, so a typed
            // key is passed on even when the path ends at the instance.
            if (!s.rest.empty() || (IsInstance(node) && k.typed)) {
                Json& into = node["overrides"][joined(s.rest, k)];
                if (!into.is_object()) into = Json::object();
                // Fields are merged one by one, so the edits already on the inner instance survive
                // unless the outer one names the same field. With {"color": 1, "size": 2} inside
                // and {"size": 5} outside, the result has color 1 and size 5.
                for (auto& [field, value] : fields.items()) into[field] = value;
                continue;
            }
            if (!k.typed) {
                for (auto& [field, value] : fields.items()) {
                    if (!OneOf(field, kObjectProperties))
                        ctx.Fail(what + ": '" + field +
                                 "' is not an object property (name, active, tag, layer, "
                                 "position, rotation, scale)");
                    if (IsInstance(node) && !OneOf(field, kInstancePose))
                        node["overrides"][""][field] = value;
                    else
                        node[field] = value;
                }
                continue;
            }
            const std::size_t index = findComponent(node, k.type);
            if (index == std::string::npos)
                ctx.Fail(what + ": no " + k.type + " component on " + at(k.path));
            const ComponentType* type = types_.Find(k.type);
            if (!type) ctx.Fail(what + ": unknown component type '" + k.type + "'");
            Json& component = node["components"][index];
            for (auto& [field, value] : fields.items()) {
                if (field == "type") ctx.Fail(what + ": a component's type cannot be overridden");
                // "enabled" is not a declared field of the type; BuildObject handles it itself, so
                // it is let through by name. Testing names here puts the override's key into the
                // message. Values are not examined until the component is read.
                bool known = field == "enabled";
                for (const FieldDecl& f : type->fields) known = known || f.name == field;
                if (!known) ctx.Fail(what + ": " + k.type + " has no field '" + field + "'");
                // The value is replaced as a whole, so an override of a list or an object field
                // has to give all of it.
                component[field] = value;
            }
        }
    }

    // Removed objects and components.
    if (instance.contains("remove")) {
        const Json& removals = instance["remove"];
        if (!removals.is_array()) ctx.Fail("\"remove\" must be a list of paths");
        // Removals run in order and each sees the result of those before. "#Text" given twice
        // removes the first Text component and then the next one.
        for (const Json& r : removals) {
            if (!r.is_string())
                ctx.Fail(label + ": \"remove\" holds paths, got " + ViewOf(r).Dump());
            const std::string key = r.get<std::string>();
            const std::string what = label + ": remove '" + key + "'";
            const EditKey k = SplitEditKey(key);
            Spot s = locate(k.path);
            if (!s.node) ctx.Fail(what + ": no object " + at(k.path) + " in the template");
            if (!s.rest.empty() || (IsInstance(*s.node) && k.typed)) {
                (*s.node)["remove"].push_back(joined(s.rest, k));
            } else if (k.typed) {
                const std::size_t index = findComponent(*s.node, k.type);
                if (index == std::string::npos)
                    ctx.Fail(what + ": no " + k.type + " component on " + at(k.path));
                (*s.node)["components"].erase(index);
            } else {
                // A path to an instance without a type falls through to here and removes the whole
                // entry from its parent's list, not something inside it.
                if (!s.list) ctx.Fail(what + ": an instance cannot remove its own root");
                s.list->erase(s.index);
            }
        }
    }
}

// Builds the template an entry refers to, then applies the entry's own name, tag, layer, pose and
// active state to the finished root, on top of what the template set. BuildObject has already made
// sure that j is an object and that "name", if given, is a text, which the value() calls rely on.
SceneObject* SceneLoader::BuildInstance(Scene& scene, const Json& j, Transform* parent,
                                        LoadContext& ctx, std::vector<Component*>& created,
                                        const std::string* rootName) {
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (!OneOf(key, kInstanceKeys)) ctx.Fail("unknown instance key '" + key + "'");
    }
    if (!j["template"].is_string()) ctx.Fail("\"template\" must be a template name");
    const std::string ref = j["template"].get<std::string>();
    Template t = ctx.FindTemplate(ref);
    if (!t) ctx.Fail("no template named '" + ref + "'");
    const TemplateData& data = *t.data();
    const Json* body = &data.object;
    // Declared outside the block because body may point to it until the build is done. An instance
    // without edits builds straight from the shared template data and makes no copy.
    Json edited;
    if (j.contains("overrides") || j.contains("add") || j.contains("remove") ||
        j.contains("children") || j.contains("components")) {
        ctx.pathStack.push_back(j.value("name", data.name));
        if (!data.object.is_object())
            ctx.Fail("template " + Label(data) + " must be a JSON object to be edited");
        edited = data.object;
        try {
            ApplyEdits(edited, j, data, ctx);
        } catch (const Json::exception& e) {
            // An instance inside whose own edits are not of the right kind ("add": {}).
            ctx.Fail("template " + Label(data) + ": edits of the wrong kind: " + e.what());
        }
        ctx.pathStack.pop_back();
        body = &edited;
    }
    // Passes the original template next to the possibly edited body: the test for self-containment
    // goes by the template's address, and a copy would not be recognised. Giving ctx as the outer
    // context lets the work put off inside the template come back to this one.
    SceneObject* o = BuildTemplateBody(scene, data, *body, parent, &ctx, created);
    if (rootName) ctx.scope.roots.insert(ctx.scope.roots.begin(), {o, *rootName});
    // An empty name counts as none, and the root keeps the name it got from the template.
    if (std::string name = j.value("name", std::string()); !name.empty()) o->SetName(name);
    ctx.pathStack.push_back(o->name());
    ApplyTagAndLayer(j, *o, ctx);
    ApplyPose(j, *o, ctx);
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail("\"active\" must be true or false");
        o->SetActive(j["active"].get<bool>());
    }
    ctx.pathStack.pop_back();
    return o;
}

// Builds one entry and everything below it. A template entry is handed to BuildInstance before the
// keys are checked, because it allows other keys. rootName is given for the root of a template's
// body and is null for top-level entries and children.
SceneObject* SceneLoader::BuildObject(Scene& scene, const Json& j, Transform* parent,
                                      LoadContext& ctx, std::vector<Component*>& created,
                                      const std::string* rootName) {
    if (!j.is_object()) ctx.Fail("an object entry must be a JSON object, got " + ViewOf(j).Dump());
    // Objects nest through children and templates; each level is one call deeper.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(++d) {}
        // Runs on an exception too, so depth_ is right however the call ends. An instance takes
        // two levels, one for its entry and one for the template's root, which comes back through
        // this method.
        ~DepthGuard() { --depth; }
    } guard(depth_);
    if (depth_ > kMaxDepth)
        ctx.Fail("objects nested deeper than " + std::to_string(kMaxDepth) +
                 " levels (children and templates)");
    if (j.contains("name") && !j["name"].is_string()) ctx.Fail("\"name\" must be a text");
    if (j.contains("template")) return BuildInstance(scene, j, parent, ctx, created, rootName);
    std::string name = j.value("name", std::string());
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (!OneOf(key, kObjectKeys)) ctx.Fail("unknown object key '" + key + "'");
    }
    // Counts real objects, as instance entries have left above and are counted when their body is
    // built. The depth limit alone does not bound the size: three templates that each hold ten
    // instances of the next already lead to 10 x 10 x 10 = 1000 objects. The count belongs to the
    // loader and is not reset between entries.
    if (++objects_ > maxObjects_)
        ctx.Fail("the scene would hold more than " + std::to_string(maxObjects_) +
                 " objects (templates inside templates)");

    bool active = true;
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail("\"active\" must be true or false");
        active = j["active"].get<bool>();
    }
    SceneObject* o = SceneObject::CreateIn(scene, name, parent, active);
    // Entered before components and children are read, so the scope knows the root while their
    // fields are read. It goes in front of the roots inherited from the enclosing templates.
    if (rootName) ctx.scope.roots.insert(ctx.scope.roots.begin(), {o, *rootName});
    ctx.pathStack.push_back(name);
    ApplyTagAndLayer(j, *o, ctx);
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
            // The fields receive a void pointer made from a Component pointer, so code that uses
            // it has to cast back to Component first. "type" and "enabled" are named because they
            // have been dealt with above.
            ReadDeclaredFields(type->fields, static_cast<void*>(raw), ViewOf(cj), ctx, typeName,
                               {"type", "enabled"});
            // Collected and not started: components may still lack the objects around them. The
            // list is in document order, with an object's components ahead of those of its
            // children.
            created.push_back(raw);
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx.Fail("\"children\" must be a list");
        for (const Json& child : j["children"])
            BuildObject(scene, child, &o->transform(), ctx, created, nullptr);
    }
    ctx.pathStack.pop_back();
    return o;
}

// Loads a whole document into the scene and returns the new components for the caller to run their
// creation. For "data/levels/menu.json" the folder is "data/levels", the top file is "menu", and a
// reference to file "ui" is reported as "data/levels/ui.json".
std::vector<Component*> SceneLoader::Build(Scene& scene, const Json& document,
                                           const std::string& file, SceneFileSource source) {
    const std::filesystem::path path(file);
    const std::string folder = path.parent_path().string();
    if (!source) source = SceneLibrary::FolderSource(folder.empty() ? "." : folder);
    auto library = std::make_shared<SceneLibrary>(std::move(source),
                                                  folder.empty() ? std::string() : folder + "/");
    library->self_ = library;
    scene.sceneData_ = library;  // the scene keeps the templates of its files alive
    topFile_ = path.stem().string();
    // Entering the document that is already parsed lets references to the top file find it without
    // reading it again. Add also rejects a document that is not an object or whose "objects" is
    // not a list, which the loop below depends on.
    library->Add(topFile_, file, document);

    LoadContext ctx(types_, file);
    ctx.scope.scene = &scene;
    ctx.scope.library = library.get();
    ctx.scope.file = topFile_;
    std::vector<Component*> created;
    if (document.contains("objects")) {
        for (const Json& o : document["objects"])
            BuildObject(scene, o, nullptr, ctx, created, nullptr);
    }
    // Runs after the last top-level entry, when objects further down in the file exist too.
    ctx.RunFixups();
    return created;
}

SceneObject* SceneLoader::BuildTemplate(Scene& scene, const TemplateData& t, Transform* parent,
                                        std::vector<Component*>& created) {
    // Set when no load has named a top file yet, so that messages about this template's own file
    // use short labels.
    if (building_.empty() && topFile_.empty()) topFile_ = t.fileName;
    return BuildTemplateBody(scene, t, t.object, parent, nullptr, created);
}

// Builds body in the name of template t with a context of its own, so that names are looked up in
// the template's file and not in the user's.
SceneObject* SceneLoader::BuildTemplateBody(Scene& scene, const TemplateData& t, const Json& body,
                                            Transform* parent, LoadContext* outer,
                                            std::vector<Component*>& created) {
    LoadContext ctx(types_, t.file + " (template " + Label(t) + ")");
    // building_ holds the templates now under construction, outermost first. If A holds B and B
    // holds A, the second A is found in the list and the message reads "A -> B -> A". The test
    // comes before the push, so a failure leaves the list balanced.
    if (std::find(building_.begin(), building_.end(), &t) != building_.end()) {
        std::string chain;
        for (const TemplateData* b : building_) chain += Label(*b) + " -> ";
        ctx.Fail("the template contains itself: " + chain + Label(t));
    }
    building_.push_back(&t);
    struct Pop {
        std::vector<const TemplateData*>& stack;
        // Takes the template off the list on an exception as well. The same template may then be
        // used again beside this one; it is just not allowed inside itself.
        ~Pop() { stack.pop_back(); }
    } pop{building_};
    // The local shared pointer keeps the library alive for the whole build, as the scope below
    // stores a raw pointer to it. It is null if the library has gone.
    std::shared_ptr<SceneLibrary> library = t.library.lock();
    ctx.scope.scene = &scene;
    // Copied from the outer context, so code inside a nested template also sees the roots of the
    // templates around it.
    if (outer) ctx.scope.roots = outer->scope.roots;
    ctx.scope.library = library.get();
    ctx.scope.file = t.fileName;
    SceneObject* root = BuildObject(scene, body, parent, ctx, created, &t.name);
    if (outer)
        ctx.HandFixupsTo(*outer);
    else
        ctx.RunFixups();
    return root;
}

// Builds a template into the parent's scene, or else into the active one, or a new one if there is
// none. An empty template gives null without a message, and bad data gives null with a log entry.
SceneObject* Instantiate(const Template& t, Transform* parent) {
    if (!t) return nullptr;
    Runtime& r = Runtime::Current();
    Scene* scene = parent ? parent->sceneObject()->scene() : r.scenes().GetActiveScene();
    if (!scene) scene = r.scenes().CreateScene("Untitled");
    std::vector<Component*> created;
    SceneObject* root = nullptr;
    // New objects are taken to be appended to the scene's list, so those from this index on belong
    // to this call and are the ones taken back on failure.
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
            // The pointers were gathered in a list of their own first, so the loop over the
            // scene's objects is finished before the first one is destroyed.
            for (auto it = built.rbegin(); it != built.rend(); ++it) r.DestroyNow(**it);
            Log::Error(std::string("Template could not be instantiated: ") + e.what());
            return nullptr;
        }
    }
    // Comes after the guard has closed and the tree is complete, so creation code finds all its
    // objects in place. A failed build has returned before this point.
    r.RunCreation(created);
    return root;
}

}  // namespace Engine
