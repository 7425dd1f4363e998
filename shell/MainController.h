#pragma once
// The app shell on the shell object of the root scene "PWA_Root": it answers the web
// application's bridge commands, runs the start-up (splash, AR availability check, waiting
// for the web application, low-power mode), launches AR scenes on top of the root scene and
// unloads them again, and handles the back key at the root.
//
// One guard (`_launchCoroutine`) serialises every scene change: while a launch or an unload
// runs, further launch and shutdown requests are dropped (a dropped launch is logged as a
// warning naming the scene and why). A launch that cannot open its
// scene (refused camera permission, unknown scene, load error, activation failure) runs the
// unload steps, so that the web view comes back.
//
// The start-up may still run when the page launches a scene: its last steps (showing the
// web view, the UI camera off, the low-power mode, stopping all tweens) are skipped while
// an AR scene is open or a scene change runs; the splash goes in any case.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/BridgeProtocol.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneData.h"

namespace Engine {
class Camera;
}
namespace UI {
class VosperaUiAnimation;
}
namespace WebView {
class DatabaseService;
class VosperaWebView;
}  // namespace WebView
class ArAvailabilityChecker;

class MainController : public Engine::Component {
public:
    static constexpr std::string_view ROOT_SCENE_NAME = "PWA_Root";

    // Set in the scene data.
    Engine::Ref<Engine::Camera> uiCamera;
    Engine::Ref<UI::VosperaUiAnimation> vosperaUiAnimation;
    float maxPwaLoadingTime = 5.0f;

    MainController();
    ~MainController() override;

    // Closes the current AR scene (the unload routine); ignored while a scene change runs.
    void ShutdownArScene();

    // Whether a launch or unload is running (the guard is set).
    bool IsChangingScene() const;
    // Read-only views of the start-up state, for diagnostics and tests.
    bool WebViewIsReady() const { return _webViewIsReady; }
    float WatchDogTimer() const { return _watchDogTimer; }

    // Development commands (callable from scene data): through the guard only the first
    // call of each burst takes effect.
    void LaunchArSceneDuduv();
    void ShutdownArSceneDuduv();
    void MultiLaunchTest();

    static void DeclareFields(Engine::FieldSet<MainController>& f);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // The handler that answers `command`.
    std::function<void(const std::string&)> HandlerOf(WebView::BridgeCommand command);
    // Bridge handlers, one per event of the web-view host.
    void BackupDatabase(const std::string& data);
    void HideWebview(const std::string& data);
    void RestoreDatabase(const std::string& data);
    void LaunchArScene(const std::string& arSceneName);
    static void UserLocationPermissionRequest(const std::string& data);
    void CheckArAvailability(const std::string& data);
    static void UnlockOrientation(const std::string& data);
    static void LockOrientation(const std::string& data);
    static void ScreenPortrait(const std::string& data);
    static void ScreenLandscape(const std::string& data);
    void WebViewLoaded(const std::string& data);
    static void SetLanguage(const std::string& data);
    void GetVersion(const std::string& data);
    static void AppRate(const std::string& data);
    static void AppRecommend(const std::string& data);

    void ResolveArAvailability();
    bool RootSceneIsActive() const;
    // Whether an AR scene is the active scene or a launch or close runs.
    bool ArSceneOpenOrChanging() const;

    Engine::Routine StartUp();
    Engine::Routine LaunchScene(std::string sceneName);
    Engine::Routine UnloadScene();

    void SetUiCameraActive(bool active);
    void SendToPage(std::string_view eventType, const std::string& jsonData);

    std::unique_ptr<WebView::DatabaseService> _databaseService;
    Engine::Ref<WebView::VosperaWebView> _vosperaWebView;
    Engine::Ref<ArAvailabilityChecker> _arAvailabilityChecker;
    bool _webViewIsReady = false;
    float _watchDogTimer = 0.0f;
    Engine::RoutineHandle _launchCoroutine;
    // What the guard holds, for the log line of a dropped launch.
    std::string _sceneChange;

    // The handlers' connections to the host's events; they go with the shell.
    std::vector<Engine::Connection> _connections;
};

// Registers "MainController" (execution order 0, after the web-view host).
void RegisterShellTypes(Engine::TypeRegistry& registry);
