/*
 * Streams user-interface triangles to the GPU and draws them batch by batch in the order given,
 * later ones over earlier ones. Setup records the UiVertex layout in a vertex array once; Draw
 * then replaces the buffer's content and changes only the texture between batches. The target must
 * be bound already, and its size is passed in to turn pixels into clip coordinates.
 */
#include "platform/render/GlUiDrawer.h"

#include <cstddef>

namespace Engine {
namespace {

// On an 800 x 600 target the point (400, 300) maps to (0, 0), and (0, 0) maps to (-1, -1), the
// lower left corner.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uMainTex, vUv); }
)";

}  // namespace

GlUiDrawer::~GlUiDrawer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool GlUiDrawer::Setup(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    size_ = program_.Uniform("uSize");
    glUseProgram(program_.id());
    glUniform1i(program_.Uniform("uMainTex"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so this
    // bind has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glVertexAttribPointer(GlAttribute::Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(GlAttribute::Uv0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    // Normalised: a byte of 255 arrives in the shader as 1.0.
    glVertexAttribPointer(GlAttribute::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(GlAttribute::Position);
    glEnableVertexAttribArray(GlAttribute::Uv0);
    glEnableVertexAttribArray(GlAttribute::Color);
    glBindVertexArray(0);
    return true;
}

void GlUiDrawer::Draw(std::span<const UiVertex> vertices, std::span<const UiBatch> batches,
                      int width, int height, GlState& state, GlResources& resources) {
    if (vertices.empty() || batches.empty()) return;
    state.UseProgram(program_.id());
    state.Blend(GlBlend::Alpha);
    state.Depth(false, false);
    state.Cull(false);
    state.BindVertexArray(vao_);
    // The vertex array does not restore this binding, and glBufferData writes to whatever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glUniform2f(size_, static_cast<float>(width), static_cast<float>(height));
    for (const UiBatch& b : batches) {
        if (b.vertexCount <= 0) continue;
        state.BindTexture(0, resources.TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
    }
}

}  // namespace Engine
