#pragma once
// The page's bridge commands, listed once. Each row is
//   X(Command, "word", HostEvent, ShellHandler)
// where Command names the `BridgeCommand`, "word" is the text the page sends, HostEvent
// is the `VosperaWebView` event the command raises and ShellHandler the `MainController`
// method that answers it. The protocol's enum and words, the host's events and their
// lookup, and the shell's subscriptions are all made from this list, so a command is
// added, removed or renamed here and nowhere else.
#define VOSPERA_BRIDGE_COMMANDS(X)                                                             \
    X(HideWebView, "hideWebView", OnHideWebViewRequest, HideWebview)                           \
    X(SetLanguage, "setLanguage", OnSetLanguage, SetLanguage)                                  \
    X(RequestLocationPermission, "requestLocationPermission", OnUserLocationPermissionRequest, \
      UserLocationPermissionRequest)                                                           \
    X(LaunchArScene, "launchArScene", OnLaunchArSceneRequest, LaunchArScene)                   \
    X(RestoreDatabase, "restoreDatabase", OnRestoreDatabaseRequest, RestoreDatabase)           \
    X(BackupDatabase, "backupDatabase", OnBackupDatabaseRequest, BackupDatabase)               \
    X(CheckArAvailability, "checkArAvailability", OnCheckARAvailability, CheckArAvailability)  \
    X(UnlockOrientation, "unlockOrientation", OnUnlockOrientation, UnlockOrientation)          \
    X(LockOrientation, "lockOrientation", OnLockOrientation, LockOrientation)                  \
    X(ScreenPortrait, "screenPortrait", OnScreenPortrait, ScreenPortrait)                      \
    X(ScreenLandscape, "screenLandscape", OnScreenLandscape, ScreenLandscape)                  \
    X(AppRate, "appRate", OnAppRate, AppRate)                                                  \
    X(AppRecommend, "appRecommend", OnAppRecommend, AppRecommend)                              \
    X(GetVersion, "getVersion", OnGetVersion, GetVersion)                                      \
    X(PwaIsReady, "pwaIsReady", OnWebViewLoaded, WebViewLoaded)
