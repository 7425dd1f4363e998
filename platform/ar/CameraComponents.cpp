/*
 * Two camera components take part in the framework's steps: one publishes the light estimate and
 * time of a running session as an event, the other moves its object to the current pose. Both
 * enlist when enabled and leave when disabled or destroyed, so the framework does not keep
 * stepping a component that is gone.
 */
#include "platform/ar/CameraComponents.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine::AR {

CameraFrameFeed::~CameraFrameFeed() {
    Framework().Leave(*this);
}
void CameraFrameFeed::OnEnable() {
    Framework().Enlist(*this);
}
void CameraFrameFeed::OnDisable() {
    Framework().Leave(*this);
}

void CameraFrameFeed::FrameworkStep() {
    const ArFramework& framework = Framework();
    const SystemState s = framework.State();
    if (s != SystemState::SessionInitializing && s != SystemState::SessionTracking) return;
    CameraFrame frame;
    frame.lightEstimation = framework.CameraLightEstimate();
    frame.timestamp = Time::RealtimeSinceStartup();
    frameReceived.Invoke(frame);
}

CameraPoseDriver::~CameraPoseDriver() {
    Framework().Leave(*this);
}
void CameraPoseDriver::OnEnable() {
    Framework().Enlist(*this);
}
void CameraPoseDriver::OnDisable() {
    Framework().Leave(*this);
}

// A provider that is set but has no pose this time leaves the object where it was; the framework's
// camera pose is no fallback for it.
void CameraPoseDriver::UpdatePose() {
    if (PoseProvider* provider = poseProvider.get()) {
        Pose pose;
        if (provider->TryGetPoseFromProvider(pose)) Apply(pose);
        return;
    }
    const ArFramework& framework = Framework();
    if (framework.State() == SystemState::SessionTracking) Apply(framework.CameraPose());
}

void CameraPoseDriver::Apply(const Pose& pose) {
    Transform& t = transform();
    // Each test excludes the one mode that leaves that part alone, so RotationAndPosition passes
    // both.
    if (trackingType != PoseTrackingType::PositionOnly) t.SetLocalRotation(pose.rotation);
    if (trackingType != PoseTrackingType::RotationOnly) t.SetLocalPosition(pose.position);
}

}  // namespace Engine::AR
