#pragma once
// Draws meshes with the surface shaders: colour times main texture times vertex colour,
// lit by one directional light and the ambient colour or unlit, opaque or alpha
// blended, darkened by up to two projected shadows. Back faces are culled.
//
// Uniforms keep their values in the program, so a value that is the same as the one the
// draw before sent is not sent again: the camera's and the light's values go once per
// camera and frame, the material's once per run of draws with it; a draw sends its model
// and normal matrices (and its shadows' matrices).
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

    // What the program's uniforms hold (unknown until the first draw).
    struct Sent {
        bool valid = false;
        Matrix4x4 viewProjection{0.0f};
        Color color{-1.0f, -1.0f, -1.0f, -1.0f};
        int lit = -1;
        Vector3 lightDirection{0.0f};
        Color lightColor{-1.0f, -1.0f, -1.0f, -1.0f};
        Color ambient{-1.0f, -1.0f, -1.0f, -1.0f};
        int shadowCount = -1;
    };
    Sent sent_;
};

}  // namespace Engine
