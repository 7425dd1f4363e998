#pragma once
// An OpenGL ES 3 context through EGL with no window: on Mesa's surfaceless platform when
// the EGL client offers it (EGL_MESA_platform_surfaceless), else on the default display
// with a 1 x 1 pbuffer. Drawing goes to framebuffer objects. Headless runs (tests, CI,
// `vospera --headless`) and the desktop window's offscreen view use it; with Mesa's
// software rasteriser it needs no GPU and no display.
#include <memory>
#include <string>

namespace Engine {

class EglContext {
public:
    // None, with the reason in `error`, when no context can be made.
    static std::unique_ptr<EglContext> Create(std::string* error = nullptr);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool MakeCurrent();
    // "surfaceless" or "pbuffer".
    const std::string& platform() const { return platform_; }
    // GL_RENDERER of the context (such as "llvmpipe ...").
    const std::string& renderer() const { return renderer_; }

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    std::string platform_;
    std::string renderer_;
};

}  // namespace Engine
