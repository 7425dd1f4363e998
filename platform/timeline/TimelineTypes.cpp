/*
 * Adds the timeline director to a type registry under its scene-data name, skipping repeats.
 */
#include "platform/timeline/TimelineTypes.h"

#include "platform/timeline/TimelineDirector.h"

namespace Engine {

void RegisterTimelineTypes(TypeRegistry& registry) {
    if (!registry.Find(typeid(TimelineDirector)))
        registry.Register<TimelineDirector>("TimelineDirector");
}

}  // namespace Engine
