#pragma once
// How items read and write a renderer's material slots, and tell its kind.
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace AugmentedReality::Items {

using MaterialArray = std::vector<std::shared_ptr<Engine::Material>>;

// The renderer's shared materials, slot by slot, into `out` (its storage is reused).
void GetSharedMaterials(const Engine::Renderer& renderer, MaterialArray& out);
// Sets every slot at once from `materials`.
void SetSharedMaterials(Engine::Renderer& renderer, const MaterialArray& materials);
// The first slot (none for a renderer without slots), and setting only that slot.
std::shared_ptr<Engine::Material> FirstSharedMaterial(const Engine::Renderer& renderer);
void SetFirstSharedMaterial(Engine::Renderer& renderer, std::shared_ptr<Engine::Material> material);
// Whether the renderer draws a skinned mesh.
bool IsSkinned(const Engine::Renderer& renderer);

}  // namespace AugmentedReality::Items
