/*
 * Both requests go through one helper that looks up the current grant first, so a permission
 * already granted causes no new request; no state is kept here.
 */
#include "shell/PermissionHandler.h"

#include "platform/device/Permissions.h"

void PermissionHandler::RequestLocationPermission() {
    RequestIfNotGranted(FINE_LOCATION_PERMISSION);
}

void PermissionHandler::RequestCameraPermission() {
    RequestIfNotGranted(CAMERA_PERMISSION);
}

bool PermissionHandler::HasCameraPermission() {
    return Engine::Permissions::IsGranted(CAMERA_PERMISSION);
}

void PermissionHandler::RequestIfNotGranted(const char* permission) {
    if (!Engine::Permissions::IsGranted(permission)) Engine::Permissions::Request(permission);
}
