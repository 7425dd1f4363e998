// The window mode of a build without GTK 3 / WebKitGTK: not available; runs are headless.
#include <cstdlib>

#include "apps/vospera/window_mode.h"

namespace VosperaApp {

bool WindowModeAvailable() {
    return false;
}

struct WindowMode::State {
    std::string url;
};

WindowMode::WindowMode(Engine::Runtime&) : state_(std::make_unique<State>()) {}
WindowMode::~WindowMode() = default;

bool WindowMode::Prepare(const WindowModeOptions&, std::string& error) {
    error = "this build has no window (GTK 3 and WebKitGTK 4.1 were not found); use --headless";
    return false;
}

void WindowMode::Run(double) {}

const std::string& WindowMode::Url() const {
    return state_->url;
}

Engine::RenderSurface* WindowMode::RenderSurface(std::string& error) {
    error = "this build has no window";
    return nullptr;
}

}  // namespace VosperaApp
