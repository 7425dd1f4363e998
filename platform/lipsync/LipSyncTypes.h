#pragma once
#include "platform/engine/SceneData.h"

namespace Engine {

// Registers the lip-sync component types (each once): "LipSync", "LipSyncData" and the
// abstract "BlendSystem" (the base that concrete blend systems register under).
void RegisterLipSyncTypes(TypeRegistry& registry);

}  // namespace Engine
