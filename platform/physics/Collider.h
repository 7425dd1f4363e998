#pragma once
// Colliders: shapes that ray casts hit (platform/physics/Physics.h). A collider takes
// part while it is enabled on an active object; it sits on its object's layer and
// follows the object's transform, rotation and scale included.
//
// Shapes:
//   BoxCollider     a box of `size` around `center`, in the object's own space
//   SphereCollider  a sphere of `radius` around `center`; the radius is scaled by the
//                   largest absolute component of the object's world scale
//   PlaneCollider   a flat rectangle without a mesh, `size` along the object's x and z
//                   axes around `center`, facing the object's +y; rays hit it from
//                   either side
// A collider of zero size (any used extent zero after scaling) is never hit, and
// neither is a collider that contains the ray's origin (for the plane: an origin on it).
//
// Colliders also form trigger pairs and stop rigid bodies (platform/physics/PhysicsWorld.h);
// disabling one ends its trigger pairs at once.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Collider;
namespace Physics {
struct Members;
}

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  // unit length, against the ray
    float distance = 0.0f;             // from the ray's origin
    Ref<Collider> collider;
    Transform* transform() const;  // the hit collider's transform, none once it is gone
};

class Collider : public Component {
public:
    // Trigger volumes are hit by ray casts unless the query leaves triggers out.
    bool isTrigger = false;

    static void DeclareFields(FieldSet<Collider>& f) { f("isTrigger", &Collider::isTrigger); }

    ~Collider() override;

    // The world box around the shape.
    virtual Bounds bounds() const = 0;
    // Where the ray first enters the shape (rules above); the hit's collider is set by the caller.
    virtual std::optional<RaycastHit> IntersectRay(const Ray& ray) const = 0;

    // Enabled colliders on active objects, in the order they were enabled.
    static const std::vector<Collider*>& All();

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<Physics::Members> members_;  // its runtime's, from its first enabling
};

class BoxCollider final : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    static void DeclareFields(FieldSet<BoxCollider>& f) {
        f("center", &BoxCollider::center)("size", &BoxCollider::size);
    }
    Bounds bounds() const override;
    std::optional<RaycastHit> IntersectRay(const Ray& ray) const override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    static void DeclareFields(FieldSet<SphereCollider>& f) {
        f("center", &SphereCollider::center)("radius", &SphereCollider::radius);
    }
    Vector3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;
    std::optional<RaycastHit> IntersectRay(const Ray& ray) const override;
};

class PlaneCollider final : public Collider {
public:
    Vector3 center{0.0f};
    Vector2 size{10.0f, 10.0f};  // along the object's x and z axes
    static void DeclareFields(FieldSet<PlaneCollider>& f) {
        f("center", &PlaneCollider::center)("size", &PlaneCollider::size);
    }
    Bounds bounds() const override;
    std::optional<RaycastHit> IntersectRay(const Ray& ray) const override;
};

// Registers "Collider" (abstract), "BoxCollider", "SphereCollider", "PlaneCollider" and
// "Rigidbody" (each once).
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Engine
