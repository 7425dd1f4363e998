#pragma once
#include "platform/engine/SceneData.h"

// Registers the AR item components (each once): "ARItem" (abstract), "ARItemDefault",
// "ARItemRurodur", "ARItemBuilder", "ARItemPoiDefault",
// "BasePoi" (abstract) and "InteractionPoint".
void RegisterArItemTypes(Engine::TypeRegistry& registry);
