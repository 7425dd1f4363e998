#pragma once
// Runtime permissions for the camera ("android.permission.CAMERA") and the fine location
// ("android.permission.ACCESS_FINE_LOCATION"). The requests only ask, and only when the
// permission is not granted; they do not wait for the answer and report nothing.
class PermissionHandler {
public:
    PermissionHandler() = delete;

    static void RequestLocationPermission();
    static void RequestCameraPermission();
    // Whether the camera permission is granted now.
    static bool HasCameraPermission();

private:
    static constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";
    static constexpr const char* FINE_LOCATION_PERMISSION =
        "android.permission.ACCESS_FINE_LOCATION";

    static void RequestIfNotGranted(const char* permission);
};
