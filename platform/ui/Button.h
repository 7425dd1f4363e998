#pragma once
// A clickable user-interface control. The event system presses it when a pointer goes
// down and comes up again over it (over one of its raycast-target graphics); code may
// press it too. A press raises `onClick` only while the button is interactable: its
// flag is set, it is enabled on an active object, and every canvas group above it lets
// its sub-tree interact.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"

namespace Engine {

class Button final : public Component {
public:
    bool interactable = true;
    Event<> onClick;

    bool IsInteractable() const;
    // Raises onClick when interactable; false (and nothing happens) otherwise.
    bool Press();

    static void DeclareFields(FieldSet<Button>& f) {
        f("interactable", &Button::interactable)("onClick", &Button::onClick);
        f.Method("Press", &Button::PressFromEvent);
    }

private:
    void PressFromEvent() { Press(); }
};

}  // namespace Engine
