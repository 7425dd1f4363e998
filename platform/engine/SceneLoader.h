#pragma once
// The scene loader: reads scene files (JSON) and builds their objects, components and
// templates. Only the engine's own scene code includes this header; components see
// scene data through SceneData.h.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneData.h"

namespace Engine {

using Json = nlohmann::json;

// A value of a loaded document as the field codecs read it.
FieldValue ViewOf(const Json& node);

class SceneLibrary;

struct TemplateData {
    std::string name;      // the template's name (or root object's) within its file
    std::string fileName;  // the file's scene name, "ArFlow" for scenes/ArFlow.json
    std::string file;      // the file as errors name it
    Json object;
    // The files of the load that read this template (owned by the scene that was loaded).
    std::weak_ptr<SceneLibrary> library;
};

// The text of the scene file <name>.json, or none when there is no such file.
using SceneFileSource = std::function<std::optional<std::string>(std::string_view name)>;

// The scene files of one load: each file is read and parsed once, when an instance first
// names it ("ArFlow#Canvas"), and keeps its templates for the scene that was loaded.
class SceneLibrary {
public:
    using TemplateMap = std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>>;
    struct File {
        std::string name;  // scene name
        std::string path;  // as errors name it
        Json document;
        TemplateMap templates;
        TemplateMap roots;  // root objects used as templates, made on first use
    };

    // `folderLabel` is prefixed to a file's name in errors ("scenes/ArFlow.json").
    SceneLibrary(SceneFileSource source, std::string folderLabel);
    // Reads the files of a folder.
    static SceneFileSource FolderSource(const std::string& folder);

    // Registers an already parsed file (the scene being loaded).
    File& Add(std::string name, std::string path, const Json& document);
    // The file of that scene name, read and parsed on first use; throws SceneDataError for a
    // name that is not a plain scene name, a missing file, or malformed data.
    File& Get(std::string_view name);
    // A template of a file, or else a root object of it by name; none when it has neither.
    std::shared_ptr<const TemplateData> Find(File& file, std::string_view name);

    // A scene name is plain: no separator, no dot, no control character.
    static bool IsPlainName(std::string_view name);

private:
    SceneFileSource source_;
    std::string folderLabel_;
    std::map<std::string, std::unique_ptr<File>, std::less<>> files_;
    std::weak_ptr<SceneLibrary> self_;
    friend class SceneLoader;
};

class SceneLoader {
public:
    // Objects nested deeper than this (through children and templates) are refused, and so
    // are values nested deeper than kMaxValueDepth (lists in objects in lists...), so that
    // no file can exhaust the stack of the loader or of its error messages.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxValueDepth = 2 * kMaxDepth + 16;
    // Templates used many times inside templates used many times grow a scene without
    // bound; a load that would build more objects than this is refused.
    static constexpr int kMaxObjects = 200000;

    explicit SceneLoader(TypeRegistry& types, int maxObjects = kMaxObjects)
        : types_(types), maxObjects_(maxObjects) {}
    // Builds every object of the document into the scene without running any lifecycle
    // step; returns the components in hierarchy order. Throws SceneDataError. Instances of
    // other files' templates read those files from `source` (by default the folder of
    // `file`).
    std::vector<Component*> Build(Scene& scene, const Json& document, const std::string& file,
                                  SceneFileSource source = {});
    // Reads and parses a scene file; throws SceneDataError (also for a document nested
    // deeper than kMaxValueDepth).
    static Json ReadFile(const std::string& path);
    // Parses scene-file text; `file` names it in errors.
    static Json Parse(const std::string& text, const std::string& file);
    // Builds a template instance (no lifecycle steps) under parent; returns its root.
    // A template that contains itself, directly or through others, is refused.
    SceneObject* BuildTemplate(Scene& scene, const TemplateData& t, Transform* parent,
                               std::vector<Component*>& created);

private:
    SceneObject* BuildObject(Scene& scene, const Json& j, Transform* parent, LoadContext& ctx,
                             std::vector<Component*>& created, const std::string* rootName);
    SceneObject* BuildInstance(Scene& scene, const Json& j, Transform* parent, LoadContext& ctx,
                               std::vector<Component*>& created, const std::string* rootName);
    SceneObject* BuildTemplateBody(Scene& scene, const TemplateData& t, const Json& body,
                                   Transform* parent, LoadContext* outer,
                                   std::vector<Component*>& created);
    void ApplyEdits(Json& body, const Json& instance, const TemplateData& t, LoadContext& ctx);
    std::string Label(const TemplateData& t) const;
    TypeRegistry& types_;
    int maxObjects_;
    int objects_ = 0;                            // objects built by this loader
    std::string topFile_;                        // scene name of the file being loaded
    std::vector<const TemplateData*> building_;  // templates being built, outermost first
    int depth_ = 0;                              // objects being built, one inside the other
};

}  // namespace Engine
