#pragma once
// Detected planes and the plane manager.
//
// In every framework step in which it is enabled, the manager takes the framework's plane
// changes for it (ArFramework::TakePlaneChanges) and applies them in order: an added
// plane gets a scene object, an update moves it and sets its boundary and tracking state,
// a removal takes it off the list (changes for planes the manager does not hold, or whose
// objects are gone, change nothing). After a step has applied changes, planesAdded,
// planesUpdated and then planesRemoved are raised with the planes of that step (an
// update of a plane added in the same step is not reported again). A removed plane
// leaves the manager's list before planesRemoved is raised; after the listeners have
// run, its scene object is deactivated and destroyed unless it is already being
// destroyed or its `destroyOnRemoval` is off.
//
// Plane objects are made from `planePrefab` under the session origin's trackables parent
// (the origin on the manager's object; without one, under the manager's object). When the
// manager is created it builds one inactive copy of the template under its own object,
// the template object (planePrefabObject()); every plane's renderers share the materials
// of that object's renderers, so a change of the template object's shared material shows
// on every plane.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ar/ArFramework.h"
#include "platform/ar/ArTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine::AR {

class PlaneManager;

class Plane : public Component {
public:
    bool destroyOnRemoval = true;

    static void DeclareFields(FieldSet<Plane>& f) {
        f("destroyOnRemoval", &Plane::destroyOnRemoval);
    }

    TrackableId trackableId() const { return id_; }
    // The detected state; Tracking reads as Limited while the session does not track.
    TrackingState trackingState() const;
    // The plane's world pose; its surface is the pose's x-z plane, its normal the pose's up.
    Pose pose() const;
    Vector3 normal() const;
    // The boundary polygon in the plane's own x-z coordinates (x, z), in order.
    const std::vector<Vector2>& boundary() const { return boundary_; }
    // Size of the rectangle around the boundary.
    Vector2 size() const;
    // Whether a point in the plane's x-z coordinates lies inside the polygon (even-odd rule)
    // or inside the rectangle around it.
    bool PolygonContains(const Vector2& point) const;
    bool BoundsContain(const Vector2& point) const;

private:
    friend class PlaneManager;
    void SetBoundary(std::vector<Vector2> boundary);
    TrackableId id_;
    TrackingState state_ = TrackingState::Tracking;
    std::vector<Vector2> boundary_;
};

using PlaneList = std::vector<Ref<Plane>>;

class PlaneManager : public Component, public FrameParticipant {
public:
    Template planePrefab;
    Event<PlaneList> planesAdded;
    Event<PlaneList> planesUpdated;
    Event<PlaneList> planesRemoved;

    static void DeclareFields(FieldSet<PlaneManager>& f) {
        f("planePrefab", &PlaneManager::planePrefab);
    }

    ~PlaneManager() override;

    // The inactive copy of the plane template, or none without a template.
    SceneObject* planePrefabObject() const { return prototype_.get(); }

    std::size_t trackableCount() const;
    // The detected planes, in detection order.
    std::vector<Plane*> trackables() const;
    // Copies the planes into `out` (cleared first).
    void GetPlanes(std::vector<Plane*>& out) const;
    Plane* GetPlane(TrackableId id) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int StepOrder() const override { return 1; }
    void FrameworkStep() override;
    Plane* MakePlane(const PlaneData& data);
    Transform* PlaneParent();

    std::vector<Ref<Plane>> planes_;
    Ref<SceneObject> prototype_;
};

}  // namespace Engine::AR
