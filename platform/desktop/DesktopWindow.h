#pragma once
// The desktop build's window (GTK 3): the engine's view with the web view laid over it, the
// engine's frame loop inside the GTK main loop, and the window's input fed to the engine.
//
// Layout: a GtkOverlay whose main child is the engine's view, a drawing area the renderer
// draws into, and whose overlay is the web view's widget (`AttachWebView`). Hiding the web
// view (its back end's `SetVisibility(false)`) uncovers the engine's view. The engine's view
// paints the background colour (`SetBackgroundColor` / `SetBackgroundColorSource`, read
// once per frame); a renderer connects its own "draw" handler to `EngineView()` and draws
// over it.
//
// Frame loop: `Start()` (or `Run()`, which also waits) arms a GLib timeout; each time it
// fires the window runs one `Runtime::Step()` and re-arms it for
// `Runtime::SecondsUntilNextFrame()`, so the loop sleeps in the GTK main loop between frames
// and a low target frame rate costs next to nothing. The loop ends after the frame in which
// the runtime was asked to quit (`Runtime::Quit()`, `Application::Quit()`), in which the time
// limit was reached, or when the window is closed; then the pause step
// (`NotifyPause(true)`, unless the app is already paused) and the quit step
// (`NotifyQuit()`) run, and `Application::IsQuitting()` turns true. The window stays open
// until it is destroyed.
//
// Input: Escape is the back key. The mouse over the engine's view gives mouse input (left,
// right and middle button: 0, 1, 2) and the left button also one touch (finger 0), in
// device pixels with the origin at the view's bottom-left corner. Over the web view the
// mouse belongs to the page. The letter keys and the arrows are the engine's keys
// (InputState::GetKey) while the web view is hidden; while it shows, the page has them
// (their releases reach the engine's keys either way). Losing the focus releases every key
// and button. The window also simulates the gyroscope (SimulatedAttitude, level along +z at
// first), turned each frame by the hand controls (HandControls: the right button's drag,
// right turns right and up looks up, and the held arrow keys); it is fed to the input only in
// frames in which it turned.
//
// Device: with `followDevice`, "move to the background" (`Device::MovedToBackground`)
// iconifies the window, a change of the screen's orientation (`Screen::OrientationChanged`)
// turns the window between portrait and landscape (swapping width and height), and the
// engine view's size is fed to `Screen::SetSize`. With `pauseWhenIconified`, iconifying the
// window sends the pause step and restoring it the resume step (`Application::IsPaused`
// follows).
//
// GTK must be initialised first; everything belongs on the GTK main thread. The runtime
// must outlive the window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/math/Math.h"

typedef struct _GtkWidget GtkWidget;

namespace Engine {

class Runtime;
class GtkWebView;
struct GtkWebViewOptions;

enum class WindowOrientation { Portrait, Landscape };

struct DesktopWindowOptions {
    std::string title = "Vospera";
    // The portrait size in logical pixels; landscape swaps the two.
    int width = 405;
    int height = 720;
    // Connect to the device services (see the top of this file). The window then starts in
    // the screen's current orientation, else in portrait.
    bool followDevice = true;
    bool pauseWhenIconified = true;
};

class DesktopWindow {
public:
    explicit DesktopWindow(Runtime& runtime, DesktopWindowOptions options = {});
    // Stops the frame loop (without the quit steps) and destroys the window and its widgets,
    // an attached web view's widget included.
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Web view -------------------------------------------------------------------------
    // Lays `view` over the engine's view, filling the window; replaces a view attached
    // before. The overlay holds its own reference while the view is attached.
    void AttachWebView(GtkWidget* view);
    // Makes a web view and attaches its widget.
    std::unique_ptr<GtkWebView> CreateWebView(const GtkWebViewOptions& options);

    // Background ------------------------------------------------------------------------
    // A fixed colour (replaces a source).
    void SetBackgroundColor(const Color& color);
    // A colour read once per frame (e.g. the main camera's background colour); an empty
    // function keeps the last colour.
    void SetBackgroundColorSource(std::function<Color()> source);
    Color BackgroundColor() const;

    // Frame loop ------------------------------------------------------------------------
    // Shows the window (not the web view, whose visibility is the bridge's).
    void Show();
    // Shows the window and arms the frame loop; frames run while the GTK main context is
    // iterated. `seconds` >= 0 ends the loop after the frame in which the runtime's real
    // time since start-up reached it. Does nothing while the loop runs or once it ended.
    void Start(double seconds = -1.0);
    // `Start(seconds)`, then runs the GTK main loop until the frame loop has ended. An
    // exception that escaped a frame ends the loop (after the quit steps) and is thrown again
    // here.
    void Run(double seconds = -1.0);
    bool IsRunning() const;
    // The loop has ended and the quit steps have run.
    bool IsFinished() const;
    // Frames stepped by this window's loop.
    std::uint64_t FramesRun() const;
    // As the window's close button: asks the runtime to quit; the loop ends without
    // another frame. Before `Start()` the quit steps run at once.
    void Close();

    // Device ----------------------------------------------------------------------------
    void Iconify();
    // The window's state as the window system reports it.
    bool IsIconified() const;
    int IconifyRequests() const;
    void SetOrientation(WindowOrientation orientation);
    WindowOrientation Orientation() const;

    // Widgets ---------------------------------------------------------------------------
    GtkWidget* Widget() const;      // the toplevel window
    GtkWidget* EngineView() const;  // the drawing area under the web view
    // An attached web view is showing: it fills the window, so nothing of the engine's
    // view can be seen.
    bool IsEngineViewCovered() const;
    // The engine view's size in device pixels (the input's coordinate space).
    int PixelWidth() const;
    int PixelHeight() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace Engine
