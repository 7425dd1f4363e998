/*
 * Prepares a scratch folder, scene files and component types for one test, then lets the test
 * drive the app shell frame by frame. The constructor does all the preparation but loads no scene,
 * so a test calls LoadRoot or BootToIdle before it uses Shell, View or Host. These look their
 * object up afresh on each call and throw when it is absent. Input goes in through Send and
 * PressBack, which run one frame, and results are read from the scripts the web view was asked to
 * run.
 */
#include "ShellTestFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "bridge/ArAvailabilityChecker.h"
#include "bridge/BridgeProtocol.h"
#include "localization/Localization.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Application.h"
#include "platform/device/Device.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiTypes.h"
#include "shell/MainController.h"
#include "shell/ShellServiceTypes.h"
#include "shell/VosperaUiAnimation.h"
#include "tests/support/TestFolder.h"

namespace ShellTest {

namespace {
// The environment variable wins over the path compiled in, so a built test can run against a
// source tree in another place.
std::filesystem::path SourceDir() {
    const char* dir = std::getenv("VOSPERA_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(VOSPERA_TEST_SOURCE_DIR);
}
}  // namespace

ShellFixture::ShellFixture()
    : runtime(std::make_unique<Engine::SteppedClock>(kFrame)),
      tweens(Tween::AttachToRuntime(runtime)) {
    folder = TestSupport::FreshTestFolder("vospera-shell");
    std::filesystem::create_directories(folder / "scenes");
    dataFolder = folder / "data";
    std::filesystem::create_directories(dataFolder);
    Engine::Application::SetPersistentDataPath(dataFolder.string());
    std::filesystem::copy_file(SourceDir() / "scenes" / "PWA_Root.json",
                               folder / "scenes" / "PWA_Root.json");
    WriteScene("AR_Test", R"({"objects": [{"name": "ArContent"}]})");
    WriteScene("AR_Other", R"({"objects": [{"name": "OtherContent"}]})");
    runtime.scenes().SetSceneFolder(folder / "scenes");

    Engine::TypeRegistry& types = runtime.types();
    // Camera is registered only when the registry does not know it yet; the calls below it run
    // unconditionally.
    if (types.Find(typeid(Engine::Camera)) == nullptr) types.Register<Engine::Camera>("Camera");
    Engine::RegisterUiTypes(types);
    Engine::AR::RegisterArTypes(types);
    RegisterBridgeHostTypes(types);
    RegisterBridgeArTypes(types);
    RegisterShellServiceTypes(types);
    RegisterShellTypes(types);

    // A fixed seed keeps the tween manager's random choices the same from run to run.
    tweens.Seed(7);
}

ShellFixture::~ShellFixture() {
    // Scenes go while the runtime and the scratch files still exist. The error_code overload keeps
    // a failed delete from throwing out of the destructor.
    runtime.scenes().UnloadAll();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void ShellFixture::WriteScene(const std::string& name, const std::string& json) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // method returns. An existing scene of that name is overwritten.
    std::ofstream(folder / "scenes" / (name + ".json")) << json;
}

void ShellFixture::LoadRoot() {
    // ASSERT macros need a void function, and a failure returns from this helper alone, not from
    // the test that called it.
    ASSERT_NE(runtime.scenes().LoadScene("PWA_Root"), nullptr);
}

void ShellFixture::BootToIdle() {
    LoadRoot();
    runtime.Step();
    Send("pwaIsReady");
    ASSERT_TRUE(StepUntil([this] { return StartUpFinished(); }));
    // Scripts from the start-up are dropped, so SentEvent afterwards sees just what the test
    // itself caused.
    View().ClearExecutedScripts();
}

MainController& ShellFixture::Shell() {
    MainController* shell = Engine::FindObjectOfType<MainController>();
    if (shell == nullptr) throw std::logic_error("no MainController");
    return *shell;
}

Engine::HeadlessWebView& ShellFixture::View() {
    auto* component = Engine::FindObjectOfType<WebView::WebViewComponent>();
    auto* view = component ? component->backendAs<Engine::HeadlessWebView>() : nullptr;
    if (view == nullptr) throw std::logic_error("no headless web view");
    return *view;
}

WebView::VosperaWebView& ShellFixture::Host() {
    auto* host = Engine::FindObjectOfType<WebView::VosperaWebView>();
    if (host == nullptr) throw std::logic_error("no VosperaWebView");
    return *host;
}

void ShellFixture::Send(std::string message) {
    View().PostPageMessage(std::move(message));
    runtime.Step();
}

bool ShellFixture::StepUntil(const std::function<bool()>& condition, double maxSeconds) {
    // Turns app time into a frame limit: 30 s / 0.05 s gives 600, and the added frame makes up for
    // the cast cutting off a fraction, so the limit is 601.
    return runtime.StepUntil(condition, static_cast<int>(maxSeconds / kFrame) + 1);
}

void ShellFixture::PressBack() {
    runtime.input().PressBack();
    runtime.Step();
    // The release comes after the step, so the key counts as pressed during exactly that frame.
    runtime.input().ReleaseBack();
}

bool ShellFixture::SentEvent(const std::string& name, const std::string& detail) {
    // Builds the expected script with the bridge's own builder and compares whole strings, so both
    // name and detail must match exactly.
    const std::string script = WebView::BuildEventScript(name, detail);
    for (const std::string& s : Scripts()) {
        if (s == script) return true;
    }
    return false;
}

std::string ShellFixture::ActiveSceneName() {
    Engine::Scene* active = runtime.scenes().GetActiveScene();
    return active ? active->name() : std::string();
}

bool ShellFixture::StartUpFinished() {
    // Two signs must hold together: the start-up animation object is gone, and the frame rate is
    // 6, the value that QualityController::SlowDownMorvel sets.
    return Engine::FindObjectOfType<UI::VosperaUiAnimation>(true) == nullptr &&
           Engine::Time::TargetFrameRate() == 6;
}

}  // namespace ShellTest
