#include "platform/ar/CameraComponents.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine::AR {

CameraFrameFeed::~CameraFrameFeed() {
    detail::Leave(*this);
}
void CameraFrameFeed::OnEnable() {
    detail::Enlist(*this);
}
void CameraFrameFeed::OnDisable() {
    detail::Leave(*this);
}

void CameraFrameFeed::FrameworkStep() {
    const SystemState s = System::State();
    if (s != SystemState::SessionInitializing && s != SystemState::SessionTracking) return;
    CameraFrame frame;
    frame.lightEstimation = System::CurrentLightEstimate();
    frame.timestamp = Time::RealtimeSinceStartup();
    frameReceived.Invoke(frame);
}

CameraPoseDriver::~CameraPoseDriver() {
    detail::Leave(*this);
}
void CameraPoseDriver::OnEnable() {
    detail::Enlist(*this);
}
void CameraPoseDriver::OnDisable() {
    detail::Leave(*this);
}

void CameraPoseDriver::UpdatePose() {
    if (PoseProvider* provider = poseProvider.get()) {
        Pose pose;
        if (provider->TryGetPoseFromProvider(pose)) Apply(pose);
        return;
    }
    if (System::State() == SystemState::SessionTracking) Apply(System::DevicePose());
}

void CameraPoseDriver::Apply(const Pose& pose) {
    Transform& t = transform();
    if (trackingType != PoseTrackingType::PositionOnly) t.SetLocalRotation(pose.rotation);
    if (trackingType != PoseTrackingType::RotationOnly) t.SetLocalPosition(pose.position);
}

}  // namespace Engine::AR
