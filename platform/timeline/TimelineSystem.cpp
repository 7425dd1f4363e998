/*
 * Keeps a list of directors and advances the active ones from a hook in the runtime's Timeline
 * phase.
 */
#include "platform/timeline/TimelineSystem.h"

#include <algorithm>

#include "platform/timeline/TimelineDirector.h"

namespace Engine {

TimelineSystem& TimelineSystem::Of(Runtime& runtime) {
    return runtime.Service<TimelineSystem>([&runtime] {
        auto system = std::make_shared<TimelineSystem>();
        TimelineSystem* raw = system.get();
        // The hook is added together with the service, and its raw pointer does not keep the
        // system alive.
        runtime.AddHook(FramePhase::Timeline,
                        [raw, &runtime] { raw->Update(runtime.time().deltaTime); });
        return system;
    });
}

void TimelineSystem::Add(TimelineDirector& director) {
    directors_.emplace_back(&director);
}

void TimelineSystem::Remove(TimelineDirector& director) {
    std::erase_if(directors_, [&](const Ref<TimelineDirector>& d) {
        // References whose director is already gone are dropped along the way.
        return d.get() == nullptr || d.get() == &director;
    });
}

void TimelineSystem::Update(float deltaTime) {
    // Directors made or removed by a callback take part from the next frame.
    std::vector<Ref<TimelineDirector>> directors = directors_;
    for (const Ref<TimelineDirector>& ref : directors) {
        TimelineDirector* d = ref.get();
        // Checked per director, since an earlier one's callback may have disabled or destroyed it
        // during this pass.
        if (d == nullptr || d->IsDestroyPending() || !d->IsActiveAndEnabled()) continue;
        d->Advance(deltaTime);
    }
}

}  // namespace Engine
