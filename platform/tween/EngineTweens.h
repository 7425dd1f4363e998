#pragma once
// Runs a tween manager inside an engine runtime: the manager becomes the current one,
// updates in the runtime's Animation phase with the frame's scaled and real delta
// times, lets go of tweens whose target object or component is destroyed, and lives
// as long as the runtime. Attaching again gives the same manager.
#include "platform/engine/Runtime.h"
#include "platform/tween/Tween.h"

namespace Tween {

Manager& AttachToRuntime(Engine::Runtime& runtime);

}  // namespace Tween
