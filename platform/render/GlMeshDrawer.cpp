/*
 * Draws one submesh per call with a single program that covers lit, unlit, opaque and blended
 * surfaces through uniforms and GL state. Draw gets the mesh and textures from GlResources,
 * uploading them if needed, then compares most uniform values with sent_ and writes those that
 * differ. That comparison holds only while nothing else writes this program's uniforms. Setup must
 * succeed before the first Draw.
 */
#include "platform/render/GlMeshDrawer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aUv0;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv0.xy;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// uLightDirection is the way the light travels, hence the minus: light going (0,-1,0) onto the
// normal (0,1,0) gives a diffuse of 1. A shadow's red channel multiplies the finished colour,
// ambient included, and unlit surfaces too; two shadows of 0.5 leave 0.25. Points outside the
// shadow's 0 to 1 box, in depth as well, get 1.0 and stay unchanged.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowCount;
uniform mat4 uShadowMatrix0;
uniform mat4 uShadowMatrix1;
uniform sampler2D uShadowTex0;
uniform sampler2D uShadowTex1;
out vec4 fragColor;

float ShadowFrom(mat4 m, sampler2D tex) {
    vec4 p = m * vec4(vWorld, 1.0);
    vec3 uv = p.xyz / p.w;
    if (any(lessThan(uv, vec3(0.0))) || any(greaterThan(uv, vec3(1.0)))) return 1.0;
    return texture(tex, uv.xy).r;
}

void main() {
    vec4 albedo = uColor * texture(uMainTex, vUv) * vColor;
    vec3 rgb = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        rgb = albedo.rgb * (uAmbient + uLightColor * diffuse);
    }
    if (uShadowCount > 0) rgb *= ShadowFrom(uShadowMatrix0, uShadowTex0);
    if (uShadowCount > 1) rgb *= ShadowFrom(uShadowMatrix1, uShadowTex1);
    fragColor = vec4(rgb, albedo.a);
}
)";

}  // namespace

bool GlMeshDrawer::Setup(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    model_ = program_.Uniform("uModel");
    viewProjection_ = program_.Uniform("uViewProjection");
    normalMatrix_ = program_.Uniform("uNormalMatrix");
    color_ = program_.Uniform("uColor");
    lit_ = program_.Uniform("uLit");
    lightDirection_ = program_.Uniform("uLightDirection");
    lightColor_ = program_.Uniform("uLightColor");
    ambient_ = program_.Uniform("uAmbient");
    shadowCount_ = program_.Uniform("uShadowCount");
    shadowMatrix0_ = program_.Uniform("uShadowMatrix0");
    shadowMatrix1_ = program_.Uniform("uShadowMatrix1");
    glUseProgram(program_.id());
    // Units 0, 1 and 2 must agree with the BindTexture calls in Draw.
    glUniform1i(program_.Uniform("uMainTex"), 0);
    glUniform1i(program_.Uniform("uShadowTex0"), 1);
    glUniform1i(program_.Uniform("uShadowTex1"), 2);
    glUseProgram(0);
    return true;
}

void GlMeshDrawer::Draw(const MeshDraw& draw, const DrawView& view, const DrawLighting& lighting,
                        GlState& state, GlResources& resources) {
    const Mesh& mesh = *draw.mesh;
    const Material& material = *draw.material;
    const GlResources::GpuMesh& gpu = resources.MeshFor(mesh);
    // A submesh index that the uploaded mesh does not have is skipped without an error, as is an
    // empty submesh.
    if (draw.subMesh < 0 || static_cast<std::size_t>(draw.subMesh) >= gpu.counts.size()) return;
    const GLsizei count = gpu.counts[static_cast<std::size_t>(draw.subMesh)];
    if (count == 0) return;

    const ShaderInfo& info = material.shaderInfo();
    const bool blended = material.IsTransparent();
    state.UseProgram(program_.id());
    state.Blend(blended ? GlBlend::Alpha : GlBlend::Off);
    // Blended surfaces test depth but do not write it, so they do not hide what is drawn behind
    // them later.
    state.Depth(true, !blended);
    state.Cull(true);
    state.BindTexture(0, resources.TextureFor(material.mainTexture().get()));

    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(draw.model));
    // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of
    // (2,1,1), the normal (1,1,0) becomes (0.5,1,0), still at right angles to the stretched
    // tangent (2,-1,0). Its length changes, which the fragment shader's normalize undoes.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    glUniformMatrix3fv(normalMatrix_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    // Counts the model and normal matrices just sent.
    int writes = 2;
    Sent& sent = sent_;
    // Read before the flag is set, so the first draw sends its values whatever sent_ starts with.
    const bool first = !sent.valid;
    sent.valid = true;
    if (first || view.viewProjection != sent.viewProjection) {
        glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        ++writes;
        sent.viewProjection = view.viewProjection;
    }
    const Color& c = material.color();
    if (first || c != sent.color) {
        glUniform4f(color_, c.r, c.g, c.b, c.a);
        ++writes;
        sent.color = c;
    }
    const int lit = info.lighting == ShaderLighting::Lit ? 1 : 0;
    if (first || lit != sent.lit) {
        glUniform1i(lit_, lit);
        ++writes;
        sent.lit = lit;
    }
    // An unlit draw leaves the light uniforms and their sent_ copies alone, so the two still agree
    // at the next lit draw. If no lit draw came before, the colours in sent_ are still -1 and
    // differ from real ones, while the direction starts at zero, as GL's own uniforms do.
    if (lit == 1) {
        // Without a light the diffuse term becomes black and the ambient colour alone remains.
        const Color lc = lighting.hasLight ? lighting.color : Color::Black();
        if (first || lighting.direction != sent.lightDirection) {
            glUniform3f(lightDirection_, lighting.direction.x, lighting.direction.y,
                        lighting.direction.z);
            ++writes;
            sent.lightDirection = lighting.direction;
        }
        if (first || lc != sent.lightColor) {
            glUniform3f(lightColor_, lc.r, lc.g, lc.b);
            ++writes;
            sent.lightColor = lc;
        }
        if (first || lighting.ambient != sent.ambient) {
            glUniform3f(ambient_, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
            ++writes;
            sent.ambient = lighting.ambient;
        }
    }
    // Shadows past the limit are dropped in list order, the first ones being kept.
    const int shadows =
        static_cast<int>(std::min<std::size_t>(draw.shadows.size(), kMaxShadowsPerDraw));
    if (first || shadows != sent.shadowCount) {
        glUniform1i(shadowCount_, shadows);
        ++writes;
        sent.shadowCount = shadows;
    }
    if (shadows > 0) {
        glUniformMatrix4fv(shadowMatrix0_, 1, GL_FALSE,
                           glm::value_ptr(draw.shadows[0].worldToShadow));
        // A null or destroyed shadow texture comes back as the white one, which multiplies by 1
        // and darkens nothing.
        state.BindTexture(1, resources.TextureFor(draw.shadows[0].texture));
    }
    if (shadows > 1) {
        glUniformMatrix4fv(shadowMatrix1_, 1, GL_FALSE,
                           glm::value_ptr(draw.shadows[1].worldToShadow));
        state.BindTexture(2, resources.TextureFor(draw.shadows[1].texture));
    }
    // Each shadow adds its matrix. A first lit draw with one shadow counts 2 matrices, 7 compared
    // values and 1 shadow matrix, 10 in all.
    state.CountUniformWrites(writes + shadows);
    state.BindVertexArray(gpu.vao);
    glDrawElements(
        GL_TRIANGLES, count, gpu.indexType,
        reinterpret_cast<const void*>(gpu.offsets[static_cast<std::size_t>(draw.subMesh)]));
}

}  // namespace Engine
