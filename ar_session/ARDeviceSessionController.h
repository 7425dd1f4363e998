#pragma once
// The session controller of the device AR stack, on top of the device AR framework.
//
// Besides what the session interface asks for, it unsubscribes its removed-plane
// handler when it is destroyed and stops its plane fade, so that nothing of it is left
// on a plane manager or in the tween manager that outlives it.
#include <memory>
#include <vector>

#include "ar_session/IARSessionController.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality {

class ARDeviceSessionController : public Engine::Component, public IARSessionController {
public:
    Engine::Ref<Engine::AR::SessionOrigin> sessionOrigin;
    Engine::Ref<Engine::AR::PointCloudManager> pointCloudManager;  // may be unset
    Engine::Ref<Engine::AR::PlaneManager> planeManager;
    Engine::Ref<Engine::AR::ReferencePointManager> referencePointManager;
    Engine::Ref<Engine::Camera> arCamera;
    Engine::AR::TrackableType trackableTypeMask = Engine::AR::TrackableType::PlaneWithinPolygon;
    float scanningHitAngle = 45.0f;

    static void DeclareFields(Engine::FieldSet<ARDeviceSessionController>& f);

    ~ARDeviceSessionController() override;

    Engine::Camera* ARCamera() const override { return arCamera.get(); }
    ARSystemState GetARSystemState() override;
    bool HasDetectedPlaneInsight() override;
    void ShowPointCloud() override;
    void HidePointCloud() override;
    void ShowPlanes() override;
    void HidePlanes() override;
    bool TryGetArPlaneHit(std::shared_ptr<IARPlaneHit>& arPlaneHit) override;
    void AttachToReferencePoint(const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                Engine::Transform& targetTransform) override;
    void DetachFromReferencePoint() override;
    void MoveTransformToPose(Engine::Transform& content,
                             const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                             bool alignWidthCamera) override;

    // The current anchor, or none.
    Engine::AR::ReferencePoint* CurrentReferencePoint() const { return _referencePoint.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The shared material of the mesh renderer on the plane manager's template object
    // (looked up once, then cached); none when there is no such renderer.
    Engine::Material* PlaneMaterial();
    void OnPlanesRemoved(const Engine::AR::PlaneList& removed);
    void StopPlaneTween();
    Engine::Transform* TrackablesParent() const;

    std::vector<Engine::AR::RaycastHit> _arRaycastHits;
    std::vector<Engine::AR::Plane*> _arPlanes;
    std::shared_ptr<Engine::Material> _planeMaterial;
    Tween::Handle _planeTween;
    Engine::Ref<Engine::AR::ReferencePoint> _referencePoint;
    Engine::Connection _planesRemovedListener;
};

}  // namespace AugmentedReality
