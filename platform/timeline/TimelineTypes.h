#pragma once
#include "platform/engine/SceneData.h"

namespace Engine {

// Registers the timeline's component types (each once): "TimelineDirector".
void RegisterTimelineTypes(TypeRegistry& registry);

}  // namespace Engine
