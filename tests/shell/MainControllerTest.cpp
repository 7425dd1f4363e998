// The app shell on the real root scene, against the stepped clock and the simulated device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ShellTestFixture.h"
#include "bridge/ArAvailabilityChecker.h"
#include "bridge/BridgeProtocol.h"
#include "localization/Localization.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/device/ShareSheet.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "shell/MainController.h"
#include "shell/VosperaUiAnimation.h"

namespace ShellTest {
namespace {

using Engine::LogLevel;
using Engine::Permissions;
using Engine::PermissionSetting;
using Engine::Screen;
using Engine::ScreenOrientation;

constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

Engine::Camera* IntroCamera() {
    Engine::Camera* camera = Engine::FindObjectOfType<Engine::Camera>(true);
    return camera;
}
bool IntroCameraActive() {
    Engine::Camera* camera = IntroCamera();
    return camera != nullptr && camera->sceneObject()->activeSelf();
}

// ---- bridge handlers -------------------------------------------------------------------

class HandlerTest : public ShellFixture {};

struct HandlerCase {
    const char* message;
    std::function<void()> before;  // may be empty
    std::function<void(HandlerTest&)> check;
};

TEST_F(HandlerTest, EveryCommandDoesWhatItsHandlerIsFor) {
    BootToIdle();
    const std::string dbFile = (dataFolder / "db.json").string();
    const std::vector<HandlerCase> cases = {
        {"hideWebView", nullptr, [](HandlerTest& t) { EXPECT_FALSE(t.View().GetVisibility()); }},
        {"setLanguage%20en", nullptr, [](HandlerTest&) { EXPECT_FALSE(Localization::IsGerman); }},
        {"requestLocationPermission",
         [] { Permissions::SetSetting(kFineLocation, PermissionSetting::Ask); },
         [](HandlerTest&) {
             EXPECT_THAT(Permissions::Requests(), ::testing::Contains(kFineLocation));
             EXPECT_TRUE(Permissions::IsGranted(kFineLocation));
         }},
        {"restoreDatabase", nullptr,
         [](HandlerTest& t) { EXPECT_TRUE(t.SentEvent("restoredDB", "{}")); }},
        {"backupDatabase%20%7B%22stations%22%3A%5B%22Br%C3%BCcke%20%27alt%27%22%5D%7D", nullptr,
         [dbFile](HandlerTest& t) {
             EXPECT_EQ(Engine::Files::ReadAll(dbFile).value_or("<none>"),
                       "{\"stations\":[\"Br\xC3\xBC"
                       "cke 'alt'\"]}");
             EXPECT_TRUE(t.Scripts().empty());  // no answer
         }},
        {"restoreDatabase", nullptr,
         [](HandlerTest& t) {
             EXPECT_TRUE(t.SentEvent("restoredDB",
                                     "{\"stations\":[\"Br\xC3\xBC"
                                     "cke 'alt'\"]}"));
         }},
        {"checkArAvailability", nullptr,
         [](HandlerTest& t) { EXPECT_TRUE(t.SentEvent("arStatus", "AVAILABLE")); }},
        {"unlockOrientation", nullptr,
         [](HandlerTest&) {
             EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
             EXPECT_TRUE(Screen::AutorotateToPortrait());
             EXPECT_TRUE(Screen::AutorotateToLandscapeLeft());
             EXPECT_TRUE(Screen::AutorotateToLandscapeRight());
         }},
        {"lockOrientation", nullptr,
         [](HandlerTest&) {
             EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
             EXPECT_FALSE(Screen::AutorotateToLandscapeLeft());
         }},
        {"screenLandscape", nullptr,
         [](HandlerTest&) { EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft); }},
        {"screenPortrait", nullptr,
         [](HandlerTest&) { EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait); }},
        {"appRate", nullptr,
         [](HandlerTest&) {
             EXPECT_THAT(Engine::Application::OpenedUrls(),
                         ::testing::ElementsAre("market://details?id=" +
                                                Engine::Application::Identifier()));
         }},
        {"appRecommend", nullptr,
         [](HandlerTest&) {
             ASSERT_EQ(Engine::ShareSheet::History().size(), 1u);
             // English was selected by the "setLanguage" case above.
             EXPECT_EQ(Engine::ShareSheet::History()[0].content.subject,
                       Localization::GetText("morvel_recommend_title"));
             EXPECT_EQ(Engine::ShareSheet::History()[0].content.subject,
                       "You need the VOspera app!");
         }},
        {"getVersion", nullptr,
         [](HandlerTest& t) {
             EXPECT_TRUE(t.SentEvent("morvelVersion", Engine::Application::Version()));
         }},
        {"launchArScene%20AR_Test", nullptr,
         [](HandlerTest& t) {
             EXPECT_TRUE(t.Shell().IsChangingScene());
             EXPECT_TRUE(t.StepUntil([&t] { return t.ActiveSceneName() == "AR_Test"; }, 2.0));
         }},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.message);
        View().ClearExecutedScripts();
        if (c.before) c.before();
        Send(c.message);
        c.check(*this);
    }
}

// The shell answers every command the protocol knows, each with one listener, and lets go
// of all of them when it goes (the host stays).
TEST_F(HandlerTest, EveryCommandHasOneAnswerWhileTheShellLives) {
    LoadRoot();
    for (std::size_t i = 0; i < WebView::kBridgeCommandCount; ++i) {
        const auto command = static_cast<WebView::BridgeCommand>(i);
        EXPECT_EQ(Host().EventOf(command).ListenerCount(), 1u) << WebView::CommandWord(command);
    }
    Engine::Destroy(&Shell());
    runtime.Step();
    for (std::size_t i = 0; i < WebView::kBridgeCommandCount; ++i) {
        const auto command = static_cast<WebView::BridgeCommand>(i);
        EXPECT_EQ(Host().EventOf(command).ListenerCount(), 0u) << WebView::CommandWord(command);
    }
}

TEST_F(HandlerTest, PwaIsReadyMarksTheWebApplicationReadyOnce) {
    LoadRoot();
    runtime.Step();
    EXPECT_FALSE(Shell().WebViewIsReady());
    Send("pwaIsReady");
    EXPECT_TRUE(Shell().WebViewIsReady());
}

TEST_F(HandlerTest, CommandsFromAnotherSiteChangeNothing) {
    BootToIdle();
    View().PostPageMessage("backupDatabase%20%7B%7D", std::string("https://evil.example"));
    View().PostPageMessage("getVersion", std::string("https://evil.example"));
    View().PostPageMessage("hideWebView", std::string("https://evil.example"));
    runtime.Step();
    EXPECT_FALSE(Engine::Files::Exists(dataFolder / "db.json"));
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(View().GetVisibility());
}

struct AvailabilityCase {
    Engine::AR::DeviceSupport support;
    const char* answer;
};

class AvailabilityTest : public ShellFixture,
                         public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(AvailabilityTest, CheckArAvailabilityIsAnsweredOnlyOnceTheCheckHasFinished) {
    Engine::AR::DeviceSettings settings;
    settings.support = GetParam().support;
    settings.availabilityCheckFrames = 20;
    Engine::AR::Device::SetSettings(settings);
    LoadRoot();
    auto* checker = Engine::FindObjectOfType<ArAvailabilityChecker>();
    ASSERT_NE(checker, nullptr);
    runtime.StepFrames(2);
    ASSERT_FALSE(checker->CheckFinished());
    // Asked before the check has finished: no answer, neither now nor later.
    Send("checkArAvailability");
    EXPECT_TRUE(Scripts().empty());
    ASSERT_TRUE(StepUntil([checker] { return checker->CheckFinished(); }, 5.0));
    runtime.StepFrames(2);
    EXPECT_TRUE(Scripts().empty());
    Send("checkArAvailability");
    EXPECT_THAT(Scripts(),
                ::testing::ElementsAre(WebView::BuildEventScript("arStatus", GetParam().answer)));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AvailabilityTest,
    ::testing::Values(AvailabilityCase{Engine::AR::DeviceSupport::Supported, "AVAILABLE"},
                      AvailabilityCase{Engine::AR::DeviceSupport::Unsupported, "NOT_AVAILABLE"},
                      AvailabilityCase{Engine::AR::DeviceSupport::NeedsInstall, "AVAILABLE"}),
    [](const ::testing::TestParamInfo<AvailabilityCase>& param) {
        switch (param.param.support) {
            case Engine::AR::DeviceSupport::Supported:
                return std::string("Supported");
            case Engine::AR::DeviceSupport::Unsupported:
                return std::string("Unsupported");
            case Engine::AR::DeviceSupport::NeedsInstall:
                return std::string("NeedsInstall");
        }
        return std::string("Other");
    });

struct LanguageCase {
    const char* message;
    bool german;
};

TEST_F(HandlerTest, SetLanguageSelectsEnglishWhenTheArgumentContainsEn) {
    const LanguageCase cases[] = {
        {"setLanguage%20EN", false},     {"setLanguage%20en-US", false},
        {"setLanguage%20Gen", false},    {"setLanguage+eN", false},
        {"setLanguage%20de", true},      {"setLanguage", true},
        {"setLanguage%20", true},        {"setLanguage%20%20%20", true},
        {"setLanguage%20%09", true},     {"setLanguage%20e%20n", true},
        {"setLanguage%20deutsch", true},
    };
    BootToIdle();
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.message);
        Localization::IsGerman = !c.german;
        Send(c.message);
        EXPECT_EQ(Localization::IsGerman, c.german);
    }
}

// ---- start-up --------------------------------------------------------------------------

class StartUpTest : public ShellFixture {
protected:
    struct Shown {
        double time = -1.0;  // app time at which the web view became visible
        float watchDog = -1.0f;
    };
    // Runs frames until the web view is visible; `each` runs before every frame.
    Shown RunUntilShown(const std::function<void()>& each = nullptr) {
        Shown shown;
        StepUntil([&] {
            if (View().GetVisibility()) {
                shown.time = Engine::Time::RealtimeSinceStartup();
                shown.watchDog = Shell().WatchDogTimer();
                return true;
            }
            if (each) each();
            return false;
        });
        return shown;
    }
    // The app time at which the intro ended, seen as the first frame of the waiting loop
    // (the spinner starts then) or as the time of showing when no wait was needed.
    double introEnd = -1.0;
};

TEST_F(StartUpTest, ReadyBeforeTheIntroEndsShowsAtOnceWithoutSpinner) {
    LoadRoot();
    runtime.Step();
    EXPECT_FALSE(View().GetVisibility());  // hidden in the first step
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    Send("pwaIsReady");
    const Shown shown = RunUntilShown();
    ASSERT_GT(shown.time, 0.0);
    EXPECT_GE(shown.time, 2.75);  // the intro lasts at least the marker's turn
    EXPECT_LT(shown.time, 3.5);
    EXPECT_EQ(shown.watchDog, 0.0f);  // no waiting loop, so no spinner
    ASSERT_TRUE(StepUntil([this] { return StartUpFinished(); }, 3.0));
}

TEST_F(StartUpTest, ReadyAfterTheIntroShowsInTheFrameItArrives) {
    LoadRoot();
    runtime.Step();
    // Find the intro's end: the watchdog starts counting in the first frame after it.
    ASSERT_TRUE(StepUntil([this] { return Shell().WatchDogTimer() > 0.0f; }, 5.0));
    const double waitStart = Engine::Time::RealtimeSinceStartup();
    EXPECT_GE(waitStart, 2.75);
    EXPECT_GT(tweens.ActiveCount(), 0u);  // the spinner
    runtime.StepSeconds(1.5);
    EXPECT_FALSE(View().GetVisibility());
    Send("pwaIsReady");
    EXPECT_TRUE(View().GetVisibility());
    EXPECT_NEAR(Shell().WatchDogTimer(), 1.5 + kFrame, 2 * kFrame + 1e-4);
    ASSERT_TRUE(StepUntil([this] { return StartUpFinished(); }, 3.0));
    EXPECT_EQ(tweens.ActiveCount(), 0u);  // the spinner was killed
}

TEST_F(StartUpTest, WithoutReadyTheWebViewShowsWhenTheWatchDogRunsOut) {
    LoadRoot();
    runtime.Step();
    const Shown shown = RunUntilShown();
    ASSERT_GT(shown.time, 0.0);
    EXPECT_GE(shown.watchDog, 5.0f);
    EXPECT_LT(shown.watchDog, 5.0f + kFrame + 1e-4f);
    EXPECT_GE(shown.time, 2.75 + 5.0);
    EXPECT_LT(shown.time, 3.5 + 5.0 + 2 * kFrame);
    // A late "pwaIsReady" changes nothing.
    Send("pwaIsReady");
    EXPECT_GE(Shell().WatchDogTimer(), 5.0f);
}

TEST_F(StartUpTest, TheEndOfStartUpLeavesTheLowPowerModeAndNoSplash) {
    Engine::Log::ScopedCapture log;
    LoadRoot();
    runtime.Step();
    Send("pwaIsReady");
    const Shown shown = RunUntilShown();
    ASSERT_GT(shown.time, 0.0);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
    // Step 8 (1 s after showing): the camera draws black only, the splash is hidden.
    ASSERT_TRUE(StepUntil(
        [] { return Engine::FindObjectOfType<UI::VosperaUiAnimation>() == nullptr; }, 2.0));
    EXPECT_GE(Engine::Time::RealtimeSinceStartup(), shown.time + 1.0 - 1e-6);
    ASSERT_NE(IntroCamera(), nullptr);
    EXPECT_EQ(IntroCamera()->cullingMask.value, 0u);
    EXPECT_EQ(IntroCamera()->backgroundColor, (Engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(IntroCameraActive());
    EXPECT_NE(Engine::FindObjectOfType<UI::VosperaUiAnimation>(true), nullptr);
    // Two frames later: low-power mode, camera off, splash gone, no tweens.
    runtime.StepFrames(2);
    EXPECT_TRUE(StartUpFinished());
    EXPECT_EQ(Engine::Time::FixedDeltaTime(), 1.0f);
    EXPECT_EQ(Engine::Time::VSyncCount(), 0);
    EXPECT_FALSE(IntroCameraActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(log->Count("SlowDown Morvel"), 1u);
    EXPECT_TRUE(View().GetVisibility());
    EXPECT_FALSE(Shell().IsChangingScene());
}

TEST_F(StartUpTest, MissingScenePartsAreSkippedWithAWarning) {
    WriteScene("PWA_Root", R"({"objects": [{"name": "Shell", "components": [
        {"type": "MainController", "maxPwaLoadingTime": 1}]}]})");
    Engine::Log::ScopedCapture log;
    LoadRoot();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no uiCamera"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no vosperaUiAnimation"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ArAvailabilityChecker"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no VosperaWebView"));
    ASSERT_TRUE(StepUntil([] { return Engine::Time::TargetFrameRate() == 6; }, 5.0));
    Shell().ShutdownArScene();
    ASSERT_TRUE(StepUntil([this] { return !Shell().IsChangingScene(); }, 7.0));
    PressBack();
    EXPECT_EQ(Engine::Device::BackgroundRequestCount(), 1);
    EXPECT_FALSE(log->Contains(LogLevel::Exception, ""));
}

// ---- launching and unloading -----------------------------------------------------------

class SceneChangeTest : public ShellFixture {
protected:
    void Launch(const std::string& name) { Send("launchArScene%20" + name); }
    // Runs until the guard is released; returns the app time that took.
    double UntilGuardReleased(double maxSeconds = 10.0) {
        const double start = Engine::Time::RealtimeSinceStartup();
        EXPECT_TRUE(StepUntil([this] { return !Shell().IsChangingScene(); }, maxSeconds));
        return Engine::Time::RealtimeSinceStartup() - start;
    }
    int SceneCount() { return runtime.scenes().sceneCount(); }
};

TEST_F(SceneChangeTest, LaunchOpensTheSceneOnTopAndShutdownClosesIt) {
    BootToIdle();
    Engine::Log::ScopedCapture log;
    Launch("AR_Test");
    // The launch routine's first step ran inside the message's handling.
    EXPECT_TRUE(Shell().IsChangingScene());
    EXPECT_FALSE(View().GetVisibility());
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(Engine::Time::FixedDeltaTime(), 0.05f);
    EXPECT_TRUE(IntroCameraActive());
    EXPECT_THAT(Permissions::Requests(), ::testing::IsEmpty());  // granted: nothing asked

    ASSERT_TRUE(StepUntil([this] { return ActiveSceneName() == "AR_Test"; }, 1.0));
    EXPECT_EQ(SceneCount(), 2);
    EXPECT_FALSE(IntroCameraActive());
    UntilGuardReleased(0.5);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
    EXPECT_FALSE(View().GetVisibility());

    // A launch while the AR scene is active is dropped (the root is not active).
    Launch("AR_Other");
    EXPECT_FALSE(Shell().IsChangingScene());
    runtime.StepFrames(3);
    EXPECT_EQ(runtime.scenes().GetSceneByName("AR_Other"), nullptr);

    Shell().ShutdownArScene();
    EXPECT_TRUE(Shell().IsChangingScene());
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(View().GetVisibility());
    runtime.StepSeconds(0.2 + kFrame);
    EXPECT_TRUE(View().GetVisibility());
    ASSERT_TRUE(StepUntil([this] { return SceneCount() == 1; }, 1.0));
    runtime.StepFrames(1);
    EXPECT_EQ(ActiveSceneName(), "PWA_Root");
    EXPECT_TRUE(IntroCameraActive());

    // During the 5 s after the unload every request is dropped, the back key included.
    const std::size_t historyBefore = View().History().size();
    View().LoadURL("https://app.vospera.invalid/stations");
    runtime.Step();
    PressBack();
    EXPECT_EQ(View().History().size(), historyBefore + 1);
    EXPECT_EQ(Engine::Device::BackgroundRequestCount(), 0);
    Launch("AR_Test");
    runtime.StepFrames(3);
    EXPECT_EQ(SceneCount(), 1);
    EXPECT_TRUE(View().GetVisibility());
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);

    const double rest = UntilGuardReleased(6.0);
    EXPECT_GT(rest, 4.5);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 6);
    EXPECT_FALSE(IntroCameraActive());
    EXPECT_EQ(log->Count("SpeedUp Morvel"), 1u);

    // Afterwards a launch is accepted again.
    Launch("AR_Test");
    EXPECT_TRUE(Shell().IsChangingScene());
    EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "AR_Test"; }, 1.0));
}

TEST_F(SceneChangeTest, ASecondLaunchOrShutdownWhileOneRunsIsDropped) {
    BootToIdle();
    Engine::Log::ScopedCapture log;
    View().PostPageMessage("launchArScene%20AR_Test");
    View().PostPageMessage("launchArScene%20AR_Other");
    runtime.Step();
    UntilGuardReleased(1.0);
    EXPECT_EQ(ActiveSceneName(), "AR_Test");
    EXPECT_EQ(runtime.scenes().GetSceneByName("AR_Other"), nullptr);
    EXPECT_EQ(log->Count("SpeedUp Morvel"), 1u);

    Shell().ShutdownArScene();
    Shell().ShutdownArScene();
    runtime.Step();
    Shell().ShutdownArScene();
    UntilGuardReleased(7.0);
    runtime.StepSeconds(6.0);
    EXPECT_EQ(log->Count("SlowDown Morvel"), 1u);
    EXPECT_EQ(SceneCount(), 1);
}

TEST_F(SceneChangeTest, DevelopmentCommandsPassOnlyTheFirstCallOfABurst) {
    WriteScene("AR_I01_Duduv_Schloss", R"({"objects": [{"name": "Castle"}]})");
    BootToIdle();
    Engine::Log::ScopedCapture log;
    Shell().MultiLaunchTest();
    UntilGuardReleased(1.0);
    EXPECT_EQ(ActiveSceneName(), "AR_I01_Duduv_Schloss");
    EXPECT_EQ(log->Count("SpeedUp Morvel"), 1u);
    Shell().ShutdownArSceneDuduv();
    UntilGuardReleased(7.0);
    EXPECT_EQ(log->Count("SlowDown Morvel"), 1u);
    EXPECT_EQ(SceneCount(), 1);
}

TEST_F(SceneChangeTest, ARefusedCameraPermissionUnloadsInsteadOfLaunching) {
    BootToIdle();
    Permissions::SetSetting(kCamera, PermissionSetting::Denied);
    Engine::Log::ScopedCapture log;
    Launch("AR_Test");
    EXPECT_FALSE(View().GetVisibility());
    EXPECT_THAT(Permissions::Requests(), ::testing::ElementsAre(kCamera));
    // 0.1 s of real time for the answer, then the unload steps (0.2 s until the web view).
    runtime.StepSeconds(0.1 + 0.2 - kFrame);
    EXPECT_FALSE(View().GetVisibility());
    runtime.StepSeconds(3 * kFrame);
    EXPECT_TRUE(View().GetVisibility());
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    UntilGuardReleased(7.0);
    EXPECT_EQ(SceneCount(), 1);
    EXPECT_EQ(runtime.scenes().GetSceneByName("AR_Test"), nullptr);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 6);
}

TEST_F(SceneChangeTest, ACameraPermissionGrantedOnRequestLaunchesWithoutWaiting) {
    BootToIdle();
    Permissions::SetSetting(kCamera, PermissionSetting::Ask);
    Launch("AR_Test");
    EXPECT_THAT(Permissions::Requests(), ::testing::ElementsAre(kCamera));
    runtime.StepFrames(1);  // the load completes in the frame after it was started
    EXPECT_EQ(ActiveSceneName(), "AR_Test");
}

TEST_F(SceneChangeTest, ASceneThatCannotBeOpenedBringsTheWebViewBack) {
    WriteScene("AR_Broken", R"({"objects": [ {"name": "Half")");
    WriteScene("AR_UnknownType",
               R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    const std::pair<const char*, std::string_view> targets[] = {
        {"AR_Missing", "AR_Missing"},
        {"AR_Broken", "AR_Broken"},
        {"AR_UnknownType", "AR_UnknownType"},
        {"..%2FPWA_Root", "../PWA_Root"},
        {"PWA_Root.json%00", std::string_view("PWA_Root.json\0", 14)},
        {"PWA_Root%00", std::string_view("PWA_Root\0", 9)},
        {"AR_Test.json", "AR_Test.json"},
        {"", ""},
    };
    BootToIdle();
    for (const auto& [escaped, name] : targets) {
        SCOPED_TRACE(name);
        Engine::Log::ScopedCapture log;
        Launch(escaped);
        EXPECT_FALSE(View().GetVisibility());
        UntilGuardReleased(8.0);
        EXPECT_TRUE(
            log->Contains(LogLevel::Warning, "Scene launch of '" + std::string(name) + "' failed"));
        EXPECT_TRUE(View().GetVisibility());
        EXPECT_EQ(SceneCount(), 1);
        EXPECT_EQ(ActiveSceneName(), "PWA_Root");
        EXPECT_EQ(Engine::Time::TargetFrameRate(), 6);
        EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    }
}

TEST_F(SceneChangeTest, TheRootSceneIsNoLaunchTarget) {
    BootToIdle();
    for (const char* name : {"PWA_Root", "pwa_root", "PWA_ROOT"}) {
        SCOPED_TRACE(name);
        Engine::Log::ScopedCapture log;
        Launch(name);
        EXPECT_FALSE(Shell().IsChangingScene());
        EXPECT_TRUE(View().GetVisibility());
        EXPECT_EQ(Engine::Time::TargetFrameRate(), 6);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "launchArScene refused"));
        EXPECT_EQ(SceneCount(), 1);
    }
}

// A page may launch before the start-up has ended (one opened from a station's code can).
// The start-up's last steps must not show the web view over the scene, slow the frame rate
// down, switch the UI camera off or stop the scene's tweens; the splash still goes, and
// its spinner with it. Closing the scene brings the web view back and a launch works again.
struct StartUpLaunchCase {
    const char* what;
    double readyAt;  // app time of "pwaIsReady"; < 0: never (the spinner runs)
    double launchAt;
};

void PrintTo(const StartUpLaunchCase& c, std::ostream* os) {
    *os << c.what;
}

class StartUpLaunchTest : public ShellFixture,
                          public ::testing::WithParamInterface<StartUpLaunchCase> {};

TEST_P(StartUpLaunchTest, TheSceneIsSeenUntilItIsClosedAndALaunchAfterwardsWorks) {
    const StartUpLaunchCase& c = GetParam();
    Engine::Log::ScopedCapture log;
    LoadRoot();
    runtime.Step();
    auto now = [] { return Engine::Time::RealtimeSinceStartup(); };
    if (c.readyAt >= 0.0) {
        ASSERT_TRUE(StepUntil([&] { return now() >= c.readyAt - 1e-6; }));
        Send("pwaIsReady");
    }
    ASSERT_TRUE(StepUntil([&] { return now() >= c.launchAt - 1e-6; }));
    if (c.readyAt < 0.0) {
        ASSERT_GT(tweens.ActiveCount(), 0u);  // the spinner
    }
    Send("launchArScene%20AR_Test");
    // An animation of the scene, which must outlive the start-up.
    float animated = 0.0f;
    Tween::Handle sceneTween = tweens.To<float>([&] { return animated; },
                                                [&](const float& v) { animated = v; }, 1.0f, 60.0f);
    ASSERT_TRUE(StepUntil([this] { return ActiveSceneName() == "AR_Test"; }, 1.0));

    // Through the end of the start-up (the splash destroyed) and a while after it.
    bool everShown = false;
    auto watch = [&] {
        everShown = everShown || View().GetVisibility();
        return Engine::FindObjectOfType<UI::VosperaUiAnimation>(true) == nullptr;
    };
    ASSERT_TRUE(StepUntil(watch, 10.0));
    StepUntil(
        [&] {
            watch();
            return false;
        },
        2.0);
    EXPECT_FALSE(everShown);
    EXPECT_EQ(ActiveSceneName(), "AR_Test");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(log->Count("SlowDown Morvel"), 0u);
    EXPECT_FALSE(IntroCameraActive());
    EXPECT_TRUE(sceneTween.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the scene's only: the spinner went

    // Closing shows the web view and returns to the low-power mode.
    Shell().ShutdownArScene();
    ASSERT_TRUE(StepUntil([this] { return View().GetVisibility(); }, 1.0));
    ASSERT_TRUE(StepUntil([this] { return !Shell().IsChangingScene(); }, 7.0));
    EXPECT_EQ(ActiveSceneName(), "PWA_Root");
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 6);
    EXPECT_FALSE(IntroCameraActive());
    EXPECT_EQ(log->Count("SlowDown Morvel"), 1u);

    // A launch after the close works.
    Send("launchArScene%20AR_Other");
    EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "AR_Other"; }, 1.0));
    EXPECT_FALSE(View().GetVisibility());
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
}

// A page may launch before the start-up has ended (one opened from a station's code can).
// The start-up's last steps must not show the web view over the scene, slow the frame rate
// down, switch the UI camera off or stop the scene's tweens; the splash still goes, and
// its spinner with it.
INSTANTIATE_TEST_SUITE_P(
    LaunchDuringStartUp, StartUpLaunchTest,
    ::testing::Values(StartUpLaunchCase{"ReadyAt0_5LaunchedAt2InTheIntro", 0.5, 2.0},
                      StartUpLaunchCase{"NeverReadyLaunchedAt4WhileTheSpinnerRuns", -1.0, 4.0}),
    [](const ::testing::TestParamInfo<StartUpLaunchCase>& param) {
        return std::string(param.param.what);
    });

// A launch the guard drops says which scene and why, on one line of its own.
TEST_F(SceneChangeTest, ADroppedLaunchIsLoggedWithTheSceneAndWhy) {
    BootToIdle();
    Engine::Log::ScopedCapture log;
    auto droppedLines = [&] {
        std::vector<std::string> lines;
        for (const Engine::LogEntry& e : log->entries) {
            if (e.level == LogLevel::Warning && e.text.find("dropped") != std::string::npos)
                lines.push_back(e.text);
        }
        log->entries.clear();
        return lines;
    };
    using ::testing::AllOf;
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;

    // While a launch runs.
    View().PostPageMessage("launchArScene%20AR_Test");
    View().PostPageMessage("launchArScene%20AR_Other");
    runtime.Step();
    EXPECT_THAT(droppedLines(), ElementsAre(AllOf(HasSubstr("launchArScene of 'AR_Other' dropped"),
                                                  HasSubstr("the launch of 'AR_Test'"))));
    UntilGuardReleased(1.0);
    ASSERT_EQ(ActiveSceneName(), "AR_Test");

    // While the AR scene is open (the root scene is not active).
    Launch("AR_Other");
    EXPECT_THAT(droppedLines(), ElementsAre(AllOf(HasSubstr("launchArScene of 'AR_Other' dropped"),
                                                  HasSubstr("the scene 'AR_Test' is open"))));

    // During the close, its 5 s rest included; a name with a line break stays on its line.
    Shell().ShutdownArScene();
    Launch("AR_Other");
    ASSERT_TRUE(StepUntil([this] { return SceneCount() == 1; }, 1.0));
    runtime.StepSeconds(4.0);
    ASSERT_TRUE(Shell().IsChangingScene());
    Launch("AR_%0A%5Berror%5D%20forged");
    const std::vector<std::string> closing = droppedLines();
    ASSERT_EQ(closing.size(), 2u);
    for (const std::string& line : closing) {
        EXPECT_THAT(line, HasSubstr("the close of the AR scene"));
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    EXPECT_THAT(closing[0], HasSubstr("launchArScene of 'AR_Other' dropped"));
    EXPECT_THAT(closing[1], HasSubstr("launchArScene of 'AR_%0A[error] forged' dropped"));

    // Accepted again afterwards: nothing is logged as dropped.
    UntilGuardReleased(2.0);
    Launch("AR_Test");
    EXPECT_TRUE(Shell().IsChangingScene());
    EXPECT_THAT(droppedLines(), ::testing::IsEmpty());
}

// ---- back key and pause ----------------------------------------------------------------

TEST_F(SceneChangeTest, BackKeyAtTheRootGoesBackInTheWebViewOrLeavesTheApp) {
    BootToIdle();
    View().LoadURL("https://app.vospera.invalid/stations/3");
    runtime.Step();
    PressBack();
    EXPECT_EQ(View().CurrentUrl(), "https://app.vospera.invalid/");
    EXPECT_EQ(Engine::Device::BackgroundRequestCount(), 0);
    PressBack();
    EXPECT_EQ(Engine::Device::BackgroundRequestCount(), 1);
    EXPECT_EQ(View().CurrentUrl(), "https://app.vospera.invalid/");

    // In an AR scene the shell leaves the back key alone.
    Launch("AR_Test");
    UntilGuardReleased(1.0);
    View().LoadURL("https://app.vospera.invalid/stations/4");
    runtime.Step();
    PressBack();
    EXPECT_EQ(View().CurrentUrl(), "https://app.vospera.invalid/stations/4");
    EXPECT_EQ(Engine::Device::BackgroundRequestCount(), 1);
}

TEST_F(SceneChangeTest, PauseAndResumeAreLogged) {
    BootToIdle();
    Engine::Log::ScopedCapture log;
    runtime.NotifyPause(true);
    runtime.NotifyPause(false);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "OnApplicationPause = True: 6 FPS (vSyncCount: 0"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "OnApplicationPause = False: 6 FPS (vSyncCount: 0"));
}

}  // namespace
}  // namespace ShellTest
