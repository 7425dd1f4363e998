#pragma once
// All state of the device services in one place (private to this library), so that
// Device::ResetForTests() can put everything back at once.
#include <map>
#include <string>
#include <vector>

#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/device/ShareSheet.h"
// Event::Invoke needs Component complete (Event.h only declares it).
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Engine::DeviceDetail {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    ScreenOrientation current = ScreenOrientation::Portrait;
    ScreenOrientation posture = ScreenOrientation::Portrait;
    bool toPortrait = true;
    bool toPortraitUpsideDown = true;
    bool toLandscapeLeft = true;
    bool toLandscapeRight = true;
    bool hasSafeArea = false;
    Rect safeArea;
    bool fullScreen = true;
    FullScreenMode fullScreenMode = FullScreenMode::FullScreenWindow;
    Event<ScreenOrientation> orientationChanged;
    Event<bool> fullScreenChanged;
};

struct PermissionEntry {
    PermissionSetting setting = PermissionSetting::Granted;
    bool granted = true;
};

struct PermissionState {
    PermissionSetting defaultSetting = PermissionSetting::Granted;
    std::map<std::string, PermissionEntry, std::less<>> entries;
    std::vector<std::string> requests;
};

struct DeviceState {
    ScreenState screen;
    PermissionState permissions;
    std::vector<ShareRecord> shares;
    int backgroundRequests = 0;
    Event<> movedToBackground;
};

DeviceState& State();

}  // namespace Engine::DeviceDetail
