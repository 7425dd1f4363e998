/*
 * Fills a type registry with the story components and the types they rest on, so that scene data
 * can name them. The shared item, timeline, lip-sync and animation types go in first, then the two
 * track types, then the components.
 */
#include "ar_items/StoryTypes.h"

#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/ARItemStoryTorfstecher.h"
#include "ar_items/ARItemStoryWebstuhl.h"
#include "ar_items/ArItemTypes.h"
#include "ar_items/BonesOnlyBlendSystem.h"
#include "ar_items/HeadLookAt.h"
#include "ar_items/LipSyncPlayableTrack.h"
#include "ar_items/StoryPoi.h"
#include "ar_items/TextSwitcherTrack.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/lipsync/LipSyncTypes.h"
#include "platform/timeline/TimelineTypes.h"

// The component registrations are guarded by a lookup on the C++ type, so calling this again with
// the same registry does not register them twice.
void RegisterStoryTypes(Engine::TypeRegistry& registry) {
    RegisterArItemTypes(registry);
    Engine::RegisterTimelineTypes(registry);
    Engine::RegisterLipSyncTypes(registry);
    Engine::RegisterAnimationTypes(registry);
    // Track types are registered together with their clip type and by name, without being handed
    // the registry.
    Engine::RegisterTrackType<LipSyncPlayableTrack, LipSyncPlayableClip>("LipSyncPlayableTrack");
    Engine::RegisterTrackType<TextSwitcherTrack, TextSwitcherClip>("TextSwitcherTrack");
    if (!registry.Find(typeid(CharacterHelper::HeadLookAt)))
        registry.Register<CharacterHelper::HeadLookAt>("HeadLookAt");
    // The second template argument names the base class under which the type is registered.
    if (!registry.Find(typeid(AugmentedReality::Poi::StoryPoi)))
        registry.Register<AugmentedReality::Poi::StoryPoi, AugmentedReality::Poi::BasePoi>(
            "StoryPoi");
    using namespace AugmentedReality::Items;
    // Comes before the two story items below, which name it as their base.
    if (!registry.Find(typeid(ARItemStoryDefault)))
        registry.Register<ARItemStoryDefault, ARItemPoiDefault>("ARItemStoryDefault");
    if (!registry.Find(typeid(ARItemStoryTorfstecher)))
        registry.Register<ARItemStoryTorfstecher, ARItemStoryDefault>("ARItemStoryTorfstecher");
    if (!registry.Find(typeid(ARItemStoryWebstuhl)))
        registry.Register<ARItemStoryWebstuhl, ARItemStoryDefault>("ARItemStoryWebstuhl");
    if (!registry.Find(typeid(BonesOnlyBlendSystem)))
        registry.Register<BonesOnlyBlendSystem, Engine::BlendSystem>("BonesOnlyBlendSystem");
}
