#pragma once
// Draws a projected shadow's texture: white, with the casters' silhouettes (as the
// projector sees them) in the shadow colour blended over white by its alpha. Overlapping
// casters darken no further.
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlShadowDrawer {
public:
    bool Setup(std::string* error);
    void Draw(std::span<const MeshDraw> casters, const Matrix4x4& viewProjection,
              const Color& shadowColor, GlState& state, GlResources& resources);

private:
    GlProgram program_;
    GLint matrix_ = -1, color_ = -1;
};

}  // namespace Engine
