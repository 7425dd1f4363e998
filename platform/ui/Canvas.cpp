/*
 * Finds a canvas's size in its own units and holds a screen-following size steady between
 * refreshes. Size fills size_ on first use; after that only RefreshSize replaces it, so a new
 * screen size or scale shows in Size after the next refresh.
 */
#include "platform/ui/Canvas.h"

#include <utility>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->sceneObject()->GetComponent<Canvas>()) return false;
    }
    return true;
}

bool Canvas::FollowsScreen() const {
    return renderMode != RenderMode::WorldSpace && IsRootCanvas();
}

float Canvas::ScaleFactor() const {
    if (!FollowsScreen()) return 1.0f;
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>()) {
        return scaler->ScaleFactorFor(
            Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
    }
    return scaleFactor;
}

Vector2 Canvas::ScreenSizeInUnits() const {
    const float scale = ScaleFactor();
    const Vector2 pixels(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // A 1920 x 1080 screen at scale 2 gives 960 x 540 units. A scale of zero or less is not
    // divided by; the pixel size stands.
    return scale > 0.0f ? pixels / scale : pixels;
}

Vector2 Canvas::Size() const {
    if (FollowsScreen()) {
        if (!size_) size_ = ScreenSizeInUnits();
        return *size_;
    }
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? rect->RectSize() : Vector2(0.0f);
}

void Canvas::RefreshSize() {
    if (!FollowsScreen()) return;
    const Vector2 next = ScreenSizeInUnits();
    if (!size_) {
        size_ = next;
        return;
    }
    if (*size_ == next) return;
    // Anchored positions are read while size_ still holds the old value and written back once it
    // has changed, so the order of these steps matters.
    std::vector<std::pair<RectTransform*, Vector2>> keep;
    for (RectTransform* rt : sceneObject()->GetComponentsInChildren<RectTransform>(true)) {
        keep.emplace_back(rt, rt->AnchoredPosition());
    }
    size_ = next;
    for (auto& [rt, position] : keep) rt->SetAnchoredPosition(position);
}

}  // namespace Engine
