#pragma once
// Pointer input for the user interface: ray casts against the drawn elements of the
// screen-space canvases, button presses and slider drags, and the "is the pointer over
// the user interface" test that scene code asks before it treats a tap as a tap on the
// scene.
//
// Screen mapping: a screen-space root canvas covers the screen, its rectangle's lower-left
// corner at pixel (0, 0); a point of the canvas's local space is (point - that corner) times
// the canvas's scale factor in pixels, origin bottom-left. World-space canvases take no
// pointer input.
//
// A ray cast at a pixel hits every graphic with `raycastTarget` set that is enabled on an
// active object, lies under a screen-space canvas, is not shut off by a canvas group
// (blocksRaycasts) and whose screen rectangle holds the pixel; hits come topmost first
// (higher canvas sorting order first, then later in the hierarchy first, which is drawn
// later). A zero-sized rectangle (a control scaled to nothing) is never hit.
//
// The event system handles the primary mouse button and every touch: the control under
// the pointer when it goes down (the first Button or Slider on the topmost hit's object or
// its parents) is pressed (the mouse only while no touch is down, since a host may report
// one pointer as both); a Button is clicked when the same pointer comes up over the same
// button, a Slider follows the pointer while it is held. It runs early in the frame (its
// execution order is kExecutionOrder), so a click's listeners run before the scene
// components' frame steps of that frame.
#include <map>
#include <optional>
#include <vector>

#include "platform/device/Rect.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Graphic;
class RectTransform;

// The rectangle's screen bounds in pixels (the bounding box of its four corners), or none
// when it is not under a screen-space canvas.
std::optional<Rect> ScreenRectOf(const RectTransform& rect);

// Every graphic hit at the pixel, topmost first.
std::vector<Graphic*> RaycastUi(Vector2 screenPixel);

class EventSystem final : public Component {
public:
    static constexpr int kExecutionOrder = -1000;
    // The pointer id of the mouse in PointerOverGameObject-style queries.
    static constexpr int kMousePointerId = -1;

    // The first event system among the loaded scenes (active objects only), or none.
    static EventSystem* Current();

    // Whether the mouse pointer is over a raycast-target graphic.
    bool IsPointerOverGameObject() const;
    // Whether the touch with that finger id (the mouse for kMousePointerId) is over one;
    // false for a finger that is not down.
    bool IsPointerOverGameObject(int pointerId) const;

    // Whether a pointer that went down on the control is still down.
    bool Holds(const Component* control) const;

    // The control a pointer would press at the pixel: a Button or Slider, or none.
    static Component* ControlAt(Vector2 screenPixel);

protected:
    void OnFrame() override;

private:
    void PointerDown(int pointerId, Vector2 pixel);
    void PointerHeld(int pointerId, Vector2 pixel);
    void PointerUp(int pointerId, Vector2 pixel);

    std::map<int, Ref<Component>> pressed_;
};

// Registers "Button", "Slider" and "EventSystem" (with its execution order).
void RegisterUiEventTypes(TypeRegistry& registry);

}  // namespace Engine
