/*
 * Keeps nothing of its own: each call looks up the run's current DeviceState, the same object that
 * the permission functions work on.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/device/DeviceState.h"

namespace Engine {

namespace DeviceDetail {
// One per run (see platform/core/Services.h).
DeviceState& State() {
    return CurrentService<DeviceState>();
}
}  // namespace DeviceDetail

void Device::MoveAppToBackground() {
    DeviceDetail::DeviceState& s = DeviceDetail::State();
    // Counted before the event is raised, so a listener that reads BackgroundRequestCount()
    // already sees this request.
    ++s.backgroundRequests;
    Log::Info("Move app to background");
    s.movedToBackground.Invoke();
}

int Device::BackgroundRequestCount() {
    return DeviceDetail::State().backgroundRequests;
}

Event<>& Device::MovedToBackground() {
    return DeviceDetail::State().movedToBackground;
}

void Device::ResetForTests() {
    ServiceSet::Current().Renew<DeviceDetail::DeviceState>();
}

}  // namespace Engine
