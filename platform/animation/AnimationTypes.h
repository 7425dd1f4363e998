#pragma once
#include "platform/engine/SceneData.h"

namespace Engine {

// Registers the animation component types (each once): "Animator".
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Engine
