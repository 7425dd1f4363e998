#pragma once
// Reference points (anchors) and their manager.
//
// A reference point is a scene object under the session origin's trackables parent (the
// origin on the manager's object; without one, under the manager's object), made from
// `referencePointPrefab` or as a bare object "ReferencePoint", for an anchor of the
// framework (ArFramework::AddAnchor). In every framework step the manager moves each
// reference point to its anchor's pose (ArFramework::AnchorPose) when the framework
// gives one: one attached to a plane keeps its pose relative to that plane, so when the
// plane moves, the reference point follows in the next framework step; when the plane
// goes, it stays where it is.
//
// Removal takes the reference point out of the manager; its scene object is left to
// the caller (deactivate and destroy it, after moving out what must survive). The
// device may refuse plane attachments, free reference points or removals.
#include <cstddef>
#include <vector>

#include "platform/ar/ArFramework.h"
#include "platform/ar/ArTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine::AR {

class Plane;
class ReferencePointManager;

class ReferencePoint : public Component {
public:
    TrackableId trackableId() const { return id_; }
    // Tracking while the manager holds it (Limited while the session does not track),
    // None after removal.
    TrackingState trackingState() const;
    Pose pose() const;
    // The plane it is attached to; invalid for a free one.
    TrackableId attachedPlaneId() const { return planeId_; }

private:
    friend class ReferencePointManager;
    TrackableId id_;
    TrackableId planeId_;
    bool removed_ = false;
};

class ReferencePointManager : public Component, public FrameParticipant {
public:
    Template referencePointPrefab;

    static void DeclareFields(FieldSet<ReferencePointManager>& f) {
        f("referencePointPrefab", &ReferencePointManager::referencePointPrefab);
    }

    ~ReferencePointManager() override;

    // A new reference point at the world pose, attached to the plane; none when the plane
    // is none or the device refuses the attachment.
    ReferencePoint* AttachReferencePoint(Plane* plane, const Pose& pose);
    // A new free reference point at the world pose; none when the device refuses it.
    ReferencePoint* AddReferencePoint(const Pose& pose);
    // Takes the reference point out of the manager; false when not held or the device
    // refuses the removal.
    bool TryRemoveReferencePoint(ReferencePoint* referencePoint);

    ReferencePoint* GetReferencePoint(TrackableId id) const;
    std::size_t referencePointCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int StepOrder() const override { return 2; }
    void FrameworkStep() override;
    ReferencePoint* Make(const Pose& pose, Plane* plane);

    std::vector<Ref<ReferencePoint>> points_;
};

}  // namespace Engine::AR
