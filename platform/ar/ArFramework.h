#pragma once
// The device AR framework as the app sees it: the system state, the session, the camera's
// pose and light, detected planes, screen-point ray casts against them and anchors
// (reference points).
//
// The AR components (Session, SessionOrigin, PlaneManager, ReferencePointManager,
// CameraPoseDriver, CameraFrameFeed, Plane, ReferencePoint) and the app code above them
// read the framework only through this interface; a back end implements it. Each runtime
// has one framework: the one installed with InstallFramework, else the simulated device
// framework (platform/ar/ArSystem.h), made on first use. Code that runs with no runtime
// gets a simulated framework that is never stepped.
//
// Per-frame step. A back end steps its enlisted participants once per frame, before
// the components' first-frame and per-frame steps (the simulated framework hooks the
// runtime's EarlyFrame phase), in StepOrder order: camera pose drivers, plane managers,
// reference point managers, camera frame feeds. It raises StateChanged() in that step or
// inside the calls that cause it, on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ar/ArTypes.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {
class Runtime;
}

namespace Engine::AR {

class Session;
class SessionOrigin;
class PlaneManager;
class Plane;

// A component that takes part in the framework's per-frame step (enlisted while enabled).
class FrameParticipant {
public:
    // 0 pose drivers, 1 plane managers, 2 reference point managers, 3 frame feeds.
    virtual int StepOrder() const = 0;
    virtual void FrameworkStep() = 0;

protected:
    ~FrameParticipant() = default;
};

// The enlisted participants of one framework, kept in step order, then enlisting order;
// for back ends.
class FrameParticipants {
public:
    // Enlisting one that is enlisted already changes nothing.
    void Enlist(FrameParticipant& p);
    void Leave(FrameParticipant& p);
    // Steps every participant, in order; one that leaves during the step (disabled or
    // destroyed by an earlier one) is not stepped.
    void Step();
    const std::vector<FrameParticipant*>& list() const { return list_; }

private:
    std::vector<FrameParticipant*> list_;
};

// A detected plane as the framework reports it.
struct PlaneData {
    TrackableId id;
    Pose pose;  // world pose (the plane's surface is the pose's x-z plane)
    // Polygon in the plane's x-z coordinates; empty: a 1 x 1 square around the pose.
    std::vector<Vector2> boundary;
    TrackingState trackingState = TrackingState::Tracking;
};

// One change of the detected planes. An update carries the plane's whole new data;
// a removal only its id.
struct PlaneChange {
    enum class Kind { Added, Updated, Removed };
    Kind kind = Kind::Added;
    PlaneData plane;
};

class ArFramework {
public:
    virtual ~ArFramework() = default;

    // --- state ---------------------------------------------------------------------------
    virtual SystemState State() const = 0;
    virtual Event<SystemState>& StateChanged() = 0;
    // The result of the availability check: None until it has ended, then Unsupported,
    // NeedsInstall or Ready (Ready also after a successful install).
    virtual SystemState Availability() const = 0;
    // Whether a Session component is enabled.
    virtual bool SessionRunning() const = 0;

    // --- session (called by the Session components) --------------------------------------
    // The session is enabled, or disabled or destroyed. The framework may read the
    // session's settings while it is enabled.
    virtual void SessionEnabled(Session& session) = 0;
    virtual void SessionDisabled(Session& session) = 0;
    // Starts tracking anew: a running session goes back to SessionInitializing and the
    // detected planes go (reported as removed).
    virtual void ResetSession() = 0;

    // --- per-frame step ------------------------------------------------------------------
    virtual void Enlist(FrameParticipant& p) = 0;
    virtual void Leave(FrameParticipant& p) = 0;

    // --- camera --------------------------------------------------------------------------
    // Where the device's camera is, in the session origin's space; meaningful while the
    // session tracks.
    virtual Pose CameraPose() const = 0;
    // The light estimate of the current camera frame.
    virtual LightEstimate CameraLightEstimate() const = 0;

    // --- planes --------------------------------------------------------------------------
    // The plane changes for the manager since its last call, in the order they happened
    // (called in the manager's framework step, while it is enabled).
    virtual std::vector<PlaneChange> TakePlaneChanges(const PlaneManager& manager) = 0;
    // Casts a ray from the origin's camera through the screen point (pixels) against the
    // detected planes, where the mask allows; fills `hits` (empty on entry) nearest first
    // and returns whether the cast succeeded (see SessionOrigin::Raycast).
    virtual bool Raycast(SessionOrigin& origin, const Vector2& screenPoint, TrackableType mask,
                         std::vector<RaycastHit>& hits) = 0;

    // --- anchors -------------------------------------------------------------------------
    // A new anchor at the world pose, attached to the plane (none: a free anchor); an
    // invalid id when the device refuses it.
    virtual TrackableId AddAnchor(const Pose& pose, Plane* attachTo) = 0;
    // False when the device refuses the removal or does not know the anchor.
    virtual bool RemoveAnchor(TrackableId anchor) = 0;
    // Where the anchor is now (world pose); nothing when it stays where it is.
    virtual std::optional<Pose> AnchorPose(TrackableId anchor) const = 0;
};

// The current runtime's framework (see the top of this file).
ArFramework& Framework();
// Makes `framework` the runtime's framework; std::logic_error when the runtime has one
// already (installed, or made on first use).
void InstallFramework(Runtime& runtime, std::shared_ptr<ArFramework> framework);

// Registers the framework's component types (each once): "AR.Session",
// "AR.SessionOrigin", "AR.Plane", "AR.PlaneManager", "AR.ReferencePoint",
// "AR.ReferencePointManager", "AR.PointCloud", "AR.PointCloudManager",
// "AR.CameraBackground", "AR.CameraFrameFeed", "AR.PoseProvider" (abstract) and
// "AR.CameraPoseDriver".
void RegisterArTypes(TypeRegistry& registry);

}  // namespace Engine::AR
