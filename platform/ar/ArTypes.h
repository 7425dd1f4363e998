#pragma once
// Value types of the simulated device AR framework (namespace Engine::AR).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Engine::AR {

// The availability and tracking state of the AR system. The numbering is fixed.
enum class SystemState {
    None = 0,                  // nothing known yet
    Unsupported = 1,           // the device cannot run AR
    CheckingAvailability = 2,  // the availability check runs
    NeedsInstall = 3,          // the AR service has to be installed or updated first
    Installing = 4,            // the AR service is being installed
    Ready = 5,                 // AR is available; no session runs
    SessionInitializing = 6,   // a session runs but does not track yet
    SessionTracking = 7,       // a session runs and tracks the device
};

// "None", "Unsupported", "CheckingAvailability", "NeedsInstall", "Installing", "Ready",
// "SessionInitializing", "SessionTracking"; std::out_of_range for any other value.
std::string_view SystemStateName(SystemState state);

// Identifies a trackable (plane, reference point) for the run. Zero is no trackable.
struct TrackableId {
    std::uint64_t value = 0;
    bool IsValid() const { return value != 0; }
    friend bool operator==(const TrackableId&, const TrackableId&) = default;
};

enum class TrackingState { None = 0, Limited = 1, Tracking = 2 };

// What a screen-point ray cast may hit (flags).
enum class TrackableType : std::uint32_t {
    None = 0,
    PlaneWithinPolygon = 1,   // a plane, inside its boundary polygon
    PlaneWithinBounds = 2,    // a plane, inside the rectangle around its polygon
    PlaneWithinInfinity = 4,  // a plane's surface anywhere
    Planes = 7,
};
constexpr TrackableType operator|(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<std::uint32_t>(a) |
                                      static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(TrackableType mask, TrackableType flags) {
    return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(flags)) != 0;
}

// One hit of a screen-point ray cast.
struct RaycastHit {
    Pose pose;              // the hit point, with the rotation of the plane that was hit
    float distance = 0.0f;  // from the camera's position along the ray
    TrackableType hitType = TrackableType::None;
    TrackableId trackableId;
};

// The framework's estimate of the scene's light for one camera frame; each value is
// present only when the device estimates it.
struct LightEstimate {
    std::optional<float> averageBrightness;        // 0 to 1
    std::optional<float> averageColorTemperature;  // kelvin
    std::optional<Color> colorCorrection;
    std::optional<Vector3> mainLightDirection;
    std::optional<float> mainLightIntensityLumens;
};

struct CameraFrame {
    LightEstimate lightEstimation;
    double timestamp = 0.0;  // the frame's real time, seconds
};

}  // namespace Engine::AR
