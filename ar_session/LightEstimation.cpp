/*
 * Records the light's intensity, temperature and colour once in OnCreate, then mixes incoming
 * estimates with those records. The light's current values are never read back, so the blend does
 * not build up from frame to frame. OnEnable connects FrameChanged to the feed and OnDisable cuts
 * that connection.
 */
#include "ar_session/LightEstimation.h"

#include <algorithm>

#include "platform/ar/CameraComponents.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"

namespace AugmentedReality {

void LightEstimation::OnCreate() {
    Engine::Light* light = GetComponent<Engine::Light>();
    if (light == nullptr) {
        Engine::Log::Warning("LightEstimation: no light on the object; nothing is blended", this);
        return;
    }
    _light.Reset(light);
    _originalIntensity = light->intensity;
    _originalTemperature = light->colorTemperature;
    _originalColor = light->color;
}

void LightEstimation::OnEnable() {
    if (Engine::Application::IsEditor()) return;
    auto* feed = Engine::FindObjectOfType<Engine::AR::CameraFrameFeed>();
    if (feed == nullptr) {
        Engine::Log::Warning("LightEstimation: no AR camera frame feed; the light keeps its values",
                             this);
        return;
    }
    // The listener captures a bare this, so the connection is kept for OnDisable to end.
    _frameConnection = feed->frameReceived.AddListener(
        [this](const Engine::AR::CameraFrame& frame) { FrameChanged(frame); });
}

void LightEstimation::OnDisable() {
    _frameConnection.Disconnect();
}

void LightEstimation::FrameChanged(const Engine::AR::CameraFrame& frame) {
    // The clamped weight is written back to the public field, so a setting of 1.5 reads as 1 after
    // the next frame.
    mixEstimation = std::clamp(mixEstimation, 0.0f, 1.0f);
    const float rest = std::clamp(1.0f - mixEstimation, 0.0f, 1.0f);
    Engine::Light* light = _light.get();
    const Engine::AR::LightEstimate& estimate = frame.lightEstimation;
    if (estimate.averageBrightness) {
        // Stored even without a light, so the getter still reports the last estimate received.
        _brightness = *estimate.averageBrightness;
        // With weight 0.25, estimate 0.5 and original 1.0 this gives 0.125 + 0.75 = 0.875.
        if (light != nullptr)
            light->intensity = mixEstimation * *_brightness + rest * _originalIntensity;
    }
    if (estimate.averageColorTemperature) {
        _colorTemperature = *estimate.averageColorTemperature;
        if (light != nullptr) {
            light->colorTemperature =
                mixEstimation * *_colorTemperature + rest * _originalTemperature;
        }
    }
    if (estimate.colorCorrection) {
        _colorCorrection = *estimate.colorCorrection;
        if (light != nullptr) {
            const Engine::Color& c = *_colorCorrection;
            const Engine::Color& o = _originalColor;
            const float t = mixEstimation;
            light->color = {o.r + (c.r - o.r) * t, o.g + (c.g - o.g) * t, o.b + (c.b - o.b) * t,
                            o.a + (c.a - o.a) * t};
        }
    }
}

}  // namespace AugmentedReality
