/*
 * Draws two kinds of line geometry with one program each. Strips arrive as finished triangles in
 * world space and are streamed into buffers owned here, which each DrawStrip refills. Chains stay
 * in their mesh's own GPU buffers, taken from GlResources, and the vertex shader moves their
 * corners apart using the camera's position and axes. Setup must succeed first, since it looks up
 * the uniform locations and records the strip's vertex layout that the draws rely on.
 */
#include "platform/render/GlLineDrawer.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {
namespace {

// There is no model matrix here, so the strip's positions must already be in world space. The
// locations must match the GlAttribute values that Setup passes to GL.
const char* kStripVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kStripFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() { fragColor = uColor * vColor * texture(uMainTex, vUv); }
)";

// The mesh-chain layout: uv0 = corner x, corner y, size here, size at the other end;
// uv1 = the other end's position.
const char* kChainVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aUv0;
layout(location = 3) in vec4 aUv1;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uWorldData;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
out vec2 vCorner;
out float vPoint;
void main() {
    vec3 p = aPosition;
    vec3 q = aUv1.xyz;
    if (uWorldData == 0.0) {
        p = (uModel * vec4(p, 1.0)).xyz;
        q = (uModel * vec4(q, 1.0)).xyz;
    }
    float size = aUv0.z;
    vec3 along = q - p;
    vec3 offset;
    if (dot(along, along) < 1e-12) {
        offset = (uCameraRight * (aUv0.x - 0.5) + uCameraUp * (aUv0.y - 0.5)) * size;
        vPoint = 1.0;
    } else {
        vec3 direction = aUv0.y < 0.5 ? along : -along;
        vec3 side = cross(direction, uCameraPosition - p);
        float len = length(side);
        side = len > 1e-9 ? side / len : uCameraUp;
        offset = side * (aUv0.x - 0.5) * size;
        vPoint = 0.0;
    }
    vColor = aColor;
    vCorner = aUv0.xy;
    gl_Position = uViewProjection * vec4(p + offset, 1.0);
}
)";

// vPoint is 1 for a quad whose two ends coincide and 0 for a pipe. On a point, fragments further
// than 0.5 from the middle are dropped: the corner (0,0) lies 0.71 away and goes, the edge middle
// (0.5,0) lies exactly 0.5 away and stays.
const char* kChainFragment = R"(
in vec4 vColor;
in vec2 vCorner;
in float vPoint;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    if (vPoint > 0.5 && length(vCorner - vec2(0.5)) > 0.5) discard;
    fragColor = uColor * vColor;
}
)";

}  // namespace

GlLineDrawer::~GlLineDrawer() {
    if (stripVao_) glDeleteVertexArrays(1, &stripVao_);
    if (stripVertices_) glDeleteBuffers(1, &stripVertices_);
    if (stripIndices_) glDeleteBuffers(1, &stripIndices_);
}

bool GlLineDrawer::Setup(std::string* error) {
    if (!strip_.Build(kStripVertex, kStripFragment, error)) return false;
    if (!chain_.Build(kChainVertex, kChainFragment, error)) return false;
    stripViewProjection_ = strip_.Uniform("uViewProjection");
    stripColor_ = strip_.Uniform("uColor");
    glUseProgram(strip_.id());
    // A sampler uniform belongs to the program and keeps its value, so setting the unit once,
    // while the program is current, serves all later draws.
    glUniform1i(strip_.Uniform("uMainTex"), 0);
    chainModel_ = chain_.Uniform("uModel");
    chainViewProjection_ = chain_.Uniform("uViewProjection");
    chainColor_ = chain_.Uniform("uColor");
    chainWorld_ = chain_.Uniform("uWorldData");
    chainCameraPosition_ = chain_.Uniform("uCameraPosition");
    chainCameraRight_ = chain_.Uniform("uCameraRight");
    chainCameraUp_ = chain_.Uniform("uCameraUp");
    glUseProgram(0);

    glGenVertexArrays(1, &stripVao_);
    glGenBuffers(1, &stripVertices_);
    glGenBuffers(1, &stripIndices_);
    glBindVertexArray(stripVao_);
    glBindBuffer(GL_ARRAY_BUFFER, stripVertices_);
    // The vertex array records this index buffer binding, and each glVertexAttribPointer below
    // records the array buffer bound at that moment. Both buffers must therefore be bound before
    // the pointers are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stripIndices_);
    const auto stride = static_cast<GLsizei>(sizeof(LineVertex));
    glVertexAttribPointer(GlAttribute::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(LineVertex, position)));
    // Normalised, so the shader reads the bytes 0 to 255 as 0.0 to 1.0.
    glVertexAttribPointer(GlAttribute::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glVertexAttribPointer(GlAttribute::Uv0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(LineVertex, uv)));
    glEnableVertexAttribArray(GlAttribute::Position);
    glEnableVertexAttribArray(GlAttribute::Color);
    glEnableVertexAttribArray(GlAttribute::Uv0);
    glBindVertexArray(0);
    return true;
}

void GlLineDrawer::DrawStrip(std::span<const LineVertex> vertices,
                             std::span<const std::uint32_t> indices, const Material& material,
                             const DrawView& view, GlState& state, GlResources& resources) {
    // Returning before any state is touched leaves the bindings as they were for the next draw.
    if (indices.empty()) return;
    state.UseProgram(strip_.id());
    state.Blend(GlBlend::Alpha);
    state.Depth(true, false);
    state.Cull(false);
    state.BindTexture(0, resources.TextureFor(material.mainTexture().get()));
    // This has to come before the index upload: GL_ELEMENT_ARRAY_BUFFER means the index buffer of
    // whichever vertex array is bound, while the array buffer is not part of that state and is
    // bound separately.
    state.BindVertexArray(stripVao_);
    glBindBuffer(GL_ARRAY_BUFFER, stripVertices_);
    // Each call replaces the whole store, so the vertex count may change freely between draws; the
    // recorded pointers name the buffer and not its size.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    glUniformMatrix4fv(stripViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    const Color& c = material.color();
    glUniform4f(stripColor_, c.r, c.g, c.b, c.a);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}

// Widens a segment in the vertex shader. Corners with y below 0.5 look along the segment and the
// others look back, so both ends use the same direction and the quad does not twist. The side
// vector is perpendicular to that direction and to the line to the camera; with size 0.2, corners
// x = 0 and x = 1 move 0.1 each way. The size is read per end, so a pipe can taper.
void GlLineDrawer::DrawChain(const MeshDraw& draw, const DrawView& view, GlState& state,
                             GlResources& resources) {
    // MeshFor may upload the mesh and bind its vertex array, so it runs before the draw's own
    // state is set.
    const GlResources::GpuMesh& gpu = resources.MeshFor(*draw.mesh);
    if (draw.subMesh < 0 || static_cast<std::size_t>(draw.subMesh) >= gpu.counts.size()) return;
    const GLsizei count = gpu.counts[static_cast<std::size_t>(draw.subMesh)];
    if (count == 0) return;
    const Material& material = *draw.material;
    state.UseProgram(chain_.id());
    state.Blend(GlBlend::Alpha);
    state.Depth(true, false);
    state.Cull(false);
    glUniformMatrix4fv(chainModel_, 1, GL_FALSE, glm::value_ptr(draw.model));
    glUniformMatrix4fv(chainViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    const Color& c = material.color();
    glUniform4f(chainColor_, c.r, c.g, c.b, c.a);
    // At 0 the shader takes both ends through the model matrix; any other value means they are in
    // world space already.
    glUniform1f(chainWorld_, material.GetFloat(ShaderProperty::WorldData()));
    glUniform3fv(chainCameraPosition_, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(chainCameraRight_, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(chainCameraUp_, 1, glm::value_ptr(view.cameraUp));
    state.BindVertexArray(gpu.vao);
    // With an index buffer bound, the last argument is a byte offset into it, not an address.
    glDrawElements(
        GL_TRIANGLES, count, gpu.indexType,
        reinterpret_cast<const void*>(gpu.offsets[static_cast<std::size_t>(draw.subMesh)]));
}

}  // namespace Engine
