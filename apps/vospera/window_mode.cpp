/*
 * Opens a GTK window, serves the web application from a local server when no address is given, and
 * makes the web view component build its web views inside that window. Prepare sets this up in
 * State, RenderSurface adds a drawing surface on first request, and Run hands the frame loop to
 * the window. Prepare has to come first, because the other two need the window it creates.
 */
#include "apps/vospera/window_mode.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "apps/vospera/HeadlessPage.h"
#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/core/Application.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/LocalServer.h"
#include "platform/desktop/WindowSurface.h"
#include "platform/render/Camera.h"
#include "platform/webview/GtkWebView.h"

namespace VosperaApp {

bool WindowModeAvailable() {
    return true;
}

struct WindowMode::State {
    explicit State(Engine::Runtime& rt) : runtime(rt) {}
    Engine::Runtime& runtime;
    std::unique_ptr<Engine::LocalServer> server;
    std::unique_ptr<Engine::DesktopWindow> window;
    std::unique_ptr<Engine::WindowSurface> surface;  // goes before the window
    std::string url;
    bool factorySet = false;
};

WindowMode::WindowMode(Engine::Runtime& runtime) : state_(std::make_unique<State>(runtime)) {}

// The factory goes first because it holds a raw pointer to the window, then the surface, then the
// window it was created from. The server stops last, so it is still there while the window exists.
WindowMode::~WindowMode() {
    if (state_->factorySet) WebView::WebViewComponent::SetBackendFactory({});
    state_->surface.reset();
    state_->window.reset();
    if (state_->server) state_->server->Stop();
}

bool WindowMode::Prepare(const WindowModeOptions& options, std::string& error) {
    State& s = *state_;
    if (!gtk_init_check(nullptr, nullptr)) {
        error = "cannot open the display (use --headless to run without a window)";
        return false;
    }

    Engine::GtkWebViewOptions viewOptions;
    s.url = options.url;
    if (s.url.empty()) {
        s.server = std::make_unique<Engine::LocalServer>(options.webAppDir);
        if (!s.server->Start()) {
            error = "cannot serve the web application from " + options.webAppDir;
            return false;
        }
        s.url = s.server->Url("/");
        viewOptions.ephemeral = true;
    } else {
        // Both folders lie below the app's data path, so main applies --data-dir before it calls
        // Prepare.
        std::filesystem::path base =
            std::filesystem::path(Engine::Application::PersistentDataPath()) / "webview";
        viewOptions.dataDirectory = (base / "data").string();
        viewOptions.cacheDirectory = (base / "cache").string();
    }
    WebView::VosperaWebView::SetBaseUrl(s.url);

    s.window = std::make_unique<Engine::DesktopWindow>(s.runtime);
    s.window->SetBackgroundColorSource([] {
        Engine::Camera* camera = Engine::Camera::main();
        return camera ? camera->backgroundColor : Engine::Color::Black();
    });
    // The factory lambda outlives this call, so it takes the window's plain pointer and its own
    // copy of the view options.
    Engine::DesktopWindow* window = s.window.get();
    WebView::WebViewComponent::SetBackendFactory(
        [window, viewOptions]() -> std::unique_ptr<Engine::WebViewBackend> {
            // Printed as the headless run prints, and able to send a page script's messages.
            return std::make_unique<PrintingWebView>(window->CreateWebView(viewOptions), stdout);
        });
    // Set only at the end: after an earlier failure the destructor leaves the factory alone.
    s.factorySet = true;
    return true;
}

void WindowMode::Run(double seconds) {
    if (state_->window) state_->window->Run(seconds);
}

const std::string& WindowMode::Url() const {
    return state_->url;
}

Engine::RenderSurface* WindowMode::RenderSurface(std::string& error) {
    State& s = *state_;
    if (!s.window) {
        error = "the window is not open";
        return nullptr;
    }
    // A failed Create leaves the surface empty, so the next call tries again.
    if (!s.surface) s.surface = Engine::WindowSurface::Create(*s.window, &error);
    return s.surface.get();
}

}  // namespace VosperaApp
