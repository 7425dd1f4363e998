/*
 * Enlists cameras in a render world, picks the main one and the depth order, and converts points
 * between world, viewport and screen. Viewport points are the middle stage: the screen conversions
 * and rays pass through them. Point conversions and frustum planes share the same inputs, the
 * transform's position and rotation and the tangents of the half angles, so they must change
 * together. Results are worked out anew on each call from the current pose and screen size.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/device/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace Engine {
namespace {

// Half the height of the view at distance 1: 60 degrees gives about 0.577, so at distance 10 the
// view is about 11.5 units high.
float TanHalfFov(const Camera& c) {
    return std::tan(c.fieldOfView * 0.5f * Math::Deg2Rad);
}

}  // namespace

Camera::~Camera() {
    Leave(world_, &RenderWorld::cameras, this);
}

void Camera::OnEnable() {
    Enlist(world_, &RenderWorld::cameras, this);
}

void Camera::OnDisable() {
    Leave(world_, &RenderWorld::cameras, this);
}

// Depth plays no part here: the first match in list order wins.
Camera* Camera::main() {
    for (Camera* c : RenderWorld::Current().cameras) {
        if (c->IsActiveAndEnabled() && c->sceneObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : RenderWorld::Current().cameras) {
        if (c->IsActiveAndEnabled()) out.push_back(c);
    }
    // Insertion sort: stable, and without the buffer std::stable_sort may allocate.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        std::size_t j = i;
        // Strictly greater keeps equal depths in list order: depths 1, 0, 1 become 0, 1, 1 with
        // the first 1 still ahead of the other.
        for (; j > 0 && out[j - 1]->depth > c->depth; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

int Camera::pixelWidth() const {
    return Screen::Width();
}
int Camera::pixelHeight() const {
    return Screen::Height();
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const int h = pixelHeight();
    // A screen without height gives 1 instead of a division by zero; 1080 x 1920 gives 0.5625.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetAspect(float value) {
    // Zero, negative and NaN values all end as 0, which means following the screen again.
    aspectOverride_ = value > 0.0f ? value : 0.0f;
}
void Camera::ResetAspect() {
    aspectOverride_ = 0.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale stands in for the transform's own, so camera-space distances stay in world units.
    const Matrix4x4 cameraToWorld = Math::TRS(t.Position(), t.Rotation(), Vector3(1.0f));
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect(), nearClipPlane,
                                 farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 v = Math::Rotate(Math::Inverse(t.Rotation()), world - t.Position());
    const float tanV = TanHalfFov(*this);
    const float tanH = tanV * aspect();
    // A point level with the eye has no projection; it is reported as the centre with z 0.
    if (v.z == 0.0f) return {0.5f, 0.5f, 0.0f};
    // With a 90 degree view and aspect 1, camera-space (5, 0, 10) gives x 0.5 and so viewport x
    // 0.75. Behind the camera v.z is negative and mirrors x and y, so callers must check z before
    // using them.
    const float x = v.x / (v.z * tanH);
    const float y = v.y / (v.z * tanV);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    const float tanV = TanHalfFov(*this);
    const float tanH = tanV * aspect();
    const float z = viewport.z;
    // The inverse of the steps above: viewport x 0.75 at z 10 gives back 5 in that example. With z
    // 0 every viewport point lands on the camera's position.
    const Vector3 v((viewport.x * 2.0f - 1.0f) * z * tanH, (viewport.y * 2.0f - 1.0f) * z * tanV,
                    z);
    return t.Position() + Math::Rotate(t.Rotation(), v);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    // At least one pixel, so that an empty screen does not divide by zero.
    const float w = static_cast<float>(std::max(1, pixelWidth()));
    const float h = static_cast<float>(std::max(1, pixelHeight()));
    return {screen.x / w, screen.y / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // One unit deeper on the same line of sight is enough for a direction. The difference is
    // longer than 1 away from the centre: (1, 1, 1) at the top-right corner of a 90 degree square
    // view.
    const Vector3 onFar = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return Ray(onNear, onFar - onNear);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::CalculateFrustumPlanes(FrustumPlanes& planes) const {
    const Transform& t = transform();
    const Quaternion r = t.Rotation();
    const Vector3 p = t.Position();
    const float tanV = TanHalfFov(*this);
    const float tanH = tanV * aspect();
    // Inner normals and distances in camera space; the side planes pass through the eye.
    struct Local {
        Vector3 normal;
        float distance;
    };
    // A point on the left edge has x = -tanH * z, and its dot product with (1, 0, tanH) is 0. The
    // order must match the one FrustumPlanes promises.
    const std::array<Local, 6> local = {{
        {Math::Normalize(Vector3(1.0f, 0.0f, tanH)), 0.0f},   // left
        {Math::Normalize(Vector3(-1.0f, 0.0f, tanH)), 0.0f},  // right
        {Math::Normalize(Vector3(0.0f, 1.0f, tanV)), 0.0f},   // bottom
        {Math::Normalize(Vector3(0.0f, -1.0f, tanV)), 0.0f},  // top
        {Vector3(0.0f, 0.0f, 1.0f), -nearClipPlane},          // near
        {Vector3(0.0f, 0.0f, -1.0f), farClipPlane},           // far
    }};
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Vector3 n = Math::Rotate(r, local[i].normal);
        planes[i].normal = n;
        // Moves the plane from the eye to the world origin: dot(n, q - p) + d equals dot(n, q) +
        // (d - dot(n, p)).
        planes[i].distance = local[i].distance - glm::dot(n, p);
    }
}

FrustumPlanes Camera::CalculateFrustumPlanes() const {
    FrustumPlanes planes;
    CalculateFrustumPlanes(planes);
    return planes;
}

namespace Frustum {
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        const Vector3& n = plane.normal;
        // How far the box extends from its centre along n. The box is rejected only when even its
        // innermost corner is outside: a centre at -2 with reach 1 gives -1 and fails, with reach
        // 2 it touches and passes.
        const float reach = bounds.extents.x * std::abs(n.x) + bounds.extents.y * std::abs(n.y) +
                            bounds.extents.z * std::abs(n.z);
        if (glm::dot(n, bounds.center) + plane.distance + reach < 0.0f) return false;
    }
    return true;
}
}  // namespace Frustum

}  // namespace Engine
