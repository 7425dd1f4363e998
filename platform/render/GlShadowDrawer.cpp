/*
 * Fills a target that is already bound and cleared with flat silhouettes: Setup builds the program
 * once, and Draw then writes one precomputed colour for each caster, taking the mesh's GPU copy
 * from the GlResources it is given.
 */
#include "platform/render/GlShadowDrawer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Mesh.h"

namespace Engine {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMatrix;
// Only where a caster falls on the texture matters, not its depth: pinning z inside the
// clip range keeps casters before the near or beyond the far plane.
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    gl_Position.z = 0.0;
}
)";

const char* kFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace

bool GlShadowDrawer::Setup(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    matrix_ = program_.Uniform("uMatrix");
    color_ = program_.Uniform("uColor");
    return true;
}

void GlShadowDrawer::Draw(std::span<const MeshDraw> casters, const Matrix4x4& viewProjection,
                          const Color& shadowColor, GlState& state, GlResources& resources) {
    state.UseProgram(program_.id());
    state.Blend(GlBlend::Off);
    state.Depth(false, false);
    state.Cull(false);
    // Blending is off, so the blend over white is worked out here: a red of 0.2 with alpha 0.5
    // gives 1 + (0.2 - 1) * 0.5 = 0.6, and a second caster on the same pixel writes 0.6 again.
    const float a = shadowColor.a;
    glUniform4f(color_, 1.0f + (shadowColor.r - 1.0f) * a, 1.0f + (shadowColor.g - 1.0f) * a,
                1.0f + (shadowColor.b - 1.0f) * a, 1.0f);
    for (const MeshDraw& c : casters) {
        const GlResources::GpuMesh& gpu = resources.MeshFor(*c.mesh);
        // A caster whose sub-mesh the GPU copy lacks is skipped; its mesh pointer must not be
        // null.
        if (c.subMesh < 0 || static_cast<std::size_t>(c.subMesh) >= gpu.counts.size()) continue;
        const Matrix4x4 m = viewProjection * c.model;
        glUniformMatrix4fv(matrix_, 1, GL_FALSE, glm::value_ptr(m));
        state.BindVertexArray(gpu.vao);
        glDrawElements(
            GL_TRIANGLES, gpu.counts[static_cast<std::size_t>(c.subMesh)], gpu.indexType,
            reinterpret_cast<const void*>(gpu.offsets[static_cast<std::size_t>(c.subMesh)]));
    }
}

}  // namespace Engine
