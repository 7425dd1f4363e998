#pragma once
// Draws meshes with the surface shaders: colour times main texture times vertex colour,
// lit by one directional light and the ambient colour or unlit, opaque or alpha
// blended, darkened by up to two projected shadows. Back faces are culled.
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlMeshDrawer {
public:
    bool Setup(std::string* error);
    void Draw(const MeshDraw& draw, const DrawView& view, const DrawLighting& lighting,
              GlState& state, GlResources& resources);

private:
    GlProgram program_;
    GLint model_ = -1, viewProjection_ = -1, normalMatrix_ = -1, color_ = -1, lit_ = -1;
    GLint lightDirection_ = -1, lightColor_ = -1, ambient_ = -1, shadowCount_ = -1;
    GLint shadowMatrix0_ = -1, shadowMatrix1_ = -1;
};

}  // namespace Engine
