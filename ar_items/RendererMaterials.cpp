#include "ar_items/RendererMaterials.h"

namespace AugmentedReality::Items {

// One material slot per renderer until the renderers carry material arrays.
void GetSharedMaterials(const Engine::Renderer& renderer, MaterialArray& out) {
    out.assign(1, renderer.sharedMaterial());
}

void SetSharedMaterials(Engine::Renderer& renderer, const MaterialArray& materials) {
    if (materials.empty()) return;
    if (renderer.sharedMaterial() != materials.front())
        renderer.SetSharedMaterial(materials.front());
}

std::size_t MaterialSlotCount(const Engine::Renderer& /*renderer*/) {
    return 1;
}

bool IsSkinned(const Engine::Renderer& /*renderer*/) {
    return false;
}

}  // namespace AugmentedReality::Items
