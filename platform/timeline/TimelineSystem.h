#pragma once
// Advances every enabled timeline director of a runtime once per frame, in the runtime's
// Timeline phase (see platform/engine/Runtime.h), by the frame's scaled delta time, in
// the order the directors were created. One per runtime; a director joins when it is
// created and leaves when it is destroyed.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Engine {

class TimelineDirector;

class TimelineSystem {
public:
    static TimelineSystem& Of(Runtime& runtime);

    void Add(TimelineDirector& director);
    void Remove(TimelineDirector& director);
    std::size_t DirectorCount() const { return directors_.size(); }

private:
    void Update(float deltaTime);
    std::vector<Ref<TimelineDirector>> directors_;
};

}  // namespace Engine
