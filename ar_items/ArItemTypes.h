#pragma once
#include "platform/engine/SceneData.h"

// Registers the AR session layer's types (RegisterArSessionTypes) and the AR item
// components (each once): "ARItem" (abstract), "ARItemDefault",
// "ARItemRurodur", "ARItemBuilder", "ARItemPoiDefault", "ARItemRiroza",
// "ARItemClipPlaneOptimizer", "BasePoi" (abstract) and
// "InteractionPoint".
void RegisterArItemTypes(Engine::TypeRegistry& registry);
