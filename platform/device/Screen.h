#pragma once
// The screen: its size in pixels, its orientation with automatic rotation, the safe
// area and full-screen mode. The host (the desktop window, later a device back end)
// feeds the size and the device's posture; the app sets the orientation it wants.
//
// Orientation: `Orientation()` is what the app asked for and may be AutoRotation;
// `CurrentOrientation()` is what the screen shows and never is. With AutoRotation
// the screen follows the device's posture where the matching autorotate permission
// allows it, otherwise it stays as it is (or, when that is not allowed either, takes
// the first allowed of portrait, landscape left, landscape right, upside down).
// A change of the shown orientation between portrait and landscape swaps width and
// height; every change of the shown orientation raises OrientationChanged() after the
// state has been updated, so the window can resize.
#include <string_view>

#include "platform/device/Rect.h"
#include "platform/engine/Event.h"

namespace Engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// How a full-screen app covers the display.
enum class FullScreenMode {
    ExclusiveFullScreen = 0,
    FullScreenWindow = 1,
    MaximizedWindow = 2,
    Windowed = 3,
};

// "ExclusiveFullScreen", "FullScreenWindow", "MaximizedWindow", "Windowed".
std::string_view FullScreenModeName(FullScreenMode mode);

// "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation".
std::string_view ScreenOrientationName(ScreenOrientation orientation);
bool IsLandscape(ScreenOrientation orientation);

class Screen {
public:
    Screen() = delete;

    // Pixels, for the orientation shown now. 1080 x 1920 (portrait) unless set.
    static int Width();
    static int Height();
    // The host's display or window size. An explicit safe area is dropped (the safe area
    // is the whole screen again until it is set anew).
    static void SetSize(int width, int height);

    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static ScreenOrientation CurrentOrientation();

    // The device's posture as the host reports it (the desktop window may simulate
    // turns); AutoRotation is not a posture and is ignored. Portrait unless set.
    static ScreenOrientation DeviceOrientation();
    static void SetDeviceOrientation(ScreenOrientation posture);

    // Which postures automatic rotation may follow. All true unless set.
    static bool AutorotateToPortrait();
    static void SetAutorotateToPortrait(bool allowed);
    static bool AutorotateToPortraitUpsideDown();
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static bool AutorotateToLandscapeLeft();
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static bool AutorotateToLandscapeRight();
    static void SetAutorotateToLandscapeRight(bool allowed);

    // The part of the screen not covered by notches and system bars, in pixels, origin
    // bottom-left; the whole screen unless the host has set one since the last size
    // change (a rotation included).
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);

    static bool FullScreen();  // true unless set
    static void SetFullScreen(bool fullScreen);

    // The full-screen mode (FullScreenWindow unless set); kept apart from FullScreen().
    static FullScreenMode GetFullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);

    // Raised with the new shown orientation. A listener's exception is logged.
    static Event<ScreenOrientation>& OrientationChanged();
    // Raised with the new value when full-screen mode changes.
    static Event<bool>& FullScreenChanged();
};

}  // namespace Engine
