/*
 * Finds the render world among the current set of services.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Services.h"

namespace Engine {

RenderWorld& RenderWorld::Current() {
    return CurrentService<RenderWorld>();
}

}  // namespace Engine
