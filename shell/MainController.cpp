/*
 * Connects a listener to each bridge command at creation and runs the longer work as routines that
 * wait between frames. Most handlers act at once, while the page's ready message just sets a flag
 * that the start-up routine polls. A launch and a close share one routine handle as their lock,
 * and a launch that fails continues into the close steps under the same lock. References to other
 * components are fetched again at each use and tested for null, so a missing one skips its step
 * and the rest goes on.
 */
#include "shell/MainController.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/ArAvailabilityChecker.h"
#include "bridge/DatabaseService.h"
#include "bridge/VosperaWebView.h"
#include "localization/Localization.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "shell/PermissionHandler.h"
#include "shell/QualityController.h"
#include "shell/ScreenController.h"
#include "shell/StoreHelper.h"
#include "shell/VosperaUiAnimation.h"

namespace {

// A bridge command's listener: the shell's handler, a method or a static function.
template <class Shell>
auto Answer(Shell* shell, void (Shell::*handler)(const std::string&)) {
    // The listener keeps a bare pointer to the shell, so its connection has to end before the
    // shell does; OnDestroy sees to that.
    return [shell, handler](const std::string& data) { (shell->*handler)(data); };
}
// Chosen when the handler is a static member. The unused shell argument lets HandlerOf write the
// same call for both kinds of handler.
template <class Shell>
auto Answer(Shell*, void (*handler)(const std::string&)) {
    return [handler](const std::string& data) { handler(data); };
}

constexpr std::string_view kDuduvScene = "AR_I01_Duduv_Schloss";

using Engine::Text::ContainsIgnoreCase;
using Engine::Text::EqualsIgnoreCase;

// Empty text counts as blank, because the loop finds nothing to reject.
bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    }
    return true;
}

// A scene name from the page as a log line quotes it: control bytes percent-escaped (a
// line break cannot start a line of its own), at most 120 bytes.
std::string LoggedName(std::string_view name) {
    // The limit counts bytes read from the name, and an escaped byte takes more room in the
    // result. A name of 121 plain bytes gives its first 120 followed by "...".
    constexpr std::size_t kMax = 120;
    std::string out;
    for (std::size_t i = 0; i < name.size() && i < kMax; ++i) {
        // Plain char may be signed. Without the cast, bytes from 0x80 up, as in UTF-8 text, could
        // turn negative, pass the test below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            Engine::Text::AppendPercentEscaped(out, byte);
        } else {
            out += name[i];
        }
    }
    if (name.size() > kMax) out += "...";
    return out;
}

// Kills every tween of the package without completing it.
void KillAllTweens() {
    if (Tween::Manager* tweens = Tween::Manager::CurrentOrNull()) tweens->KillAll(false);
}

// Runs `step`; an exception is logged as "Exception: <message>" at info level.
template <class F>
void Caught(F&& step) {
    // Keeps one failing step from ending the caller's routine: UnloadScene still reaches its later
    // steps, including the release of the guard. Exceptions not derived from std::exception pass
    // through.
    try {
        step();
    } catch (const std::exception& e) {
        Engine::Log::Info(std::string("Exception: ") + e.what());
    }
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// DatabaseService, and the unique_ptr member needs the complete type to delete it.
MainController::MainController() = default;
MainController::~MainController() = default;

void MainController::DeclareFields(Engine::FieldSet<MainController>& f) {
    f("uiCamera", &MainController::uiCamera)("vosperaUiAnimation",
                                             &MainController::vosperaUiAnimation);
    f("maxPwaLoadingTime", &MainController::maxPwaLoadingTime);
    f.Method("LaunchArSceneDuduv", &MainController::LaunchArSceneDuduv);
    f.Method("ShutdownArSceneDuduv", &MainController::ShutdownArSceneDuduv);
    f.Method("MultiLaunchTest", &MainController::MultiLaunchTest);
    f.Method("ShutdownArScene", &MainController::ShutdownArScene);
}

// ---- creation ------------------------------------------------------------------------

void MainController::OnCreate() {
    // Created before the early return below and before any listener is connected, so the two
    // database handlers use the pointer without a null test.
    _databaseService =
        std::make_unique<WebView::DatabaseService>(Engine::Application::PersistentDataPath());
    _vosperaWebView = GetComponent<WebView::VosperaWebView>();
    _arAvailabilityChecker = GetComponent<ArAvailabilityChecker>();

    // A missing part is reported once here and does not stop the shell.
    if (!uiCamera)
        Engine::Log::Warning("MainController: no uiCamera set; its steps are skipped", this);
    if (!vosperaUiAnimation)
        Engine::Log::Warning("MainController: no vosperaUiAnimation set; the splash is skipped",
                             this);
    if (!_arAvailabilityChecker)
        Engine::Log::Warning(
            "MainController: no ArAvailabilityChecker on the shell object; "
            "\"checkArAvailability\" stays unanswered",
            this);

    WebView::VosperaWebView* host = _vosperaWebView.get();
    if (host == nullptr) {
        Engine::Log::Warning(
            "MainController: no VosperaWebView on the shell object; bridge commands are not "
            "answered and the web view is not shown",
            this);
        return;
    }
    // One connection per bridge command, each to its handler.
    _connections.clear();
    // Turning the index into a command relies on the enumerators running from 0 to
    // kBridgeCommandCount - 1 without gaps.
    for (std::size_t i = 0; i < WebView::kBridgeCommandCount; ++i) {
        const auto command = static_cast<WebView::BridgeCommand>(i);
        _connections.push_back(host->EventOf(command).AddListener(HandlerOf(command)));
    }
}

// The switch names every command (the build treats a missing case as an error), so a
// command added to the bridge cannot go unanswered.
std::function<void(const std::string&)> MainController::HandlerOf(WebView::BridgeCommand command) {
    using Command = WebView::BridgeCommand;
    switch (command) {
        case Command::HideWebView:
            return Answer(this, &MainController::HideWebview);
        case Command::SetLanguage:
            return Answer(this, &MainController::SetLanguage);
        case Command::RequestLocationPermission:
            return Answer(this, &MainController::UserLocationPermissionRequest);
        case Command::LaunchArScene:
            return Answer(this, &MainController::LaunchArScene);
        case Command::RestoreDatabase:
            return Answer(this, &MainController::RestoreDatabase);
        case Command::BackupDatabase:
            return Answer(this, &MainController::BackupDatabase);
        case Command::CheckArAvailability:
            return Answer(this, &MainController::CheckArAvailability);
        case Command::UnlockOrientation:
            return Answer(this, &MainController::UnlockOrientation);
        case Command::LockOrientation:
            return Answer(this, &MainController::LockOrientation);
        case Command::ScreenPortrait:
            return Answer(this, &MainController::ScreenPortrait);
        case Command::ScreenLandscape:
            return Answer(this, &MainController::ScreenLandscape);
        case Command::AppRate:
            return Answer(this, &MainController::AppRate);
        case Command::AppRecommend:
            return Answer(this, &MainController::AppRecommend);
        case Command::GetVersion:
            return Answer(this, &MainController::GetVersion);
        case Command::PwaIsReady:
            return Answer(this, &MainController::WebViewLoaded);
    }
    // Reached only for a value that matches no enumerator; the result is an empty function, which
    // must not be called.
    return {};
}

void MainController::OnDestroy() {
    // Disconnects the listeners while the shell they point to still exists.
    _connections.clear();
}

// ---- start-up ------------------------------------------------------------------------

void MainController::OnFirstFrame() {
    // The handle is not kept, so the start-up does not count as a scene change and the page can
    // launch a scene while it runs.
    StartRoutine(StartUp());
}

Engine::Routine MainController::StartUp() {
    bool spinnerStarted = false;

    // The view stays hidden behind the splash until the page reports ready or the waiting time is
    // used up.
    if (WebView::VosperaWebView* host = _vosperaWebView.get()) host->Hide();
    if (ArAvailabilityChecker* checker = _arAvailabilityChecker.get()) checker->StartCheck();
    ScreenController::LockOrientation();

    if (UI::VosperaUiAnimation* splash = vosperaUiAnimation.get()) {
        Tween::Handle intro = splash->CreateIntroAnimation();
        // A killed intro must end the wait too: closing a scene kills all tweens, and waiting for
        // completion alone could then hold up the start-up for good.
        co_await Engine::WaitUntil{Tween::CompletedOrKilled(intro)};
    }

    // The time starts counting after the intro, so a page that became ready during the intro skips
    // the loop and no spinner appears. With the default limit of 5 and frames of 0.1 s, a silent
    // page is waited for during about 50 passes; after that the start-up goes on without it.
    while (!_webViewIsReady && _watchDogTimer < maxPwaLoadingTime) {
        if (!spinnerStarted) {
            spinnerStarted = true;
            if (UI::VosperaUiAnimation* splash = vosperaUiAnimation.get())
                splash->CreateSpinnerAnimation();
        }
        _watchDogTimer += Engine::Time::DeltaTime();
        co_await Engine::WaitFrame{};
    }

    // A page may launch a scene before the start-up ends: its last steps then leave the
    // web view, the frame rate, the UI camera and the running tweens to the scene change
    // and the scene (closing it shows the web view and slows down as usual).
    if (!ArSceneOpenOrChanging()) {
        if (WebView::VosperaWebView* host = _vosperaWebView.get()) host->Show();
    }
    co_await Engine::WaitSeconds{1.0f};

    if (Engine::Camera* camera = uiCamera.get()) {
        // With no layer selected the camera draws no objects and just fills its background with
        // opaque black. This setting lasts, so later launches and closes that switch the camera on
        // get the same black picture.
        camera->cullingMask = Engine::LayerMask{0};
        camera->backgroundColor = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    }
    if (UI::VosperaUiAnimation* splash = vosperaUiAnimation.get())
        splash->sceneObject()->SetActive(false);
    co_await Engine::WaitFrame{};

    co_await Engine::WaitFrame{};

    // Read again after the last wait, since a launch may have begun since the earlier test. The
    // value is kept for both uses below, and no wait lies between them, so the camera, the frame
    // rate and the tweens follow the same decision.
    const bool arScene = ArSceneOpenOrChanging();
    if (!arScene) {
        SetUiCameraActive(false);
        QualityController::SlowDownMorvel();
    }
    // The splash's tweens (the spinner) go with its object.
    if (UI::VosperaUiAnimation* splash = vosperaUiAnimation.get())
        Engine::Destroy(splash->sceneObject());
    if (!arScene) KillAllTweens();
}

// ---- scene changes -------------------------------------------------------------------

bool MainController::IsChangingScene() const {
    // The handle doubles as the guard: the routines assign an empty handle when they finish, which
    // opens it again.
    return _launchCoroutine.IsRunning();
}

bool MainController::ArSceneOpenOrChanging() const {
    // Having no active scene at all also counts as open or changing, because RootSceneIsActive is
    // then false.
    return IsChangingScene() || !RootSceneIsActive();
}

// Tests the guard first, then the active scene, then the requested name. Each refusal is logged
// and leaves the state untouched.
void MainController::LaunchArScene(const std::string& arSceneName) {
    if (IsChangingScene()) {
        Engine::Log::Warning("launchArScene of '" + LoggedName(arSceneName) +
                                 "' dropped: " + _sceneChange + " still runs",
                             this);
        return;
    }
    Engine::Scene* active = Engine::Runtime::Current().scenes().GetActiveScene();
    // The null test has to come first, as the other conditions read the scene's name.
    if (active == nullptr || IsBlank(active->name()) || active->name() != ROOT_SCENE_NAME) {
        Engine::Log::Warning("launchArScene of '" + LoggedName(arSceneName) +
                                 "' dropped: the scene '" +
                                 (active != nullptr ? active->name() : std::string()) +
                                 "' is open, not the root scene",
                             this);
        return;
    }
    // UnloadScene skips scenes with the root's name in any letter case, so a scene launched under
    // such a name would never be closed by it. The name can be logged unescaped here, since it
    // differs from the constant in letter case at most.
    if (EqualsIgnoreCase(arSceneName, ROOT_SCENE_NAME)) {
        Engine::Log::Warning("launchArScene refused: '" + arSceneName + "' is the root scene",
                             this);
        return;
    }
    _launchCoroutine = StartRoutine(LaunchScene(arSceneName));
}

// A request during a scene change is dropped without a log line. No test for an open AR scene is
// made: with just the root loaded, the routine finds nothing to unload but still runs its other
// steps and waits.
void MainController::ShutdownArScene() {
    if (IsChangingScene()) return;
    _launchCoroutine = StartRoutine(UnloadScene());
}

// Takes the name by value so that the routine owns its copy; a reference to the bridge message
// could dangle after the first wait.
Engine::Routine MainController::LaunchScene(std::string sceneName) {
    // LaunchArScene quotes this text when it drops a request. If the launch fails, UnloadScene
    // replaces it with its own.
    _sceneChange = "the launch of '" + LoggedName(sceneName) + "'";
    // The UI camera goes on before the web view is hidden, so there is a camera for the root scene
    // while the AR scene loads.
    SetUiCameraActive(true);
    QualityController::SpeedUpMorvel();
    if (WebView::VosperaWebView* host = _vosperaWebView.get()) host->Hide();
    PermissionHandler::RequestCameraPermission();

    // Every way out without a scene runs the unload steps inside this routine, so the guard
    // stays set until they have ended and the web view is back.
    if (!PermissionHandler::HasCameraPermission()) co_await Engine::WaitRealSeconds{0.1f};
    // Tested again because the request above returns no result. The short wait before it is in
    // real seconds and so does not depend on the time scale.
    if (!PermissionHandler::HasCameraPermission()) {
        Engine::Log::Info("Scene launch of '" + sceneName + "' ended: no camera permission", this);
        co_await UnloadScene();
        co_return;
    }

    Engine::SceneManager& scenes = Engine::Runtime::Current().scenes();
    std::shared_ptr<Engine::AsyncOperation> load;
    // A co_await is not allowed inside a catch block, so the handler just logs and the empty
    // pointer carries the failure to the test below. A null result without an exception takes the
    // same path.
    try {
        load = scenes.LoadSceneAsync(sceneName);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e, this);
    }
    if (!load) {
        Engine::Log::Warning("Scene launch of '" + sceneName + "' failed: it cannot be loaded",
                             this);
        co_await UnloadScene();
        co_return;
    }
    while (!load->isDone()) co_await Engine::WaitFrame{};
    // Read once the operation is done; an empty text means that the load succeeded.
    if (!load->error().empty()) {
        Engine::Log::Warning("Scene launch of '" + sceneName + "' failed: " + load->error(), this);
        co_await UnloadScene();
        co_return;
    }

    // Switched off before the new scene becomes active. If the activation fails, UnloadScene
    // switches the camera on again.
    SetUiCameraActive(false);
    // Stays false both when the call throws and when it reports failure, so one branch after the
    // try block handles both and can wait there.
    bool activated = false;
    try {
        activated = scenes.SetActiveScene(scenes.GetSceneByName(sceneName));
    } catch (const std::exception& e) {
        Engine::Log::Exception(e, this);
    }
    if (!activated) {
        Engine::Log::Warning("Scene launch of '" + sceneName + "' failed: it cannot be made active",
                             this);
        co_await UnloadScene();
        co_return;
    }
    co_await Engine::WaitFrame{};

    // A failure here is logged but does not undo the launch: the scene is already active, and the
    // guard must still be released.
    try {
        ScreenController::UnlockOrientation();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e, this);
    }
    // From here on a shutdown request is accepted again.
    _launchCoroutine = {};
}

// Runs either as its own routine from ShutdownArScene or awaited inside a failed launch. It clears
// the guard itself in both cases, so a launch that awaited it must return at once and change
// nothing more.
Engine::Routine MainController::UnloadScene() {
    _sceneChange = "the close of the AR scene (with its 5 s rest)";
    Engine::SceneManager& scenes = Engine::Runtime::Current().scenes();

    Caught([] { ScreenController::LockOrientation(); });
    co_await Engine::WaitSeconds{0.2f};

    // The web view comes back before the unloading starts, so the page is shown again while the
    // scenes go.
    Caught([this] {
        if (WebView::VosperaWebView* host = _vosperaWebView.get()) host->Show();
    });
    SetUiCameraActive(true);

    std::vector<std::shared_ptr<Engine::AsyncOperation>> unloads;
    Caught([&] {
        // Asks for every scene except the root to be unloaded, not just the one launched last, so
        // a scene that loaded but could not be activated goes as well.
        for (int i = 0; i < scenes.sceneCount(); ++i) {
            Engine::Scene* scene = scenes.GetSceneAt(i);
            if (!EqualsIgnoreCase(scene->name(), ROOT_SCENE_NAME)) {
                unloads.push_back(scenes.UnloadSceneAsync(scene));
            }
        }
    });

    while (!unloads.empty()) {
        // Runs backwards because erasing moves the later elements down, and those have been
        // visited already. The test comes before the decrement, so three entries are visited as 2,
        // 1, 0 and the unsigned index is not used after wrapping. A null operation counts as
        // finished.
        for (std::size_t i = unloads.size(); i-- > 0;) {
            if (!unloads[i] || unloads[i]->isDone())
                unloads.erase(unloads.begin() + static_cast<std::ptrdiff_t>(i));
        }
        co_await Engine::WaitFrame{};
    }

    // Done after the unloads have ended. A failure is logged and the remaining steps still run,
    // since the guard has to be released in any case.
    Caught([&] {
        if (!scenes.SetActiveScene(scenes.GetSceneByName(ROOT_SCENE_NAME)))
            Engine::Log::Warning("The root scene could not be made active", this);
    });
    // Stops whatever tweens the closed scene left behind; if the splash is still running, its
    // tweens end too.
    KillAllTweens();
    co_await Engine::WaitFrame{};

    co_await Engine::WaitFrame{};

    // The guard is still held during this rest, so a launch requested now is dropped and the log
    // names the rest as the reason.
    co_await Engine::WaitSeconds{5.0f};

    Caught([] { QualityController::SlowDownMorvel(); });
    // No wait follows the release, so the camera is switched off before another routine on the
    // engine's thread can start a launch and switch it on.
    _launchCoroutine = {};
    SetUiCameraActive(false);
}

// Switches the camera's whole scene object, so other components on that object follow.
void MainController::SetUiCameraActive(bool active) {
    if (Engine::Camera* camera = uiCamera.get()) camera->sceneObject()->SetActive(active);
}

// ---- per frame -----------------------------------------------------------------------

void MainController::OnFrame() {
    // The key is ignored while a scene opens, closes or is in front, leaving it to the AR scene.
    if (!Engine::Input::GetBackKeyDown() || IsChangingScene() || !RootSceneIsActive()) return;
    WebView::VosperaWebView* host = _vosperaWebView.get();
    // The page gets the first chance to go back. The app moves to the background when there is no
    // web-view host or SendGoBack returns false.
    if (host == nullptr || !host->SendGoBack()) Engine::Device::MoveAppToBackground();
}

void MainController::OnApplicationPause(bool paused) {
    Engine::Log::Info(Engine::Format("OnApplicationPause = {0}: {1} FPS (vSyncCount: {2}", paused,
                                     Engine::Time::TargetFrameRate(), Engine::Time::VSyncCount()),
                      this);
}

bool MainController::RootSceneIsActive() const {
    // Ignores letter case and gives false when no scene is active.
    const Engine::Scene* active = Engine::Runtime::Current().scenes().GetActiveScene();
    return active != nullptr && EqualsIgnoreCase(active->name(), ROOT_SCENE_NAME);
}

// ---- bridge handlers -----------------------------------------------------------------

void MainController::SendToPage(std::string_view eventType, const std::string& jsonData) {
    // Without a web-view host the message is dropped silently.
    if (WebView::VosperaWebView* host = _vosperaWebView.get())
        host->SendMessage(eventType, jsonData);
}

void MainController::BackupDatabase(const std::string& data) {
    _databaseService->BackupDatabase(data);
}

void MainController::HideWebview(const std::string& /*data*/) {
    if (WebView::VosperaWebView* host = _vosperaWebView.get()) host->Hide();
}

void MainController::RestoreDatabase(const std::string& /*data*/) {
    SendToPage(WebView::kRestoredDbEvent, _databaseService->RestoreDatabase());
}

void MainController::UserLocationPermissionRequest(const std::string& /*data*/) {
    PermissionHandler::RequestLocationPermission();
}

void MainController::CheckArAvailability(const std::string& /*data*/) {
    ArAvailabilityChecker* checker = _arAvailabilityChecker.get();
    // A request that arrives before the check has finished gets no reply, and it is not remembered
    // for later.
    if (checker != nullptr && checker->CheckFinished()) ResolveArAvailability();
}

void MainController::ResolveArAvailability() {
    ArAvailabilityChecker* checker = _arAvailabilityChecker.get();
    // A missing checker is reported to the page as "NOT_AVAILABLE".
    SendToPage(WebView::kArStatusEvent,
               checker != nullptr && checker->IsAvailable() ? "AVAILABLE" : "NOT_AVAILABLE");
}

void MainController::UnlockOrientation(const std::string& /*data*/) {
    ScreenController::UnlockOrientation();
}
void MainController::LockOrientation(const std::string& /*data*/) {
    ScreenController::LockOrientation();
}
void MainController::ScreenPortrait(const std::string& /*data*/) {
    ScreenController::UsePortrait();
}
void MainController::ScreenLandscape(const std::string& /*data*/) {
    ScreenController::UseLandscape();
}

void MainController::WebViewLoaded(const std::string& /*data*/) {
    // The start-up loop sees the flag on its next pass. A message that comes after the time limit
    // still sets it but triggers nothing more here.
    _webViewIsReady = true;
}

void MainController::SetLanguage(const std::string& data) {
    if (IsBlank(data)) {
        Localization::IsGerman = true;
    } else {
        // Looks for "en" anywhere in the text, in any letter case: "en-US" and "EN" turn German
        // off, while "de" or "fr" keep it on. Blank text was handled above and means German.
        Localization::IsGerman = !ContainsIgnoreCase(data, "en");
    }
}

void MainController::GetVersion(const std::string& /*data*/) {
    SendToPage(WebView::kVersionEvent, Engine::Application::Version());
}

void MainController::AppRate(const std::string& /*data*/) {
    StoreHelper::AppRate();
}
void MainController::AppRecommend(const std::string& /*data*/) {
    StoreHelper::AppRecommend();
}

// ---- development commands ------------------------------------------------------------

void MainController::LaunchArSceneDuduv() {
    // If the first call starts a launch, the other two find the guard set and are logged as
    // dropped.
    for (int i = 0; i < 3; ++i) LaunchArScene(std::string(kDuduvScene));
}

void MainController::ShutdownArSceneDuduv() {
    for (int i = 0; i < 3; ++i) ShutdownArScene();
}

// Started at the root, the first launch takes the guard. Of the five calls after it, the two
// launches are dropped with a warning and the three shutdowns silently.
void MainController::MultiLaunchTest() {
    const std::string scene(kDuduvScene);
    LaunchArScene(scene);
    LaunchArScene(scene);
    ShutdownArScene();
    LaunchArScene(scene);
    ShutdownArScene();
    ShutdownArScene();
}

void RegisterShellTypes(Engine::TypeRegistry& registry) {
    // OnCreate fetches the host and connects to its events, so the host has to run earlier. The
    // check compares with 0, the order registered below; change both together.
    static_assert(WebView::kVosperaWebViewExecutionOrder < 0,
                  "the web-view host must start before the shell");
    registry.Register<MainController>("MainController", 0);
}
