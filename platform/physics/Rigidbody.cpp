/*
 * Keeps a body in its world's list while it is enabled, and turns pushes into velocity. AddForce
 * only sums into force_; Accelerate spends that sum and clears it, so each push acts in one step.
 * The world is held weakly, so leaving does nothing once it is gone.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::~Rigidbody() {
    if (std::shared_ptr<Physics::Members> members = members_.lock())
        std::erase(members->bodies, this);
}

void Rigidbody::OnEnable() {
    std::shared_ptr<Physics::Members> members = members_.lock();
    if (!members) {
        // A world joined earlier is kept on re-enabling; the current one is joined only when
        // members_ is empty or expired.
        members = Physics::detail::EnsureStep().shared_from_this();
        members_ = members;
    }
    std::vector<Rigidbody*>& bodies = members->bodies;
    if (std::find(bodies.begin(), bodies.end(), this) == bodies.end()) bodies.push_back(this);
}

void Rigidbody::OnDisable() {
    if (std::shared_ptr<Physics::Members> members = members_.lock())
        std::erase(members->bodies, this);
}

const std::vector<Rigidbody*>& Rigidbody::All() {
    return Physics::detail::CurrentMembers().bodies;
}

void Rigidbody::AddForce(const Vector3& force) {
    force_ += force;
}

float Rigidbody::effectiveMass() const {
    return std::max(mass, 1e-7f);
}

SphereCollider* Rigidbody::shape() const {
    for (SphereCollider* s : sceneObject()->GetComponents<SphereCollider>()) {
        if (s->IsActiveAndEnabled() && !s->isTrigger) return s;
    }
    return nullptr;
}

void Rigidbody::Accelerate(const Vector3& gravity, float dt) {
    if (useGravity) velocity += gravity * dt;
    velocity += force_ / effectiveMass() * dt;
    force_ = Vector3(0.0f);
    // Dividing cannot reverse the motion, however large the drag: speed 10 with drag 2 and dt 0.5
    // becomes 5.
    velocity /= 1.0f + std::max(drag, 0.0f) * dt;
    angularVelocity /= 1.0f + std::max(angularDrag, 0.0f) * dt;
}

}  // namespace Engine
