/*
 * Enters three component types in the registry, each under its bare class name, so
 * UI::VosperaUiAnimation is registered without its namespace.
 */
#include "shell/ShellServiceTypes.h"

#include "platform/engine/SceneData.h"
#include "shell/FramesPerSecond.h"
#include "shell/VersionNumber.h"
#include "shell/VosperaUiAnimation.h"

void RegisterShellServiceTypes(Engine::TypeRegistry& registry) {
    registry.Register<UI::VosperaUiAnimation>("VosperaUiAnimation");
    registry.Register<Engine::FramesPerSecond>("FramesPerSecond");
    registry.Register<VersionNumber>("VersionNumber");
}
