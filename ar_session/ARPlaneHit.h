#pragma once
// Plane hits: ARPlaneHit takes the camera's pose when it is made; ARDevicePlaneHit also
// keeps the device framework's ray-cast hit it was made from.
#include "ar_session/IARPlaneHit.h"
#include "platform/ar/ArTypes.h"
#include "platform/math/Math.h"

namespace Engine {
class Camera;
}

namespace AugmentedReality {

class ARPlaneHit : public IARPlaneHit {
public:
    ARPlaneHit(const Engine::Pose& hitPose, const Engine::Camera& camera);

    const Engine::Pose& CameraPose() const override { return _cameraPose; }
    const Engine::Pose& HitPose() const override { return _hitPose; }
    // The hit keeps its position and takes the look rotation toward the camera's
    // horizontal heading (world up). A camera that looks straight up or down has no
    // heading; the hit then takes the last heading any hit was aligned to (+z before
    // the first), so content keeps facing the way it faced.
    void AlignHitRotationWithCamera() override;

    static Engine::Vector3 LastHeading();
    static void ResetLastHeading();

private:
    void SetHitPose(const Engine::Pose& pose) { _hitPose = pose; }
    Engine::Pose _cameraPose;
    Engine::Pose _hitPose;
};

class ARDevicePlaneHit : public ARPlaneHit {
public:
    ARDevicePlaneHit(const Engine::AR::RaycastHit& arRaycastHit, const Engine::Camera& camera);
    const Engine::AR::RaycastHit& Hit() const { return _hit; }

private:
    Engine::AR::RaycastHit _hit;
};

}  // namespace AugmentedReality
