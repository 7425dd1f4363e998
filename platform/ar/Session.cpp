#include "platform/ar/Session.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/Planes.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Engine::AR {

void Session::Reset() {
    detail::ResetSession();
}
void Session::OnEnable() {
    detail::SessionEnabled(*this);
}
void Session::OnDisable() {
    detail::SessionDisabled(*this);
}

void SessionOrigin::OnCreate() {
    trackablesParent();
}

Transform* SessionOrigin::trackablesParent() {
    if (SceneObject* o = trackables_.get()) return &o->transform();
    Transform* found = transform().Find("Trackables");
    SceneObject* o = found ? found->sceneObject() : SceneObject::Create("Trackables", &transform());
    trackables_.Reset(o);
    return &o->transform();
}

bool SessionOrigin::Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits,
                            TrackableType mask) {
    hits.clear();
    if (System::RaycastSucceedsWithoutHits()) return true;
    Camera* cam = camera.get();
    PlaneManager* planes = GetComponent<PlaneManager>();
    if (cam == nullptr || planes == nullptr) return false;

    const Vector3 eye = cam->transform().Position();
    const Ray through = cam->ScreenPointToRay(Vector3(screenPoint, 0.0f));
    const Ray ray(eye, through.GetPoint(1.0f) - eye);

    for (Plane* plane : planes->trackables()) {
        if (plane->trackingState() == TrackingState::None) continue;
        const Transform& t = plane->transform();
        const Vector3 n = t.Up();
        const float denom = glm::dot(n, ray.direction);
        if (std::abs(denom) < 1e-6f) continue;
        const float distance = glm::dot(n, t.Position() - ray.origin) / denom;
        if (distance <= 0.0f) continue;
        const Vector3 point = ray.GetPoint(distance);
        const Vector3 local = Math::Rotate(Math::Inverse(t.Rotation()), point - t.Position());
        const Vector2 onPlane(local.x, local.z);
        TrackableType kind = TrackableType::None;
        if (HasAny(mask, TrackableType::PlaneWithinPolygon) && plane->PolygonContains(onPlane)) {
            kind = TrackableType::PlaneWithinPolygon;
        } else if (HasAny(mask, TrackableType::PlaneWithinBounds) &&
                   plane->BoundsContain(onPlane)) {
            kind = TrackableType::PlaneWithinBounds;
        } else if (HasAny(mask, TrackableType::PlaneWithinInfinity)) {
            kind = TrackableType::PlaneWithinInfinity;
        }
        if (kind == TrackableType::None) continue;
        RaycastHit hit;
        hit.pose = Pose{point, t.Rotation()};
        hit.distance = distance;
        hit.hitType = kind;
        hit.trackableId = plane->trackableId();
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

}  // namespace Engine::AR
