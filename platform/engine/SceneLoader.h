#pragma once
// The scene loader: reads scene files (JSON) and builds their objects, components and
// templates. Only the engine's own scene code includes this header; components see
// scene data through SceneData.h.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneData.h"

namespace Engine {

using Json = nlohmann::json;

// A value of a loaded document as the field codecs read it.
FieldValue ViewOf(const Json& node);

struct TemplateData {
    std::string name;
    std::string file;
    Json object;
    // The scene file's other templates (owned by the scene that was loaded from it).
    std::weak_ptr<const std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>>>
        siblings;
};

class SceneLoader {
public:
    // Objects nested deeper than this (through children and templates) are refused, and so
    // are values nested deeper than kMaxValueDepth (lists in objects in lists...), so that
    // no file can exhaust the stack of the loader or of its error messages.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxValueDepth = 2 * kMaxDepth + 16;

    explicit SceneLoader(TypeRegistry& types) : types_(types) {}
    // Builds every object of the document into the scene without running any
    // lifecycle step; returns the components in hierarchy order. Throws SceneDataError.
    std::vector<Component*> Build(Scene& scene, const Json& document, const std::string& file);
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
                             std::vector<Component*>& created);
    TypeRegistry& types_;
    std::vector<const TemplateData*> building_;  // templates being built, outermost first
    int depth_ = 0;                              // objects being built, one inside the other
};

}  // namespace Engine
