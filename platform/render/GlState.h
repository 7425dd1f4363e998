/*
 * Keeps a copy of the GL state and calls GL only when a request differs from it, counting program
 * and texture changes in the caller's RenderStats. The copy holds only while changes go through
 * this class, so code that calls GL directly must be followed by Reset or the matching Forget
 * method. The value 0xffffffff stands for an unknown binding, which makes the next request reach
 * GL.
 */
#pragma once
// The GL state the drawers set, cached so that a draw changes only what differs from the
// one before (program, blending, depth, culling, textures per unit).
#include <GLES3/gl3.h>

#include <array>

#include "platform/render/RenderBackend.h"

namespace Engine {

enum class GlBlend { Off, Alpha, Multiply };

class GlState {
public:
    explicit GlState(RenderStats& stats) : stats_(stats) {}

    void UseProgram(GLuint program) {
        if (program == program_) return;
        glUseProgram(program);
        program_ = program;
        ++stats_.programChanges;
    }
    void Blend(GlBlend mode) {
        if (mode == blend_) return;
        if (mode == GlBlend::Off) {
            glDisable(GL_BLEND);
        } else {
            // Going from Alpha to Multiply changes only the factors, as blending is already on.
            if (blend_ == GlBlend::Off) glEnable(GL_BLEND);
            if (mode == GlBlend::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
        }
        blend_ = mode;
    }
    void Depth(bool test, bool write) {
        if (test != depthTest_) {
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            depthTest_ = test;
        }
        if (write != depthWrite_) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            depthWrite_ = write;
        }
    }
    void Cull(bool backFaces) {
        if (backFaces == cull_) return;
        backFaces ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        cull_ = backFaces;
    }
    // The unit must be 0 to 7, the size of textures_. A skipped bind leaves the active unit as it
    // was.
    void BindTexture(int unit, GLuint texture) {
        if (textures_[static_cast<std::size_t>(unit)] == texture) return;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        textures_[static_cast<std::size_t>(unit)] = texture;
        ++stats_.textureBinds;
    }
    void BindVertexArray(GLuint vao) {
        if (vao == vao_) return;
        glBindVertexArray(vao);
        vao_ = vao;
    }
    void CountUniformWrites(int count) { stats_.uniformWrites += count; }
    // Forgets what is bound (after code outside the drawers touched GL).
    void Reset() {
        program_ = 0xffffffffu;
        vao_ = 0xffffffffu;
        textures_.fill(0xffffffffu);
        // Unlike the bindings, these switches are set to known values in GL and in the copy
        // together.
        blend_ = GlBlend::Off;
        glDisable(GL_BLEND);
        depthTest_ = false;
        glDisable(GL_DEPTH_TEST);
        depthWrite_ = true;
        glDepthMask(GL_TRUE);
        cull_ = false;
        glDisable(GL_CULL_FACE);
        // No other method here changes the winding or the depth comparison, so both get their
        // values at this point.
        glFrontFace(GL_CW);
        glDepthFunc(GL_LEQUAL);
    }
    // A texture was deleted or rebound elsewhere.
    void ForgetTextures() { textures_.fill(0xffffffffu); }
    void ForgetVertexArray() { vao_ = 0xffffffffu; }

private:
    RenderStats& stats_;
    GLuint program_ = 0xffffffffu;
    GLuint vao_ = 0xffffffffu;
    std::array<GLuint, 8> textures_{};
    GlBlend blend_ = GlBlend::Off;
    bool depthTest_ = false;
    bool depthWrite_ = true;
    bool cull_ = false;
};

}  // namespace Engine
