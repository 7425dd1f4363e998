#pragma once
// The physics step: fixed-step callbacks, rigid bodies and trigger reports.
//
// The step runs in the runtime's FixedStep phase (platform/engine/Runtime.h), once for every
// Time::FixedDeltaTime() of scaled time that has passed, with dt = FixedDeltaTime(). It is
// hooked into a runtime the first time a collider, a body or a fixed-step listener is
// enabled in it. One step, in this order:
//   1. fixed-step listeners (FixedStepListener::OnFixedStep), in the order they enlisted;
//   2. rigid bodies move (platform/physics/Rigidbody.h) and collide;
//   3. trigger pairs are found and reported (platform/physics/TriggerListener.h).
// Gravity, the listeners, the trigger pairs and the lists of colliders and bodies belong to
// the runtime: a collider or body enlists in the world of the runtime that is current when
// it is first enabled and stays with it, so one runtime's step and ray casts never see
// another's objects.
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerListener.h"

namespace Engine {
class Rigidbody;
}

namespace Engine::Physics {

// The colliders and rigid bodies enabled in one runtime's world, in enabling order. A
// collider or body holds on to its world weakly, so that one outliving it does no harm.
struct Members : std::enable_shared_from_this<Members> {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
};

// (0, -9.81, 0).
Vector3 Gravity();

// Enlisting twice has no further effect; a listener must leave before it is destroyed.
void AddFixedStepListener(FixedStepListener& listener);
void RemoveFixedStepListener(FixedStepListener& listener);

// Runs one physics step of `dt` seconds now (the FixedStep hook calls it).
void Simulate(float dt);

// Whether the two colliders' shapes overlap (touching counts). A collider of zero size
// overlaps nothing; a plane collider is a rectangle without thickness.
bool Overlap(const Collider& a, const Collider& b);

namespace detail {
// Hooks the physics step into the current runtime (once); the members of its world.
Members& EnsureStep();
// The members of the current runtime's world (none without a runtime or a world).
const Members& CurrentMembers();
// A collider leaves the world of `members`: the exits of its trigger pairs are reported now.
void ColliderLeaving(Members& members, Collider& collider);
}  // namespace detail

}  // namespace Engine::Physics
