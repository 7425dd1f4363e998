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

std::shared_ptr<Engine::Material> FirstSharedMaterial(const Engine::Renderer& renderer) {
    return renderer.sharedMaterial();
}

void SetFirstSharedMaterial(Engine::Renderer& renderer,
                            std::shared_ptr<Engine::Material> material) {
    renderer.SetSharedMaterial(std::move(material));
}

std::size_t MaterialSlotCount(const Engine::Renderer& /*renderer*/) {
    return 1;
}

bool IsSkinned(const Engine::Renderer& /*renderer*/) {
    return false;
}

}  // namespace AugmentedReality::Items
