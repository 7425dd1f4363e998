#pragma once
// A full-screen blur of its camera's picture, faded in over 0.25 s each time the component
// is enabled: the picture is drawn into a smaller intermediate image with pass 0 of the blur
// material and back to full size with pass 1, while the intermediate image shrinks to
// `minResolutionFactor` of the picture and the material's "_BlurSize" grows to `endBlurSize`.
// Disabling it ends the blur at once. Without a material the picture passes unchanged.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

namespace CameraHelper {

class BlurOnCollisionPostProcessing : public Engine::Component, public Engine::ImageEffect {
public:
    static constexpr float kFadeSeconds = 0.25f;

    // Two passes and the float property "_BlurSize".
    std::shared_ptr<Engine::Material> postprocessMaterial;
    float minResolutionFactor = 0.05f;  // 0.001 to 0.999
    float endBlurSize = 0.05f;          // 0.001 to 0.1

    static void DeclareFields(Engine::FieldSet<BlurOnCollisionPostProcessing>& f) {
        f("postprocessMaterial", &BlurOnCollisionPostProcessing::postprocessMaterial);
        f("minResolutionFactor", &BlurOnCollisionPostProcessing::minResolutionFactor);
        f("endBlurSize", &BlurOnCollisionPostProcessing::endBlurSize);
    }

    // The property id of "_BlurSize", looked up once.
    static int BlurSize();

    // The size of the intermediate image for a picture of width x height at the current
    // scale: each side rounded to the nearest whole number, and at least 1.
    void IntermediateSize(int width, int height, int& outWidth, int& outHeight) const;
    float tweenResolutionFactor() const { return _tweenResolutionFactor; }

    void OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture* destination) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The fade's step for v from 0 (sharp, full size) to 1 (full blur).
    void UpdateStep(float v);
    void SetBlurSize(float size);

    Tween::Handle _fadeAnimation;
    float _tweenResolutionFactor = 1.0f;
};

}  // namespace CameraHelper
