// vospera: starts the root scene "PWA_Root" and runs the frame loop.
//
// Headless runs play the web application's side from a page script; both modes print every
// bridge event the app sends as a "bridge-event" line and each change of the web view's
// visibility (HeadlessPage.h):
//
//   vospera --headless --page-script FILE [--seconds S] [--fixed-dt DT] [--data-dir DIR]
//           [--ar-device supported|unsupported|needs-install]
//           [--camera-permission granted|denied] [--url URL]
//
// Window runs (the default when DISPLAY or WAYLAND_DISPLAY is set) show the web application
// in a real web view (window_mode.h); without --url it is the bundled one (webapp/), served
// from a loopback HTTP server. Headless runs without --url serve it the same way (where the
// build has the server), so that the web application's address is the server's in both
// modes and what the app fetches from it (the points of interest's panoramas) is there:
//
//   vospera [--window] [--url URL | --web-app-dir DIR] [--seconds S] [--data-dir DIR] ...
//
// A page script in the window has the loaded page send its messages, through the real web
// engine, besides what the page sends by itself. In both modes an input script plays the user's
// taps, presses, back key and AR camera moves (InputScript.h); --ar-stack picks the editor AR stack
// (the default) or the simulated device's (with its default scenario, DeviceScenario.h);
// --safe-area X,Y,W,H sets the screen's safe area in pixels from the lower-left corner (default:
// the whole window).
//
// The window shows the engine's view under the web view (the splash at start-up, an AR
// scene while the web view is hidden). In both modes `--capture-at T FILE` (repeatable)
// saves the engine's view as a PNG at app time T (seconds since start-up):
//
//   vospera --headless --page-script FILE --seconds 12 --capture-at 2 splash.png
//           --capture-at 10 scene.png
//
// Engine log lines go to standard output as well, each prefixed with its level.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/vospera/Arguments.h"
#include "apps/vospera/DeviceScenario.h"
#include "apps/vospera/Drawing.h"
#include "apps/vospera/HeadlessPage.h"
#include "apps/vospera/InputScript.h"
#include "apps/vospera/PageScript.h"
#include "apps/vospera/Registration.h"
#include "apps/vospera/window_mode.h"
#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/desktop/LocalServer.h"
#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/ScreenCapture.h"
#include "platform/tween/EngineTweens.h"
#include "platform/webview/WebView.h"

#ifndef VOSPERA_SCENE_DIR
#define VOSPERA_SCENE_DIR "scenes"
#endif
#ifndef VOSPERA_WEBAPP_DIR
#define VOSPERA_WEBAPP_DIR "webapp"
#endif

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int /*signal*/) {
    g_stopRequested = true;
}

// The shortest time step a fixed-step run takes: smaller ones would make a run of any length
// take practically for ever.
constexpr double kMinFixedDt = 0.0001;

// A finite number no smaller than `least` (CLI11's number checks let "nan" through).
CLI::Validator FiniteAtLeast(double least, std::string what) {
    return CLI::Validator(
        [least, what](std::string& text) {
            double value = 0.0;
            std::size_t used = 0;
            try {
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != text.size() || !std::isfinite(value) || value < least)
                return "expected " + what + ", got " + text;
            return std::string();
        },
        what);
}

struct Options {
    bool headless = false;
    bool window = false;
    std::string webAppDir = VOSPERA_WEBAPP_DIR;
    std::string pageScript;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::string dataDir;
    std::string arDevice = "supported";
    std::string cameraPermission = "granted";
    std::string url;
    std::string sceneDir = VOSPERA_SCENE_DIR;
    std::string inputScript;
    std::string arStack = "editor";
    std::string safeArea;
    std::vector<std::pair<double, std::string>> captureAt;
};

// "X,Y,W,H" in pixels, each a finite number, X and Y 0 or more, width and height above 0.
std::optional<Engine::Rect> ParseSafeArea(const std::string& text) {
    float v[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return std::nullopt;
    for (float value : v) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    if (v[0] < 0.0f || v[1] < 0.0f || !(v[2] > 0.0f) || !(v[3] > 0.0f)) return std::nullopt;
    return Engine::Rect(v[0], v[1], v[2], v[3]);
}

// Keeps the configured safe area on the screen (a new screen size drops it), cut to the
// screen.
void ApplySafeArea(const Engine::Rect& wanted) {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    const float x0 = std::clamp(wanted.x, 0.0f, w);
    const float y0 = std::clamp(wanted.y, 0.0f, h);
    const float x1 = std::clamp(wanted.xMax(), 0.0f, w);
    const float y1 = std::clamp(wanted.yMax(), 0.0f, h);
    const Engine::Rect area(x0, y0, x1 - x0, y1 - y0);
    if (Engine::Screen::SafeArea() != area) Engine::Screen::SetSafeArea(area);
}

// Sends the page script's messages from the page once their time has come and the page can
// send (PrintingWebView::PageReady: headless once it exists, in the window once it has
// loaded).
class PageScriptPlayer {
public:
    explicit PageScriptPlayer(VosperaApp::PageScript script) : script_(std::move(script)) {}

    void Frame() {
        if (next_ >= script_.entries.size()) return;
        // The host is looked up once it exists, and again only once it has been destroyed.
        if (!host_) host_ = Engine::FindObjectOfType<WebView::WebViewComponent>(true);
        auto* view = host_ ? host_->backendAs<VosperaApp::PrintingWebView>() : nullptr;
        if (view == nullptr || !view->PageReady()) return;
        const double now = Engine::Time::RealtimeSinceStartup();
        while (next_ < script_.entries.size() && script_.entries[next_].time <= now + 1e-9) {
            view->SendFromPage(script_.entries[next_].message);
            ++next_;
        }
    }

private:
    VosperaApp::PageScript script_;
    std::size_t next_ = 0;
    Engine::Ref<WebView::WebViewComponent> host_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"VOspera: the trail companion's native side"};
    auto* headlessFlag = app.add_flag("--headless", options.headless,
                                      "Run without a window, with a headless web view");
    app.add_flag("--window", options.window,
                 "Show the web application in a window (the default with a display)")
        ->excludes(headlessFlag);
    app.add_option("--web-app-dir", options.webAppDir,
                   "Folder of the web application a run serves when no --url is given")
        ->check(CLI::ExistingDirectory);
    app.add_option("--page-script", options.pageScript,
                   "Page messages to send: \"<seconds> <message>\" per line")
        ->check(CLI::ExistingFile);
    app.add_option("--seconds", options.seconds, "End the run after this much app time")
        ->check(FiniteAtLeast(0.0, "a number of seconds, 0 or more"));
    app.add_option("--fixed-dt", options.fixedDt,
                   "Step the clock by this many seconds per frame, as fast as possible (at "
                   "least 0.0001)")
        ->check(FiniteAtLeast(kMinFixedDt, "a number of seconds, at least 0.0001"));
    auto* dataDirOption =
        app.add_option("--data-dir", options.dataDir, "The app's persistent data folder");
    app.add_option("--ar-device", options.arDevice, "The simulated device's AR support")
        ->check(CLI::IsMember({"supported", "unsupported", "needs-install"}));
    app.add_option("--camera-permission", options.cameraPermission,
                   "The simulated user's answer to the camera permission")
        ->check(CLI::IsMember({"granted", "denied", "ask"}));
    app.add_option("--url", options.url, "Address of the web application (http or https)")
        ->check(CLI::Validator(
            [](std::string& url) {
                return Engine::IsWebAddress(url) ? std::string()
                                                 : "not an http or https address: " + url;
            },
            "URL"));
    app.add_option("--scene-dir", options.sceneDir, "Folder of the scene files")
        ->check(CLI::ExistingDirectory);
    app.add_option("--input-script", options.inputScript,
                   "User input to play: \"<seconds> tap|press|back|look|move ...\" per line")
        ->check(CLI::ExistingFile);
    app.add_option("--ar-stack", options.arStack,
                   "The AR stack of AR scenes: the editor's or the simulated device's")
        ->check(CLI::IsMember({"editor", "device"}));
    app.add_option("--safe-area", options.safeArea,
                   "The screen's safe area X,Y,W,H in pixels from the lower-left corner");
    app.add_option("--capture-at", options.captureAt,
                   "Save the engine's view as a PNG at app time T (seconds) to FILE; repeatable")
        ->type_name("T FILE");
    CLI11_PARSE(app, argc, argv);
    std::vector<VosperaApp::Capture> captures;
    for (const auto& [seconds, file] : options.captureAt) {
        const std::string error = VosperaApp::Arguments::CheckCapture(seconds, file);
        if (!error.empty()) {
            std::fprintf(stderr, "vospera: %s\n", error.c_str());
            return 2;
        }
        captures.push_back({seconds, file});
    }

    const bool windowed =
        options.window ||
        (!options.headless && VosperaApp::WindowModeAvailable() && VosperaApp::HasDisplay());

    VosperaApp::PageScript script;
    if (!options.pageScript.empty()) {
        script = VosperaApp::ReadPageScript(options.pageScript);
        if (!script.error.empty()) {
            std::fprintf(stderr, "vospera: %s\n", script.error.c_str());
            return 2;
        }
    }

    VosperaApp::InputScript inputScript;
    if (!options.inputScript.empty()) {
        inputScript = VosperaApp::ReadInputScript(options.inputScript);
        if (!inputScript.error.empty()) {
            std::fprintf(stderr, "vospera: %s\n", inputScript.error.c_str());
            return 2;
        }
    }
    std::optional<Engine::Rect> safeArea;
    if (!options.safeArea.empty()) {
        safeArea = ParseSafeArea(options.safeArea);
        if (!safeArea) {
            std::fprintf(stderr,
                         "vospera: --safe-area takes X,Y,W,H in pixels (finite, X and Y 0 or "
                         "more, W and H above 0), got %s\n",
                         options.safeArea.c_str());
            return 2;
        }
    }
    const bool dataDirGiven = dataDirOption->count() > 0;
    if (dataDirGiven) {
        const std::string error = VosperaApp::Arguments::PrepareDataFolder(options.dataDir);
        if (!error.empty()) {
            std::fprintf(stderr, "vospera: %s\n", error.c_str());
            return 2;
        }
    }

    std::unique_ptr<Engine::Clock> clock;
    if (options.fixedDt) {
        clock = std::make_unique<Engine::SteppedClock>(*options.fixedDt);
    } else {
        clock = std::make_unique<Engine::RealClock>();
    }
    Engine::Runtime runtime(std::move(clock));
    VosperaApp::RegisterAllTypes(runtime.types());

    if (dataDirGiven) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Permissions::SetSetting("android.permission.CAMERA",
                                    *Engine::Permissions::ParseSetting(options.cameraPermission));
    if (!VosperaApp::ConfigureArDevice(options.arDevice)) {
        std::fprintf(stderr, "vospera: unknown --ar-device %s\n", options.arDevice.c_str());
        return 2;
    }
    std::unique_ptr<VosperaApp::WindowMode> windowMode;
    std::unique_ptr<Engine::LocalServer> headlessServer;  // stops when main returns
    if (windowed) {
        windowMode = std::make_unique<VosperaApp::WindowMode>(runtime);
        std::string error;
        if (!windowMode->Prepare({options.url, options.webAppDir}, error)) {
            std::fprintf(stderr, "vospera: %s\n", error.c_str());
            return 2;
        }
    } else {
        if (!options.url.empty()) {
            WebView::VosperaWebView::SetBaseUrl(options.url);
        } else {
            headlessServer = std::make_unique<Engine::LocalServer>(options.webAppDir);
            if (!headlessServer->Start()) {
                std::fprintf(stderr, "vospera: cannot serve the web application from %s\n",
                             options.webAppDir.c_str());
                return 2;
            }
            WebView::VosperaWebView::SetBaseUrl(headlessServer->Url("/"));
        }
        WebView::WebViewComponent::SetBackendFactory(
            [] { return std::make_unique<VosperaApp::PrintingWebView>(stdout); });
    }

    Tween::AttachToRuntime(runtime);
    runtime.scenes().SetSceneFolder(options.sceneDir);
    runtime.LoadProjectSettings(std::filesystem::path(options.sceneDir) / "project.json");
    if (runtime.scenes().LoadScene("PWA_Root") == nullptr) {
        std::fprintf(stderr, "vospera: the root scene \"PWA_Root\" cannot be loaded from %s\n",
                     options.sceneDir.c_str());
        return 1;
    }

    // The engine's view: in the window, or headless when captures ask for it.
    std::unique_ptr<VosperaApp::Drawing> drawing;
    if (windowMode || !captures.empty()) {
        std::string error;
        Engine::RenderSurface* surface = windowMode ? windowMode->RenderSurface(error) : nullptr;
        if (windowMode && surface == nullptr) {
            Engine::Log::Warning("The engine's view is not drawn: " + error);
        } else {
            drawing = VosperaApp::StartDrawing(runtime, surface, captures, error);
            if (!drawing) Engine::Log::Warning("The engine's view is not drawn: " + error);
        }
        if (!drawing && !captures.empty()) {
            std::fprintf(stderr, "vospera: cannot capture: %s\n", error.c_str());
            return 2;
        }
    } else {
        // Headless without scheduled captures: drawing starts with the first picture the app
        // asks for (a shared photo); when it cannot, that capture fails at once.
        Engine::ScreenCapture::SetServerStarter([&runtime, &drawing] {
            std::string error;
            drawing = VosperaApp::StartDrawing(runtime, nullptr, {}, error);
            if (!drawing) Engine::Log::Warning("The engine's view cannot be drawn: " + error);
        });
    }

    PageScriptPlayer player(std::move(script));
    runtime.AddHook(Engine::FramePhase::EarlyFrame, [&player] { player.Frame(); });
    VosperaApp::InputScriptPlayer inputPlayer(std::move(inputScript));
    runtime.AddHook(Engine::FramePhase::EarlyFrame, [&inputPlayer] { inputPlayer.Frame(); });
    if (safeArea) {
        ApplySafeArea(*safeArea);
        runtime.AddHook(Engine::FramePhase::EarlyFrame, [&safeArea] { ApplySafeArea(*safeArea); });
    }
    std::optional<VosperaApp::DeviceScenario> scenario;
    if (options.arStack == "device") {
        // The AR stack loader makes the device stack off the editor.
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        scenario.emplace(options.fixedDt ? *options.fixedDt : 1.0 / 60.0);
        runtime.AddHook(Engine::FramePhase::EarlyFrame, [&scenario] { scenario->Frame(); });
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    runtime.AddHook(Engine::FramePhase::EndOfFrame, [&runtime] {
        if (g_stopRequested) runtime.Quit();
    });

    if (windowMode) {
        windowMode->Run(options.seconds ? *options.seconds : -1.0);
    } else {
        runtime.Run(options.seconds ? *options.seconds : -1.0);
    }
    std::fflush(stdout);
    return 0;
}
