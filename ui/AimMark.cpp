/*
 * Gathers the images once at creation, then switches them together whenever the shown state
 * changes.
 */
#include "ui/AimMark.h"

#include "platform/engine/SceneObject.h"

namespace UI {

void AimMark::OnCreate() {
    for (Engine::Image* image : GetComponentsInChildren<Engine::Image>(true))
        _images.emplace_back(image);
}

void AimMark::SetShown(bool shown) {
    // A repeated call with the same state leaves the images untouched.
    if (shown == _shown) return;
    _shown = shown;
    for (const Engine::Ref<Engine::Image>& ref : _images) {
        if (Engine::Image* image = ref.get()) image->SetEnabled(shown);
    }
}

}  // namespace UI
