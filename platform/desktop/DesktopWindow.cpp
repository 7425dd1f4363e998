/*
 * Runs the engine inside a GTK window: a one-shot GLib timer steps the runtime's frames, and GTK
 * events become the engine's input. Start() arms the timer, Tick() runs a frame and arms it again,
 * and Finish() ends the run and the main loop that Run() may be blocking in. The widgets are an
 * overlay with the engine's drawing area below and an optional web view above it. Signals, timer
 * and runtime hooks share one State by raw pointer, so the destructor has to cut those ties before
 * the State goes.
 */
#include "platform/desktop/DesktopWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/device/Device.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/webview/GtkSupport.h"
#include "platform/webview/GtkWebView.h"

namespace Engine {
namespace {

using Gtk::AsWidget;
using Gtk::AsWindow;
using Gtk::Connect;

// The engine's mouse button for a GDK button number: primary 0, secondary 1, middle 2.
int EngineButton(guint gdkButton) {
    // GDK counts the middle button as 2 and the secondary as 3, the other way round from the
    // engine. Further buttons give -1, which the handlers answer with FALSE so the event travels
    // on.
    switch (gdkButton) {
        case 1:
            return 0;
        case 3:
            return 1;
        case 2:
            return 2;
        default:
            return -1;
    }
}

double Clamp01(float value) {
    return std::clamp(static_cast<double>(value), 0.0, 1.0);
}

// The frame timer runs after input, redraws and the web view's own work that is due.
constexpr int kFramePriority = G_PRIORITY_DEFAULT_IDLE;
// A timer that fires less than this before the frame is due steps the frame anyway.
constexpr double kEarlyTolerance = 0.0005;

}  // namespace

// What the window's callbacks share. GTK, GLib and the runtime hold its address, so it must stay
// in place until the destructor has disconnected them.
struct DesktopWindow::State {
    State(Runtime& rt, DesktopWindowOptions opts) : runtime(rt), options(std::move(opts)) {
        // The input starts with the level attitude, yaw 0 and pitch 0, because SteerAttitude()
        // feeds nothing until the person turns.
        attitude.Apply(runtime.input());
    }

    Runtime& runtime;
    DesktopWindowOptions options;
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* webView = nullptr;  // attached, not owned
    // Set by the "destroy" signal. The window and area pointers stay valid through the references
    // taken in the constructor, but the window must no longer be shown, resized or destroyed
    // again.
    bool windowDestroyed = false;

    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    // Empty while the colour is a fixed one; otherwise asked in the render phase of a frame.
    std::function<Color()> colorSource;
    Runtime::HookId renderHook = 0;

    // Id of the armed one-shot timer, 0 when none is armed.
    guint timer = 0;
    // Set only while Run() blocks. After a bare Start() it is null, and whoever runs the GLib main
    // loop drives the frames.
    GMainLoop* loop = nullptr;
    // Neither this flag nor `finished` is ever reset, so a window serves for one run.
    bool started = false;
    bool finished = false;
    std::uint64_t frames = 0;
    // What a frame threw, kept until Run() can throw it outside the GLib dispatcher.
    std::exception_ptr error;

    // True while the primary button holds down the touch with finger id 0.
    bool touchDown = false;
    // The simulated gyroscope: a drag with the secondary button or the arrow keys turn it.
    SimulatedAttitude attitude;
    Runtime::HookId steerHook = 0;
    bool iconified = false;
    // True only when iconifying did the pausing, so that restoring the window does not lift a
    // pause set by someone else.
    bool pausedByIconify = false;
    int iconifyRequests = 0;
    WindowOrientation orientation = WindowOrientation::Portrait;
    Connection backgroundListener;
    Connection orientationListener;

    // Frame loop -------------------------------------------------------------------------
    bool QuitWanted() const { return runtime.quitRequested() || Application::IsQuitting(); }

    // Replaces an armed timer, so no more than one is pending. Rounding to whole milliseconds can
    // make it fire up to half a millisecond early: 0.0164 s becomes 16 ms, 0.4 ms short, which
    // kEarlyTolerance lets pass. Zero and negative times fire as soon as the loop gets to them.
    void Arm(double seconds) {
        if (timer) g_source_remove(timer);
        guint ms = seconds > 0.0 ? static_cast<guint>(std::lround(seconds * 1000.0)) : 0u;
        timer = g_timeout_add_full(kFramePriority, ms, &State::OnTimer, this, nullptr);
    }

    static gboolean OnTimer(gpointer data) {
        auto* state = static_cast<State*>(data);
        // The return value removes this source, so its id is forgotten first; otherwise Arm() or
        // Finish() within Tick() would try to remove it too.
        state->timer = 0;
        state->Tick();
        return G_SOURCE_REMOVE;
    }

    // The window only paces the runtime's run: the frame, and the run's start and end, are
    // the runtime's (Runtime::RunFrame).
    void Tick() {
        // Checked before the frame, so a request made between frames ends the run without one
        // more.
        if (QuitWanted()) {
            Finish();
            return;
        }
        // A timer that fired well before its time runs no frame and waits for the rest.
        double early = runtime.SecondsUntilNextFrame();
        if (early > kEarlyTolerance) {
            Arm(early);
            return;
        }
        bool goesOn = false;
        try {
            goesOn = runtime.RunFrame();
        } catch (...) {
            // Nothing may unwind through the GLib dispatcher; Run() throws it again.
            error = std::current_exception();
            Finish();
            return;
        }
        // The last frame of a run counts too; one that threw does not.
        ++frames;
        if (!goesOn) {
            Finish();
            return;
        }
        Arm(runtime.SecondsUntilNextFrame());
    }

    void Finish() {
        if (finished) return;
        // Set before EndRun(), so a call that comes back here from within it does nothing.
        finished = true;
        if (timer) g_source_remove(timer);
        timer = 0;
        runtime.EndRun();
        if (loop) g_main_loop_quit(loop);
    }

    // Asks for the end of the run rather than tearing it down, since the call may come from inside
    // a frame.
    void RequestClose() {
        if (finished) return;
        runtime.Quit();
        if (started) {
            // The timer callback sees the request and ends the loop without a frame; inside a
            // frame, the end of the frame does.
            if (!runtime.insideFrame()) Arm(0.0);
        } else {
            // Before Start() no timer would notice the request. A later Start() or Run() then
            // finds the window finished and runs nothing.
            Finish();
        }
    }

    // Background --------------------------------------------------------------------------
    void UpdateBackground() {
        if (!colorSource) return;
        SetColor(colorSource());
    }
    void SetColor(const Color& next) {
        // The source is asked frame after frame, so an unchanged colour must not cost a redraw.
        if (next == color) return;
        color = next;
        if (!windowDestroyed) gtk_widget_queue_draw(area);
    }

    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* state = static_cast<State*>(data);
        // The colour's alpha is not used: the background is painted opaque.
        cairo_set_source_rgb(cr, Clamp01(state->color.r), Clamp01(state->color.g),
                             Clamp01(state->color.b));
        cairo_paint(cr);
        return FALSE;  // a renderer's handler draws next
    }

    // Input --------------------------------------------------------------------------------
    Vector2 ToPixels(double x, double y) const {
        // GTK measures from the top left in logical units, the engine from the bottom left in
        // device pixels. With scale 2 and an area 800 high, the point (100, 50) becomes (200,
        // 1500).
        double scale = gtk_widget_get_scale_factor(area);
        double height = gtk_widget_get_allocated_height(area);
        return {static_cast<float>(x * scale), static_cast<float>((height - y) * scale)};
    }

    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        if (event->type != GDK_BUTTON_PRESS) return TRUE;  // the extra double-click events
        int button = EngineButton(event->button);
        if (button < 0) return FALSE;
        InputState& input = state->runtime.input();
        Vector2 position = state->ToPixels(event->x, event->y);
        // Where the button went down, not a movement (the first event may be a press).
        input.WarpMousePosition(position);
        input.PressMouseButton(button);
        // The primary button doubles as finger 0. BeginTouch() refuses a second press in the frame
        // in which the first touch began and was lifted; touchDown then stays false, and the
        // matching motion and release feed no touch.
        if (button == 0 && !state->touchDown) state->touchDown = input.BeginTouch(0, position);
        return TRUE;
    }

    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        int button = EngineButton(event->button);
        if (button < 0) return FALSE;
        InputState& input = state->runtime.input();
        Vector2 position = state->ToPixels(event->x, event->y);
        // Warping keeps the step to the release point out of the mouse delta, which would
        // otherwise count as part of a drag.
        input.WarpMousePosition(position);
        input.ReleaseMouseButton(button);
        // False also after a focus loss has cancelled the touch, so it is not ended a second time.
        if (button == 0 && state->touchDown) {
            input.EndTouch(0, position);
            state->touchDown = false;
        }
        return TRUE;
    }

    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        InputState& input = state->runtime.input();
        Vector2 position = state->ToPixels(event->x, event->y);
        // Unlike a warp, this adds to the frame's delta. Motion is fed with no button held as
        // well; the touch follows only while it is down.
        input.SetMousePosition(position);
        if (state->touchDown) input.MoveTouch(0, position);
        return TRUE;
    }

    // The engine's key for a GDK key value: the letters (either case) and the arrows.
    static std::optional<Key> EngineKey(guint keyval) {
        // Folding the case makes Shift and Caps Lock irrelevant.
        const guint upper = gdk_keyval_to_upper(keyval);
        if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) {
            // Relies on the letters being consecutive in both enumerations: W lies 22 after A in
            // GDK's values and in Key.
            return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(upper - GDK_KEY_A));
        }
        switch (keyval) {
            case GDK_KEY_Left:
                return Key::LeftArrow;
            case GDK_KEY_Right:
                return Key::RightArrow;
            case GDK_KEY_Up:
                return Key::UpArrow;
            case GDK_KEY_Down:
                return Key::DownArrow;
            default:
                return std::nullopt;
        }
    }

    // Tests the view's own visible flag, not whether the window is on the screen or what area the
    // view covers.
    bool WebViewShows() const { return webView != nullptr && gtk_widget_get_visible(webView); }

    // Escape is the back key. The letters and arrows are the engine's while the web view is
    // hidden; the page keeps them otherwise. A release always reaches the engine's keys, so a
    // key held when the web view came back is not held for ever.
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        InputState& input = state->runtime.input();
        if (event->keyval == GDK_KEY_Escape) {
            input.PressBack();
            return TRUE;
        }
        const std::optional<Key> key = EngineKey(event->keyval);
        // FALSE lets GTK pass the key on to the focused widget, such as the page; TRUE ends its
        // journey here.
        if (!key || state->WebViewShows()) return FALSE;
        input.PressKey(*key);
        return TRUE;
    }

    static gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        InputState& input = state->runtime.input();
        if (event->keyval == GDK_KEY_Escape) {
            input.ReleaseBack();
            return TRUE;
        }
        const std::optional<Key> key = EngineKey(event->keyval);
        if (!key) return FALSE;
        input.ReleaseKey(*key);
        // The engine has dropped the key by now, but a showing page still gets the release that
        // belongs to a press it saw.
        return state->WebViewShows() ? FALSE : TRUE;
    }

    // Each frame, the simulated gyroscope turns as the secondary button's drag and the arrow
    // keys ask (HandControls); it is fed to the input only when it turned, so an attitude set
    // by someone else (an input script) stays until the person turns.
    void SteerAttitude() {
        // Runs in the EarlyFrame phase. Only the turning part of the controls is used; W, A, S and
        // D have no effect on the attitude. The right arrow held for a frame of 0.02 s turns 1.8
        // degrees.
        InputState& input = runtime.input();
        if (attitude.Turn(HandControls::Read(input, Time::UnscaledDeltaTime()))) {
            attitude.Apply(input);
        }
    }

    // Keys and buttons held when the window loses the focus would never see their release.
    static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
        auto* state = static_cast<State*>(data);
        InputState& input = state->runtime.input();
        // Releases are fed just for what is held, so the app sees no button or back key go up that
        // was not down.
        if (input.GetBackKey()) input.ReleaseBack();
        input.ReleaseAllKeys();
        for (int button = 0; button < InputState::kMouseButtonCount; ++button) {
            if (input.GetMouseButton(button)) input.ReleaseMouseButton(button);
        }
        if (state->touchDown) {
            // Cancelled rather than ended, so the app can tell the lost focus from a finished tap.
            // Clearing touchDown keeps a late release or motion from reaching the old touch.
            input.CancelTouch(0);
            state->touchDown = false;
        }
        // FALSE leaves GTK its own handling of the focus change.
        return FALSE;
    }

    // Window ---------------------------------------------------------------------------------
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
        static_cast<State*>(data)->RequestClose();
        return TRUE;  // the window stays until its owner destroys it
    }

    static void OnWindowDestroy(GtkWidget*, gpointer data) {
        // Reached when something other than the destructor destroys the window, as the destructor
        // disconnects this handler first.
        static_cast<State*>(data)->windowDestroyed = true;
    }

    static void OnWebViewDestroy(GtkWidget* widget, gpointer data) {
        auto* state = static_cast<State*>(data);
        // The view's owner may destroy it while it is attached; forgetting it here keeps
        // WebViewShows() and the destructor off a dead widget.
        if (state->webView == widget) state->webView = nullptr;
    }

    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        auto* state = static_cast<State*>(data);
        // Maximising, focus and other state changes arrive through the same signal.
        if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
        // Recorded before the option is looked at, so IsIconified() is right even when iconifying
        // does not pause.
        state->iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        if (!state->options.pauseWhenIconified || state->finished) return FALSE;
        // An app that is paused already gets no second notice, and pausedByIconify stays false, so
        // restoring the window leaves that pause alone.
        if (state->iconified && !Application::IsPaused()) {
            state->pausedByIconify = true;
            // The state changes before the notice goes out, so code that reacts to the notice
            // reads the new value.
            Application::SetPaused(true);
            state->runtime.NotifyPause(true);
        } else if (!state->iconified && state->pausedByIconify) {
            state->pausedByIconify = false;
            Application::SetPaused(false);
            state->runtime.NotifyPause(false);
        }
        return FALSE;
    }

    static void OnAreaAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
        auto* state = static_cast<State*>(data);
        if (!state->options.followDevice) return;
        // Screen counts device pixels, the allocation logical ones: 400 by 800 at scale 2 is
        // reported as 800 by 1600.
        int scale = gtk_widget_get_scale_factor(state->area);
        int width = gtk_widget_get_allocated_width(state->area) * scale;
        int height = gtk_widget_get_allocated_height(state->area) * scale;
        // Allocations repeat with the same size, and an empty one is no usable screen, so neither
        // is passed on.
        if (width > 0 && height > 0 && (width != Screen::Width() || height != Screen::Height())) {
            Screen::SetSize(width, height);
        }
    }

    void Iconify() {
        if (windowDestroyed) return;
        // Counts requests, not results: the window manager may refuse, and `iconified` follows
        // what it reports.
        ++iconifyRequests;
        gtk_window_iconify(AsWindow(window));
    }

    void ApplyOrientation(WindowOrientation next) {
        // Asking for the present orientation changes nothing, so a size the person chose by hand
        // survives.
        if (next == orientation) return;
        orientation = next;
        if (windowDestroyed) return;
        int width = 0;
        int height = 0;
        gtk_window_get_size(AsWindow(window), &width, &height);
        // Keeps the two side lengths and merely orders them: 400 by 800 becomes 800 by 400 for
        // landscape, while a window that is already wide keeps its size.
        int longSide = std::max(width, height);
        int shortSide = std::min(width, height);
        if (next == WindowOrientation::Landscape) {
            gtk_window_resize(AsWindow(window), longSide, shortSide);
        } else {
            gtk_window_resize(AsWindow(window), shortSide, longSide);
        }
    }
};

DesktopWindow::DesktopWindow(Runtime& runtime, DesktopWindowOptions options)
    : state_(std::make_unique<State>(runtime, std::move(options))) {
    State& s = *state_;
    // The listener below hears later changes only, so the orientation at the start is read here.
    if (s.options.followDevice && IsLandscape(Screen::CurrentOrientation())) {
        s.orientation = WindowOrientation::Landscape;
    }
    // Width and height in the options are just two side lengths; the orientation decides which is
    // which. Zero or negative values become 1, as GTK wants a positive size.
    int shortSide = std::max(1, std::min(s.options.width, s.options.height));
    int longSide = std::max(1, std::max(s.options.width, s.options.height));

    s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // GTK holds its own reference to a toplevel and drops it on destruction; this one keeps the
    // pointer usable until the destructor.
    g_object_ref_sink(s.window);
    gtk_window_set_title(AsWindow(s.window), s.options.title.c_str());
    if (s.orientation == WindowOrientation::Landscape) {
        gtk_window_set_default_size(AsWindow(s.window), longSide, shortSide);
    } else {
        gtk_window_set_default_size(AsWindow(s.window), shortSide, longSide);
    }

    s.overlay = gtk_overlay_new();
    s.area = gtk_drawing_area_new();
    g_object_ref_sink(s.area);  // stays a valid object even when someone destroys the window
    gtk_widget_set_hexpand(s.area, TRUE);
    gtk_widget_set_vexpand(s.area, TRUE);
    // A drawing area gets no button or motion events unless it asks for them.
    gtk_widget_add_events(
        s.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    // The overlay's plain child is its bottom layer; a web view is added later with
    // gtk_overlay_add_overlay() and so lies above it.
    gtk_container_add(reinterpret_cast<GtkContainer*>(s.overlay), s.area);
    gtk_container_add(reinterpret_cast<GtkContainer*>(s.window), s.overlay);

    // The handlers take &s as their data, and the destructor finds them again by that same
    // pointer. A handler connected with other data would outlive the State.
    Connect(s.area, "draw", &State::OnDraw, &s);
    Connect(s.area, "button-press-event", &State::OnButtonPress, &s);
    Connect(s.area, "button-release-event", &State::OnButtonRelease, &s);
    Connect(s.area, "motion-notify-event", &State::OnMotion, &s);
    Connect(s.area, "size-allocate", &State::OnAreaAllocate, &s);
    // Keys are taken at the window, where they arrive before the focused widget gets them. Pointer
    // events are taken at the area, so a web view on top keeps its own.
    Connect(s.window, "key-press-event", &State::OnKeyPress, &s);
    Connect(s.window, "key-release-event", &State::OnKeyRelease, &s);
    Connect(s.window, "focus-out-event", &State::OnFocusOut, &s);
    Connect(s.window, "delete-event", &State::OnDelete, &s);
    Connect(s.window, "destroy", &State::OnWindowDestroy, &s);
    Connect(s.window, "window-state-event", &State::OnWindowState, &s);

    State* state = &s;
    // The hooks capture a raw pointer; their ids are kept so the destructor can remove them from
    // the runtime, which it does not own.
    s.renderHook = runtime.AddHook(FramePhase::Render, [state] { state->UpdateBackground(); });
    s.steerHook = runtime.AddHook(FramePhase::EarlyFrame, [state] { state->SteerAttitude(); });
    // With this option the device drives the window: going to the background iconifies it and a
    // new orientation resizes it. OnAreaAllocate() carries sizes the other way, from the window to
    // Screen.
    if (s.options.followDevice) {
        s.backgroundListener =
            Device::MovedToBackground().AddListener([state] { state->Iconify(); });
        s.orientationListener =
            Screen::OrientationChanged().AddListener([state](const ScreenOrientation& o) {
                state->ApplyOrientation(IsLandscape(o) ? WindowOrientation::Landscape
                                                       : WindowOrientation::Portrait);
            });
    }
}

// Cuts the ways back into the State first (timer, listeners, hooks, signals) and destroys the
// widgets after that, so that no callback runs during the teardown. The two references from the
// constructor go last.
DesktopWindow::~DesktopWindow() {
    State& s = *state_;
    if (s.timer) g_source_remove(s.timer);
    s.timer = 0;
    s.backgroundListener.Disconnect();
    s.orientationListener.Disconnect();
    s.runtime.RemoveHook(s.renderHook);
    s.runtime.RemoveHook(s.steerHook);
    // The view belongs to someone else and may live on, so its handler must not keep a pointer to
    // this State.
    if (s.webView) {
        g_signal_handlers_disconnect_matched(s.webView, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             &s);
    }
    g_signal_handlers_disconnect_matched(s.area, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &s);
    g_signal_handlers_disconnect_matched(s.window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &s);
    // Destroying the window also destroys the widgets still inside it, an attached web view among
    // them.
    if (!s.windowDestroyed) gtk_widget_destroy(s.window);
    g_object_unref(s.area);
    g_object_unref(s.window);
}

// Puts a view over the engine's area, replacing an earlier one. Null, the view already attached
// and a destroyed window are ignored.
void DesktopWindow::AttachWebView(GtkWidget* view) {
    State& s = *state_;
    if (!view || view == s.webView || s.windowDestroyed) return;
    if (s.webView) {
        // Disconnected before the removal, which may drop the old view's last reference and
        // destroy it.
        g_signal_handlers_disconnect_matched(s.webView, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             &s);
        gtk_container_remove(reinterpret_cast<GtkContainer*>(s.overlay), s.webView);
    }
    s.webView = view;
    gtk_widget_set_halign(view, GTK_ALIGN_FILL);
    gtk_widget_set_valign(view, GTK_ALIGN_FILL);
    gtk_widget_set_hexpand(view, TRUE);
    gtk_widget_set_vexpand(view, TRUE);
    gtk_overlay_add_overlay(reinterpret_cast<GtkOverlay*>(s.overlay), view);
    Connect(view, "destroy", &State::OnWebViewDestroy, &s);
}

// The caller owns the result and the window keeps just its widget. Once the window is destroyed,
// the view is still made and returned, but not attached.
std::unique_ptr<GtkWebView> DesktopWindow::CreateWebView(const GtkWebViewOptions& options) {
    auto view = std::make_unique<GtkWebView>(options);
    AttachWebView(view->Widget());
    return view;
}

void DesktopWindow::SetBackgroundColor(const Color& color) {
    // A source left in place would overwrite the fixed colour at the next frame's render phase.
    state_->colorSource = {};
    state_->SetColor(color);
}

void DesktopWindow::SetBackgroundColorSource(std::function<Color()> source) {
    state_->colorSource = std::move(source);
    // Asked at once, so BackgroundColor() is up to date before the next frame. An empty source
    // leaves the last colour standing.
    state_->UpdateBackground();
}

Color DesktopWindow::BackgroundColor() const {
    return state_->color;
}

void DesktopWindow::Show() {
    State& s = *state_;
    if (s.windowDestroyed) return;
    // Not gtk_widget_show_all: the web view's visibility is the bridge's.
    gtk_widget_show(s.area);
    gtk_widget_show(s.overlay);
    gtk_window_present(AsWindow(s.window));
}

// Returns before the first frame, which comes from the timer and so needs a running GLib main
// loop. A second call, or one after Close(), does nothing.
void DesktopWindow::Start(double seconds) {
    State& s = *state_;
    if (s.started || s.finished) return;
    s.started = true;
    s.runtime.StartRun(RunLimits{seconds, -1});
    Show();
    s.Arm(0.0);
}

// Blocks until the run is over. After an earlier Start() it takes over the run already under way,
// and `seconds` is then ignored.
void DesktopWindow::Run(double seconds) {
    State& s = *state_;
    Start(seconds);
    // Finish() quits the loop only if it exists at that time; a loop made after it would have
    // nobody to end it.
    if (!s.finished) {
        s.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(s.loop);
        g_main_loop_unref(s.loop);
        s.loop = nullptr;
    }
    if (s.error) {
        // Taken out of the State first, so the same error is not thrown again by a further Run().
        // After a bare Start() it waits here until Run() is called.
        std::exception_ptr error = std::exchange(s.error, nullptr);
        std::rethrow_exception(error);
    }
}

bool DesktopWindow::IsRunning() const {
    return state_->started && !state_->finished;
}

bool DesktopWindow::IsFinished() const {
    return state_->finished;
}

std::uint64_t DesktopWindow::FramesRun() const {
    return state_->frames;
}

void DesktopWindow::Close() {
    state_->RequestClose();
}

void DesktopWindow::Iconify() {
    state_->Iconify();
}

bool DesktopWindow::IsIconified() const {
    return state_->iconified;
}

int DesktopWindow::IconifyRequests() const {
    return state_->iconifyRequests;
}

void DesktopWindow::SetOrientation(WindowOrientation orientation) {
    state_->ApplyOrientation(orientation);
}

WindowOrientation DesktopWindow::Orientation() const {
    return state_->orientation;
}

GtkWidget* DesktopWindow::Widget() const {
    return state_->window;
}

GtkWidget* DesktopWindow::EngineView() const {
    return state_->area;
}

// True while an attached web view is visible, which is also when OnKeyPress() leaves letters and
// arrows to the page.
bool DesktopWindow::IsEngineViewCovered() const {
    return state_->WebViewShows();
}

// Device pixels, the unit ToPixels() uses for positions. The area's own reference keeps this call
// valid after the window is destroyed.
int DesktopWindow::PixelWidth() const {
    const State& s = *state_;
    return gtk_widget_get_allocated_width(s.area) * gtk_widget_get_scale_factor(s.area);
}

int DesktopWindow::PixelHeight() const {
    const State& s = *state_;
    return gtk_widget_get_allocated_height(s.area) * gtk_widget_get_scale_factor(s.area);
}

}  // namespace Engine
