#pragma once
// Decides the scale factor of the canvas on its object: a constant one, or one that
// scales a layout made for a reference resolution to the screen.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// MatchWidthOrHeight blends, in log space, between fitting the width (0) and the
// height (1); Expand takes the smaller scale (the whole layout fits), Shrink the larger.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of that size. A reference resolution
    // without a positive width and height falls back to scaleFactor.
    float ScaleFactorFor(Vector2 screenSize) const;

    static void DeclareFields(FieldSet<CanvasScaler>& f) {
        f("uiScaleMode", &CanvasScaler::uiScaleMode)("scaleFactor", &CanvasScaler::scaleFactor);
        f("referenceResolution", &CanvasScaler::referenceResolution);
        f("screenMatchMode", &CanvasScaler::screenMatchMode);
        f("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    }
};

}  // namespace Engine
