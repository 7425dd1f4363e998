#pragma once
// What the app sets up around the engine runtime: every library's component types and the
// simulated device's AR support.
#include <string_view>

#include "platform/engine/Runtime.h"

namespace VosperaApp {

// Calls the type-registration function of every library the app is built from.
void RegisterAllTypes(Engine::TypeRegistry& registry);

// Sets the simulated device's AR support: "supported", "unsupported" or "needs-install".
// False (and nothing changes) for any other text.
bool ConfigureArDevice(std::string_view device);

}  // namespace VosperaApp
