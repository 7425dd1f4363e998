#pragma once
// Components of the AR camera: the camera background (the device camera's picture
// behind the scene), the frame feed (one event per camera frame, with the frame's light
// estimate) and the pose driver with its pluggable pose provider.
#include "platform/ar/ArFramework.h"
#include "platform/ar/ArTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine::AR {

// Draws the device camera's picture behind the scene while enabled (drawing comes
// with the renderer back end).
class CameraBackground : public Component {
public:
    bool useCustomMaterial = false;
    static void DeclareFields(FieldSet<CameraBackground>& f) {
        f("useCustomMaterial", &CameraBackground::useCustomMaterial);
    }
};

// While enabled, raises frameReceived in every framework step in which a session runs
// (SessionInitializing or SessionTracking), carrying the framework's light estimate.
class CameraFrameFeed : public Component, public FrameParticipant {
public:
    Event<CameraFrame> frameReceived;
    ~CameraFrameFeed() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int StepOrder() const override { return 3; }
    void FrameworkStep() override;
};

// The source of a pose driver's pose.
class PoseProvider : public Component {
public:
    // The pose in the driver's parent space; false when there is none this time.
    virtual bool TryGetPoseFromProvider(Pose& output) = 0;
};

enum class PoseTrackingType { RotationAndPosition = 0, RotationOnly = 1, PositionOnly = 2 };

// Moves its object (local pose, relative to its parent) in every framework step: to the
// pose provider's pose when a provider is set (called whether or not the provider
// component is enabled) and answers, otherwise to the framework's camera pose while the
// session tracks.
class CameraPoseDriver : public Component, public FrameParticipant {
public:
    PoseTrackingType trackingType = PoseTrackingType::RotationAndPosition;
    Ref<PoseProvider> poseProvider;

    static void DeclareFields(FieldSet<CameraPoseDriver>& f) {
        f("trackingType", &CameraPoseDriver::trackingType)("poseProvider",
                                                           &CameraPoseDriver::poseProvider);
    }

    ~CameraPoseDriver() override;

    PoseProvider* GetPoseProvider() const { return poseProvider.get(); }
    void SetPoseProvider(PoseProvider* provider) { poseProvider.Reset(provider); }
    // Applies the pose now (the framework step calls it).
    void UpdatePose();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int StepOrder() const override { return 0; }
    void FrameworkStep() override { UpdatePose(); }
    void Apply(const Pose& pose);
};

}  // namespace Engine::AR
