#pragma once
// The root of a user-interface tree. A screen-space canvas that has no canvas above it
// is as large as the screen divided by its scale factor (the CanvasScaler on its
// object, or scaleFactor without one); its RectTransform takes that size. When the
// screen size or the scale changes, the canvas keeps the anchored positions of every
// rectangle below it (their transforms move). A world-space canvas is as large as its
// own RectTransform.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float scaleFactor = 1.0f;  // without a CanvasScaler
    // ScreenSpaceCamera: the distance in front of the camera that draws it. (The camera
    // itself is the renderer's business, so that this library does not depend on it.)
    float planeDistance = 100.0f;

    // No canvas on any ancestor.
    bool IsRootCanvas() const;
    // A screen-space root canvas: its size follows the screen.
    bool FollowsScreen() const;
    // Screen pixels per canvas unit (1 for a world-space or nested canvas).
    float ScaleFactor() const;
    // Width and height in canvas units.
    Vector2 Size() const;
    // Takes the current screen size and scale (runs every frame); a change keeps the
    // anchored positions below the canvas.
    void RefreshSize();

    static void DeclareFields(FieldSet<Canvas>& f) {
        f("renderMode", &Canvas::renderMode)("sortingOrder", &Canvas::sortingOrder);
        f("scaleFactor", &Canvas::scaleFactor)("planeDistance", &Canvas::planeDistance);
    }

protected:
    void OnFrame() override { RefreshSize(); }

private:
    Vector2 ScreenSizeInUnits() const;
    mutable std::optional<Vector2> size_;  // screen-following canvases, taken on first use
};

}  // namespace Engine
