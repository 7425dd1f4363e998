#pragma once
// Detected planes and the plane manager.
//
// The simulated device detects what the scenario tells it: AddPlane, MovePlane,
// SetPlaneBoundary, SetPlaneTrackingState, RemovePlane. Each call is queued and applied,
// in call order, in the next framework step in which the manager is enabled and the
// session tracks (SystemState::SessionTracking); until then it waits. After a step has
// applied changes, planesAdded and then planesRemoved are raised with the planes of that
// step. A removed plane leaves the manager's list before planesRemoved is raised; after
// the listeners have run, its scene object is deactivated and destroyed unless it is
// already being destroyed or its `destroyOnRemoval` is off.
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

#include "platform/ar/ArSystem.h"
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

// A plane as the scenario describes it.
struct PlaneSpec {
    Pose pose;  // world pose (the plane's surface is the pose's x-z plane)
    // Polygon in the plane's x-z coordinates; empty: a 1 x 1 square around the pose.
    std::vector<Vector2> boundary;
    TrackingState trackingState = TrackingState::Tracking;
};

using PlaneList = std::vector<Ref<Plane>>;

class PlaneManager : public Component, private detail::Participant {
public:
    Template planePrefab;
    Event<PlaneList> planesAdded;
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

    // --- scenario (applied in a later step, see above) -----------------------------------
    TrackableId AddPlane(const PlaneSpec& spec);
    void MovePlane(TrackableId id, const Pose& pose);
    void SetPlaneBoundary(TrackableId id, std::vector<Vector2> boundary);
    void SetPlaneTrackingState(TrackableId id, TrackingState state);
    void RemovePlane(TrackableId id);
    void RemoveAllPlanes();
    std::size_t pendingChangeCount() const { return pending_.size(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int StepOrder() const override { return 1; }
    void FrameworkStep() override;
    void SessionReset() override { RemoveAllPlanes(); }
    Plane* MakePlane(const PlaneSpec& spec, TrackableId id);
    Transform* PlaneParent();

    struct Change {
        enum class Kind { Add, Move, Boundary, Tracking, Remove, RemoveAll } kind;
        TrackableId id;
        PlaneSpec spec;
    };
    std::vector<Change> pending_;
    std::vector<Ref<Plane>> planes_;
    Ref<SceneObject> prototype_;
};

}  // namespace Engine::AR
