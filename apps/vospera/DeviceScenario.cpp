/*
 * Sets up the simulated device on construction, then adds one floor plane for each plane manager
 * that Frame finds. Frame compares the manager in the scene with the one it remembers, so a
 * replaced manager gets its own wait and its own plane.
 */
#include "apps/vospera/DeviceScenario.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/ArSystem.h"
#include "platform/ar/Planes.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Time.h"

namespace VosperaApp {

namespace {
constexpr double kSecondsToTracking = 1.0;
constexpr double kSecondsToPlane = 2.0;
}  // namespace

DeviceScenario::DeviceScenario(double frameSeconds) {
    Engine::AR::DeviceSettings settings = Engine::AR::Device::Settings();
    // Converts seconds to whole frames: at 1/60 s a frame, 1.0 / (1/60) gives 60. A frame of 3 s
    // rounds to 0, which max raises to 1.
    settings.framesToTracking =
        std::max(1, static_cast<int>(std::lround(kSecondsToTracking / frameSeconds)));
    Engine::AR::Device::SetSettings(settings);
    Engine::AR::Simulation::SetDevicePose(
        {Engine::Vector3(0.0f, 1.4f, 0.0f), Engine::Math::Euler(35.0f, 0.0f, 0.0f)});
}

void DeviceScenario::Frame() {
    Engine::AR::PlaneManager* manager = Engine::FindObjectOfType<Engine::AR::PlaneManager>();
    // Also true when the manager disappears; the wait then starts over once another is found.
    if (manager != manager_.get()) {
        manager_.Reset(manager);
        managerSeen_ = Engine::Time::RealtimeSinceStartup();
        planeAdded_ = false;
    }
    if (manager == nullptr || planeAdded_) return;
    if (Engine::Time::RealtimeSinceStartup() - managerSeen_ < kSecondsToPlane) return;
    Engine::AR::PlaneSpec floor;
    floor.pose.position = Engine::Vector3(0.0f, 0.0f, 1.5f);
    // The corners run from -2 to 2 on both axes, relative to the pose set above.
    floor.boundary = {{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}};
    Engine::AR::Simulation::AddPlane(*manager, floor);
    planeAdded_ = true;
    Engine::Log::Info("Device scenario: a floor plane 1.5 m in front");
}

}  // namespace VosperaApp
