/*
 * Finds the scene's item and collects its renderers anew on each call.
 */
#include "ar_items/ARItemClipPlaneOptimizer.h"

#include <typeinfo>

#include "ar_items/ARItem.h"
#include "platform/engine/Lookup.h"
#include "platform/render/LineRenderer.h"

namespace CameraHelper {

void ARItemClipPlaneOptimizer::UpdateRendererList() {
    Renderers.clear();
    auto* item = Engine::FindObjectOfType<AugmentedReality::Items::ARItem>();
    if (item == nullptr) return;
    for (Engine::Renderer* r : item->GetComponentsInChildren<Engine::Renderer>(true))
        Renderers.emplace_back(r);
    // Runs from the back so that an erase moves only entries already checked. The typeid
    // comparison is exact, so classes derived from LineRenderer stay in the list.
    for (std::size_t i = Renderers.size(); i-- > 0;) {
        const Engine::Renderer* r = Renderers[i].get();
        if (r != nullptr && typeid(*r) == typeid(Engine::LineRenderer))
            Renderers.erase(Renderers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace CameraHelper
