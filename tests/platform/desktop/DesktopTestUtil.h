#pragma once
// Shared pieces of the desktop window tests: a display check, a runtime on the real clock
// with a probe component, the window with a web view over the served demo page, and a
// pump for the GTK main loop with a time limit.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/LocalServer.h"
#include "platform/device/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/webview/GtkWebView.h"

namespace DesktopTest {

using namespace std::chrono_literals;

// The bundled demo web application's folder.
inline std::string WebAppDir() {
    if (const char* source = std::getenv("VOSPERA_SOURCE_DIR")) {
        return std::string(source) + "/webapp";
    }
    return VOSPERA_WEBAPP_DIR;
}

// Empty when GTK can open the display, otherwise why not.
inline std::string DisplayProblem() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        return "needs a display (run under xvfb-run)";
    }
    if (!gtk_init_check(nullptr, nullptr)) return "GTK cannot open the display";
    return {};
}

// Window-system events made in the process: GTK routes them when its loop runs. ---------------
inline GdkDisplay* Display() {
    return gdk_display_get_default();
}
inline GdkDevice* Pointer() {
    return gdk_seat_get_pointer(gdk_display_get_default_seat(Display()));
}
inline GdkDevice* Keyboard() {
    return gdk_seat_get_keyboard(gdk_display_get_default_seat(Display()));
}

// Queues `event` as if the window system had sent it; GTK routes it when the loop runs.
inline void Put(GdkEvent* event) {
    gdk_display_put_event(Display(), event);
    gdk_event_free(event);
}

inline void PutKey(GtkWidget* toplevel, GdkEventType type, guint keyval) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = static_cast<GdkWindow*>(g_object_ref(gtk_widget_get_window(toplevel)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(Display()), keyval, &keys,
                                          &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(event, Keyboard());
    Put(event);
}

// A button press or release at (x, y), logical pixels from the widget's top-left corner.
inline void PutButton(GtkWidget* widget, GdkEventType type, guint button, double x, double y) {
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkEvent* event = gdk_event_new(type);
    event->button.window = static_cast<GdkWindow*>(g_object_ref(window));
    event->button.send_event = TRUE;
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    gint rootX = 0;
    gint rootY = 0;
    gdk_window_get_root_coords(window, static_cast<gint>(x), static_cast<gint>(y), &rootX, &rootY);
    event->button.x_root = rootX;
    event->button.y_root = rootY;
    event->button.button = button;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    gdk_event_set_device(event, Pointer());
    Put(event);
}

inline void PutMotion(GtkWidget* widget, double x, double y, guint state) {
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = static_cast<GdkWindow*>(g_object_ref(window));
    event->motion.send_event = TRUE;
    event->motion.time = GDK_CURRENT_TIME;
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = state;
    gdk_event_set_device(event, Pointer());
    Put(event);
    // GDK holds the last motion event back until the window's frame clock flushes the event
    // queue; it asks for that itself only for events that come from the window system.
    gdk_frame_clock_request_phase(gdk_window_get_frame_clock(window),
                                  GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
}

// What the engine saw, frame by frame.
struct FrameRecord {
    std::uint64_t frame = 0;
    double realtime = 0.0;  // seconds since start-up
    bool backDown = false;
    bool backHeld = false;
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseUp{};
    Engine::Vector3 mouse{0.0f};
    std::vector<Engine::Touch> touches;
    std::array<bool, Engine::kKeyCount> keyDown{};
    std::array<bool, Engine::kKeyCount> keyHeld{};
    std::array<bool, Engine::kKeyCount> keyUp{};
    float unscaledDeltaTime = 0.0f;
    Engine::Quaternion gyro{1.0f, 0.0f, 0.0f, 0.0f};

    bool Down(Engine::Key k) const { return keyDown[static_cast<std::size_t>(k)]; }
    bool Held(Engine::Key k) const { return keyHeld[static_cast<std::size_t>(k)]; }
    bool Up(Engine::Key k) const { return keyUp[static_cast<std::size_t>(k)]; }
};

// Records input per frame and the pause and quit steps, in order ("pause:1", "quit").
class InputProbe : public Engine::Component {
public:
    static inline std::vector<FrameRecord>* frames = nullptr;
    static inline std::vector<std::string>* steps = nullptr;

protected:
    void OnFrame() override {
        if (!frames) return;
        const Engine::InputState& input = Engine::Input::State();
        FrameRecord record;
        record.frame = Engine::Time::FrameCount();
        record.realtime = Engine::Time::RealtimeSinceStartup();
        record.backDown = input.GetBackKeyDown();
        record.backHeld = input.GetBackKey();
        for (int b = 0; b < 3; ++b) {
            record.mouseDown[static_cast<std::size_t>(b)] = input.GetMouseButtonDown(b);
            record.mouseHeld[static_cast<std::size_t>(b)] = input.GetMouseButton(b);
            record.mouseUp[static_cast<std::size_t>(b)] = input.GetMouseButtonUp(b);
        }
        record.mouse = input.MousePosition();
        record.touches = input.Touches();
        for (int k = 0; k < Engine::kKeyCount; ++k) {
            const auto key = static_cast<Engine::Key>(k);
            record.keyDown[static_cast<std::size_t>(k)] = input.GetKeyDown(key);
            record.keyHeld[static_cast<std::size_t>(k)] = input.GetKey(key);
            record.keyUp[static_cast<std::size_t>(k)] = input.GetKeyUp(key);
        }
        record.unscaledDeltaTime = Engine::Time::UnscaledDeltaTime();
        record.gyro = input.GyroAttitude();
        frames->push_back(std::move(record));
    }
    void OnApplicationPause(bool paused) override {
        if (steps) steps->push_back(paused ? "pause:1" : "pause:0");
    }
    void OnApplicationQuit() override {
        if (steps) steps->push_back("quit");
    }
};

struct PageMessage {
    std::string text;  // as sent: URL-escaped
    std::string origin;
};

// A runtime on the real clock with an `InputProbe`, a desktop window and (after
// `OpenDemoPage`) a GTK web view over the demo page served from a loopback server.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem = DisplayProblem();
        if (!problem.empty()) GTEST_SKIP() << problem;
        runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::RealClock>());
        Engine::Scene* scene = runtime->scenes().CreateScene("Main");
        runtime->scenes().SetActiveScene(scene);
        InputProbe::frames = &frames;
        InputProbe::steps = &steps;
        Engine::SceneObject::Create("Probe")->AddComponent<InputProbe>();
        window = std::make_unique<Engine::DesktopWindow>(*runtime);
    }

    void TearDown() override {
        if (runtime) runtime->RemoveHook(pollHook_);
        view.reset();
        window.reset();
        runtime.reset();
        InputProbe::frames = nullptr;
        InputProbe::steps = nullptr;
        server.Stop();
    }

    // Serves the demo page, lays a web view over the engine's view and loads `path`; the
    // view's callbacks are delivered once per frame (early in the frame, as the app does).
    ::testing::AssertionResult OpenDemoPage(const std::string& path = "/") {
        if (!server.Start()) return ::testing::AssertionFailure() << "the server did not start";
        Engine::GtkWebViewOptions options;
        options.ephemeral = true;
        view = window->CreateWebView(options);
        Engine::WebViewCallbacks callbacks;
        callbacks.onPageMessage = [this](const std::string& text, const std::string& origin) {
            messages.push_back({text, origin});
        };
        callbacks.onError = [this](const std::string& text) { errors.push_back(text); };
        callbacks.onPageLoaded = [this](const std::string& url) { loaded.push_back(url); };
        view->Init(std::move(callbacks));
        pollHook_ = runtime->AddHook(Engine::FramePhase::EarlyFrame, [this] { view->Poll(); });
        view->LoadURL(server.Url(path));
        return ::testing::AssertionSuccess();
    }

    // Iterates the GTK main loop (the window's frames run in it) until `done` holds or
    // `limit` has passed.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        bool met = done();
        while (!met && std::chrono::steady_clock::now() < deadline) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
            met = done();
        }
        return met;
    }
    // Pumps for a fixed time.
    void PumpFor(std::chrono::milliseconds time) {
        PumpUntil([] { return false; }, time);
    }

    bool HasMessage(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < messages.size(); ++i) {
            if (messages[i].text == text) return true;
        }
        return false;
    }

    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::DesktopWindow> window;
    Engine::LocalServer server{WebAppDir()};
    std::unique_ptr<Engine::GtkWebView> view;
    std::vector<PageMessage> messages;
    std::vector<std::string> errors;
    std::vector<std::string> loaded;
    std::vector<FrameRecord> frames;
    std::vector<std::string> steps;

private:
    Engine::Runtime::HookId pollHook_ = 0;
};

}  // namespace DesktopTest
