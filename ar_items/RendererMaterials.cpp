/*
 * Reads and writes a renderer's shared material slots as lists of shared pointers, so the
 * materials themselves are never cloned here.
 */
#include "ar_items/RendererMaterials.h"

#include "platform/render/SkinnedMeshRenderer.h"

namespace AugmentedReality::Items {

void GetSharedMaterials(const Engine::Renderer& renderer, MaterialArray& out) {
    const std::vector<std::shared_ptr<Engine::Material>>& slots = renderer.sharedMaterials();
    // Copying the pointers makes the list a co-owner: its materials stay alive even if the
    // renderer's slots change later.
    out.assign(slots.begin(), slots.end());
}

void SetSharedMaterials(Engine::Renderer& renderer, const MaterialArray& materials) {
    const std::vector<std::shared_ptr<Engine::Material>>& slots = renderer.sharedMaterials();
    // Equal means the same material objects in the same order, so a material whose properties were
    // edited still counts as equal.
    if (slots == materials) return;
    // One slot, the common case, is set without building a new slot list.
    if (materials.size() == 1 && slots.size() == 1) {
        renderer.SetSharedMaterial(materials.front());
        return;
    }
    renderer.SetSharedMaterials(materials);
}

std::shared_ptr<Engine::Material> FirstSharedMaterial(const Engine::Renderer& renderer) {
    const std::vector<std::shared_ptr<Engine::Material>>& slots = renderer.sharedMaterials();
    return slots.empty() ? nullptr : slots.front();
}

void SetFirstSharedMaterial(Engine::Renderer& renderer,
                            std::shared_ptr<Engine::Material> material) {
    renderer.SetSharedMaterial(std::move(material));
}

bool IsSkinned(const Engine::Renderer& renderer) {
    // A pointer cast yields null for another kind of renderer, where a reference cast would throw.
    return dynamic_cast<const Engine::SkinnedMeshRenderer*>(&renderer) != nullptr;
}

}  // namespace AugmentedReality::Items
