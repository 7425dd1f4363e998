/*
 * Drives a blur from one fade value: each step sets both the scale of the intermediate image and
 * the blur size in the material. OnRenderImage reads that scale when a picture is drawn, so fade
 * and rendering meet only in this component's state and the material.
 */
#include "ar_session/BlurOnCollisionPostProcessing.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/tween/Ease.h"

namespace CameraHelper {

int BlurOnCollisionPostProcessing::BlurSize() {
    static const int id = Engine::Shader::PropertyToID("_BlurSize");
    return id;
}

void BlurOnCollisionPostProcessing::OnEnable() {
    // An old fade is ended before the reset, since one more step of it would overwrite the
    // starting values.
    _fadeAnimation.Kill(false);
    _fadeAnimation = {};
    _tweenResolutionFactor = 1.0f;
    SetBlurSize(0.0f);
    Tween::Manager* tweens = Tween::Manager::CurrentOrNull();
    // Without a tween manager nothing could advance the fade, so the blur goes straight to full
    // strength.
    if (tweens == nullptr) {
        UpdateStep(1.0f);
        return;
    }
    _fadeAnimation = tweens->FromTo(
        0.0f, 1.0f, kFadeSeconds, [this](const float& v) { UpdateStep(v); }, this);
    _fadeAnimation.SetEase(Tween::Ease::Linear);
}

void BlurOnCollisionPostProcessing::OnDisable() {
    // The fade's callback captures `this`; left running, it would go on changing the scale and the
    // material. Both keep their last values until OnEnable resets them.
    _fadeAnimation.Kill(false);
    _fadeAnimation = {};
}

void BlurOnCollisionPostProcessing::UpdateStep(float v) {
    // With a minimum of 0.05, v = 0.5 gives 0.05 + 0.5 * 0.95 = 0.525, so the image is a little
    // over half size halfway through.
    _tweenResolutionFactor = minResolutionFactor + (1.0f - v) * (1.0f - minResolutionFactor);
    SetBlurSize(endBlurSize * v);
}

void BlurOnCollisionPostProcessing::SetBlurSize(float size) {
    // The material is held by shared pointer, so any other holder of it sees the new blur size
    // too.
    if (postprocessMaterial) postprocessMaterial->SetFloat(BlurSize(), size);
}

void BlurOnCollisionPostProcessing::IntermediateSize(int width, int height, int& outWidth,
                                                     int& outHeight) const {
    auto scaled = [this](int side) {
        // At a scale of 0.05 a side of 1080 becomes 54. A side of 8 gives 0.4, which rounds to 0
        // and is raised to 1.
        const long rounded = std::lround(static_cast<float>(side) * _tweenResolutionFactor);
        return static_cast<int>(std::max(rounded, 1L));
    };
    outWidth = scaled(width);
    outHeight = scaled(height);
}

void BlurOnCollisionPostProcessing::OnRenderImage(Engine::RenderTexture& source,
                                                  Engine::RenderTexture* destination) {
    Engine::Material* material = postprocessMaterial.get();
    if (material == nullptr) {
        Engine::Graphics::Blit(&source, destination);  // a plain copy
        return;
    }
    int width = 1;
    int height = 1;
    IntermediateSize(source.width(), source.height(), width, height);
    Engine::RenderTexture* reduced = Engine::RenderTexture::GetTemporary(width, height);
    Engine::Graphics::Blit(&source, reduced, material, 0);
    Engine::Graphics::Blit(reduced, destination, material, 1);
    // Released only now because the second pass still reads from this image.
    Engine::RenderTexture::ReleaseTemporary(reduced);
}

}  // namespace CameraHelper
