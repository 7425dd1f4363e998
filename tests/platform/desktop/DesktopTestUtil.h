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
