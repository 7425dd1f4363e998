#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {
namespace {

std::vector<Rigidbody*>& Registry() {
    static std::vector<Rigidbody*> bodies;
    return bodies;
}

}  // namespace

Rigidbody::~Rigidbody() {
    std::erase(Registry(), this);
}

void Rigidbody::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
        Registry().push_back(this);
    Physics::detail::EnsureStep();
}

void Rigidbody::OnDisable() {
    std::erase(Registry(), this);
}

const std::vector<Rigidbody*>& Rigidbody::All() {
    return Registry();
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
    velocity /= 1.0f + std::max(drag, 0.0f) * dt;
    angularVelocity /= 1.0f + std::max(angularDrag, 0.0f) * dt;
}

}  // namespace Engine
