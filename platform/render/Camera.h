#pragma once
// A camera component: its data (clip planes, field of view, culling mask, clear
// flags) and what follows from it: the aspect of the screen it draws to,
// conversions between world, viewport and screen points, rays through screen
// points, and frustum planes with box tests.
//
// Conventions (see platform/math/Math.h): the camera looks along its transform's
// +z, y is up. Viewport points run from (0, 0) at the bottom-left to (1, 1) at the
// top-right; screen points are pixels with the same origin; the z of a viewport or
// screen point is the distance in front of the camera along its forward direction,
// in world units. The camera draws to the whole screen (Engine::Screen, 1080 x 1920
// portrait unless the device layer sets another size). Scale of the camera's
// transform is ignored.
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

struct RenderWorld;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The six planes of a view frustum in the order left, right, bottom, top, near, far;
// each normal points into the frustum (a point p is inside a plane when
// dot(normal, p) + distance >= 0).
using FrustumPlanes = std::array<Plane, 6>;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    LayerMask cullingMask{0xFFFFFFFFu};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float depth = 0.0f;

    static void DeclareFields(FieldSet<Camera>& f) {
        f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane);
        f("farClipPlane", &Camera::farClipPlane)("cullingMask", &Camera::cullingMask);
        f("clearFlags", &Camera::clearFlags)("backgroundColor", &Camera::backgroundColor);
        f("depth", &Camera::depth);
    }

    ~Camera() override;

    // The enabled camera tagged "MainCamera" (the first enabled one), or none.
    static Camera* main();
    // Every enabled camera on an active object, by depth (lowest first), then by enabling order.
    static std::vector<Camera*> allCameras();
    // The same into `out` (cleared first), without allocating once it is large enough.
    static void AllCameras(std::vector<Camera*>& out);

    // --- the screen it draws to --------------------------------------------------------
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the screen, unless an aspect has been set.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();

    // --- matrices ---------------------------------------------------------------------
    // World to camera space (the camera at the origin looking along +z).
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space to clip space; x, y and z of visible points end in [-1, 1].
    Matrix4x4 projectionMatrix() const;

    // --- conversions --------------------------------------------------------------------
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // A ray from the point on the near plane through the viewport or screen point (z is ignored).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // --- frustum ------------------------------------------------------------------------
    // The frustum of the camera's current pose, field of view, aspect and clip planes.
    void CalculateFrustumPlanes(FrustumPlanes& planes) const;
    FrustumPlanes CalculateFrustumPlanes() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<RenderWorld> world_;  // its runtime's, from its first enabling
    float aspectOverride_ = 0.0f;       // 0: follow the screen
};

namespace Frustum {
// True when the box lies at least partly on the inner side of every plane. Boxes near
// a frustum corner can pass although they are outside (the usual conservative test).
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);
}  // namespace Frustum

}  // namespace Engine
