/*
 * Keeps a panel's canvas group and its object's active state in step. OnCreate looks the group up
 * once, and Show and Hide then use that reference, working on the object alone when it is empty.
 */
#include "ui/GenericPanel.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace UI {

void GenericPanel::OnCreate() {
    _canvasGroup.Reset(GetComponent<Engine::CanvasGroup>());
    if (!_canvasGroup) {
        Engine::Log::Warning("GenericPanel: no canvas group on the panel object " + objectName(),
                             this);
    }
}

void GenericPanel::Show() {
    if (Engine::CanvasGroup* group = _canvasGroup.get()) {
        group->alpha = 1.0f;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    sceneObject()->SetActive(true);
}

void GenericPanel::Hide() {
    if (Engine::CanvasGroup* group = _canvasGroup.get()) {
        // All three values are the reverse of those in Show; a value added to one method needs its
        // counterpart in the other.
        group->alpha = 0.0f;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    sceneObject()->SetActive(false);
}

void GenericPanel::TouchOnBlankScreen(Engine::Vector3 /*position*/) {}

Engine::EventSink<> GenericPanel::OnCloseClick() {
    return ClickOf(closeButton.get(), "closeButton");
}

Engine::EventSink<> GenericPanel::ClickOf(Engine::Button* button, const char* field) {
    if (button != nullptr) return Engine::EventSink<>(button->onClick);
    Engine::Log::Warning(objectName() + ": no " + std::string(field) + " set", this);
    // Returning the panel's own event lets callers add listeners without testing for a missing
    // button first.
    return Engine::EventSink<>(_missingButtonEvent);
}

}  // namespace UI
