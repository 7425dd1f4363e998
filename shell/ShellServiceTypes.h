#pragma once
// Registers the shell's service components: the splash (VosperaUiAnimation), the
// frame-rate counter (FramesPerSecond) and the version label (VersionNumber).
namespace Engine {
class TypeRegistry;
}

void RegisterShellServiceTypes(Engine::TypeRegistry& registry);
