#pragma once
// A diagnostic showing panel: everything the showing panel offers, plus a console text
// with the screen's safe area, size, orientation and full-screen mode (rebuilt every
// frame while shown) and four buttons that toggle the screen orientation, the blending
// of the AR light estimate (0.5, then 0, then 0.5 again), the full-screen mode (a cycle
// through the four modes) and the full-screen flag.
//
// Missing scene parts are warned about once and skipped: a button that is not set does
// nothing, a missing console shows nothing, and without a light estimation on
// `mainLightSource` the lighting toggle only flips its own state.
//
// The console and the four toggles stay out of screenshots, as the other controls do.
#include <string>

#include "ar_session/LightEstimation.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelDebug : public ShowingPanel {
public:
    static constexpr const char* SEPARATOR = "-----------------------";

    Engine::Ref<Engine::SceneObject> mainLightSource;
    Engine::Ref<Engine::Text> console;
    Engine::Ref<Engine::Button> orientationToggleBtn;
    Engine::Ref<Engine::Button> lightingToggleBtn;
    Engine::Ref<Engine::Button> fullScreenModeToggleBtn;
    Engine::Ref<Engine::Button> fullScreenToggleBtn;

    static void DeclareFields(Engine::FieldSet<ShowingPanelDebug>& f) {
        f("mainLightSource", &ShowingPanelDebug::mainLightSource);
        f("console", &ShowingPanelDebug::console);
        f("orientationToggleBtn", &ShowingPanelDebug::orientationToggleBtn);
        f("lightingToggleBtn", &ShowingPanelDebug::lightingToggleBtn);
        f("fullScreenModeToggleBtn", &ShowingPanelDebug::fullScreenModeToggleBtn);
        f("fullScreenToggleBtn", &ShowingPanelDebug::fullScreenToggleBtn);
    }

    // Portrait gives automatic rotation (without upside-down portrait), anything else
    // portrait.
    void ToggleOrientation();
    void ToggleLightingSetup();
    // Exclusive full screen -> full-screen window -> maximized window -> windowed ->
    // exclusive full screen.
    void ToggleFullScreenMode();
    void ToggleFullScreen();

    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    // The console text as it is built every frame.
    const std::string& BuildConsoleText();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Subscribe(Engine::Button* button, const char* field, void (ShowingPanelDebug::*handler)(),
                   Engine::Connection& connection);
    void SetDiagnosticsActive(bool active);

    Engine::Ref<AugmentedReality::LightEstimation> _lightEstimation;
    std::string _sb;
    bool _toggleL = false;
    Engine::Connection _lightingConnection;
    Engine::Connection _orientationConnection;
    Engine::Connection _fullScreenModeConnection;
    Engine::Connection _fullScreenConnection;
};

}  // namespace UI
