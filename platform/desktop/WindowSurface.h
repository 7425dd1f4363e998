#pragma once
// The desktop window's drawing surface for the engine's view. Frames are drawn offscreen
// in an EGL context of their own (Mesa; no GL context of GTK's is shared) and handed to the
// window as an image, which the engine view's drawing area paints, scaled to its device
// pixels, over the background colour. (A GL area under the web view would save the copy,
// but mixing GTK's GL context with our GLES one is not dependable across GTK's back ends;
// the image works wherever GTK does.) The image is painted from the GL's pixel buffer the
// frame was read into (RenderSurface::PresentMapped), a frame late: no copy, no allocation.
//
// The surface is shown while the window is mapped and not iconified and no showing web
// view covers it (DesktopWindow::IsEngineViewCovered); otherwise the engine's view is not
// drawn at all.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderSurface.h"

namespace Engine {

class DesktopWindow;
class EglContext;

class WindowSurface final : public RenderSurface {
public:
    // None, with the reason in `error`, when no EGL context can be made. The window must
    // outlive the surface.
    static std::unique_ptr<WindowSurface> Create(DesktopWindow& window,
                                                 std::string* error = nullptr);
    ~WindowSurface() override;

    int pixelWidth() const override;
    int pixelHeight() const override;
    float scale() const override;
    bool MakeCurrent() override;
    bool IsShown() const override;
    void Present(std::span<const std::uint8_t> rgba, int width, int height) override;
    bool TakesMappedFrames() const override;
    void PresentMapped(const MappedFrame& frame) override;
    void ReleaseMapped() override;

    // Frames handed to the window so far.
    int framesPresented() const { return presented_; }

    struct Painter;

private:
    explicit WindowSurface(DesktopWindow& window);
    DesktopWindow& window_;
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<Painter> painter_;
    int presented_ = 0;
};

}  // namespace Engine
