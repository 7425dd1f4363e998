/*
 * Keeps the screen's size, orientation, safe area and full-screen settings in one shared state and
 * decides which orientation is shown. The setters for the wanted orientation, the posture and the
 * four permissions store their value and then run Update, which asks Resolve for the result,
 * adjusts the size and tells the listeners. SetSize and SetSafeArea write straight to the state
 * and raise no event.
 */
#include "platform/device/Screen.h"

#include <array>
#include <exception>
#include <utility>

#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"

namespace Engine {
namespace {

DeviceDetail::ScreenState& S() {
    return DeviceDetail::State().screen;
}

// AutoRotation gives false: it is a request and not something the screen can show, so it never
// counts as permitted.
bool Allowed(const DeviceDetail::ScreenState& s, ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return s.toPortrait;
        case ScreenOrientation::PortraitUpsideDown:
            return s.toPortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return s.toLandscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return s.toLandscapeRight;
        case ScreenOrientation::AutoRotation:
            break;
    }
    return false;
}

// A fixed request wins without a look at the permissions, which matter only under AutoRotation.
// Example: the posture is LandscapeLeft but not permitted, and Portrait is shown and permitted, so
// Portrait stays. Withdraw Portrait too, and the fallbacks give LandscapeRight if that is
// permitted.
ScreenOrientation Resolve(const DeviceDetail::ScreenState& s) {
    if (s.requested != ScreenOrientation::AutoRotation) return s.requested;
    if (Allowed(s, s.posture)) return s.posture;
    if (Allowed(s, s.current)) return s.current;
    constexpr std::array kFallbacks = {
        ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft,
        ScreenOrientation::LandscapeRight, ScreenOrientation::PortraitUpsideDown};
    for (ScreenOrientation o : kFallbacks) {
        if (Allowed(s, o)) return o;
    }
    // With all four permissions off there is nothing to choose from, so the shown orientation
    // stays.
    return s.current;
}

// Applies a change of the requested orientation, a permission or the posture.
void Update() {
    DeviceDetail::ScreenState& s = S();
    const ScreenOrientation next = Resolve(s);
    // Also ends the recursion when a listener asks for the orientation that is already shown.
    if (next == s.current) return;
    // Going from Portrait to LandscapeLeft turns 1080 x 1920 into 1920 x 1080, and a safe area
    // measured on the old axes no longer fits. Portrait to PortraitUpsideDown keeps both.
    if (IsLandscape(next) != IsLandscape(s.current)) {
        std::swap(s.width, s.height);
        s.hasSafeArea = false;
    }
    // Stored before the event is raised, so a listener that reads the screen or calls a setter
    // starts from the new orientation.
    s.current = next;
    try {
        s.orientationChanged.Invoke(next);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// The pointer to member lets the four permission setters share one path. Update must follow,
// because under AutoRotation withdrawing the shown orientation's permission can turn the screen at
// once.
void SetPermission(bool DeviceDetail::ScreenState::*flag, bool allowed) {
    S().*flag = allowed;
    Update();
}

}  // namespace

std::string_view ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case ScreenOrientation::AutoRotation:
            return "AutoRotation";
    }
    return "Unknown";
}

bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft ||
           orientation == ScreenOrientation::LandscapeRight;
}

int Screen::Width() {
    return S().width;
}
int Screen::Height() {
    return S().height;
}

// The size is taken as given for the orientation shown now; a later turn only swaps the two
// numbers.
void Screen::SetSize(int width, int height) {
    DeviceDetail::ScreenState& s = S();
    s.width = width;
    s.height = height;
    s.hasSafeArea = false;
}

ScreenOrientation Screen::Orientation() {
    return S().requested;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    S().requested = orientation;
    Update();
}

ScreenOrientation Screen::CurrentOrientation() {
    return S().current;
}

ScreenOrientation Screen::DeviceOrientation() {
    return S().posture;
}

void Screen::SetDeviceOrientation(ScreenOrientation posture) {
    if (posture == ScreenOrientation::AutoRotation) return;
    S().posture = posture;
    Update();
}

bool Screen::AutorotateToPortrait() {
    return S().toPortrait;
}
void Screen::SetAutorotateToPortrait(bool allowed) {
    SetPermission(&DeviceDetail::ScreenState::toPortrait, allowed);
}
bool Screen::AutorotateToPortraitUpsideDown() {
    return S().toPortraitUpsideDown;
}
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    SetPermission(&DeviceDetail::ScreenState::toPortraitUpsideDown, allowed);
}
bool Screen::AutorotateToLandscapeLeft() {
    return S().toLandscapeLeft;
}
void Screen::SetAutorotateToLandscapeLeft(bool allowed) {
    SetPermission(&DeviceDetail::ScreenState::toLandscapeLeft, allowed);
}
bool Screen::AutorotateToLandscapeRight() {
    return S().toLandscapeRight;
}
void Screen::SetAutorotateToLandscapeRight(bool allowed) {
    SetPermission(&DeviceDetail::ScreenState::toLandscapeRight, allowed);
}

Rect Screen::SafeArea() {
    const DeviceDetail::ScreenState& s = S();
    if (s.hasSafeArea) return s.safeArea;
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) {
    S().safeArea = area;
    S().hasSafeArea = true;
}

bool Screen::FullScreen() {
    return S().fullScreen;
}

void Screen::SetFullScreen(bool fullScreen) {
    DeviceDetail::ScreenState& s = S();
    // Setting the same value again raises no event, so a listener may repeat it without looping.
    if (s.fullScreen == fullScreen) return;
    s.fullScreen = fullScreen;
    try {
        s.fullScreenChanged.Invoke(fullScreen);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

FullScreenMode Screen::GetFullScreenMode() {
    return S().fullScreenMode;
}

void Screen::SetFullScreenMode(FullScreenMode mode) {
    S().fullScreenMode = mode;
}

std::string_view FullScreenModeName(FullScreenMode mode) {
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case FullScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case FullScreenMode::MaximizedWindow:
            return "MaximizedWindow";
        case FullScreenMode::Windowed:
            return "Windowed";
    }
    return "Unknown";
}

Event<ScreenOrientation>& Screen::OrientationChanged() {
    return S().orientationChanged;
}
Event<bool>& Screen::FullScreenChanged() {
    return S().fullScreenChanged;
}

}  // namespace Engine
