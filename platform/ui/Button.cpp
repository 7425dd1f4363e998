/*
 * Works out a button's state afresh on each call, with one interactability test shared by the tint
 * and the press.
 */
#include "platform/ui/Button.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace Engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(*sceneObject());
}

bool Button::IsHeldDown() const {
    const EventSystem* events = EventSystem::Current();
    return events != nullptr && events->Holds(this);
}

Color Button::StateTint() const {
    // Tested before the hold, so a button switched off while held shows disabledColor.
    if (!IsInteractable()) return disabledColor;
    if (IsHeldDown()) return pressedColor;
    return Color::White();
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace Engine
