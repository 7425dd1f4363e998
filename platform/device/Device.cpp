#include "platform/device/Device.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"

namespace Engine {

namespace DeviceDetail {
DeviceState& State() {
    static DeviceState state;
    return state;
}
}  // namespace DeviceDetail

void Device::MoveAppToBackground() {
    DeviceDetail::DeviceState& s = DeviceDetail::State();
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
    DeviceDetail::State() = DeviceDetail::DeviceState{};
}

}  // namespace Engine
