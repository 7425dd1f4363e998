#pragma once
// World-space shapes of colliders for overlap and contact tests. A box or a plane collider
// becomes an oriented box (a plane one without thickness), a sphere collider a sphere.
// Boxes under a sheared parent are taken as if their edges met at right angles.
#include <optional>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace Engine::Physics {

struct OrientedBox {
    Vector3 center{0.0f};
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit length
    Vector3 half{0.5f};                                   // >= 0; a plane has half.y == 0
};

struct Sphere {
    Vector3 center{0.0f};
    float radius = 0.5f;
};

struct Shape {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    OrientedBox box;
    Sphere sphere;
};

// Nothing for a collider of zero size.
std::optional<Shape> ShapeOf(const Collider& collider);

bool Overlap(const Shape& a, const Shape& b);

// A sphere pressing into a shape: `normal` (unit) points from the shape toward the sphere's
// centre, `depth` > 0 is how far the sphere must move along it to touch only.
struct Contact {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
};
// Nothing when they do not overlap. When the centre lies inside a box (or on a plane), the
// sphere leaves through the nearest face, toward `hint`'s side where that face is ambiguous.
std::optional<Contact> SphereContact(const Sphere& s, const Shape& other, const Vector3& hint);

}  // namespace Engine::Physics
