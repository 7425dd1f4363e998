/*
 * Keeps the list of enabled colliders and works out each shape's world box and ray entry point.
 * Enabling puts a collider into the shared Members list; disabling takes it out and then ends its
 * trigger pairs. Box and plane casts carry the ray into local space, solve there and bring the
 * normal back to world space, while the sphere is solved in world space. Each cast leaves the
 * hit's collider for the caller to fill in.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {
namespace {

bool HasZero(const Vector3& v) {
    return v.x == 0.0f || v.y == 0.0f || v.z == 0.0f;
}

// The axis-aligned world box around a local box under the matrix.
Bounds TransformBox(const Matrix4x4& m, const Vector3& center, const Vector3& halfSize) {
    Bounds b;
    b.center = Math::MultiplyPoint3x4(m, center);
    for (int row = 0; row < 3; ++row) {
        // Each world axis sums the absolute share of the three local axes, so rotation can only
        // widen the box. Half sizes of 1 turned 45 degrees about y give an x extent of 0.707 +
        // 0.707 = 1.414.
        b.extents[row] = std::abs(m[0][row]) * halfSize.x + std::abs(m[1][row]) * halfSize.y +
                         std::abs(m[2][row]) * halfSize.z;
    }
    return b;
}

// A local-space normal taken to world space (inverse transpose), unit length.
Vector3 NormalToWorld(const Matrix4x4& worldToLocal, const Vector3& localNormal) {
    // The matrix passed in is already the inverse, so only the transpose is left to do. Under a
    // scale of (2, 1, 1) the local normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, which
    // keeps it perpendicular to the stretched surface.
    return Math::Normalize(glm::transpose(glm::mat3(worldToLocal)) * localNormal);
}

}  // namespace

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

Collider::~Collider() {
    // The lock fails when the runtime's members went first, and then there is no list left to
    // clean.
    if (std::shared_ptr<Physics::Members> members = members_.lock())
        std::erase(members->colliders, this);
}

void Collider::OnEnable() {
    std::shared_ptr<Physics::Members> members = members_.lock();
    if (!members) {
        // The first enabling binds the collider to the current runtime; later ones reuse that
        // binding for as long as its members live.
        members = Physics::detail::EnsureStep().shared_from_this();
        members_ = members;
    }
    std::vector<Collider*>& colliders = members->colliders;
    // A second entry would make ray casts report the collider twice and form its trigger pairs
    // twice.
    if (std::find(colliders.begin(), colliders.end(), this) == colliders.end())
        colliders.push_back(this);
}

void Collider::OnDisable() {
    std::shared_ptr<Physics::Members> members = members_.lock();
    if (!members) return;
    // Leaving the list comes first, so listeners that hear the exits below no longer find this
    // collider in All().
    std::erase(members->colliders, this);
    Physics::detail::ColliderLeaving(*members, *this);
}

const std::vector<Collider*>& Collider::All() {
    // This is the live list, not a copy: enabling or disabling a collider while walking it
    // invalidates the walk.
    return Physics::detail::CurrentMembers().colliders;
}

// ---- box ----------------------------------------------------------------------------

Bounds BoxCollider::bounds() const {
    return TransformBox(transform().LocalToWorldMatrix(), center, glm::abs(size) * 0.5f);
}

std::optional<RaycastHit> BoxCollider::IntersectRay(const Ray& ray) const {
    const Transform& t = transform();
    // A zero scale leaves the matrix without an inverse, so this test must precede
    // WorldToLocalMatrix.
    if (HasZero(size) || HasZero(t.LossyScale())) return std::nullopt;
    const Matrix4x4 toLocal = t.WorldToLocalMatrix();
    const Vector3 o = Math::MultiplyPoint3x4(toLocal, ray.origin);
    // Not normalised: a local point o + s * d is the world point ray.origin + s * ray.direction,
    // so s is the world distance.
    const Vector3 d = Math::MultiplyVector(toLocal, ray.direction);
    const Vector3 half = glm::abs(size) * 0.5f;
    const Vector3 mn = center - half;
    const Vector3 mx = center + half;
    if (o.x >= mn.x && o.x <= mx.x && o.y >= mn.y && o.y <= mx.y && o.z >= mn.z && o.z <= mx.z)
        return std::nullopt;

    // Slab test: the ray is inside the box between its latest entry and its earliest exit over the
    // three axes. For a unit box at the origin and a ray from (-2, 0, 0) along +x, the x slab
    // gives 1.5 and 2.5, so the hit is at 1.5 with normal (-1, 0, 0).
    float tEnter = 0.0f;
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces stays between them or misses the box; dividing by d
        // here could give infinity or NaN.
        if (std::abs(d[axis]) < 1e-12f) {
            if (o[axis] < mn[axis] || o[axis] > mx[axis]) return std::nullopt;
            continue;
        }
        float t0 = (mn[axis] - o[axis]) / d[axis];
        float t1 = (mx[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        // The comparison is strict, so a ray that meets an edge or corner takes its normal from
        // the first of the tied axes.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    if (enterAxis < 0) return std::nullopt;  // the box lies behind the origin
    Vector3 localNormal(0.0f);
    localNormal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    RaycastHit hit;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = NormalToWorld(toLocal, localNormal);
    return hit;
}

// ---- sphere ---------------------------------------------------------------------------

Vector3 SphereCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

float SphereCollider::worldRadius() const {
    const Vector3 s = glm::abs(transform().LossyScale());
    return std::abs(radius) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = worldCenter();
    b.extents = Vector3(worldRadius());
    return b;
}

std::optional<RaycastHit> SphereCollider::IntersectRay(const Ray& ray) const {
    const float r = worldRadius();
    if (r == 0.0f) return std::nullopt;
    const Vector3 c = worldCenter();
    const Vector3 oc = ray.origin - c;
    // With a unit-length direction the distance solves t * t + 2 * b * t + cTerm = 0. From 5 units
    // before the centre of a sphere of radius 1, cTerm is 24, b is -5 and disc is 1, so t is 4.
    const float cTerm = glm::dot(oc, oc) - r * r;
    if (cTerm <= 0.0f) return std::nullopt;  // the origin is inside
    const float b = glm::dot(oc, ray.direction);
    const float disc = b * b - cTerm;
    if (disc < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    // With the origin outside, both roots have the same sign, so a negative near root means the
    // whole sphere lies behind.
    if (t < 0.0f) return std::nullopt;
    RaycastHit hit;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = Math::Normalize(hit.point - c);
    return hit;
}

// ---- plane ----------------------------------------------------------------------------

Bounds PlaneCollider::bounds() const {
    // The second component of size runs along local z; the box has no thickness along local y.
    return TransformBox(transform().LocalToWorldMatrix(), center,
                        Vector3(std::abs(size.x) * 0.5f, 0.0f, std::abs(size.y) * 0.5f));
}

std::optional<RaycastHit> PlaneCollider::IntersectRay(const Ray& ray) const {
    const Transform& t = transform();
    const Vector3 scale = t.LossyScale();
    if (size.x == 0.0f || size.y == 0.0f || scale.x == 0.0f || scale.z == 0.0f) return std::nullopt;
    if (scale.y == 0.0f) return std::nullopt;  // no inverse; a flattened object
    const Matrix4x4 toLocal = t.WorldToLocalMatrix();
    const Vector3 o = Math::MultiplyPoint3x4(toLocal, ray.origin);
    const Vector3 d = Math::MultiplyVector(toLocal, ray.direction);
    // A ray parallel to the plane never crosses it, and the division below needs a non-zero d.y.
    if (std::abs(d.y) < 1e-12f) return std::nullopt;
    const float s = (center.y - o.y) / d.y;
    if (s <= 0.0f) return std::nullopt;  // behind, or the origin lies on the plane
    const Vector3 p = o + d * s;
    if (std::abs(p.x - center.x) > std::abs(size.x) * 0.5f ||
        std::abs(p.z - center.z) > std::abs(size.y) * 0.5f)
        return std::nullopt;
    Vector3 n = NormalToWorld(toLocal, Vector3(0.0f, 1.0f, 0.0f));
    // Turned against the ray, so a hit from below reports the underside's normal.
    if (glm::dot(n, ray.direction) > 0.0f) n = -n;
    RaycastHit hit;
    hit.distance = s;
    hit.point = ray.GetPoint(s);
    hit.normal = n;
    return hit;
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    // The lookup before each registration makes repeated calls harmless.
    if (registry.Find(typeid(Collider)) == nullptr) registry.Register<Collider>("Collider");
    if (registry.Find(typeid(BoxCollider)) == nullptr)
        registry.Register<BoxCollider, Collider>("BoxCollider");
    if (registry.Find(typeid(SphereCollider)) == nullptr)
        registry.Register<SphereCollider, Collider>("SphereCollider");
    if (registry.Find(typeid(PlaneCollider)) == nullptr)
        registry.Register<PlaneCollider, Collider>("PlaneCollider");
    if (registry.Find(typeid(Rigidbody)) == nullptr) registry.Register<Rigidbody>("Rigidbody");
}

}  // namespace Engine
