#pragma once
// The windowed run: the desktop window with a browser-engine web view over the engine's
// view, the engine's frame loop inside the window's main loop, and, unless the app was given
// the web application's address, the bundled web application (webapp/) served from a
// loopback HTTP server. The web view prints what the app tells the page and sends a page
// script's messages from the loaded page (PrintingWebView, HeadlessPage.h).
#include <cstdlib>
#include <memory>
#include <string>

namespace Engine {
class RenderSurface;
class Runtime;
}  // namespace Engine

namespace VosperaApp {

// Whether a window can be opened: DISPLAY or WAYLAND_DISPLAY is set (and not empty).
inline bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
// Whether this build has the window (GTK 3 and WebKitGTK were found).
bool WindowModeAvailable();

struct WindowModeOptions {
    // The web application's address; empty: serve `webAppDir` and load its index page.
    std::string url;
    std::string webAppDir;
};

class WindowMode {
public:
    explicit WindowMode(Engine::Runtime& runtime);
    // Closes the window and stops the server; the web view factory goes back to the
    // default.
    ~WindowMode();
    WindowMode(const WindowMode&) = delete;
    WindowMode& operator=(const WindowMode&) = delete;

    // Call before the root scene loads: opens the display and the window, starts the
    // server (without a url), sets the web application's address and makes the web view
    // component build its web view in the window. False, with `error` set, when it cannot.
    //
    // The bundled web application's origin (the server's port) changes from run to run, so
    // its web view keeps no site data; a web application given by address keeps its site
    // data in "webview" under the app's persistent data folder.
    bool Prepare(const WindowModeOptions& options, std::string& error);

    // Shows the window and runs the frame loop until the app quits, the window is closed or
    // `seconds` (>= 0) of app time have passed; then the pause and quit steps run.
    void Run(double seconds);

    // The web application's address, once prepared.
    const std::string& Url() const;

    // The window's drawing surface for the engine's view, once prepared; none (with
    // `error`) when the window cannot have one. The surface lives as long as the window.
    Engine::RenderSurface* RenderSurface(std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace VosperaApp
