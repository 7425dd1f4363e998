#pragma once
// A runtime on a stepped clock with the app's real root scene ("PWA_Root" from the source
// tree's scenes/) in a scratch scene folder, every component type the app registers, a tween
// manager advanced in the Animation phase, and a scratch persistent data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/EngineTweens.h"
#include "platform/webview/HeadlessWebView.h"

class MainController;

namespace ShellTest {

inline constexpr double kFrame = 0.05;

class ShellFixture : public ::testing::Test {
public:
    ShellFixture();
    ~ShellFixture() override;

    // Writes a scene file into the scratch scene folder.
    void WriteScene(const std::string& name, const std::string& json);
    // Loads "PWA_Root" (the creation steps run); no frame yet.
    void LoadRoot();
    // Loads the root scene and runs the start-up to its end with "pwaIsReady" sent at once:
    // the app idles at the root afterwards.
    void BootToIdle();

    MainController& Shell();
    Engine::HeadlessWebView& View();
    WebView::VosperaWebView& Host();

    // Posts a page message from the current page and runs the frame that delivers it.
    void Send(std::string message);
    // Runs frames until `condition` holds (false after `maxSeconds` of app time).
    bool StepUntil(const std::function<bool()>& condition, double maxSeconds = 30.0);
    // Presses the back key for one frame.
    void PressBack();

    // Every bridge event script the view was asked to run, oldest first.
    const std::vector<std::string>& Scripts() { return View().ExecutedScripts(); }
    bool SentEvent(const std::string& name, const std::string& detail);
    std::string ActiveSceneName();
    bool StartUpFinished();

    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
    std::filesystem::path dataFolder;
};

}  // namespace ShellTest
