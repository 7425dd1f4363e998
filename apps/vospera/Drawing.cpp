/*
 * Creates the engine's view for a runtime, schedules the requested captures on it and hands it
 * back behind the Drawing interface, so callers need not know the renderer's types.
 */
#include "apps/vospera/Drawing.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/EngineView.h"

namespace VosperaApp {
namespace {

// Exists to own the view: destroying the Drawing destroys the view with it.
class EngineDrawing final : public Drawing {
public:
    explicit EngineDrawing(std::unique_ptr<Engine::EngineView> view) : view_(std::move(view)) {}

private:
    std::unique_ptr<Engine::EngineView> view_;
};

}  // namespace

std::unique_ptr<Drawing> StartDrawing(Engine::Runtime& runtime, Engine::RenderSurface* surface,
                                      const std::vector<Capture>& captures, std::string& error) {
    auto view = Engine::EngineView::Create(runtime, surface, &error);
    if (!view) return nullptr;
    for (const Capture& c : captures) {
        // Resolves a relative name against the folder that is current now, so a later change of
        // folder does not move the capture.
        view->ScheduleCapture(c.seconds, std::filesystem::absolute(c.file));
    }
    Engine::Log::Info("Drawing the engine's view with " + view->rendererName());
    return std::make_unique<EngineDrawing>(std::move(view));
}

}  // namespace VosperaApp
