#pragma once
// The simulated device AR framework: the back end of ArFramework (platform/ar/ArFramework.h)
// that runs when no other is installed, the simulated device's settings, and the
// simulation's controls. Only the simulation's drivers (the app's device scenario and
// input script) and tests use this header; app code reads the framework through
// ArFramework.
//
// Per-frame step. The simulated framework hooks itself into its runtime's EarlyFrame
// phase when it is made (on the runtime's first use of the framework), so it runs once
// per frame before the components' first-frame and per-frame steps; all its events are
// raised in that step or inside the calls that cause them, on the main thread. Its state
// belongs to that runtime and goes with it (a new runtime starts at SystemState::None).
// In one step:
//   1. the system state advances (below);
//   2. camera pose drivers move their cameras;
//   3. plane managers apply the scenario's plane changes and raise their events;
//   4. reference points attached to planes follow their planes;
//   5. camera frame feeds deliver the frame (with the light estimate).
//
// System state. None until a Session component is enabled; that starts the
// availability check (CheckingAvailability), which ends after
// DeviceSettings::availabilityCheckFrames steps with the device's answer: Unsupported,
// NeedsInstall or Ready. The answer is kept for the run: later sessions do not check
// again. While a session is enabled: NeedsInstall goes on to Installing (when the
// session may install) and, after installFrames steps, to Ready, or back to
// NeedsInstall when the install fails (no further attempt until a session is enabled
// again); Ready goes on to SessionInitializing, which turns into SessionTracking after
// framesToTracking steps. Losing tracking (Simulation::SetTrackingLost(true)) turns
// SessionTracking back into SessionInitializing, regaining it turns it into
// SessionTracking in the next step. When the last session is disabled or destroyed, a
// running session state goes back to Ready at once. Every change raises StateChanged()
// with the new state.
//
// Planes. The simulated device detects what the scenario tells it, per plane manager:
// AddPlane, MovePlane, SetPlaneBoundary, SetPlaneTrackingState, RemovePlane,
// RemoveAllPlanes. Each call is queued and handed to the manager, in call order, in the
// next framework step in which the manager is enabled and the session tracks; until then
// it waits. A session reset queues the removal of every plane of each enabled manager.
//
// Ray casts go from the session origin's camera through the screen point against the
// planes of the plane manager on the origin's object (see SessionOrigin::Raycast).
// Anchors attached to a plane keep their pose relative to the plane's object; free ones
// stay where they were made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ar/ArFramework.h"
#include "platform/ar/ArTypes.h"
#include "platform/engine/Event.h"
#include "platform/math/Math.h"

namespace Engine::AR {

// The simulated device's answer to the availability check.
enum class DeviceSupport { Supported, Unsupported, NeedsInstall };

// "supported", "unsupported" or "needs-install"; nothing for any other text.
std::optional<DeviceSupport> ParseDeviceSupport(std::string_view text);

struct DeviceSettings {
    DeviceSupport support = DeviceSupport::Supported;
    int availabilityCheckFrames = 2;
    bool installSucceeds = true;
    int installFrames = 10;
    int framesToTracking = 5;
};

// The simulated device (one per run; read whenever the simulated framework needs it).
class Device {
public:
    Device() = delete;
    static const DeviceSettings& Settings();
    static void SetSettings(const DeviceSettings& settings);
    // Sets the support from "supported", "unsupported" or "needs-install"; false (and
    // nothing changes) for any other text.
    static bool Configure(std::string_view support);
};

// A plane as the scenario describes it.
struct PlaneSpec {
    Pose pose;  // world pose (the plane's surface is the pose's x-z plane)
    // Polygon in the plane's x-z coordinates; empty: a 1 x 1 square around the pose.
    std::vector<Vector2> boundary;
    TrackingState trackingState = TrackingState::Tracking;
};

// What the simulated device refuses to do with anchors.
struct AnchorRefusals {
    bool planeAttachments = false;
    bool freeAnchors = false;
    bool removals = false;
};

// The controls of the current runtime's simulated framework (made on first use, like
// Framework()). Every call throws std::logic_error when the runtime runs another back end.
class Simulation {
public:
    Simulation() = delete;

    // Whether the current runtime runs the simulated framework (asking makes it when the
    // runtime has no framework yet).
    static bool Active();
    // Framework steps run so far in this runtime.
    static std::uint64_t StepCount();

    static void SetTrackingLost(bool lost);
    // Where the device is, in the session origin's space; camera pose drivers without a
    // pose provider apply it while the session tracks.
    static void SetDevicePose(const Pose& pose);
    static Pose DevicePose();
    // The light estimate of every following camera frame.
    static void SetLightEstimate(const LightEstimate& estimate);
    // While set, screen-point ray casts report success but deliver no hit.
    static void SetRaycastSucceedsWithoutHits(bool on);
    // What the device refuses with anchors (changeable in place).
    static AnchorRefusals& Refusals();

    // --- the manager's planes (applied in a later step, see above) ----------------------
    static TrackableId AddPlane(const PlaneManager& manager, const PlaneSpec& spec);
    static void MovePlane(const PlaneManager& manager, TrackableId id, const Pose& pose);
    static void SetPlaneBoundary(const PlaneManager& manager, TrackableId id,
                                 std::vector<Vector2> boundary);
    static void SetPlaneTrackingState(const PlaneManager& manager, TrackableId id,
                                      TrackingState state);
    static void RemovePlane(const PlaneManager& manager, TrackableId id);
    static void RemoveAllPlanes(const PlaneManager& manager);
    static std::size_t PendingPlaneChanges(const PlaneManager& manager);

    // A new identifier, unique for the process.
    static TrackableId NewTrackableId();
};

namespace detail {
// A simulated framework for the runtime, hooked into its EarlyFrame phase; with no
// runtime, one that is never stepped.
std::shared_ptr<ArFramework> MakeSimulatedFramework(Runtime* runtime);
}  // namespace detail

}  // namespace Engine::AR
