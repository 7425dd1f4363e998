// A build without EGL / GLES 3: nothing is drawn and captures cannot be made.
#include "apps/vospera/Drawing.h"

namespace VosperaApp {

bool DrawingAvailable() {
    return false;
}

std::unique_ptr<Drawing> StartDrawing(Engine::Runtime&, Engine::RenderSurface*,
                                      const std::vector<Capture>&, std::string& error) {
    error = "this build has no renderer (EGL and OpenGL ES 3 were not found)";
    return nullptr;
}

}  // namespace VosperaApp
