/*
 * Runs the photo button's screenshot share as a routine that spans several frames, from hiding the
 * controls to opening the share sheet and telling the web view. The hooks before and after the
 * capture are virtual, so a derived panel can hide and restore its own controls at the same
 * moments. _controlsHiddenForCapture links the routine to Show(), which restores the controls if
 * the routine stopped before doing so.
 */
#include "ui/ShowingPanel.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "bridge/VosperaWebView.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/ShareSheet.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/ScreenCapture.h"

namespace UI {

void ShowingPanel::OnCreate() {
    if (Engine::Button* photo = photoButton.get()) {
        _photoConnection = photo->onClick.AddListener([this] { OnShareScreenShot(); });
        // What a share's capture cut off by a kill left beside the screenshot goes now.
        Engine::ScreenCapture::RemoveLeftovers(ScreenshotPath());
    }
    GenericPanel::OnCreate();
}

Engine::EventSink<> ShowingPanel::OnResetClick() {
    return ClickOf(resetButton.get(), "resetButton");
}

void ShowingPanel::Show() {
    GenericPanel::Show();
    // Set means a share hid the controls and has not restored them. The virtual call brings back a
    // derived panel's controls too.
    if (_controlsHiddenForCapture) {
        _controlsHiddenForCapture = false;
        PostCaptureScreenshot();
    }
}

void ShowingPanel::SetControlsActive(bool active) {
    for (Engine::Button* b : {resetButton.get(), photoButton.get(), closeButton.get()}) {
        if (b != nullptr) b->sceneObject()->SetActive(active);
    }
}

void ShowingPanel::PreCaptureScreenshot() {
    SetControlsActive(false);
}

void ShowingPanel::PostCaptureScreenshot() {
    SetControlsActive(true);
}

void ShowingPanel::OnShareScreenShot() {
    // A second tap during a running share is ignored, so two captures never compete for the one
    // file path.
    if (IsSharing()) return;
    Engine::Log::Info("TAKING SCREENSHOT", this);
    _share = StartRoutine(ShareScreenshotCoroutine());
}

// A directory counts as unavailable, as does a file without read permission. An empty file that
// opens counts as available.
bool ShowingPanel::IsFileUnavailable(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

std::filesystem::path ShowingPanel::ScreenshotPath() {
    return std::filesystem::path(Engine::Application::PersistentDataPath()) /
           std::string(SCREENSHOT_FILE_NAME);
}

Engine::Routine ShowingPanel::ShareScreenshotCoroutine() {
    const std::filesystem::path path = ScreenshotPath();
    std::error_code ec;
    // An old file must never pass for the new one.
    std::filesystem::remove(path, ec);
    PreCaptureScreenshot();
    // Set before the first wait, so a routine stopped at any later wait leaves the mark for
    // Show().
    _controlsHiddenForCapture = true;
    // Gives the hidden controls a frame to leave the screen before the capture.
    co_await Engine::WaitFrame{};

    // The capture reports completion once the whole file is in place (it writes a
    // temporary file and renames it); the flag outlives the panel.
    auto completed = std::make_shared<bool>(false);
    // The result flag is ignored: a failed capture ends the wait just as a finished one does.
    Engine::ScreenCapture::CaptureToFile(
        path, [completed](bool /*ok*/, const std::filesystem::path&) { *completed = true; });
    Engine::Log::Info(
        Engine::Format("Waiting for photo: {0} @ {1}",
                       static_cast<float>(Engine::Time::RealtimeSinceStartup()), path.string()),
        this);
    const double watchdogStart = Engine::Time::RealtimeSinceStartup();
    // Completion is tested before each pause. With 0.05 s steps and a 10 s limit, that is at most
    // about 200 pauses.
    for (;;) {
        const double waited = Engine::Time::RealtimeSinceStartup() - watchdogStart;
        if (*completed || waited >= kCaptureTimeoutSeconds) break;
        Engine::Log::Info(Engine::Format("Waiting for photo: {0} @ {1}",
                                         static_cast<float>(Engine::Time::RealtimeSinceStartup()),
                                         static_cast<float>(waited)),
                          this);
        co_await Engine::WaitSeconds(kWaitStepSeconds);
    }
    co_await Engine::WaitFrame{};

    // Cleared together with the restore, so the next Show() does not repeat it.
    _controlsHiddenForCapture = false;
    PostCaptureScreenshot();

    Engine::ShareContent content;
    content.files.push_back(path);
    Engine::ShareSheet::Share(content);

    if (auto* host = Engine::FindObjectOfType<WebView::VosperaWebView>()) {
        host->SendMessage(WebView::kScreenshotSharedEvent, "");
    }
}

}  // namespace UI
