#pragma once
// Draws lines: the engine line renderer's camera-facing strips (built on the CPU), and
// meshes in the mesh-chain layout ("Line" materials), widened on the GPU: a pipe quad
// turns to face the camera around its segment, a point quad becomes a round dot facing
// the camera. Both are alpha blended, test depth without writing it, and are not culled.
#include <string>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlLineDrawer {
public:
    bool Setup(std::string* error);
    ~GlLineDrawer();
    void DrawStrip(std::span<const LineVertex> vertices, std::span<const std::uint32_t> indices,
                   const Material& material, const DrawView& view, GlState& state,
                   GlResources& resources);
    void DrawChain(const MeshDraw& draw, const DrawView& view, GlState& state,
                   GlResources& resources);

private:
    GlProgram strip_;
    GlProgram chain_;
    GLuint stripVao_ = 0, stripVertices_ = 0, stripIndices_ = 0;
    GLint stripViewProjection_ = -1, stripColor_ = -1;
    GLint chainModel_ = -1, chainViewProjection_ = -1, chainColor_ = -1, chainWorld_ = -1;
    GLint chainCameraPosition_ = -1, chainCameraRight_ = -1, chainCameraUp_ = -1;
};

}  // namespace Engine
