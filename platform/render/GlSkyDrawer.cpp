/*
 * Paints a whole target from one panorama: Draw turns every pixel into a world direction and looks
 * that direction up in the sky's texture, without vertex data, so Setup makes only a program and
 * an empty vertex array.
 */
#include "platform/render/GlSkyDrawer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Material.h"

namespace Engine {
namespace {

// A triangle that covers the target; its clip position goes to the fragment shader.
const char* kVertex = R"(
out vec2 vClip;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The far-plane point minus the camera gives the direction: +x gives atan(1, 0) = pi / 2 and u =
// 0.75, straight up gives v = 1. The clamp keeps a value rounded past 1 out of asin.
const char* kFragment = R"(
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uTint;
uniform sampler2D uMainTex;
out vec4 fragColor;
const float PI = 3.14159265358979;
void main() {
    vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float u = 0.5 + atan(direction.x, direction.z) / (2.0 * PI);
    float v = 0.5 + asin(clamp(direction.y, -1.0, 1.0)) / PI;
    fragColor = vec4(texture(uMainTex, vec2(u, v)).rgb * uTint.rgb, 1.0);
}
)";

}  // namespace

GlSkyDrawer::~GlSkyDrawer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlSkyDrawer::Setup(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    inverseViewProjection_ = program_.Uniform("uInverseViewProjection");
    cameraPosition_ = program_.Uniform("uCameraPosition");
    tint_ = program_.Uniform("uTint");
    // glUniform1i writes to the program in use, and the sampler keeps unit 0 from then on. These
    // binds bypass GlState, whose Reset must run before the first Draw.
    glUseProgram(program_.id());
    glUniform1i(program_.Uniform("uMainTex"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    return true;
}

void GlSkyDrawer::Draw(const Material& sky, const DrawView& view, GlState& state,
                       GlResources& resources) {
    state.UseProgram(program_.id());
    state.Blend(GlBlend::Off);
    // Every pixel is replaced, so the sky has to come before whatever is to stay visible.
    state.Depth(false, false);
    state.Cull(false);
    state.BindTexture(0, resources.TextureFor(sky.mainTexture().get()));
    const Matrix4x4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(inverseViewProjection_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(view.cameraPosition));
    const Color& c = sky.color();
    glUniform4f(tint_, c.r, c.g, c.b, c.a);
    state.BindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace Engine
