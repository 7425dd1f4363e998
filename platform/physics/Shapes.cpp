/*
 * Turns colliders into world-space spheres and oriented boxes and tests those against each other.
 * ShapeOf builds a shape from the collider's present pose, so it must be built again after the
 * collider moves. Overlap and SphereContact choose the routine by kind: a pair with a sphere goes
 * through the contact code, and two boxes through a separating-axis test.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace Engine::Physics {
namespace {

constexpr float kTiny = 1e-6f;

// A box from three edge half-vectors; false when an edge that must have length has none.
bool MakeBox(const Vector3& center, const Vector3 (&edges)[3], bool flatY, OrientedBox& out) {
    out.center = center;
    for (int i = 0; i < 3; ++i) {
        // The flat edge is a zero vector and could not be normalised; its axis is derived below.
        if (flatY && i == 1) continue;
        out.half[i] = glm::length(edges[i]);
        // `out` is left half filled here, so callers must drop it on false.
        if (out.half[i] <= 0.0f) return false;
        out.axis[i] = edges[i] / out.half[i];
    }
    if (flatY) {
        out.half[1] = 0.0f;
        // Local z cross x gives y: (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
        out.axis[1] = Math::Normalize(glm::cross(out.axis[2], out.axis[0]));
    }
    return true;
}

// Half the length of the box's shadow on `axis`. The axis need not be unit length, since the
// centre distance compared with it scales alike.
float Radius(const OrientedBox& b, const Vector3& axis) {
    return b.half.x * std::abs(glm::dot(b.axis[0], axis)) +
           b.half.y * std::abs(glm::dot(b.axis[1], axis)) +
           b.half.z * std::abs(glm::dot(b.axis[2], axis));
}

// Two boxes are apart exactly when their shadows are apart on one of 15 axes: three face normals
// of each box and the nine cross products of their edges.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    const Vector3 d = b.center - a.center;
    auto separated = [&](const Vector3& axis) {
        if (glm::dot(axis, axis) < kTiny * kTiny) return false;  // parallel edges
        // The strict comparison makes touching boxes overlap.
        return std::abs(glm::dot(d, axis)) > Radius(a, axis) + Radius(b, axis);
    };
    for (const Vector3& axis : a.axis)
        if (separated(axis)) return false;
    for (const Vector3& axis : b.axis)
        if (separated(axis)) return false;
    for (const Vector3& ea : a.axis)
        for (const Vector3& eb : b.axis)
            if (separated(glm::cross(ea, eb))) return false;
    return true;
}

// The point of the box nearest to p, and p's coordinates along the box's axes.
Vector3 ClosestPoint(const OrientedBox& b, const Vector3& p, Vector3& local) {
    const Vector3 d = p - b.center;
    Vector3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        local[i] = glm::dot(d, b.axis[i]);
        // On a plane half[1] is 0, so the clamp pins the point to its surface.
        q += b.axis[i] * std::clamp(local[i], -b.half[i], b.half[i]);
    }
    return q;
}

std::optional<Contact> SphereBox(const Sphere& s, const OrientedBox& b, const Vector3& hint) {
    Vector3 local;
    const Vector3 q = ClosestPoint(b, s.center, local);
    const Vector3 diff = s.center - q;
    const float distSq = glm::dot(diff, diff);
    if (distSq > s.radius * s.radius) return std::nullopt;
    const float dist = std::sqrt(distSq);
    if (dist > kTiny) return Contact{diff / dist, s.radius - dist};
    // The centre is inside: out through the face it is nearest to.
    int best = 0;
    // With half (1, 1, 1), local (0.9, 0, 0.2) and radius 0.5 the gaps are 0.1, 1 and 0.8: the
    // sphere leaves through +x with depth 0.6.
    float bestGap = b.half[0] - std::abs(local[0]);
    for (int i = 1; i < 3; ++i) {
        const float gap = b.half[i] - std::abs(local[i]);
        if (gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    float side = local[best] > 0.0f ? 1.0f : -1.0f;
    // This close to the middle the sign is only rounding noise, so the hint picks the side; a zero
    // hint gives the positive one.
    if (std::abs(local[best]) <= kTiny) side = glm::dot(b.axis[best], hint) >= 0.0f ? 1.0f : -1.0f;
    return Contact{b.axis[best] * side, s.radius + bestGap};
}

std::optional<Contact> SphereSphere(const Sphere& s, const Sphere& o, const Vector3& hint) {
    const Vector3 d = s.center - o.center;
    const float reach = s.radius + o.radius;
    const float distSq = glm::dot(d, d);
    if (distSq > reach * reach) return std::nullopt;
    const float dist = std::sqrt(distSq);
    Vector3 n = dist > kTiny ? d / dist : Math::Normalize(hint);
    // Spheres with one centre and no usable hint separate straight up, so the normal keeps unit
    // length.
    if (glm::dot(n, n) == 0.0f) n = Vector3(0, 1, 0);
    return Contact{n, reach - dist};
}

}  // namespace

std::optional<Shape> ShapeOf(const Collider& collider) {
    const Matrix4x4 m = collider.transform().LocalToWorldMatrix();
    // The columns are the collider's local axes in world space, scale included, so a column times
    // a half size is an edge half-vector.
    const Vector3 col[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    Shape shape;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Vector3 h = glm::abs(box->size) * 0.5f;
        const Vector3 edges[3] = {col[0] * h.x, col[1] * h.y, col[2] * h.z};
        if (!MakeBox(Math::MultiplyPoint3x4(m, box->center), edges, false, shape.box))
            return std::nullopt;
        return shape;
    }
    if (const auto* plane = dynamic_cast<const PlaneCollider*>(&collider)) {
        // The plane lies in local x and z, so size.y goes with the third column.
        const Vector3 edges[3] = {col[0] * (std::abs(plane->size.x) * 0.5f), Vector3(0.0f),
                                  col[2] * (std::abs(plane->size.y) * 0.5f)};
        if (!MakeBox(Math::MultiplyPoint3x4(m, plane->center), edges, true, shape.box))
            return std::nullopt;
        return shape;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        shape.kind = Shape::Kind::Sphere;
        shape.sphere = {sphere->worldCenter(), sphere->worldRadius()};
        if (shape.sphere.radius <= 0.0f) return std::nullopt;
        return shape;
    }
    return std::nullopt;
}

bool Overlap(const Shape& a, const Shape& b) {
    // The hint affects only the normal, which is dropped here, so zero will do.
    if (a.kind == Shape::Kind::Sphere) return SphereContact(a.sphere, b, Vector3(0.0f)).has_value();
    if (b.kind == Shape::Kind::Sphere) return SphereContact(b.sphere, a, Vector3(0.0f)).has_value();
    return BoxesOverlap(a.box, b.box);
}

std::optional<Contact> SphereContact(const Sphere& s, const Shape& other, const Vector3& hint) {
    if (other.kind == Shape::Kind::Sphere) return SphereSphere(s, other.sphere, hint);
    return SphereBox(s, other.box, hint);
}

}  // namespace Engine::Physics
