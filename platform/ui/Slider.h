#pragma once
// A horizontal slider between minValue and maxValue. With wholeNumbers the value is
// always a whole number (set values are rounded to the nearest). Setting a value clamps
// it into the range and raises onValueChanged with the new value when it changed. The
// event system drags it: while a pointer that went down over it is held, the value
// follows the pointer's x across the slider's screen rectangle.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"

namespace Engine {

class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;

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
        f.Method("SetValue", &Slider::SetValue);
    }

protected:
    void OnCreate() override { value_ = Constrain(value_); }

private:
    float Constrain(float value) const;
    float value_ = 0.0f;
};

}  // namespace Engine
