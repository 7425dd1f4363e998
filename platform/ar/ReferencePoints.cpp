/*
 * Keeps scene objects in step with the framework's anchors. Adding a point first obtains an anchor
 * and then builds an object carrying its id; each step uses that id to fetch the anchor's pose and
 * move the object. Removal gives up the anchor and the list entry but leaves the object in the
 * scene, marked as removed.
 */
#include "platform/ar/ReferencePoints.h"

#include <algorithm>
#include <optional>

#include "platform/ar/Planes.h"
#include "platform/ar/Session.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine::AR {

TrackingState ReferencePoint::trackingState() const {
    // Checked first, so a removed point reports None whatever the session does.
    if (removed_) return TrackingState::None;
    return Framework().State() == SystemState::SessionTracking ? TrackingState::Tracking
                                                               : TrackingState::Limited;
}

Pose ReferencePoint::pose() const {
    return Pose{transform().Position(), transform().Rotation()};
}

ReferencePointManager::~ReferencePointManager() {
    Framework().Leave(*this);
}

void ReferencePointManager::OnEnable() {
    Framework().Enlist(*this);
}
void ReferencePointManager::OnDisable() {
    Framework().Leave(*this);
}

ReferencePoint* ReferencePointManager::Make(const Pose& pose, Plane* plane) {
    // The anchor comes before the object, so a refusal leaves nothing behind in the scene.
    const TrackableId id = Framework().AddAnchor(pose, plane);
    if (!id.IsValid()) return nullptr;
    Transform* parent = &transform();
    if (SessionOrigin* origin = GetComponent<SessionOrigin>()) parent = origin->trackablesParent();
    SceneObject* o = referencePointPrefab ? Instantiate(referencePointPrefab, parent) : nullptr;
    if (o == nullptr) o = SceneObject::Create("ReferencePoint", parent);
    ReferencePoint* rp = o->GetComponent<ReferencePoint>();
    if (rp == nullptr) rp = o->AddComponent<ReferencePoint>();
    rp->id_ = id;
    // A free point keeps the default id, which is invalid.
    if (plane != nullptr) rp->planeId_ = plane->trackableId();
    o->transform().SetPositionAndRotation(pose.position, pose.rotation);
    points_.emplace_back(rp);
    return rp;
}

ReferencePoint* ReferencePointManager::AttachReferencePoint(Plane* plane, const Pose& pose) {
    // Refused here because Make takes a null plane as a request for a free point.
    if (plane == nullptr || IsNone(plane)) return nullptr;
    return Make(pose, plane);
}

ReferencePoint* ReferencePointManager::AddReferencePoint(const Pose& pose) {
    return Make(pose, nullptr);
}

bool ReferencePointManager::TryRemoveReferencePoint(ReferencePoint* referencePoint) {
    if (referencePoint == nullptr) return false;
    // Compares pointers only; the argument is dereferenced once it is known to be held by this
    // manager.
    auto it = std::find_if(points_.begin(), points_.end(),
                           [&](const Ref<ReferencePoint>& p) { return p.get() == referencePoint; });
    if (it == points_.end()) return false;
    // When the framework refuses, the point stays in the list and keeps its state.
    if (!Framework().RemoveAnchor(referencePoint->trackableId())) return false;
    points_.erase(it);
    referencePoint->removed_ = true;
    return true;
}

ReferencePoint* ReferencePointManager::GetReferencePoint(TrackableId id) const {
    for (const Ref<ReferencePoint>& p : points_) {
        if (p && p->trackableId() == id) return p.get();
    }
    return nullptr;
}

std::size_t ReferencePointManager::referencePointCount() const {
    return static_cast<std::size_t>(std::count_if(
        points_.begin(), points_.end(), [](const Ref<ReferencePoint>& p) { return p != nullptr; }));
}

void ReferencePointManager::FrameworkStep() {
    // Entries of destroyed objects must go first, since the loop below dereferences each one
    // unchecked.
    std::erase_if(points_, [](const Ref<ReferencePoint>& p) { return p == nullptr; });
    const ArFramework& framework = Framework();
    for (const Ref<ReferencePoint>& p : points_) {
        // Without a pose from the framework the object keeps its last position and rotation.
        if (const std::optional<Pose> pose = framework.AnchorPose(p->trackableId()))
            p->transform().SetPositionAndRotation(pose->position, pose->rotation);
    }
}

}  // namespace Engine::AR
