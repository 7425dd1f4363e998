/*
 * Turns mouse and touch input into button clicks and slider values. Each frame OnFrame feeds
 * pointer positions to PointerDown, PointerHeld and PointerUp, which share pressed_, a map from
 * pointer id to the control that pointer went down on. Controls are found by ControlAt, which
 * takes the topmost graphic from RaycastUi and climbs its parents; RaycastUi in turn tests the
 * pixel against the bounds from ScreenRectOf. A press has to be recorded before a hold or a
 * release of the same pointer has any effect.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace Engine {

namespace {

// The topmost canvas above (or on) the object.
const Canvas* RootCanvasOf(const SceneObject& object) {
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        // No early exit: a canvas found higher up replaces the nested one, so sorting order, scale
        // and screen mapping all come from the root.
        if (const Canvas* c = t->sceneObject()->GetComponent<Canvas>()) root = c;
    }
    return root;
}

}  // namespace

std::optional<Rect> ScreenRectOf(const RectTransform& rect) {
    const Canvas* canvas = RootCanvasOf(*rect.sceneObject());
    if (canvas == nullptr || !canvas->FollowsScreen()) return std::nullopt;
    Vector2 canvasMin(0.0f);
    if (const RectTransform* canvasRect = canvas->GetComponent<RectTransform>()) {
        canvasMin = canvasRect->LocalRect().min();
    }
    const float scale = canvas->ScaleFactor();
    const Rect local = rect.LocalRect();
    const std::array<Vector3, 4> corners = {
        Vector3(local.xMin(), local.yMin(), 0.0f), Vector3(local.xMax(), local.yMin(), 0.0f),
        Vector3(local.xMin(), local.yMax(), 0.0f), Vector3(local.xMax(), local.yMax(), 0.0f)};
    // Starting from the extremes lets the first corner set both bounds. lowest() is needed because
    // min() is the smallest positive float, which would give a wrong upper bound for a rectangle
    // lying wholly at negative pixels.
    Vector2 lo(std::numeric_limits<float>::max());
    Vector2 hi(std::numeric_limits<float>::lowest());
    for (const Vector3& corner : corners) {
        const Vector3 world = rect.transform().TransformPoint(corner);
        const Vector3 inCanvas = canvas->transform().InverseTransformPoint(world);
        // With canvasMin (-400, -300) and scale 2, the canvas point (0, 0) lands on pixel (800,
        // 600).
        const Vector2 pixel = (Vector2(inCanvas.x, inCanvas.y) - canvasMin) * scale;
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

std::vector<Graphic*> RaycastUi(Vector2 screenPixel) {
    struct Hit {
        Graphic* graphic;
        int sortingOrder;
        int order;
    };
    std::vector<Hit> hits;
    int order = 0;
    ForEachSceneObject(false, [&](SceneObject& o) {
        // Counted for each visited object, hit or not, so a larger number means later in the
        // visit; the sort below uses it to put later objects in front.
        ++order;
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (!g->raycastTarget || !g->enabled()) continue;
            const RectTransform* rect = o.GetComponent<RectTransform>();
            if (rect == nullptr) continue;
            const Canvas* canvas = RootCanvasOf(o);
            if (canvas == nullptr || !canvas->enabled() || !canvas->FollowsScreen()) continue;
            if (!CanvasGroup::IsBlockingRaycasts(o)) continue;
            const std::optional<Rect> area = ScreenRectOf(*rect);
            // The containment test below includes the edges, so a rectangle without area would
            // otherwise still be hit at its own pixel.
            if (!area || area->width <= 0.0f || area->height <= 0.0f) continue;
            const Vector2 p = screenPixel;
            if (p.x < area->xMin() || p.x > area->xMax() || p.y < area->yMin() ||
                p.y > area->yMax())
                continue;
            hits.push_back({g, canvas->sortingOrder, order});
        }
        return true;
    });
    // Graphics on one object share both keys; the stable sort keeps them in component order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.order > b.order;
    });
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.graphic);
    return out;
}

EventSystem* EventSystem::Current() {
    return FindObjectOfType<EventSystem>();
}

bool EventSystem::IsPointerOverGameObject() const {
    return IsPointerOverGameObject(kMousePointerId);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const InputState& input = Runtime::Current().input();
    if (pointerId == kMousePointerId) {
        const Vector3 mouse = input.MousePosition();
        return !RaycastUi(Vector2(mouse.x, mouse.y)).empty();
    }
    for (const Touch& t : input.Touches()) {
        if (t.fingerId == pointerId) return !RaycastUi(t.position).empty();
    }
    return false;
}

Component* EventSystem::ControlAt(Vector2 screenPixel) {
    const std::vector<Graphic*> hits = RaycastUi(screenPixel);
    if (hits.empty()) return nullptr;
    // Looks at the topmost hit alone. A graphic with no control on or above it therefore covers a
    // button behind it, and the result is none.
    for (const Transform* t = &hits.front()->transform(); t; t = t->Parent()) {
        const SceneObject* o = t->sceneObject();
        if (Button* b = o->GetComponent<Button>()) return b;
        if (Slider* s = o->GetComponent<Slider>()) return s;
    }
    return nullptr;
}

bool EventSystem::Holds(const Component* control) const {
    if (control == nullptr) return false;
    for (const auto& [id, pressed] : pressed_)
        if (pressed.get() == control) return true;
    return false;
}

void EventSystem::PointerDown(int pointerId, Vector2 pixel) {
    Component* control = ControlAt(pixel);
    // An entry is stored even when nothing was hit, which also replaces whatever this pointer held
    // before.
    pressed_[pointerId].Reset(control);
    // Applies the position at once, so a slider jumps to the pressed point without waiting for a
    // move.
    PointerHeld(pointerId, pixel);
}

void EventSystem::PointerHeld(int pointerId, Vector2 pixel) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    // The cast gives null for a button or an empty press, so those end here.
    auto* slider = dynamic_cast<Slider*>(it->second.get());
    if (slider == nullptr || !slider->IsInteractable()) return;
    const RectTransform* rect = slider->GetComponent<RectTransform>();
    const std::optional<Rect> area = rect ? ScreenRectOf(*rect) : std::nullopt;
    if (!area || area->width <= 0.0f) return;
    // The pointer need not be over the slider any more, as no ray is cast here. With xMin 100 and
    // width 200, pixel 150 gives 0.25; a pixel beyond either end gives a value outside 0 to 1.
    slider->SetNormalizedValue((pixel.x - area->xMin()) / area->width);
}

void EventSystem::PointerUp(int pointerId, Vector2 pixel) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    Component* pressed = it->second.get();
    // Erased before Press runs, so listeners already see Holds as false for this pointer and no
    // iterator into the map is in use while they run.
    pressed_.erase(it);
    auto* button = dynamic_cast<Button*>(pressed);
    if (button != nullptr && ControlAt(pixel) == button) button->Press();
}

void EventSystem::OnFrame() {
    const InputState& input = Runtime::Current().input();
    // A host may report one pointer both as the mouse and as a touch (the desktop window
    // does): while touches are down, the mouse is left alone so nothing is pressed twice.
    const bool touching = input.TouchCount() > 0;
    // Forgets a mouse press that began before the touch, so a later mouse release cannot click its
    // button.
    if (touching) pressed_.erase(kMousePointerId);
    const Vector3 mouse3 = input.MousePosition();
    const Vector2 mouse(mouse3.x, mouse3.y);
    // Down, held, up in this order: a press and release reported in the same frame still make a
    // click.
    if (!touching && input.GetMouseButtonDown(0)) PointerDown(kMousePointerId, mouse);
    if (!touching && input.GetMouseButton(0)) PointerHeld(kMousePointerId, mouse);
    if (!touching && input.GetMouseButtonUp(0)) PointerUp(kMousePointerId, mouse);
    // Copied: a click's listener may change the input (tests feeding it).
    const std::vector<Touch> touches = input.Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                PointerHeld(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                // Drops the press without the release step, so a canceled touch never clicks.
                pressed_.erase(t.fingerId);
                break;
        }
    }
}

void RegisterUiEventTypes(TypeRegistry& registry) {
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<EventSystem>("EventSystem", EventSystem::kExecutionOrder);
}

}  // namespace Engine
