#include "platform/ar/ReferencePoints.h"

#include <algorithm>

#include "platform/ar/Planes.h"
#include "platform/ar/Session.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine::AR {
namespace {
Pose Compose(const Pose& parent, const Pose& local) {
    return Pose{parent.position + Math::Rotate(parent.rotation, local.position),
                Math::Normalize(parent.rotation * local.rotation)};
}
Pose Relative(const Pose& parent, const Pose& world) {
    const Quaternion inv = Math::Inverse(parent.rotation);
    return Pose{Math::Rotate(inv, world.position - parent.position),
                Math::Normalize(inv * world.rotation)};
}
}  // namespace

TrackingState ReferencePoint::trackingState() const {
    if (removed_) return TrackingState::None;
    return System::State() == SystemState::SessionTracking ? TrackingState::Tracking
                                                           : TrackingState::Limited;
}

Pose ReferencePoint::pose() const {
    return Pose{transform().Position(), transform().Rotation()};
}

ReferencePointManager::~ReferencePointManager() {
    detail::Leave(*this);
}

void ReferencePointManager::OnEnable() {
    detail::Enlist(*this);
}
void ReferencePointManager::OnDisable() {
    detail::Leave(*this);
}

ReferencePoint* ReferencePointManager::Make(const Pose& pose) {
    Transform* parent = &transform();
    if (SessionOrigin* origin = GetComponent<SessionOrigin>()) parent = origin->trackablesParent();
    SceneObject* o = referencePointPrefab ? Instantiate(referencePointPrefab, parent) : nullptr;
    if (o == nullptr) o = SceneObject::Create("ReferencePoint", parent);
    ReferencePoint* rp = o->GetComponent<ReferencePoint>();
    if (rp == nullptr) rp = o->AddComponent<ReferencePoint>();
    rp->id_ = System::NewTrackableId();
    o->transform().SetPositionAndRotation(pose.position, pose.rotation);
    points_.emplace_back(rp);
    return rp;
}

ReferencePoint* ReferencePointManager::AttachReferencePoint(Plane* plane, const Pose& pose) {
    if (plane == nullptr || IsNone(plane) || refusePlaneAttachments) return nullptr;
    ReferencePoint* rp = Make(pose);
    rp->planeId_ = plane->trackableId();
    rp->plane_.Reset(plane);
    rp->relative_ = Relative(plane->pose(), pose);
    return rp;
}

ReferencePoint* ReferencePointManager::AddReferencePoint(const Pose& pose) {
    if (refuseFreeReferencePoints) return nullptr;
    return Make(pose);
}

bool ReferencePointManager::TryRemoveReferencePoint(ReferencePoint* referencePoint) {
    if (referencePoint == nullptr || refuseRemovals) return false;
    auto it = std::find_if(points_.begin(), points_.end(),
                           [&](const Ref<ReferencePoint>& p) { return p.get() == referencePoint; });
    if (it == points_.end()) return false;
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
    std::erase_if(points_, [](const Ref<ReferencePoint>& p) { return p == nullptr; });
    for (const Ref<ReferencePoint>& p : points_) {
        Plane* plane = p->plane_.get();
        if (plane == nullptr) continue;
        const Pose world = Compose(plane->pose(), p->relative_);
        p->transform().SetPositionAndRotation(world.position, world.rotation);
    }
}

}  // namespace Engine::AR
