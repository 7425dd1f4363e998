#include "platform/render/EngineView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/EglContext.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/CanvasDrawer.h"

namespace Engine {

EngineView::EngineView(Runtime& runtime, RenderSurface* surface)
    : runtime_(runtime), surface_(surface) {}

std::unique_ptr<EngineView> EngineView::Create(Runtime& runtime, RenderSurface* surface,
                                               std::string* error) {
    std::unique_ptr<EngineView> view(new EngineView(runtime, surface));
    // The window's surface brings its own context; headless, the view makes one.
    if (surface == nullptr) {
        view->context_ = EglContext::Create(error);
        if (!view->context_) return nullptr;
    } else if (!surface->MakeCurrent()) {
        if (error) *error = "the window's surface has no GL context";
        return nullptr;
    }
    view->backend_ = GlesBackend::Create(error);
    if (!view->backend_) return nullptr;
    view->frame_ = std::make_unique<FrameRenderer>();
    view->canvases_ = std::make_unique<CanvasDrawer>();
    view->frame_->SetOverlay(view->canvases_.get());
    EngineView* raw = view.get();
    view->hook_ = runtime.AddHook(FramePhase::Render, [raw] { raw->Frame(); });
    view->serving_ = std::make_unique<ScreenCapture::ServerRegistration>();
    return view;
}

EngineView::~EngineView() {
    if (hook_ != 0) runtime_.RemoveHook(hook_);
    // The captures this view served finish here, their completions included.
    if (serving_) ScreenCapture::WaitForWrites();
    serving_.reset();
    for (const Scheduled& s : schedule_) {
        Log::Warning("The capture at " + std::to_string(s.seconds) + " s (" + s.file.string() +
                     ") was not taken: the run ended first");
    }
    // GL objects go in their context; the window lets go of the mapped frame first.
    if (surface_) {
        surface_->ReleaseMapped();
        surface_->MakeCurrent();
    } else if (context_) {
        context_->MakeCurrent();
    }
    backend_.reset();
}

const std::string& EngineView::rendererName() const {
    static const std::string window = "window surface";
    return context_ ? context_->renderer() : window;
}

void EngineView::ScheduleCapture(double seconds, std::filesystem::path file) {
    schedule_.push_back({seconds, std::move(file)});
    std::stable_sort(schedule_.begin(), schedule_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.seconds < b.seconds; });
}

void EngineView::Frame() {
    const double now = Time::RealtimeSinceStartup();
    while (!schedule_.empty() && schedule_.front().seconds <= now + 1e-9) {
        std::filesystem::path file = schedule_.front().file;
        schedule_.erase(schedule_.begin());
        ScreenCapture::CaptureToFile(file, [](bool ok, const std::filesystem::path& path) {
            if (ok) Log::Info("Captured the engine's view to " + path.string());
        });
    }
    const bool capture = ScreenCapture::PendingCount() > 0;
    // Headless, only frames that serve a capture are drawn.
    const bool shown = surface_ && surface_->IsShown();
    const bool mapped = surface_ && surface_->TakesMappedFrames() && backend_->CanReadForWindow();
    // The frame drawn last time reaches a window that takes mapped frames now, read before
    // this one is drawn over it: the GPU had the time between frames to finish it.
    const bool handOver = mapped && shown && framePending_;
    framePending_ = false;
    const bool shownBefore = lastFrameShown_;
    lastFrameShown_ = false;
    if (!shown && !capture) return;

    const int width = surface_ ? surface_->pixelWidth() : Screen::Width();
    const int height = surface_ ? surface_->pixelHeight() : Screen::Height();
    if (width <= 0 || height <= 0) {
        ScreenCapture::FailPending();
        return;
    }
    const bool current = surface_ ? surface_->MakeCurrent() : context_->MakeCurrent();
    if (!current) {
        ScreenCapture::FailPending();
        return;
    }
    if (handOver) HandToWindow();
    frame_->Render(*backend_, width, height);
    ++framesDrawn_;
    if (capture) {
        backend_->ReadSurfacePixels(pixels_);
        ScreenCapture::ServePending(width, height, pixels_);
    }
    if (!surface_ || !shown) return;
    lastFrameShown_ = true;
    if (mapped && shownBefore) {
        framePending_ = true;
        return;
    }
    if (mapped) {
        // The first frame shown after frames that were not (the view was covered, or hidden,
        // or this is the first one): what the window has is a picture from before, so this
        // frame reaches it at once, the read waiting for the GPU this once.
        HandToWindow();
        return;
    }
    if (!capture) backend_->ReadSurfacePixels(pixels_);
    surface_->Present(pixels_, width, height);
}

void EngineView::HandToWindow() {
    // The window lets go of the frame it has before that buffer is read into again.
    surface_->ReleaseMapped();
    const GlesBackend::WindowFrame f = backend_->ReadSurfaceForWindow();
    if (f.pixels != nullptr) surface_->PresentMapped({f.pixels, f.width, f.height, f.stride});
}

}  // namespace Engine
