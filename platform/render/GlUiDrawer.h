#pragma once
// Draws user-interface triangles in target pixels: vertex colour times texture, alpha
// blended over what is there, no depth, no culling.
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlUiDrawer {
public:
    bool Setup(std::string* error);
    ~GlUiDrawer();
    void Draw(std::span<const UiVertex> vertices, std::span<const UiBatch> batches, int width,
              int height, GlState& state, GlResources& resources);

private:
    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    GLint size_ = -1;
};

}  // namespace Engine
