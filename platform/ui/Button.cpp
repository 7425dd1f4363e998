#include "platform/ui/Button.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(*sceneObject());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace Engine
