#pragma once
// The drawing half of the projected-shadow package: on the object of a Projector, it
// draws the silhouettes of the renderers on its caster layers (the layer "ShadowCaster"
// unless set), seen through the projector, into a shadow texture that it gives the
// projector's material as "_ShadowTex". The drawing is made when asked for
// (`SetDirty()`, and once at the start), at the next rendered frame; several requests
// before that frame give one redraw. The texture is white where nothing is and
// `shadowColor` (times its alpha) under a caster.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

class ShadowTargetDrawer final : public Component {
public:
    LayerMask casterLayers{0};  // 0: the layer named "ShadowCaster"
    int textureSize = 256;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.6f};

    static void DeclareFields(FieldSet<ShadowTargetDrawer>& f) {
        f("casterLayers", &ShadowTargetDrawer::casterLayers);
        f("textureSize", &ShadowTargetDrawer::textureSize);
        f("shadowColor", &ShadowTargetDrawer::shadowColor);
    }

    void SetDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    // Redraws done so far.
    int redrawCount() const { return redraws_; }
    // The caster layers to draw (the "ShadowCaster" layer when none is set).
    LayerMask EffectiveCasterLayers() const;

    // The texture drawn into (made on first use at textureSize x textureSize).
    const std::shared_ptr<RenderTexture>& shadowTexture();
    // For the back end: the drawing has been made.
    void Drawn() {
        dirty_ = false;
        ++redraws_;
    }

private:
    bool dirty_ = true;
    int redraws_ = 0;
    std::shared_ptr<RenderTexture> texture_;
};

}  // namespace Engine
