#pragma once
// Blends the device AR framework's per-frame light estimate into the light on the same
// object: brightness into the intensity, colour temperature into the temperature, colour
// correction into the colour, each weighted by `mixEstimation` against the light's own
// values from creation. An estimate a frame lacks leaves that property alone.
//
// It listens to the AR camera's frame feed while enabled, and only outside the editor:
// in the editor the light keeps its scene values.
#include <optional>

#include "platform/ar/ArTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Light.h"

namespace AugmentedReality {

class LightEstimation : public Engine::Component {
public:
    // Weight of the estimate, 0 to 1 (values outside are clamped at the next frame).
    float mixEstimation = 1.0f;

    static void DeclareFields(Engine::FieldSet<LightEstimation>& f) {
        f("mixEstimation", &LightEstimation::mixEstimation);
    }

    const std::optional<float>& Brightness() const { return _brightness; }
    const std::optional<float>& ColorTemperature() const { return _colorTemperature; }
    const std::optional<Engine::Color>& ColorCorrection() const { return _colorCorrection; }

    // One camera frame's estimate (the frame feed's listener).
    void FrameChanged(const Engine::AR::CameraFrame& frame);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<float> _brightness;
    std::optional<float> _colorTemperature;
    std::optional<Engine::Color> _colorCorrection;
    Engine::Ref<Engine::Light> _light;
    float _originalIntensity = 1.0f;
    float _originalTemperature = 6570.0f;
    Engine::Color _originalColor = Engine::Color::White();
    Engine::Connection _frameConnection;
};

}  // namespace AugmentedReality
