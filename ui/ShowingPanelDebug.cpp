/*
 * Connects four buttons to screen and lighting settings and writes the screen's current state to a
 * console text on each frame. The three screen toggles work out the next value from what Screen
 * reports, so the console shows their effect; the lighting toggle relies on its own flag instead.
 * OnFirstFrame() connects everything and then hides the panel. The capture hooks wrap the base
 * versions to cover the extra controls.
 */
#include "ui/ShowingPanelDebug.h"

#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"

namespace UI {

// Existing listeners on the button are kept; this only adds one and stores its connection in the
// caller's slot.
void ShowingPanelDebug::Subscribe(Engine::Button* button, const char* field,
                                  void (ShowingPanelDebug::*handler)(),
                                  Engine::Connection& connection) {
    if (button == nullptr) {
        Engine::Log::Warning(objectName() + ": no " + std::string(field) + " set", this);
        return;
    }
    connection = button->onClick.AddListener([this, handler] { (this->*handler)(); });
}

void ShowingPanelDebug::OnFirstFrame() {
    Subscribe(lightingToggleBtn.get(), "lightingToggleBtn", &ShowingPanelDebug::ToggleLightingSetup,
              _lightingConnection);
    Subscribe(orientationToggleBtn.get(), "orientationToggleBtn",
              &ShowingPanelDebug::ToggleOrientation, _orientationConnection);
    Subscribe(fullScreenModeToggleBtn.get(), "fullScreenModeToggleBtn",
              &ShowingPanelDebug::ToggleFullScreenMode, _fullScreenModeConnection);
    Subscribe(fullScreenToggleBtn.get(), "fullScreenToggleBtn",
              &ShowingPanelDebug::ToggleFullScreen, _fullScreenConnection);
    // With no light source, or one without the component, the reference stays empty and the
    // warning below follows.
    if (Engine::SceneObject* light = mainLightSource.get()) {
        _lightEstimation.Reset(light->GetComponent<AugmentedReality::LightEstimation>());
    }
    if (!_lightEstimation) {
        Engine::Log::Warning(
            objectName() +
                ": no LightEstimation on mainLightSource; the lighting toggle does "
                "nothing",
            this);
    }
    if (!console) Engine::Log::Warning(objectName() + ": no console set", this);
    Hide();
}

void ShowingPanelDebug::OnFrame() {
    // Built even when no console is set; only the assignment is skipped.
    const std::string& text = BuildConsoleText();
    if (Engine::Text* c = console.get()) c->text = text;
}

// Returns the member buffer, which is cleared and refilled on each call. A caller that needs the
// text beyond the next call must copy it.
const std::string& ShowingPanelDebug::BuildConsoleText() {
    using Engine::Screen;
    const Engine::Rect safe = Screen::SafeArea();
    _sb.clear();
    // Ends every line with a newline, the last one included.
    auto line = [this](std::string_view text) {
        _sb.append(text);
        _sb.push_back('\n');
    };
    line(SEPARATOR);
    line(Engine::Format("Safe Area X: {0}", safe.x));
    line(Engine::Format("Safe Area Y: {0}", safe.y));
    line(Engine::Format("Safe Area Width: {0}", safe.width));
    line(Engine::Format("Safe Area Height: {0}", safe.height));
    line(SEPARATOR);
    line(Engine::Format("Screen W: {0}", Screen::Width()));
    line(Engine::Format("Screen H: {0}", Screen::Height()));
    line(SEPARATOR);
    line(SEPARATOR);
    line(Engine::Format("orientation: {0}", Engine::ScreenOrientationName(Screen::Orientation())));
    line(SEPARATOR);
    line(Engine::Format("fullScreenMode: {0}",
                        Engine::FullScreenModeName(Screen::GetFullScreenMode())));
    return _sb;
}

void ShowingPanelDebug::ToggleOrientation() {
    using Engine::Screen;
    // The permitted directions are set before the orientation, so automatic rotation already has
    // them when it is switched on.
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetAutorotateToPortrait(true);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetOrientation(Screen::Orientation() == Engine::ScreenOrientation::Portrait
                               ? Engine::ScreenOrientation::AutoRotation
                               : Engine::ScreenOrientation::Portrait);
}

// The current mix is not read, only the flag: the first press sets 0.5, the second 0, the third
// 0.5 again. The flag flips even without a light estimation.
void ShowingPanelDebug::ToggleLightingSetup() {
    const bool was = _toggleL;
    _toggleL = !_toggleL;
    if (AugmentedReality::LightEstimation* estimation = _lightEstimation.get()) {
        estimation->mixEstimation = was ? 0.0f : 0.5f;
    }
}

void ShowingPanelDebug::ToggleFullScreenMode() {
    using Engine::FullScreenMode;
    // The switch has no default branch, so this start value also answers for a mode outside the
    // four cases.
    FullScreenMode next = FullScreenMode::ExclusiveFullScreen;
    switch (Engine::Screen::GetFullScreenMode()) {
        case FullScreenMode::ExclusiveFullScreen:
            next = FullScreenMode::FullScreenWindow;
            break;
        case FullScreenMode::FullScreenWindow:
            next = FullScreenMode::MaximizedWindow;
            break;
        case FullScreenMode::MaximizedWindow:
            next = FullScreenMode::Windowed;
            break;
        case FullScreenMode::Windowed:
            next = FullScreenMode::ExclusiveFullScreen;
            break;
    }
    Engine::Screen::SetFullScreenMode(next);
}

void ShowingPanelDebug::ToggleFullScreen() {
    Engine::Screen::SetFullScreen(!Engine::Screen::FullScreen());
}

// Acts on the scene objects and has a name of its own, apart from the base class's
// SetControlsActive(), which handles the shared buttons.
void ShowingPanelDebug::SetDiagnosticsActive(bool active) {
    for (Engine::Button* b : {orientationToggleBtn.get(), lightingToggleBtn.get(),
                              fullScreenModeToggleBtn.get(), fullScreenToggleBtn.get()}) {
        if (b != nullptr) b->sceneObject()->SetActive(active);
    }
    if (Engine::Text* c = console.get()) c->sceneObject()->SetActive(active);
}

// The share routine waits a frame only after this hook returns, so the console and toggles
// disappear together with the base controls.
void ShowingPanelDebug::PreCaptureScreenshot() {
    SetDiagnosticsActive(false);
    ShowingPanel::PreCaptureScreenshot();
}

// Restores in the reverse order of hiding. It also runs from ShowingPanel::Show() when a share was
// cut short.
void ShowingPanelDebug::PostCaptureScreenshot() {
    ShowingPanel::PostCaptureScreenshot();
    SetDiagnosticsActive(true);
}

}  // namespace UI
