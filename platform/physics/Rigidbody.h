#pragma once
// A rigid body: moves its object under gravity and pushes, and collides with the colliders
// around it (platform/physics/PhysicsWorld.h runs it, once per physics step).
//
// The body's shape is the enabled, non-trigger SphereCollider on its own object (a solid
// ball); a body without one moves but collides with nothing. In each step a body that is
// enabled on an active object and not kinematic:
//   1. gains velocity from gravity (with useGravity) and from the forces added since the
//      last step (force / mass * dt, then the forces are cleared), then loses some to
//      drag: velocity / (1 + drag * dt), angular velocity / (1 + angularDrag * dt);
//   2. moves along its velocity and turns with its angular velocity (world position and
//      rotation), in sub-steps of at most a quarter of its radius, colliding in each with
//      every enabled non-trigger collider on an active object that is not its own (those of
//      other moving bodies are met in step 3);
//   3. collides with the other moving bodies.
// A collision pushes the ball out of the collider, takes away its speed into the surface
// (bouncing back with `bounciness` when it hit at 1 unit/s or faster) and lets `friction`
// turn sliding into rolling. Kinematic bodies are moved only by the scene; others collide
// with their colliders as with static ones. Very fast balls (more than 32 sub-steps) can
// pass through thin colliders.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class SphereCollider;
namespace Physics {
struct Members;
}

class Rigidbody : public Component {
public:
    float mass = 1.0f;  // values below 1e-7 count as 1e-7
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    float bounciness = 0.0f;  // 0 to 1
    float friction = 0.6f;
    Vector3 velocity{0.0f};         // world units per second
    Vector3 angularVelocity{0.0f};  // radians per second about a world axis

    static void DeclareFields(FieldSet<Rigidbody>& f) {
        f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag",
                                                              &Rigidbody::angularDrag);
        f("useGravity", &Rigidbody::useGravity)("isKinematic", &Rigidbody::isKinematic);
        f("bounciness", &Rigidbody::bounciness)("friction", &Rigidbody::friction);
        f("velocity", &Rigidbody::velocity)("angularVelocity", &Rigidbody::angularVelocity);
    }

    ~Rigidbody() override;

    // A continuous force (world units, mass units per second squared) over the next physics
    // step; forces added before the same step add up.
    void AddForce(const Vector3& force);
    const Vector3& pendingForce() const { return force_; }

    float effectiveMass() const;
    // The sphere collider that gives the body its shape, or none.
    SphereCollider* shape() const;

    // Enabled bodies on active objects, in the order they were enabled.
    static const std::vector<Rigidbody*>& All();

    // Step 1 above (the physics step calls it).
    void Accelerate(const Vector3& gravity, float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 force_{0.0f};
    std::weak_ptr<Physics::Members> members_;  // its runtime's, from its first enabling
};

}  // namespace Engine
