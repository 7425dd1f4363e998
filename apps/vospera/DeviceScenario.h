#pragma once
// The simulated device's default scenario for runs with the device AR stack: the device
// stands 1.4 m above the floor, tilted 35 degrees down; the session tracks about a second
// after it starts, and a 4 x 4 m floor plane appears 1.5 m in front of the device two
// seconds after the scene's plane manager came up.
#include "platform/engine/Object.h"

namespace Engine::AR {
class PlaneManager;
}

namespace VosperaApp {

class DeviceScenario {
public:
    // Sets the device's pose and its time to tracking for frames of `frameSeconds`.
    explicit DeviceScenario(double frameSeconds);
    // Call once per frame (EarlyFrame phase).
    void Frame();

private:
    Engine::Ref<Engine::AR::PlaneManager> manager_;
    double managerSeen_ = 0.0;
    bool planeAdded_ = false;
};

}  // namespace VosperaApp
