/*
 * Pairs a hit pose with the camera pose of the moment and can turn the hit to the camera's
 * horizontal heading. The last usable heading sits in one static shared by all hits, so aligning
 * one hit can decide how a later one turns.
 */
#include "ar_session/ARPlaneHit.h"

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace AugmentedReality {
namespace {
// Shorter horizontal parts than this count as no heading.
constexpr float kMinHeading = 1e-5f;
Engine::Vector3& Heading() {
    static Engine::Vector3 heading(0.0f, 0.0f, 1.0f);
    return heading;
}
}  // namespace

ARPlaneHit::ARPlaneHit(const Engine::Pose& hitPose, const Engine::Camera& camera)
    : _cameraPose{camera.transform().Position(), camera.transform().Rotation()},
      _hitPose(hitPose) {}

void ARPlaneHit::AlignHitRotationWithCamera() {
    Engine::Vector3 forward = Engine::Math::Rotate(_cameraPose.rotation, Engine::Vector3(0, 0, 1));
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // The length is tested before the division, so a near-vertical view cannot divide by almost
    // zero. A forward of (0, -0.8, 0.6) flattens to (0, 0, 0.6) and becomes +z.
    if (length >= kMinHeading) Heading() = forward / length;
    SetHitPose(
        {_hitPose.position, Engine::Math::LookRotation(Heading(), Engine::Vector3(0, 1, 0))});
}

Engine::Vector3 ARPlaneHit::LastHeading() {
    return Heading();
}
void ARPlaneHit::ResetLastHeading() {
    Heading() = Engine::Vector3(0.0f, 0.0f, 1.0f);
}

ARDevicePlaneHit::ARDevicePlaneHit(const Engine::AR::RaycastHit& arRaycastHit,
                                   const Engine::Camera& camera)
    : ARPlaneHit(arRaycastHit.pose, camera), _hit(arRaycastHit) {}

}  // namespace AugmentedReality
