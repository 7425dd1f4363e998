#pragma once
// Draws a sky: the material's equirectangular main texture seen from the camera, over
// the whole target, behind everything (no depth test or write). Longitude runs with the
// angle around y (+z, the default view direction, is the image's centre), latitude with
// the height (the top row is straight up).
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlState.h"

namespace Engine {

class GlSkyDrawer {
public:
    bool Setup(std::string* error);
    ~GlSkyDrawer();
    void Draw(const Material& sky, const DrawView& view, GlState& state, GlResources& resources);

private:
    GlProgram program_;
    GLuint vao_ = 0;
    GLint inverseViewProjection_ = -1, cameraPosition_ = -1, tint_ = -1;
};

}  // namespace Engine
