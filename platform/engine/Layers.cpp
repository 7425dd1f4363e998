/*
 * Keeps the 32 layer names and the tag list, and finds layers and tags by linear search.
 */
#include "platform/engine/Layers.h"

#include <algorithm>

namespace Engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    tags_ = {"Untagged", "MainCamera", "Player"};
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them, index 3 after construction.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i) {
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= 32) return none;
    return names_[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // The unsigned 1 keeps the shift defined for layer 31. Default and UI together give 1 | 32
        // = 33.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    names_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool Layers::IsTagDefined(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void Layers::AddTag(std::string tag) {
    if (!IsTagDefined(tag)) tags_.push_back(std::move(tag));
}

}  // namespace Engine
