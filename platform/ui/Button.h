#pragma once
// A clickable user-interface control. The event system presses it when a pointer goes
// down and comes up again over it (over one of its raycast-target graphics); code may
// press it too. A press raises `onClick` only while the button is interactable: its
// flag is set, it is enabled on an active object, and every canvas group above it lets
// its sub-tree interact.
//
// The button shows its state: while a pointer holds it down its graphics (those on its
// object and below) are drawn tinted by pressedColor, while it is not interactable by
// disabledColor (each multiplies the graphics' colour, alpha included).
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Button final : public Component {
public:
    bool interactable = true;
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.7f, 0.7f, 0.7f, 0.5f};
    Event<> onClick;

    bool IsInteractable() const;
    // Whether a pointer went down on the button and is still down.
    bool IsHeldDown() const;
    // What the button's graphics are multiplied by now: disabledColor, pressedColor or white.
    Color StateTint() const;
    // Raises onClick when interactable; false (and nothing happens) otherwise.
    bool Press();

    static void DeclareFields(FieldSet<Button>& f) {
        f("interactable", &Button::interactable)("onClick", &Button::onClick);
        f("pressedColor", &Button::pressedColor)("disabledColor", &Button::disabledColor);
        f.Method("Press", &Button::PressFromEvent);
    }

private:
    void PressFromEvent() { Press(); }
};

}  // namespace Engine
