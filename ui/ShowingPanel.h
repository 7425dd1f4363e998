#pragma once
// The overlay of the showing state: a reset button (back to placing), a photo button and
// the close button. The photo button starts the screenshot share: the panel hides its
// controls, captures the screen into "vospera_screenshot.png" in the persistent data
// folder, waits until the capture reports the file complete (at most 10 s of real time),
// brings the controls back, hands the file to the share sheet and sends the bridge event
// "arScreenshotShared" (empty detail) to the web application, also after a timeout.
//
// Log lines of a share: "TAKING SCREENSHOT"; "Waiting for photo: {realtime} @ {path}" once
// the capture is asked for; "Waiting for photo: {realtime} @ {seconds waited}" for every
// 0.05 s wait.
//
// Subclasses with further controls override PreCaptureScreenshot / PostCaptureScreenshot
// and call the base versions. A share that ends because the panel was hidden brings the
// controls back at the panel's next Show().
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/Button.h"
#include "ui/GenericPanel.h"

namespace AugmentedReality::Poi {
class InteractionPoint;
}

namespace UI {

// Asks for the panorama of a point of interest.
class PanoramaRequestEvent : public Engine::Event<AugmentedReality::Poi::InteractionPoint*> {};

class ShowingPanel : public GenericPanel {
public:
    static constexpr std::string_view SCREENSHOT_FILE_NAME = "vospera_screenshot.png";
    static constexpr float kCaptureTimeoutSeconds = 10.0f;
    static constexpr float kWaitStepSeconds = 0.05f;

    Engine::Ref<Engine::Button> resetButton;
    Engine::Ref<Engine::Button> photoButton;

    static void DeclareFields(Engine::FieldSet<ShowingPanel>& f) {
        f("resetButton", &ShowingPanel::resetButton)("photoButton", &ShowingPanel::photoButton);
        f.Method("OnShareScreenShot", &ShowingPanel::OnShareScreenShot);
    }

    Engine::EventSink<AugmentedReality::Poi::InteractionPoint*> OnPanoramaRequested() {
        return Engine::EventSink<AugmentedReality::Poi::InteractionPoint*>(_onPanoramaRequested);
    }
    Engine::EventSink<> OnResetClick();

    void Show() override;

    virtual void PreCaptureScreenshot();
    virtual void PostCaptureScreenshot();

    // The photo button's handler; the share's first step runs within the call. Nothing
    // while a share runs.
    void OnShareScreenShot();
    bool IsSharing() const { return _share.IsRunning(); }

    // True when no whole file can be read at the path yet (none there, or it cannot be
    // opened for reading).
    static bool IsFileUnavailable(const std::filesystem::path& path);

    // "<persistent data folder>/vospera_screenshot.png".
    static std::filesystem::path ScreenshotPath();

protected:
    void OnCreate() override;
    // Raises `OnPanoramaRequested` for `point`.
    void RequestPanorama(AugmentedReality::Poi::InteractionPoint* point) {
        _onPanoramaRequested.Invoke(point);
    }

private:
    // Tests raise the panel's events as its controls would.
    friend struct ShowingPanelTestAccess;

    Engine::Routine ShareScreenshotCoroutine();
    void SetControlsActive(bool active);

    PanoramaRequestEvent _onPanoramaRequested;
    Engine::Connection _photoConnection;
    Engine::RoutineHandle _share;
    bool _controlsHiddenForCapture = false;
};

}  // namespace UI
