#pragma once
// Engine mathematics on glm. Conventions (the same everywhere in the engine):
// left-handed, y up, z forward, x right; Euler angles in degrees, applied
// z first, then x, then y (so a rotation is Ry * Rx * Rz); quaternions are unit
// quaternions; colours are linear RGBA floats in [0, 1].
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <optional>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm stores (w, x, y, z); construct with Quaternion(w, x, y, z)
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A world-space position and rotation.
struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    friend bool operator==(const Pose&, const Pose&) = default;
};

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // normalised by the constructor below
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d);
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The plane of points p with dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    Plane(const Vector3& inNormal, float d);
    float GetDistanceToPoint(const Vector3& p) const;
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    // Distance along the ray to the plane; nullopt when parallel or behind the origin.
    std::optional<float> Raycast(const Ray& ray) const;
};

// Axis-aligned box given by centre and extents (half size).
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx);
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& b) const;
    std::array<Vector3, 8> Corners() const;
    // Distance along the ray to where it enters the box (0 when the origin is
    // inside); nullopt when the ray misses the box or the box lies behind it.
    std::optional<float> IntersectRay(const Ray& ray) const;
};

namespace Math {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

float Clamp01(float v);
float Clamp(float v, float lo, float hi);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);     // 0 when a == b
float SmoothStep(float from, float to, float t);  // Hermite, t clamped
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference in degrees
bool Approximately(float a, float b);           // relative tolerance, as engines usually define it
bool Approximately(const Vector3& a, const Vector3& b, float tolerance = 1e-5f);  // by distance
bool Approximately(const Quaternion& a, const Quaternion& b, float toleranceDegrees = 1e-3f);

Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 Slerp(const Vector3& a, const Vector3& b,
              float t);               // direction turns, length lerps; t clamped
Vector3 Normalize(const Vector3& v);  // zero for (near) zero input
float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0 for zero input
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Color Lerp(const Color& a, const Color& b, float t);  // t clamped

Quaternion Identity();
Quaternion Euler(const Vector3& degrees);  // z, then x, then y
Quaternion Euler(float x, float y, float z);
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward,
                        const Vector3& up = Vector3(0, 1, 0));      // identity for zero forward
Quaternion FromToRotation(const Vector3& from, const Vector3& to);  // identity for zero input
Quaternion Lerp(const Quaternion& a, const Quaternion& b,
                float t);  // normalised, shortest arc, t clamped
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // shortest arc, t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
Vector3 Rotate(const Quaternion& q, const Vector3& v);

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p);  // with perspective divide
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p);
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v);
}  // namespace Math
}  // namespace Engine
