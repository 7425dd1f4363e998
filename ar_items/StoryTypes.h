#pragma once
#include "platform/engine/SceneData.h"

// Registers the story components (each once), with the item, timeline, lip-sync and
// animation types they build on: "StoryPoi", "ARItemStoryDefault",
// "ARItemStoryTorfstecher", "ARItemStoryWebstuhl", "HeadLookAt", "BonesOnlyBlendSystem",
// and the timeline track types "LipSyncPlayableTrack" and "TextSwitcherTrack".
void RegisterStoryTypes(Engine::TypeRegistry& registry);
