/*
 * Implements the AR session interface on the device framework's managers, each of which is tested
 * before use. TryGetArPlaneHit casts a ray through a fixed screen point, and the caller hands the
 * resulting hit to MoveTransformToPose to bring content closer step by step, or to
 * AttachToReferencePoint to pin it to an anchor. At most one anchor is remembered, in
 * _referencePoint, and content leaves it for the session origin's trackables parent. ShowPlanes
 * and HidePlanes fade one cached material and share _planeTween, so each stops the other's fade
 * before starting its own.
 */
#include "ar_session/ARDeviceSessionController.h"

#include "ar_session/ARMathHelper.h"
#include "ar_session/ARPlaneHit.h"
#include "platform/ar/ArFramework.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace AugmentedReality {
namespace {

// Length of a fade in either direction, and of the plain wait in HidePlanes when there is no
// material to fade.
constexpr float kPlaneFadeSeconds = 0.25f;

// Makes `child` a child of `parent`, keeping its world pose; nothing when it already is.
void SetParentKeepingWorldPose(Engine::Transform& child, Engine::Transform* parent) {
    if (child.Parent() != parent) child.SetParent(parent, true);
}

// Replaces only the alpha; red, green and blue are read back and kept.
void SetAlpha(Engine::Material& m, float alpha) {
    Engine::Color c = m.color();
    c.a = alpha;
    m.SetColor(c);
}

}  // namespace

void ARDeviceSessionController::DeclareFields(Engine::FieldSet<ARDeviceSessionController>& f) {
    f("sessionOrigin", &ARDeviceSessionController::sessionOrigin);
    f("pointCloudManager", &ARDeviceSessionController::pointCloudManager);
    f("planeManager", &ARDeviceSessionController::planeManager);
    f("referencePointManager", &ARDeviceSessionController::referencePointManager);
    f("arCamera", &ARDeviceSessionController::arCamera);
    f("trackableTypeMask", &ARDeviceSessionController::trackableTypeMask);
    f("scanningHitAngle", &ARDeviceSessionController::scanningHitAngle);
}

ARDeviceSessionController::~ARDeviceSessionController() = default;

void ARDeviceSessionController::OnCreate() {
    Engine::Log::Info("ARDeviceSessionController instantiated", this);
    if (Engine::AR::PlaneManager* manager = planeManager.get()) {
        // The handler captures this, so the connection is stored for OnDestroy to cut; otherwise
        // the manager could call into a destroyed controller.
        _planesRemovedListener = manager->planesRemoved.AddListener(
            [this](const Engine::AR::PlaneList& removed) { OnPlanesRemoved(removed); });
    }
}

void ARDeviceSessionController::OnDestroy() {
    _planesRemovedListener.Disconnect();
    StopPlaneTween();
}

void ARDeviceSessionController::OnPlanesRemoved(const Engine::AR::PlaneList& removed) {
    for (const Engine::Ref<Engine::AR::Plane>& ref : removed) {
        Engine::AR::Plane* plane = ref.get();
        // A removed plane or its object may already be gone by the time the list is read, so both
        // are tested.
        if (plane == nullptr) continue;
        Engine::SceneObject* object = plane->sceneObject();
        if (object == nullptr) continue;
        object->SetActive(false);
        Engine::Destroy(object);
    }
}

ARSystemState ARDeviceSessionController::GetARSystemState() {
    return Engine::AR::Framework().State();
}

bool ARDeviceSessionController::HasDetectedPlaneInsight() {
    Engine::AR::PlaneManager* manager = planeManager.get();
    if (manager == nullptr || manager->trackableCount() == 0) return false;
    // _arPlanes holds raw pointers that are valid only for the moment: it is refilled on each call
    // and must not be read elsewhere, since planes can be destroyed between calls.
    manager->GetPlanes(_arPlanes);
    Engine::Camera* camera = arCamera.get();
    if (camera == nullptr) return false;
    const Engine::Vector3 forward = camera->transform().Forward();
    const Engine::Vector3 eye = camera->transform().Position();
    // Planes in another state are passed over: if the first in the list is not tracked and the
    // second is, the second decides the result.
    for (Engine::AR::Plane* plane : _arPlanes) {
        if (plane->trackingState() != Engine::AR::TrackingState::Tracking) continue;
        // Only the first tracked plane is looked at.
        return IsInSight(eye, forward, plane->transform().Position(), scanningHitAngle);
    }
    return false;
}

void ARDeviceSessionController::ShowPointCloud() {
    Engine::AR::PointCloudManager* manager = pointCloudManager.get();
    if (manager == nullptr) return;
    // The cloud object and its manager are switched separately. When no cloud exists, only the
    // manager changes.
    if (Engine::AR::PointCloud* cloud = manager->pointCloud.get())
        cloud->sceneObject()->SetActive(true);
    manager->SetEnabled(true);
}

void ARDeviceSessionController::HidePointCloud() {
    Engine::AR::PointCloudManager* manager = pointCloudManager.get();
    if (manager == nullptr) return;
    if (Engine::AR::PointCloud* cloud = manager->pointCloud.get())
        cloud->sceneObject()->SetActive(false);
    manager->SetEnabled(false);
}

Engine::Material* ARDeviceSessionController::PlaneMaterial() {
    if (_planeMaterial) return _planeMaterial.get();
    Engine::AR::PlaneManager* manager = planeManager.get();
    Engine::SceneObject* templateObject = manager ? manager->planePrefabObject() : nullptr;
    Engine::MeshRenderer* renderer =
        templateObject ? templateObject->GetComponent<Engine::MeshRenderer>() : nullptr;
    // This is the shared material, so one alpha change reaches every renderer that uses it and no
    // plane needs a fade of its own. A failed lookup is not cached and is tried again on the next
    // call.
    if (renderer != nullptr) _planeMaterial = renderer->sharedMaterial();
    return _planeMaterial.get();
}

void ARDeviceSessionController::StopPlaneTween() {
    _planeTween.Kill(false);
    _planeTween = {};
}

void ARDeviceSessionController::ShowPlanes() {
    // A hide still in progress must stop first, or two fades would write opposite alphas to the
    // same material.
    StopPlaneTween();
    if (Engine::AR::PlaneManager* manager = planeManager.get()) manager->SetEnabled(true);
    Engine::Material* material = PlaneMaterial();
    if (material == nullptr) return;
    Tween::Manager* tweens = Tween::Manager::CurrentOrNull();
    // Without a tween manager the planes become opaque at once instead of fading.
    if (tweens == nullptr) {
        SetAlpha(*material, 1.0f);
        return;
    }
    // The callbacks hold the shared pointer and not this, so the material stays alive as long as
    // the tween does. The getter reads the current colour: a hide stopped at alpha 0.4 is reversed
    // from 0.4, with no jump.
    std::shared_ptr<Engine::Material> shared = _planeMaterial;
    _planeTween = tweens->FadeTo([shared] { return shared->color(); },
                                 [shared](const Engine::Color& c) { shared->SetColor(c); }, 1.0f,
                                 kPlaneFadeSeconds, shared.get());
}

void ARDeviceSessionController::HidePlanes() {
    StopPlaneTween();
    // The callback gets its own copy of the reference and tests it when it runs, because the
    // manager may be destroyed during the fade.
    Engine::Ref<Engine::AR::PlaneManager> manager = planeManager;
    auto enableManager = [manager] {
        // Enabled, not disabled: detection and tracking go on while the planes are invisible.
        if (Engine::AR::PlaneManager* m = manager.get()) m->SetEnabled(true);
    };
    // The call also fills _planeMaterial, which the fade below copies; the raw pointer serves only
    // for the null tests and the immediate change.
    Engine::Material* material = PlaneMaterial();
    Tween::Manager* tweens = Tween::Manager::CurrentOrNull();
    if (tweens == nullptr) {
        if (material != nullptr) SetAlpha(*material, 0.0f);
        enableManager();
        return;
    }
    Tween::Sequence sequence = tweens->CreateSequence();
    if (material != nullptr) {
        std::shared_ptr<Engine::Material> shared = _planeMaterial;
        sequence.Append(tweens->FadeTo([shared] { return shared->color(); },
                                       [shared](const Engine::Color& c) { shared->SetColor(c); },
                                       0.0f, kPlaneFadeSeconds, shared.get()));
    } else {
        // With nothing to fade, an interval of the same length lets the callback run after the
        // same delay as it would with a fade.
        sequence.AppendInterval(kPlaneFadeSeconds);
    }
    sequence.AppendCallback(enableManager);
    // Kept so that ShowPlanes, another HidePlanes or OnDestroy can stop the whole sequence.
    _planeTween = sequence;
}

bool ARDeviceSessionController::TryGetArPlaneHit(std::shared_ptr<IARPlaneHit>& arPlaneHit) {
    arPlaneHit.reset();
    Engine::Camera* camera = arCamera.get();
    Engine::AR::SessionOrigin* origin = sessionOrigin.get();
    if (camera == nullptr || origin == nullptr) return false;
    // Viewport coordinates run from 0 to 1, so this point is centred across the screen and a tenth
    // of its height away from the middle. A screen of 1000 by 2000 pixels gives (500, 800).
    const Engine::Vector3 screen = camera->ViewportToScreenPoint(Engine::Vector3(0.5f, 0.4f, 0.0f));
    const bool success =
        origin->Raycast(Engine::Vector2(screen.x, screen.y), _arRaycastHits, trackableTypeMask);
    // The list is tested as well as the result, since front() on an empty vector is undefined.
    if (!success || _arRaycastHits.empty()) return false;
    arPlaneHit = std::make_shared<ARDevicePlaneHit>(_arRaycastHits.front(), *camera);
    return true;
}

Engine::Transform* ARDeviceSessionController::TrackablesParent() const {
    Engine::AR::SessionOrigin* origin = sessionOrigin.get();
    return origin ? origin->trackablesParent() : nullptr;
}

void ARDeviceSessionController::AttachToReferencePoint(
    const std::shared_ptr<IARPlaneHit>& arPlaneHit, Engine::Transform& targetTransform) {
    // The old anchor is given up before the new hit is looked at, so even a call with an empty hit
    // detaches the earlier content.
    if (_referencePoint) {
        DetachFromReferencePoint();
        _referencePoint.Reset();  // forgotten, whether or not its removal succeeded
    }
    Engine::AR::ReferencePointManager* anchors = referencePointManager.get();
    Engine::AR::ReferencePoint* anchor = nullptr;
    // Only a device hit carries the trackable id needed to find its plane. The cast gives null for
    // another kind of hit and for an empty pointer, and both then skip this block.
    if (auto* deviceHit = dynamic_cast<ARDevicePlaneHit*>(arPlaneHit.get())) {
        Engine::AR::PlaneManager* manager = planeManager.get();
        Engine::AR::Plane* plane =
            manager ? manager->GetPlane(deviceHit->Hit().trackableId) : nullptr;
        if (plane != nullptr && anchors != nullptr) {
            anchor = anchors->AttachReferencePoint(plane, arPlaneHit->HitPose());
            if (anchor != nullptr)
                Engine::Log::Info("Attached object to plane (reference point)", this);
        }
    }
    // Second choice: a free anchor at the same pose, used when the plane is no longer known, when
    // attaching to it failed, or when the hit was not a device hit.
    if (anchor == nullptr && anchors != nullptr && arPlaneHit) {
        anchor = anchors->AddReferencePoint(arPlaneHit->HitPose());
        if (anchor != nullptr) Engine::Log::Info("Attached object to reference point", this);
    }
    if (anchor != nullptr) {
        _referencePoint.Reset(anchor);
        targetTransform.SetParent(&anchor->transform(), true);
        // Zeroing the local pose after parenting moves the target onto the anchor; its world pose
        // from before is not kept.
        targetTransform.SetLocalRotation(Engine::Math::Identity());
        targetTransform.SetLocalPosition(Engine::Vector3(0.0f));
        return;
    }
    Engine::Log::Info(
        "Object could not be attached to a reference point; it stays under the session origin's "
        "trackables parent",
        this);
    // Here the target keeps its world pose, so it is not moved to the hit. Without a session
    // origin the parent passed is null.
    SetParentKeepingWorldPose(targetTransform, TrackablesParent());
}

void ARDeviceSessionController::DetachFromReferencePoint() {
    Engine::AR::ReferencePoint* anchor = _referencePoint.get();
    if (anchor == nullptr) return;
    Engine::Transform* parent = TrackablesParent();
    // Iterates over a copy, because each SetParent below takes a child away from the anchor's own
    // list.
    const std::vector<Engine::Transform*> children = anchor->transform().Children();
    // The children must leave before the anchor's object is destroyed, or the content would be
    // destroyed with it.
    for (Engine::Transform* child : children) SetParentKeepingWorldPose(*child, parent);
    Engine::AR::ReferencePointManager* anchors = referencePointManager.get();
    // If the removal is refused, the anchor object and the reference to it stay, so a later call
    // can try again; the children have already moved out by then.
    if (anchors != nullptr && anchors->TryRemoveReferencePoint(anchor)) {
        anchor->sceneObject()->SetActive(false);
        Engine::Destroy(anchor->sceneObject());
        _referencePoint.Reset();
    }
}

void ARDeviceSessionController::MoveTransformToPose(Engine::Transform& content,
                                                    const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                                    bool alignWidthCamera) {
    if (!arPlaneHit) return;
    if (alignWidthCamera) arPlaneHit->AlignHitRotationWithCamera();
    // Takes the content off an anchor it may hang on. Its world pose is kept, so the interpolation
    // below starts from where it is now.
    SetParentKeepingWorldPose(content, TrackablesParent());
    const Engine::Pose& target = arPlaneHit->HitPose();
    // Each call covers half of the remaining way: towards a target 8 units off, the content stands
    // at 4, then 6, then 7. It glides there over repeated calls, and a single call does not reach
    // the pose.
    content.SetPosition(Engine::Math::LerpUnclamped(content.Position(), target.position, 0.5f));
    // Normalised linear interpolation along the short arc.
    content.SetRotation(Engine::Math::Lerp(content.Rotation(), target.rotation, 0.5f));
}

}  // namespace AugmentedReality
