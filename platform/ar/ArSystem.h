#pragma once
// The simulated device AR framework: the AR system state, the simulated device's
// settings and the framework's per-frame step.
//
// Per-frame step. The framework hooks itself into the current runtime's EarlyFrame
// phase the first time it is used in that runtime, so it runs once per frame before the
// components' first-frame and per-frame steps; all its events are raised in that step
// or inside the calls that cause them, on the main thread. Its state belongs to that
// runtime and goes with it (a new runtime starts at SystemState::None). In one step:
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
// framesToTracking steps. Losing tracking (SetTrackingLost(true)) turns SessionTracking
// back into SessionInitializing, regaining it turns it into SessionTracking in the next
// step. When the last session is disabled or destroyed, a running session state goes
// back to Ready at once. Every change raises StateChanged() with the new state.
#include <optional>
#include <string_view>

#include "platform/ar/ArTypes.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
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

// The simulated device (process-wide; read whenever the framework needs it).
class Device {
public:
    Device() = delete;
    static const DeviceSettings& Settings();
    static void SetSettings(const DeviceSettings& settings);
    // Sets the support from "supported", "unsupported" or "needs-install"; false (and
    // nothing changes) for any other text.
    static bool Configure(std::string_view support);
    static void ResetForTests();
};

class System {
public:
    System() = delete;

    static SystemState State();
    static Event<SystemState>& StateChanged();
    // The result of the run's availability check: None until it has ended, then
    // Unsupported, NeedsInstall or Ready (Ready also after a successful install).
    static SystemState Availability();
    // Whether a Session component is enabled.
    static bool SessionRunning();
    // Framework steps run so far in this runtime.
    static std::uint64_t StepCount();

    // --- scenario ---------------------------------------------------------------------
    static void SetTrackingLost(bool lost);
    static bool TrackingLost();
    // Where the device is, in the session origin's space; camera pose drivers without a
    // pose provider apply it while the session tracks.
    static void SetDevicePose(const Pose& pose);
    static Pose DevicePose();
    // The light estimate of every following camera frame.
    static void SetLightEstimate(const LightEstimate& estimate);
    static LightEstimate CurrentLightEstimate();
    // While set, screen-point ray casts report success but deliver no hit.
    static void SetRaycastSucceedsWithoutHits(bool on);
    static bool RaycastSucceedsWithoutHits();

    // A new identifier, unique for the process.
    static TrackableId NewTrackableId();
};

// Registers the framework's component types (each once): "AR.Session",
// "AR.SessionOrigin", "AR.Plane", "AR.PlaneManager", "AR.ReferencePoint",
// "AR.ReferencePointManager", "AR.PointCloud", "AR.PointCloudManager",
// "AR.CameraBackground", "AR.CameraFrameFeed", "AR.PoseProvider" (abstract) and
// "AR.CameraPoseDriver".
void RegisterArTypes(TypeRegistry& registry);

class Session;

namespace detail {
// Components that take part in the framework's step (enlisted while enabled).
class Participant {
public:
    // 0 pose drivers, 1 plane managers, 2 reference point managers, 3 frame feeds.
    virtual int StepOrder() const = 0;
    virtual void FrameworkStep() = 0;
    virtual void SessionReset() {}

protected:
    ~Participant() = default;
};
void Enlist(Participant& p);
void Leave(Participant& p);
void SessionEnabled(Session& s);
void SessionDisabled(Session& s);
void ResetSession();
}  // namespace detail

}  // namespace Engine::AR
