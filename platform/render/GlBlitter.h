#pragma once
// Draws a texture over a whole target: a plain copy, or a "Hidden/Blur" pass (a 3 x 3
// Gaussian whose taps lie "_BlurSize" apart, in units of the target's width; pass 0 and
// pass 1 blur alike, the size change between them does the rest).
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlBlitter {
public:
    bool Setup(std::string* error);
    ~GlBlitter();
    // Draws into the bound target (whose size is width x height).
    void Draw(GLuint source, const Material* material, int pass, int width, int height,
              GlState& state);

private:
    GlProgram copy_;
    GlProgram blur_;
    GLuint vao_ = 0;
    GLint blurStep_ = -1;
};

}  // namespace Engine
