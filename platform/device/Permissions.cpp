/*
 * Answers permission queries from a map of entries by name that fills on demand: Request and
 * SetSetting create a missing entry, while IsGranted and Setting only look and fall back to the
 * default. An entry stores its setting apart from whether it is held, since under Ask the two
 * diverge once requested.
 */
#include "platform/device/Permissions.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/DeviceState.h"

namespace Engine {
namespace {

DeviceDetail::PermissionState& P() {
    return DeviceDetail::State().permissions;
}

DeviceDetail::PermissionEntry& Entry(std::string_view permission) {
    DeviceDetail::PermissionState& p = P();
    auto it = p.entries.find(permission);
    if (it == p.entries.end()) {
        // The entry copies the default of this moment: with Ask it starts as {Ask, false}, and a
        // later SetDefaultSetting no longer changes it.
        DeviceDetail::PermissionEntry e{p.defaultSetting,
                                        p.defaultSetting == PermissionSetting::Granted};
        it = p.entries.emplace(std::string(permission), e).first;
    }
    return it->second;
}

}  // namespace

bool Permissions::IsGranted(std::string_view permission) {
    const DeviceDetail::PermissionState& p = P();
    auto it = p.entries.find(permission);
    if (it == p.entries.end()) return p.defaultSetting == PermissionSetting::Granted;
    return it->second.granted;
}

void Permissions::Request(std::string_view permission) {
    P().requests.emplace_back(permission);
    DeviceDetail::PermissionEntry& e = Entry(permission);
    // The setting stays Ask, so the grant lasts over further requests until SetSetting starts the
    // held state over.
    if (e.setting == PermissionSetting::Ask) e.granted = true;
    Log::Info("Permission request: " + std::string(permission) +
              (e.granted ? " (granted)" : " (denied)"));
}

const std::vector<std::string>& Permissions::Requests() {
    return P().requests;
}

void Permissions::SetSetting(std::string_view permission, PermissionSetting setting) {
    DeviceDetail::PermissionEntry& e = Entry(permission);
    e.setting = setting;
    e.granted = setting == PermissionSetting::Granted;
}

PermissionSetting Permissions::Setting(std::string_view permission) {
    const DeviceDetail::PermissionState& p = P();
    auto it = p.entries.find(permission);
    return it == p.entries.end() ? p.defaultSetting : it->second.setting;
}

void Permissions::SetDefaultSetting(PermissionSetting setting) {
    // Reaches just the names without an entry; a mere Request has already fixed the setting of its
    // name.
    P().defaultSetting = setting;
}

std::optional<PermissionSetting> Permissions::ParseSetting(std::string_view text) {
    const std::string lower = Text::ToLowerAscii(text);
    if (lower == "granted") return PermissionSetting::Granted;
    if (lower == "denied") return PermissionSetting::Denied;
    if (lower == "ask" || lower == "asked") return PermissionSetting::Ask;
    return std::nullopt;
}

}  // namespace Engine
