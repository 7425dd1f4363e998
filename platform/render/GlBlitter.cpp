/*
 * Builds a copy and a blur program over one shared vertex shader and fills the bound target with a
 * single triangle. Setup must succeed before Draw, which picks the program from the material and
 * sets the GL state through GlState. The source goes to texture unit 0, where Setup points both
 * samplers.
 */
#include "platform/render/GlBlitter.h"

#include "platform/render/Material.h"

namespace Engine {
namespace {

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the corners land at (-1,-1), (3,-1)
// and (-1,3): one triangle covering the target, with vUv running from 0 to 1 over the visible
// part.
const char* kVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopy = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); }
)";

// The weights are 4 in the centre, 2 at the sides and 1 in the corners; 4 + 8 + 4 = 16, so the
// division keeps the brightness.
const char* kBlur = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float w = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
            sum += w * texture(uSource, vUv + vec2(float(x), float(y)) * uStep);
        }
    }
    fragColor = sum / 16.0;
}
)";

}  // namespace

GlBlitter::~GlBlitter() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlBlitter::Setup(std::string* error) {
    if (!copy_.Build(kVertex, kCopy, error)) return false;
    if (!blur_.Build(kVertex, kBlur, error)) return false;
    for (GlProgram* p : {&copy_, &blur_}) {
        glUseProgram(p->id());
        glUniform1i(p->Uniform("uSource"), 0);
    }
    blurStep_ = blur_.Uniform("uStep");
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    return true;
}

void GlBlitter::Draw(GLuint source, const Material* material, int /*pass*/, int width, int height,
                     GlState& state) {
    const bool blur = material != nullptr && material->shaderInfo().kind == ShaderKind::Blur;
    state.UseProgram(blur ? blur_.id() : copy_.id());
    state.Blend(GlBlend::Off);
    state.Depth(false, false);
    state.Cull(false);
    state.BindTexture(0, source);
    if (blur) {
        const float size = material->GetFloat(ShaderProperty::BlurSize());
        const float aspect =
            height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        // At 200 x 100 a size of 0.01 gives the step (0.01, 0.02), which is 2 pixels both ways.
        glUniform2f(blurStep_, size, size * aspect);
    }
    state.BindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace Engine
