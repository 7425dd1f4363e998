/*
 * Sets the engine's screen orientation and rotation permissions and keeps no state of its own.
 */
#include "shell/ScreenController.h"

#include "platform/core/Log.h"
#include "platform/device/Screen.h"

using Engine::Screen;
using Engine::ScreenOrientation;

void ScreenController::UnlockOrientation() {
    // Permissions first, so that the rotation starts among the allowed postures.
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetAutorotateToPortrait(true);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

// Portrait is fixed before the permissions are withdrawn, so automatic rotation is not left
// running with none of these three postures allowed.
void ScreenController::LockOrientation() {
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetAutorotateToLandscapeLeft(false);
    Screen::SetAutorotateToLandscapeRight(false);
    Screen::SetAutorotateToPortrait(false);
}

void ScreenController::UsePortrait() {
    Engine::Log::Info("SHOW PORTRAIT");
    Screen::SetOrientation(ScreenOrientation::Portrait);
}

void ScreenController::UseLandscape() {
    Engine::Log::Info("SHOW LANDSCAPE");
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
}
