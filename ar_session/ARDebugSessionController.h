#pragma once
// The session controller of the editor AR stack: a debug camera and one fixed floor
// plane of the scene stand for the device's tracking and the detected floor.
//
// A person steers the debug camera with the hand controls of the frame's input
// (Engine::HandControls: the secondary mouse button's drag and the arrow keys turn it, W, A,
// S and D move it along its heading on the horizontal plane, at rates independent of the
// frame rate). The camera keeps its pose in frames without them, so a pose set from
// elsewhere (an input script's look and move, a pose driver) is not disturbed.
//
// `floorLayerMask` is replaced with the mask of the single layer "Water" when the
// component is created; when no layer has that name, it keeps its scene value and a
// warning is logged.
#include <memory>

#include "ar_session/IARSessionController.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace AugmentedReality {

class ARDebugSessionController : public Engine::Component, public IARSessionController {
public:
    static constexpr float kInSightAngle = 30.0f;
    static constexpr float kMaxHitDistance = 100.0f;

    Engine::Ref<Engine::Camera> debugCamera;
    Engine::Ref<Engine::SceneObject> debugPlane;
    Engine::LayerMask floorLayerMask;

    static void DeclareFields(Engine::FieldSet<ARDebugSessionController>& f) {
        f("debugCamera", &ARDebugSessionController::debugCamera);
        f("debugPlane", &ARDebugSessionController::debugPlane);
        f("floorLayerMask", &ARDebugSessionController::floorLayerMask);
    }

    Engine::Camera* ARCamera() const override { return debugCamera.get(); }
    ARSystemState GetARSystemState() override { return ARSystemState::SessionInitializing; }
    bool HasDetectedPlaneInsight() override;
    void ShowPointCloud() override;
    void HidePointCloud() override;
    void ShowPlanes() override;
    void HidePlanes() override;
    bool TryGetArPlaneHit(std::shared_ptr<IARPlaneHit>& arPlaneHit) override;
    void AttachToReferencePoint(const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                Engine::Transform& targetTransform) override;
    void DetachFromReferencePoint() override {}
    void MoveTransformToPose(Engine::Transform& content,
                             const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                             bool alignWidthCamera) override;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void SetPlaneRendererEnabled(bool enabled);
};

}  // namespace AugmentedReality
