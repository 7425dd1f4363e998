/*
 * Looks the type up before registering it, so repeated calls are harmless.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"

namespace Engine {

void RegisterAnimationTypes(TypeRegistry& registry) {
    if (!registry.Find(typeid(Animator))) registry.Register<Animator>("Animator");
}

}  // namespace Engine
