#pragma once
// Screen orientation and automatic rotation. None of the operations touches the
// permission to rotate to upside-down portrait.
//   UnlockOrientation()  automatic rotation among landscape left, landscape right and portrait
//   LockOrientation()    portrait, no automatic rotation
//   UsePortrait()        portrait (logs "SHOW PORTRAIT"); rotation permissions unchanged
//   UseLandscape()       landscape left (logs "SHOW LANDSCAPE"); rotation permissions unchanged
class ScreenController {
public:
    ScreenController() = delete;

    static void UnlockOrientation();
    static void LockOrientation();
    static void UsePortrait();
    static void UseLandscape();
};
