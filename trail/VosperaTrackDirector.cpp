/*
 * Waits out START_DELAY in a routine begun on the first frame, then tells the item to show itself.
 */
#include "trail/VosperaTrackDirector.h"

#include "platform/core/Log.h"

namespace Experiences::E0_TalvenmarkWeg {

void VosperaTrackDirector::OnFirstFrame() {
    // The qualified name picks the base's starter, which the coroutine of the same name here would
    // otherwise hide.
    Component::StartRoutine(StartRoutine());
}

Engine::Routine VosperaTrackDirector::StartRoutine() {
    co_await Engine::WaitSeconds{START_DELAY};
    if (!itemManager) {
        Engine::Log::Warning("VosperaTrackDirector has no item to show", this);
        co_return;
    }
    itemManager->ShowFullObject();
}

}  // namespace Experiences::E0_TalvenmarkWeg
