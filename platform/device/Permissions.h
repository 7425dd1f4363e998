#pragma once
// Runtime permissions by name ("android.permission.CAMERA" and so on).
//
// The desktop build has no permission dialogs: each permission follows a setting that
// the app passes in (for the camera, "--camera-permission granted|denied|ask"):
//   Granted  held from the start; a request changes nothing
//   Denied   not held; a request is refused (the simulated user says no)
//   Ask      not held until it is requested; the request is granted at once
// Permissions without a setting follow the default setting (Granted unless set).
// Every request is recorded, in order, and logged at info.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class PermissionSetting { Granted, Denied, Ask };

class Permissions {
public:
    Permissions() = delete;

    static bool IsGranted(std::string_view permission);
    // Asks for the permission and returns without waiting for an answer (on the desktop
    // the answer is in at once).
    static void Request(std::string_view permission);
    // Names of all requests so far, in order.
    static const std::vector<std::string>& Requests();

    // Sets how the permission behaves from now on; its held state starts over from the
    // setting (held only for Granted).
    static void SetSetting(std::string_view permission, PermissionSetting setting);
    static PermissionSetting Setting(std::string_view permission);
    // The setting of permissions that have none of their own.
    static void SetDefaultSetting(PermissionSetting setting);

    // "granted", "denied", "ask" (also "asked"), any letter case; nullopt otherwise.
    static std::optional<PermissionSetting> ParseSetting(std::string_view text);
};

}  // namespace Engine
