#pragma once
// The engine's view: draws each frame of a runtime (every camera, then the canvases) in
// the runtime's Render phase through the GLES back end, serves screen captures from the
// drawn frame, and hands the frame to the host's surface.
//
// With a surface (the desktop window), a frame is drawn while the surface is shown, at the
// surface's size; while it is not shown (the web view covers the window), nothing is
// drawn unless a capture asks for the frame. Headless (no surface), the view draws into an
// offscreen EGL context at the screen's size (Engine::Screen), and only frames that are
// captured, unless told to draw every frame.
//
// With a surface that takes mapped frames (the desktop window), a shown frame reaches it a
// frame late: it is read at the start of the next frame (the GPU has finished it by then)
// into the GL's pixel buffer the window paints from (GlesBackend::ReadSurfaceForWindow),
// without a copy or an allocation on our side. The first frame shown after frames that were
// not (the web view covered the window) reaches it at once, so the window never shows a
// picture from before. Other surfaces get the read-back pixels at once, in a buffer that is
// reused.
//
// Scheduled captures (`vospera --capture-at T FILE`): the first frame whose real time since
// start-up reaches T is saved to FILE (ScreenCapture: a temporary name, then a rename).
// Captures still scheduled when the view goes are reported in the log; those it served are
// written before it goes. The view serves the runtime's captures while it lives
// (ScreenCapture::ServerRegistration).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/render/ScreenCapture.h"

namespace Engine {

class CanvasDrawer;
class EglContext;
class FrameRenderer;
class GlesBackend;
class RenderSurface;

class EngineView {
public:
    // None, with the reason in `error`, when no GL context or back end can be made.
    // `surface` may be none (headless); it must outlive the view.
    static std::unique_ptr<EngineView> Create(Runtime& runtime, RenderSurface* surface,
                                              std::string* error = nullptr);
    ~EngineView();
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    // Saves the frame at real time `seconds` since start-up to `file`.
    void ScheduleCapture(double seconds, std::filesystem::path file);
    int scheduledCaptures() const { return static_cast<int>(schedule_.size()); }

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    const std::string& rendererName() const;
    FrameRenderer& frameRenderer() { return *frame_; }

private:
    EngineView(Runtime& runtime, RenderSurface* surface);
    void Frame();
    // Reads the surface into the pixel buffer the window paints from and gives it the frame.
    void HandToWindow();

    struct Scheduled {
        double seconds;
        std::filesystem::path file;
    };
    Runtime& runtime_;
    RenderSurface* surface_;
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlesBackend> backend_;
    std::unique_ptr<FrameRenderer> frame_;
    std::unique_ptr<CanvasDrawer> canvases_;
    Runtime::HookId hook_ = 0;
    std::unique_ptr<ScreenCapture::ServerRegistration> serving_;
    std::uint64_t framesDrawn_ = 0;
    std::vector<Scheduled> schedule_;
    std::vector<std::uint8_t> pixels_;
    // The frame before was drawn for the surface and shown.
    bool lastFrameShown_ = false;
    // The surface holds a shown frame that a mapped-frame surface has not been given yet.
    bool framePending_ = false;
};

}  // namespace Engine
