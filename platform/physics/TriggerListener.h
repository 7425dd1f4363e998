#pragma once
// What components implement to hear from the physics step (platform/physics/PhysicsWorld.h).
#include "platform/engine/Component.h"

namespace Engine {

class Collider;

// Trigger reports. A component that derives from this hears about every trigger pair its
// object's colliders take part in, with the other pair's collider:
//   OnTriggerEnter  in the physics step in which the two start to overlap
//   OnTriggerStay   in every later physics step while they still overlap
//   OnTriggerExit   in the physics step in which they stop overlapping, and at once when
//                   either collider is disabled, its object deactivated or destroyed while
//                   they overlap
// A pair is two colliders on different objects, at least one of them a trigger, both
// enabled on active objects. The reports go to every listening component of both objects,
// enabled or not, so that enter and exit always come in pairs.
class TriggerListener {
public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    ~TriggerListener() = default;
};

// The physics step's own callback: a listener enlisted with Physics::AddFixedStepListener
// is called once per physics step, before the bodies move (see PhysicsWorld.h).
class FixedStepListener {
public:
    virtual void OnFixedStep() = 0;

protected:
    ~FixedStepListener() = default;
};

}  // namespace Engine
