#include "platform/device/Device.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"

namespace Engine {

namespace DeviceDetail {
namespace {
std::unique_ptr<DeviceState>& Held() {
    static std::unique_ptr<DeviceState> state = std::make_unique<DeviceState>();
    return state;
}
}  // namespace
DeviceState& State() {
    return *Held();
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
    DeviceDetail::Held() = std::make_unique<DeviceDetail::DeviceState>();
}

}  // namespace Engine
