#pragma once
// A horizontal slider between minValue and maxValue. With wholeNumbers the value is
// always a whole number (set values are rounded to the nearest). Setting a value clamps
// it into the range and raises onValueChanged with the new value when it changed. The
// event system drags it: while a pointer that went down over it is held, the value
// follows the pointer's x across the slider's screen rectangle.
//
// Its look: an optional fill rectangle is stretched from the slider's left edge to the
// value (its anchors span 0..normalized value horizontally), and an optional handle
// rectangle is anchored at the value. Both follow every change of the value or the range,
// at the latest in the next frame.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float Value() const { return value_; }
    void SetValue(float value);
    // Without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    bool IsInteractable() const;

    static void DeclareFields(FieldSet<Slider>& f) {
        f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue);
        f("wholeNumbers", &Slider::wholeNumbers)("interactable", &Slider::interactable);
        f("value", &Slider::value_)("onValueChanged", &Slider::onValueChanged);
        f("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect);
        f.Method("SetValue", &Slider::SetValue);
    }

protected:
    void OnCreate() override;
    // Catches range changes made without a new value.
    void OnFrame() override { UpdateVisuals(); }

private:
    float Constrain(float value) const;
    void UpdateVisuals();
    float shownNormalized_ = -1.0f;  // what the fill and handle show; -1 before the first layout
    float value_ = 0.0f;
};

}  // namespace Engine
