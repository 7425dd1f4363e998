#pragma once
// Layer names (32 layers) and tags. Layer names come from the project settings
// (scenes/project.json, "layers": {"8": "POI", ...}); layers 0-5 have built-in names.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Layers {
public:
    Layers();
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    // "" for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    // Mask of the named layers; unknown names add nothing.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    void SetLayerName(int layer, std::string name);

    bool IsTagDefined(std::string_view tag) const;
    void AddTag(std::string tag);

private:
    std::array<std::string, 32> names_;
    std::vector<std::string> tags_;
};

}  // namespace Engine
