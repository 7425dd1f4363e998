#pragma once
// The bridge between the page and the app, listed once: the page's commands and the app's
// events to the page.
//
// Each command row is
//   X(Command, "word", HostEvent)
// where Command names the `BridgeCommand`, "word" is the text the page sends and HostEvent
// is the `VosperaWebView` event the command raises. The protocol's enum and words and the
// host's events and their lookup are made from this list, so a command is added, removed or
// renamed here; whoever answers the commands binds a handler to each event (the shell does,
// and its build fails when a command has none).
#include <string_view>

#define VOSPERA_BRIDGE_COMMANDS(X)                                                             \
    X(HideWebView, "hideWebView", OnHideWebViewRequest)                                        \
    X(SetLanguage, "setLanguage", OnSetLanguage)                                               \
    X(RequestLocationPermission, "requestLocationPermission", OnUserLocationPermissionRequest) \
    X(LaunchArScene, "launchArScene", OnLaunchArSceneRequest)                                  \
    X(RestoreDatabase, "restoreDatabase", OnRestoreDatabaseRequest)                            \
    X(BackupDatabase, "backupDatabase", OnBackupDatabaseRequest)                               \
    X(CheckArAvailability, "checkArAvailability", OnCheckARAvailability)                       \
    X(UnlockOrientation, "unlockOrientation", OnUnlockOrientation)                             \
    X(LockOrientation, "lockOrientation", OnLockOrientation)                                   \
    X(ScreenPortrait, "screenPortrait", OnScreenPortrait)                                      \
    X(ScreenLandscape, "screenLandscape", OnScreenLandscape)                                   \
    X(AppRate, "appRate", OnAppRate)                                                           \
    X(AppRecommend, "appRecommend", OnAppRecommend)                                            \
    X(GetVersion, "getVersion", OnGetVersion)                                                  \
    X(PwaIsReady, "pwaIsReady", OnWebViewLoaded)

namespace WebView {

// The app's events to the page (each dispatched as a `CustomEvent` on the page's document).
// The stored database text, answering "restoreDatabase".
inline constexpr std::string_view kRestoredDbEvent = "restoredDB";
// "AVAILABLE" or "NOT_AVAILABLE", answering "checkArAvailability".
inline constexpr std::string_view kArStatusEvent = "arStatus";
// The app's version, answering "getVersion".
inline constexpr std::string_view kVersionEvent = "morvelVersion";
// Empty detail, once a screenshot has been handed to the share sheet.
inline constexpr std::string_view kScreenshotSharedEvent = "arScreenshotShared";

}  // namespace WebView
