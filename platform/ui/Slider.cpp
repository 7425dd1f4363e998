/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * New values pass through Constrain and then UpdateVisuals; SetValue raises the event last, so
 * listeners find the value and the look already updated.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

void Slider::OnCreate() {
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    // This runs each frame, so an unchanged value stops here, before the anchor setters walk their
    // sub-trees.
    if (n == shownNormalized_) return;
    shownNormalized_ = n;
    if (RectTransform* fill = fillRect.get()) {
        fill->SetAnchorMin({0.0f, fill->AnchorMin().y});
        fill->SetAnchorMax({n, fill->AnchorMax().y});
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->SetAnchorMin({n, handle->AnchorMin().y});
        handle->SetAnchorMax({n, handle->AnchorMax().y});
    }
}

float Slider::Constrain(float value) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, and NaN never compares equal to the stored value.
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    return value;
}

void Slider::SetValue(float value) {
    const float next = Constrain(value);
    // Compared after constraining: with whole numbers, setting 5.2 over 5 raises no event.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A reversed range works too: from 10 to 0, the value 8 gives -2 / -10 = 0.2. The clamp covers
    // a range that changed after the value was stored.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + std::clamp(normalized, 0.0f, 1.0f) * (maxValue - minValue));
}

bool Slider::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(*sceneObject());
}

}  // namespace Engine
