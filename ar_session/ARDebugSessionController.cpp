/*
 * Answers the AR session interface with ordinary scene objects: a camera steered by input and a
 * plane object take the place of tracking and detection. OnFrame moves the camera, and the sight
 * test and the hit test both start from that camera's pose. A hit from TryGetArPlaneHit is then
 * passed by the caller to AttachToReferencePoint or MoveTransformToPose, which place content at
 * its pose.
 */
#include "ar_session/ARDebugSessionController.h"

#include "framework/TransformExtension.h"

#include "ar_session/ARMathHelper.h"
#include "ar_session/ARPlaneHit.h"
#include "platform/core/Log.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

namespace AugmentedReality {

void ARDebugSessionController::OnCreate() {
    Engine::Log::Info("ARDebugSessionController instantiated", this);
    const int water = Engine::NameToLayer("Water");
    // A missing layer gives a negative index, and shifting by a negative count is undefined in
    // C++, so the method leaves before the shift.
    if (water < 0) {
        Engine::Log::Warning(
            "<color=yellow>ARDebugSessionController: no layer is named \"Water\"; floorLayerMask "
            "keeps "
            "its scene value</color>",
            this);
        return;
    }
    // A layer mask holds one bit per layer: index 4 would give 1u << 4 = 16.
    floorLayerMask.value = 1u << water;
}

void ARDebugSessionController::OnFrame() {
    Engine::Camera* camera = debugCamera.get();
    if (camera == nullptr) return;
    // Unscaled time keeps the steering working while the game time is slowed or paused.
    const Engine::HandControls controls =
        Engine::HandControls::Read(Engine::Input::State(), Engine::Time::UnscaledDeltaTime());
    if (!controls.Turns() && !controls.Moves()) return;
    Engine::Transform& t = camera->transform();
    // Steer works on these local copies, and both are written back in one call.
    Engine::Quaternion rotation = t.Rotation();
    Engine::Vector3 position = t.Position();
    Engine::HandControls::Steer(controls, rotation, position);
    t.SetPositionAndRotation(position, rotation);
}

bool ARDebugSessionController::HasDetectedPlaneInsight() {
    Engine::Camera* camera = debugCamera.get();
    Engine::SceneObject* plane = debugPlane.get();
    if (camera == nullptr || plane == nullptr) return false;
    // The plane's own position is tested, not its extent, so a large floor can fill the view and
    // still fail when its origin lies far off to the side.
    return IsInSight(camera->transform().Position(), camera->transform().Forward(),
                     plane->transform().Position(), kInSightAngle);
}

void ARDebugSessionController::ShowPointCloud() {
    Engine::Log::Info("ShowPointCloud (not implemented)", this);
}

void ARDebugSessionController::HidePointCloud() {
    Engine::Log::Info("HidePointCloud (not implemented)", this);
}

void ARDebugSessionController::SetPlaneRendererEnabled(bool enabled) {
    // Only the mesh renderer is switched. The object stays active, so HasDetectedPlaneInsight
    // gives the same answers while the plane is hidden.
    Engine::SceneObject* plane = debugPlane.get();
    if (plane == nullptr) return;
    if (auto* renderer = plane->GetComponent<Engine::MeshRenderer>()) renderer->SetEnabled(enabled);
}

void ARDebugSessionController::ShowPlanes() {
    SetPlaneRendererEnabled(true);
}
void ARDebugSessionController::HidePlanes() {
    SetPlaneRendererEnabled(false);
}

bool ARDebugSessionController::TryGetArPlaneHit(std::shared_ptr<IARPlaneHit>& arPlaneHit) {
    // Cleared first, so that a caller never keeps an older hit after a false result.
    arPlaneHit.reset();
    Engine::Camera* camera = debugCamera.get();
    if (camera == nullptr) return false;
    // The ray leaves the camera along its forward direction and can meet only colliders in
    // floorLayerMask, up to kMaxHitDistance away.
    const Engine::Ray ray(camera->transform().Position(), camera->transform().Forward());
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, kMaxHitDistance, floorLayerMask.value)) return false;
    Engine::Transform* hitTransform = hit.transform();
    // The pose takes the rotation of the object that was hit, not one derived from the surface
    // normal; identity serves when the hit has no transform.
    const Engine::Quaternion rotation =
        hitTransform ? hitTransform->Rotation() : Engine::Math::Identity();
    arPlaneHit = std::make_shared<ARPlaneHit>(Engine::Pose{hit.point, rotation}, *camera);
    return true;
}

void ARDebugSessionController::AttachToReferencePoint(
    const std::shared_ptr<IARPlaneHit>& arPlaneHit, Engine::Transform& targetTransform) {
    if (!arPlaneHit) return;
    Engine::SceneObject* anchor = Engine::SceneObject::Create("DebugAnchor");
    TransformExtension::SetPose(anchor->transform(), arPlaneHit->HitPose());
    targetTransform.SetParent(&anchor->transform(), true);
    // These two resets override the world pose kept by SetParent, so the target ends exactly on
    // the anchor.
    targetTransform.SetLocalRotation(Engine::Math::Identity());
    targetTransform.SetLocalPosition(Engine::Vector3(0.0f));
}

void ARDebugSessionController::MoveTransformToPose(Engine::Transform& content,
                                                   const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                                   bool alignWidthCamera) {
    if (!arPlaneHit) return;
    // Alignment works on the hit object itself, so it must come before the pose is read, and
    // others sharing the hit see the change too.
    if (alignWidthCamera) arPlaneHit->AlignHitRotationWithCamera();
    const Engine::Pose& pose = arPlaneHit->HitPose();
    // The content takes the pose in a single call and keeps its parent, unlike in the device
    // controller, which moves it halfway and reparents it.
    content.SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace AugmentedReality
