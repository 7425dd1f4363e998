/*
 * Turns the screen's safe area into offsets of a rectangle. OnCreate finds the rectangle and
 * canvas once; OnFrame compares the screen with the values of the last Adjust, which stores them
 * only after setting the offsets, so a call that gives up is repeated next frame.
 */
#include "ui/SafeAreaRect.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace UI {

void SafeAreaRect::OnCreate() {
    _thisRectTransform.Reset(GetComponent<Engine::RectTransform>());
    // The root canvas decides the scale factor.
    Engine::Canvas* root = nullptr;
    // Does not stop at the first canvas: each one found further up replaces the last, so the
    // topmost remains.
    for (Engine::Transform* t = &transform(); t; t = t->Parent()) {
        if (auto* c = t->sceneObject()->GetComponent<Engine::Canvas>()) root = c;
    }
    _canvas.Reset(root);
    if (!_thisRectTransform) Engine::Log::Warning("SafeAreaRect: no RectTransform", this);
    if (!_canvas) Engine::Log::Warning("SafeAreaRect: not under a canvas", this);
}

void SafeAreaRect::OnFrame() {
    const Engine::Rect safeArea = Engine::Screen::SafeArea();
    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    if (_adjusted && safeArea == _lastSafeArea && width == _lastScreenWidth &&
        height == _lastScreenHeight)
        return;
    Adjust(safeArea, width, height);
}

void SafeAreaRect::Adjust(const Engine::Rect& safeArea, int width, int height) {
    Engine::RectTransform* rect = _thisRectTransform.get();
    Engine::Canvas* canvas = _canvas.get();
    if (rect == nullptr || canvas == nullptr || width <= 0 || height <= 0) return;
    const float scale = canvas->ScaleFactor();
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0.0f)) return;
    const float f = 1.0f / scale;
    // With scale 2, width 1000 and a safe area from x = 40 to 940, left is 20 and right is 30.
    const float left = std::max(0.0f, f * safeArea.x);
    const float right = std::max(0.0f, f * (static_cast<float>(width) - safeArea.xMax()));
    const float bottom = std::max(0.0f, f * safeArea.y);
    const float top = std::max(0.0f, f * (static_cast<float>(height) - safeArea.yMax()));
    rect->SetOffsetMin(Engine::Vector2(left, bottom));
    // The maximum offset counts from the parent's top right corner, so moving inwards is negative.
    rect->SetOffsetMax(Engine::Vector2(-right, -top));
    _lastSafeArea = safeArea;
    _lastScreenWidth = width;
    _lastScreenHeight = height;
    _adjusted = true;
}

}  // namespace UI
