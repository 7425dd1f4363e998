/*
 * Works out the caster layer mask and keeps a square shadow texture, remade and marked for redraw
 * when its size changes.
 */
#include "platform/render/ShadowTargetDrawer.h"

#include <algorithm>

#include "platform/engine/Runtime.h"

namespace Engine {

LayerMask ShadowTargetDrawer::EffectiveCasterLayers() const {
    if (casterLayers.value != 0) return casterLayers;
    Runtime* runtime = Runtime::CurrentOrNull();
    const int layer = runtime ? runtime->layers().NameToLayer("ShadowCaster") : -1;
    // Layer 8 gives mask 256; without a runtime or such a layer the mask is empty.
    return LayerMask{layer >= 0 ? (1u << layer) : 0u};
}

const std::shared_ptr<RenderTexture>& ShadowTargetDrawer::shadowTexture() {
    // 5000 becomes 2048; comparing the clamped size avoids remaking the texture on each call.
    const int size = std::clamp(textureSize, 16, 2048);
    if (!texture_ || texture_->width() != size) {
        texture_ = std::make_shared<RenderTexture>(size, size, 0);
        texture_->SetName("Shadow of " + objectName());
        dirty_ = true;
    }
    return texture_;
}

}  // namespace Engine
