/*
 * Divides the screen size by the reference resolution per axis and reduces the two ratios to one
 * scale, with scaleFactor as the fallback.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return scaleFactor;
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // log2 has no finite result for zero or a negative ratio.
    if (byWidth <= 0.0f || byHeight <= 0.0f) return scaleFactor;
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Ratios 2 and 0.5 at t = 0.5 give 2^0 = 1, where a plain average would give 1.25.
    const float logScale = std::log2(byWidth) + (std::log2(byHeight) - std::log2(byWidth)) * t;
    return std::exp2(logScale);
}

}  // namespace Engine
