#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

// Vectors shorter than this have no usable direction.
constexpr float kMinDirectionLength = 1e-5f;
// Cosine above which two unit directions count as the same direction.
constexpr float kParallelCos = 1.0f - 1e-6f;

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDeg2RadD = kPiD / 180.0;
constexpr double kRad2DegD = 180.0 / kPiD;

const Vector3 kRight(1.0f, 0.0f, 0.0f);
const Vector3 kUp(0.0f, 1.0f, 0.0f);
const Vector3 kForward(0.0f, 0.0f, 1.0f);

// A unit axis perpendicular to the unit vector v: the vertical axis where it
// is perpendicular enough (so horizontal directions turn about y), else x.
Vector3 PerpendicularAxis(const Vector3& v) {
    Vector3 axis = kUp - v * glm::dot(kUp, v);
    if (glm::length(axis) < 0.1f) axis = kRight - v * glm::dot(kRight, v);
    return glm::normalize(axis);
}

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    auto result = static_cast<float>(wrapped);
    if (result >= 360.0f || result <= 0.0f) result = 0.0f;  // also turns -0 into 0
    return result;
}

}  // namespace

Vector3 Pose::Forward() const {
    return rotation * kForward;
}
Vector3 Pose::Right() const {
    return rotation * kRight;
}
Vector3 Pose::Up() const {
    return rotation * kUp;
}

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Math::Normalize(d)) {}

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Math::Normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}

Plane::Plane(const Vector3& inNormal, float d) : normal(Math::Normalize(inNormal)), distance(d) {}

float Plane::GetDistanceToPoint(const Vector3& p) const {
    return glm::dot(normal, p) + distance;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    const float denom = glm::dot(ray.direction, normal);
    if (std::abs(denom) < 1e-6f) return std::nullopt;
    const float enter = -GetDistanceToPoint(ray.origin) / denom;
    if (enter < 0.0f) return std::nullopt;
    return enter;
}

void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

void Bounds::Encapsulate(const Vector3& p) {
    SetMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 mn = min();
    const Vector3 mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    const Vector3 mn = min();
    const Vector3 mx = max();
    const Vector3 bmn = b.min();
    const Vector3 bmx = b.max();
    return mn.x <= bmx.x && mx.x >= bmn.x && mn.y <= bmx.y && mx.y >= bmn.y && mn.z <= bmx.z &&
           mx.z >= bmn.z;
}

std::array<Vector3, 8> Bounds::Corners() const {
    std::array<Vector3, 8> corners{};
    const Vector3 mn = min();
    const Vector3 mx = max();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        corners[i] =
            Vector3((i & 1u) ? mx.x : mn.x, (i & 2u) ? mx.y : mn.y, (i & 4u) ? mx.z : mn.z);
    }
    return corners;
}

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    const Vector3 mn = min();
    const Vector3 mx = max();
    float tNear = 0.0f;  // the ray starts at its origin: nothing behind it counts
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (std::abs(d) < 1e-12f) {
            if (o < mn[axis] || o > mx[axis]) return std::nullopt;
            continue;
        }
        float t0 = (mn[axis] - o) / d;
        float t1 = (mx[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return std::nullopt;
    }
    return tNear;
}

namespace Math {

float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}

bool Approximately(const Vector3& a, const Vector3& b, float tolerance) {
    return glm::length(a - b) <= tolerance;
}

bool Approximately(const Quaternion& a, const Quaternion& b, float toleranceDegrees) {
    return Angle(a, b) <= toleranceDegrees;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA < kMinDirectionLength || lengthB < kMinDirectionLength) return Lerp(a, b, t);
    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const float cosAngle = glm::dot(dirA, dirB);
    if (cosAngle > kParallelCos) return Lerp(a, b, t);
    const Vector3 cross = glm::cross(dirA, dirB);
    const float sinAngle = glm::length(cross);
    // Opposite directions: any perpendicular axis is a shortest turn; pick a stable one.
    const Vector3 axis = sinAngle > 1e-6f ? cross / sinAngle : PerpendicularAxis(dirA);
    const float angle = std::atan2(sinAngle, cosAngle);
    const Vector3 dir = glm::angleAxis(angle * t, axis) * dirA;
    return dir * LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Normalize(const Vector3& v) {
    const float length = glm::length(v);
    if (length < kMinDirectionLength) return Vector3(0.0f);
    return v / length;
}

float Magnitude(const Vector3& v) {
    return glm::length(v);
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

float Angle(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalize(from);
    const Vector3 b = Normalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return 0.0f;
    // atan2 stays accurate for small and for nearly opposite angles, unlike acos.
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * Rad2Deg;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < kMinDirectionLength * kMinDirectionLength) return Vector3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}

Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Quaternion Euler(float x, float y, float z) {
    // Computed in double so that large angles (e.g. 720) lose no precision.
    const glm::dquat qx = glm::angleAxis(static_cast<double>(x) * kDeg2RadD, glm::dvec3(1, 0, 0));
    const glm::dquat qy = glm::angleAxis(static_cast<double>(y) * kDeg2RadD, glm::dvec3(0, 1, 0));
    const glm::dquat qz = glm::angleAxis(static_cast<double>(z) * kDeg2RadD, glm::dvec3(0, 0, 1));
    return Quaternion(glm::normalize(qy * qx * qz));
}

Vector3 EulerAngles(const Quaternion& q) {
    const glm::dquat r = glm::normalize(glm::dquat(q));
    if (!std::isfinite(r.w)) return Vector3(0.0f);
    // Matrix entries of R = Ry * Rx * Rz (row, column):
    //   m12 = -sin(x), m10 = cos(x) sin(z), m11 = cos(x) cos(z).
    const double m12 = 2.0 * (r.y * r.z - r.w * r.x);
    const double m10 = 2.0 * (r.x * r.y + r.w * r.z);
    const double m11 = 1.0 - 2.0 * (r.x * r.x + r.z * r.z);
    const double cosX = std::hypot(m10, m11);
    // At x = +-90 degrees y and z turn about the same world axis: all of it goes to y
    // and z is 0. The threshold lies well above the float rounding of a locked
    // rotation (a few 1e-7); snapping to the pole then costs at most 1e-5 rad.
    constexpr double kGimbalLockCos = 1e-5;
    const bool locked = cosX < kGimbalLockCos;
    const double x = locked ? std::copysign(kPiD / 2.0, -m12) : std::atan2(-m12, cosX);
    const double z = locked ? 0.0 : std::atan2(m10, m11);
    // y from what is left after undoing z and x, not from matrix entries: near the
    // lock an error in z then comes back in y instead of showing in the rotation.
    const glm::dquat rest =
        r * glm::angleAxis(-z, glm::dvec3(0, 0, 1)) * glm::angleAxis(-x, glm::dvec3(1, 0, 0));
    const double y = 2.0 * std::atan2(rest.y, rest.w);
    return Vector3(WrapDegrees(x * kRad2DegD), WrapDegrees(y * kRad2DegD),
                   WrapDegrees(z * kRad2DegD));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = Normalize(axis);
    if (unit == Vector3(0.0f)) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, unit);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalize(forward);
    if (f == Vector3(0.0f)) return Identity();
    const Vector3 right = glm::cross(up, f);
    const float rightLength = glm::length(right);
    if (rightLength < 1e-6f * std::max(1.0f, glm::length(up))) {
        // Forward along up (or no up given): every roll is as good; take the shortest turn.
        return FromToRotation(kForward, f);
    }
    const Vector3 r = right / rightLength;
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis(1.0f);
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return Normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    if (Normalize(from) == Vector3(0.0f) || Normalize(to) == Vector3(0.0f)) return Identity();
    // In double: the half-way formula below keeps full precision for tiny angles
    // and for nearly opposite directions, where float would snap to 0 or 180.
    const glm::dvec3 a = glm::normalize(glm::dvec3(from));
    const glm::dvec3 b = glm::normalize(glm::dvec3(to));
    const glm::dvec3 c = glm::cross(a, b);
    const double sinSquared = glm::dot(c, c);
    const double cosAngle = glm::dot(a, b);
    if (sinSquared < 1e-24) {
        if (cosAngle > 0.0) return Identity();
        // Opposite: any perpendicular axis is a shortest turn; pick a stable one.
        const Vector3 axis = PerpendicularAxis(Vector3(a));
        return Quaternion(0.0f, axis.x, axis.y, axis.z);  // 180 degrees about axis
    }
    // (1 + cos, a x b) normalised is the rotation by the angle between a and b.
    return Quaternion(glm::normalize(glm::dquat(1.0 + cosAngle, c.x, c.y, c.z)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const Quaternion qa = Normalize(a);
    Quaternion qb = Normalize(b);
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    return Normalize(qa * (1.0f - t) + qb * t);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const glm::dquat qa = glm::dquat(Normalize(a));
    glm::dquat delta = glm::conjugate(qa) * glm::dquat(Normalize(b));
    if (delta.w < 0.0) delta = -delta;  // the short arc
    const glm::dvec3 v(delta.x, delta.y, delta.z);
    const double sinHalf = glm::length(v);
    if (sinHalf < 1e-12) return Quaternion(qa);
    const double halfAngle = std::atan2(sinHalf, delta.w);
    const glm::dvec3 axis = v / sinHalf;
    const glm::dquat step = glm::angleAxis(2.0 * halfAngle * static_cast<double>(t), axis);
    return Quaternion(glm::normalize(qa * step));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return Normalize(to);
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) {
    const float sqrLength = glm::dot(q, q);
    if (sqrLength == 0.0f) return Identity();
    return glm::conjugate(q) / sqrLength;
}

Quaternion Normalize(const Quaternion& q) {
    const float length = std::sqrt(glm::dot(q, q));
    if (!(length > 1e-6f) || !std::isfinite(length)) return Identity();
    return q / length;
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // In double and through atan2: acos of a dot product near 1 would turn float
    // rounding into hundredths of a degree.
    const glm::dquat delta = glm::conjugate(glm::dquat(Normalize(a))) * glm::dquat(Normalize(b));
    const double sinHalf = glm::length(glm::dvec3(delta.x, delta.y, delta.z));
    return static_cast<float>(2.0 * std::atan2(sinHalf, std::abs(delta.w)) * kRad2DegD);
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(Normalize(r));
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    const Vector4 h = m * Vector4(p, 1.0f);
    if (h.w == 0.0f) return Vector3(h);
    return Vector3(h) / h.w;
}

Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) {
    return Vector3(m[0]) * p.x + Vector3(m[1]) * p.y + Vector3(m[2]) * p.z + Vector3(m[3]);
}

Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) {
    return glm::mat3(m) * v;
}

}  // namespace Math
}  // namespace Engine
