#include "platform/ar/ArSystem.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ar/CameraComponents.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/engine/Runtime.h"

namespace Engine::AR {

std::string_view SystemStateName(SystemState state) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "None",       "Unsupported", "CheckingAvailability", "NeedsInstall",
        "Installing", "Ready",       "SessionInitializing",  "SessionTracking"};
    const auto index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(kNames.size()))
        throw std::out_of_range("AR system state out of range: " + std::to_string(index));
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<DeviceSupport> ParseDeviceSupport(std::string_view text) {
    if (text == "supported") return DeviceSupport::Supported;
    if (text == "unsupported") return DeviceSupport::Unsupported;
    if (text == "needs-install") return DeviceSupport::NeedsInstall;
    return std::nullopt;
}

namespace {

// The simulated device's settings, one per run (see platform/core/Services.h).
struct SimulatedDevice {
    DeviceSettings settings;
};
DeviceSettings& Settings() {
    return CurrentService<SimulatedDevice>().settings;
}

// Everything the framework knows in one runtime. The runtime's EarlyFrame hook owns it,
// so it lives exactly as long as the hook.
struct Framework {
    Runtime* runtime = nullptr;
    SystemState state = SystemState::None;
    SystemState availability = SystemState::None;
    Event<SystemState> stateChanged;
    int countdown = 0;
    bool installDeclined = false;
    bool trackingLost = false;
    bool emptySuccess = false;
    Pose devicePose;
    LightEstimate light;
    std::uint64_t steps = 0;
    std::vector<Session*> sessions;
    std::vector<detail::Participant*> participants;  // in step order, then enlisting order

    void SetState(SystemState s) {
        if (s == state) return;
        state = s;
        stateChanged.Invoke(s);
    }

    bool MayInstall() const {
        return std::any_of(sessions.begin(), sessions.end(),
                           [](const Session* s) { return s->attemptUpdate; });
    }

    void AdvanceState() {
        const DeviceSettings& device = Settings();
        const bool running = !sessions.empty();
        switch (state) {
            case SystemState::CheckingAvailability:
                if (--countdown <= 0) {
                    availability = device.support == DeviceSupport::Supported ? SystemState::Ready
                                   : device.support == DeviceSupport::NeedsInstall
                                       ? SystemState::NeedsInstall
                                       : SystemState::Unsupported;
                    SetState(availability);
                }
                break;
            case SystemState::NeedsInstall:
                if (running && MayInstall() && !installDeclined) {
                    countdown = device.installFrames;
                    SetState(SystemState::Installing);
                }
                break;
            case SystemState::Installing:
                if (--countdown <= 0) {
                    if (device.installSucceeds) {
                        availability = SystemState::Ready;
                        SetState(SystemState::Ready);
                    } else {
                        installDeclined = true;
                        SetState(SystemState::NeedsInstall);
                    }
                }
                break;
            case SystemState::Ready:
                if (running) {
                    countdown = device.framesToTracking;
                    SetState(SystemState::SessionInitializing);
                }
                break;
            case SystemState::SessionInitializing:
                if (!running) {
                    SetState(SystemState::Ready);
                } else if (!trackingLost && --countdown <= 0) {
                    SetState(SystemState::SessionTracking);
                }
                break;
            case SystemState::SessionTracking:
                if (!running) {
                    SetState(SystemState::Ready);
                } else if (trackingLost) {
                    countdown = 0;
                    SetState(SystemState::SessionInitializing);
                }
                break;
            case SystemState::None:
            case SystemState::Unsupported:
                break;
        }
    }

    void Step() {
        ++steps;
        AdvanceState();
        // A copy: steps may enable, disable or destroy participants.
        const std::vector<detail::Participant*> order = participants;
        for (detail::Participant* p : order) {
            if (std::find(participants.begin(), participants.end(), p) != participants.end())
                p->FrameworkStep();
        }
    }
};

// The framework of the current runtime, hooked in on first use. Without a runtime, a
// framework that is never stepped.
Framework& Current() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        static Framework detached;
        return detached;
    }
    return runtime->Service<Framework>([runtime] {
        auto framework = std::make_shared<Framework>();
        framework->runtime = runtime;
        Framework* raw = framework.get();
        runtime->AddHook(FramePhase::EarlyFrame, [raw] { raw->Step(); });
        return framework;
    });
}

}  // namespace

// ---- Device ---------------------------------------------------------------------------

const DeviceSettings& Device::Settings() {
    return ::Engine::AR::Settings();
}
void Device::SetSettings(const DeviceSettings& settings) {
    ::Engine::AR::Settings() = settings;
}
bool Device::Configure(std::string_view support) {
    auto parsed = ParseDeviceSupport(support);
    if (!parsed) return false;
    ::Engine::AR::Settings().support = *parsed;
    return true;
}
void Device::ResetForTests() {
    ::Engine::AR::Settings() = DeviceSettings{};
}

// ---- System ---------------------------------------------------------------------------

SystemState System::State() {
    return Current().state;
}
Event<SystemState>& System::StateChanged() {
    return Current().stateChanged;
}
SystemState System::Availability() {
    return Current().availability;
}
bool System::SessionRunning() {
    return !Current().sessions.empty();
}
std::uint64_t System::StepCount() {
    return Current().steps;
}

void System::SetTrackingLost(bool lost) {
    Current().trackingLost = lost;
}
bool System::TrackingLost() {
    return Current().trackingLost;
}
void System::SetDevicePose(const Pose& pose) {
    Current().devicePose = pose;
}
Pose System::DevicePose() {
    return Current().devicePose;
}
void System::SetLightEstimate(const LightEstimate& estimate) {
    Current().light = estimate;
}
LightEstimate System::CurrentLightEstimate() {
    return Current().light;
}
void System::SetRaycastSucceedsWithoutHits(bool on) {
    Current().emptySuccess = on;
}
bool System::RaycastSucceedsWithoutHits() {
    return Current().emptySuccess;
}

TrackableId System::NewTrackableId() {
    static std::uint64_t next = 0;
    return TrackableId{++next};
}

// ---- participants and sessions --------------------------------------------------------

namespace detail {

void Enlist(Participant& p) {
    auto& list = Current().participants;
    if (std::find(list.begin(), list.end(), &p) != list.end()) return;
    auto at = std::upper_bound(
        list.begin(), list.end(), &p,
        [](const Participant* a, const Participant* b) { return a->StepOrder() < b->StepOrder(); });
    list.insert(at, &p);
}

void Leave(Participant& p) {
    std::erase(Current().participants, &p);
}

void SessionEnabled(Session& s) {
    Framework& f = Current();
    if (std::find(f.sessions.begin(), f.sessions.end(), &s) == f.sessions.end())
        f.sessions.push_back(&s);
    if (f.state == SystemState::None) {
        f.countdown = Settings().availabilityCheckFrames;
        f.SetState(SystemState::CheckingAvailability);
    } else if (f.state == SystemState::NeedsInstall) {
        f.installDeclined = false;  // a new session may try the install again
    }
}

void SessionDisabled(Session& s) {
    Framework& f = Current();
    std::erase(f.sessions, &s);
    if (f.sessions.empty() &&
        (f.state == SystemState::SessionInitializing || f.state == SystemState::SessionTracking)) {
        f.SetState(SystemState::Ready);
    }
}

void ResetSession() {
    Framework& f = Current();
    if (f.state == SystemState::SessionInitializing || f.state == SystemState::SessionTracking) {
        f.countdown = Settings().framesToTracking;
        f.SetState(SystemState::SessionInitializing);
    }
    const std::vector<Participant*> list = f.participants;
    for (Participant* p : list) p->SessionReset();
}

}  // namespace detail

// ---- registration ---------------------------------------------------------------------

namespace {
template <class T, class Base = void>
void RegisterOnce(TypeRegistry& registry, const char* name) {
    if (registry.Find(typeid(T)) == nullptr) registry.Register<T, Base>(name);
}
}  // namespace

void RegisterArTypes(TypeRegistry& registry) {
    RegisterOnce<Session>(registry, "AR.Session");
    RegisterOnce<SessionOrigin>(registry, "AR.SessionOrigin");
    RegisterOnce<Plane>(registry, "AR.Plane");
    RegisterOnce<PlaneManager>(registry, "AR.PlaneManager");
    RegisterOnce<ReferencePoint>(registry, "AR.ReferencePoint");
    RegisterOnce<ReferencePointManager>(registry, "AR.ReferencePointManager");
    RegisterOnce<PointCloud>(registry, "AR.PointCloud");
    RegisterOnce<PointCloudManager>(registry, "AR.PointCloudManager");
    RegisterOnce<CameraBackground>(registry, "AR.CameraBackground");
    RegisterOnce<CameraFrameFeed>(registry, "AR.CameraFrameFeed");
    RegisterOnce<PoseProvider>(registry, "AR.PoseProvider");
    RegisterOnce<CameraPoseDriver>(registry, "AR.CameraPoseDriver");
}

}  // namespace Engine::AR
