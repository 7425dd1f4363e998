#include "ui/AimMark.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace UI {

void AimMark::OnCreate() {
    for (Engine::Transform* t = transform().Parent(); t != nullptr && !_panel; t = t->Parent())
        _panel.Reset(t->sceneObject()->GetComponent<ShowingPanel>());
    if (!_panel) Engine::Log::Warning("AimMark: no showing panel above it; it always shows", this);
    for (Engine::Image* image : GetComponentsInChildren<Engine::Image>(true))
        _images.emplace_back(image);
}

void AimMark::OnAfterFrame() {
    const ShowingPanel* panel = _panel.get();
    SetShown(panel == nullptr || !panel->IsSharing());
}

void AimMark::SetShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    for (const Engine::Ref<Engine::Image>& ref : _images) {
        if (Engine::Image* image = ref.get()) image->SetEnabled(shown);
    }
}

}  // namespace UI
