/*
 * Lets the user build on the placed item by aiming the camera, in one of two modes. In place mode
 * a temporary brick follows the aimed point on the plate until PlaceBrick keeps it; in the other
 * mode the aimed brick wears the delete material until DeleteBrick shrinks and destroys it.
 * OnFrame does the aiming and sets the flags that the two actions check, so an action works on the
 * result of the latest frame. Each mode has its own leftover, a temporary brick or a mark, which
 * must be cleared when the mode ends or the item is hidden.
 */
#include "ar_items/ARItemBuilder.h"

#include <cmath>

#include "ar_session/ARControllerStackLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Items {

namespace {
constexpr float kBrickScaleDuration = 0.25f;
}  // namespace

void ARItemBuilder::DeclareFields(Engine::FieldSet<ARItemBuilder>& f) {
    f("buildPrefabs", &ARItemBuilder::buildPrefabs)("partsAnchor", &ARItemBuilder::partsAnchor);
    f("deleteMaterial", &ARItemBuilder::deleteMaterial)("basePlate", &ARItemBuilder::basePlate);
    f.Method("SwitchMode", &ARItemBuilder::SwitchMode);
    f.Method("PlaceBrick", static_cast<void (ARItemBuilder::*)()>(&ARItemBuilder::PlaceBrick));
    f.Method("DeleteBrick", static_cast<void (ARItemBuilder::*)()>(&ARItemBuilder::DeleteBrick));
    f.Method("NextBrick", &ARItemBuilder::NextBrick);
}

void ARItemBuilder::OnCreate() {
    ARItemDefault::OnCreate();
    const Engine::Layers& layers = Engine::Runtime::Current().layers();
    // The two modes aim at different layers: the floor ray uses the plate mask, the deletion ray
    // the brick mask.
    _basePlateLayerMask = layers.GetMask({"POI"});
    _brickLayerMask = layers.GetMask({"ShadowCaster"});
    if (!deleteMaterial)
        Engine::Log::Warning("ARItemBuilder: no delete material; marked bricks keep their look",
                             this);
    if (!partsAnchor) Engine::Log::Warning("ARItemBuilder: no parts anchor is set", this);
}

void ARItemBuilder::OnFirstFrame() {
    ARItemDefault::OnFirstFrame();
    _clipPlaneOptimizer.Reset(Engine::FindObjectOfType<CameraHelper::ClipPlaneOptimizer>());
    if (!_clipPlaneOptimizer)
        Engine::Log::Warning("ARItemBuilder: no clip-plane optimizer in the scene", this);
    if (Engine::Camera* camera = ARControllerStackLoader::GetArCamera()) {
        _cameraTransform = &camera->transform();
    } else {
        Engine::Log::Warning("ARItemBuilder: no AR camera; aiming is off", this);
    }
}

void ARItemBuilder::InitAndHide() {
    // A brick marked for deletion would otherwise keep the delete material through the
    // next placement; unmarked first, so that the preview look covers it too.
    UnmarkBrick();
    ARItemDefault::InitAndHide();
    RemoveTemporaryBrick();
}

bool ARItemBuilder::GetPoseHitOnFloor(Engine::Pose& pose, float distance) {
    const Engine::Transform* camera = _cameraTransform.get();
    // The pose is reset to an all-zero quaternion, which is no rotation, so callers may use it
    // only when the result is true.
    pose = Engine::Pose{Engine::Vector3(0.0f), Engine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f)};
    if (camera == nullptr) return false;
    // Bricks that take bricks carry colliders on the plate's layer; the temporary brick's
    // own must not catch the ray, or it would climb up the ray towards the camera.
    const int count =
        Engine::Physics::RaycastNonAlloc(Engine::Ray(camera->Position(), camera->Forward()),
                                         _floorHits, distance, _basePlateLayerMask);
    const Engine::Transform* brick = _currentBuildPrefab.get();
    const Engine::RaycastHit* found = nullptr;
    for (int i = 0; i < count && found == nullptr; ++i) {
        const Engine::Transform* t = _floorHits[static_cast<std::size_t>(i)].transform();
        if (t != nullptr && (brick == nullptr || !t->IsChildOf(*brick)))
            found = &_floorHits[static_cast<std::size_t>(i)];
    }
    if (found == nullptr) return false;
    pose.position = found->point;
    const Engine::Vector3 forward = camera->Forward();
    // Dropping the height keeps the brick upright while it turns with the camera: a forward of
    // (0.6, -0.8, 0) becomes (0.6, 0, 0). The test below compares the squared length, so 1e-12
    // means a flat length of one millionth.
    const Engine::Vector3 flat(forward.x, 0.0f, forward.z);
    if (glm::dot(flat, flat) < 1e-12f) {
        // Looking straight down: no heading to take; the brick keeps its own.
        pose.rotation = brick != nullptr ? brick->Rotation() : Engine::Math::Identity();
    } else {
        pose.rotation = Engine::Math::LookRotation(flat, Engine::Vector3(0.0f, 1.0f, 0.0f));
    }
    return true;
}

bool ARItemBuilder::GetBrickHit(Engine::Transform*& hitBrick, float distance) const {
    hitBrick = nullptr;
    const Engine::Transform* camera = _cameraTransform.get();
    const Engine::Transform* parts = partsAnchor.get();
    Engine::RaycastHit hit;
    // The null checks come first because the ray is built from the camera. Without an anchor no
    // brick can be told from the item, so nothing counts as hit.
    if (camera == nullptr || parts == nullptr ||
        !Engine::Physics::Raycast(Engine::Ray(camera->Position(), camera->Forward()), hit, distance,
                                  _brickLayerMask)) {
        return false;
    }
    Engine::Transform* t = hit.transform();
    // Only parts below the anchor are bricks: deleting must never reach the item itself.
    if (t == nullptr || t == parts || !t->IsChildOf(*parts)) return false;
    hitBrick = t;
    return true;
}

void ARItemBuilder::OnFrame() {
    // Building starts only once the full object is shown; as a preview the item neither aims nor
    // makes bricks.
    if (IsIndicator()) return;
    Tween::Manager& tweens = Tween::Manager::Current();
    if (_isInPlaceMode) {
        Engine::Pose pose;
        if (GetPoseHitOnFloor(pose, RAY_DISTANCE)) {
            // The brick is made on the first floor hit that finds none, which also supplies the
            // next one after PlaceBrick has let go of the last. It can still be missing
            // afterwards, for example with no templates, hence the check below.
            if (!_currentBuildPrefab) UpdateTemporaryBrick();
            Engine::Transform* brick = _currentBuildPrefab.get();
            if (brick == nullptr) return;
            // Going halfway to the target each frame smooths the motion: a gap of 8 becomes 4,
            // then 2, then 1.
            const Engine::Vector3 position = (brick->Position() + pose.position) * 0.5f;
            const Engine::Quaternion rotation =
                Engine::Math::Lerp(brick->Rotation(), pose.rotation, 0.5f);
            brick->SetPositionAndRotation(position, rotation);
            // The flag doubles as the memory of the last frame, so the growth starts once when the
            // floor comes into aim and not on every frame. Killing the brick's tweens first stops
            // a shrink that is still running from working against it.
            if (!_canPlaceObject) {
                _canPlaceObject = true;
                tweens.Kill(brick);
                Tween::Scale(*brick, 1.0f, kBrickScaleDuration);
            }
        } else if (_canPlaceObject && _currentBuildPrefab) {
            // Off the floor the brick shrinks to nothing but is kept, so aiming back grows the
            // same brick again.
            _canPlaceObject = false;
            Engine::Transform* brick = _currentBuildPrefab.get();
            tweens.Kill(brick);
            Tween::Scale(*brick, 0.0f, kBrickScaleDuration);
        }
        return;
    }
    Engine::Transform* hit = nullptr;
    if (GetBrickHit(hit, RAY_DISTANCE)) {
        Engine::Transform* marked = _brickToDelete.get();
        // Materials change only when the hit changes. The old mark is restored before the new one
        // is set because both hits can be parts of one brick, sharing its renderers; the other way
        // round, the restore would wipe out the new mark.
        if (marked != hit) {
            if (marked != nullptr) SetOriginalMaterial(marked);
            _brickToDelete = hit;
            SetDeleteMaterial(hit);
        }
        _canDeleteObject = true;
    } else {
        UnmarkBrick();
        _canDeleteObject = false;
    }
}

void ARItemBuilder::UnmarkBrick() {
    if (Engine::Transform* marked = _brickToDelete.get()) SetOriginalMaterial(marked);
    _brickToDelete = nullptr;
    _canDeleteObject = false;
}

void ARItemBuilder::RemoveTemporaryBrick() {
    if (Engine::Transform* brick = _currentBuildPrefab.get()) DeleteBrick(brick);
    // DeleteBrick only starts the shrink, so the reference is dropped here at once and a new brick
    // can be made while the old one is still vanishing.
    _currentBuildPrefab = nullptr;
    // Nothing is left to place.
    _canPlaceObject = false;
}

void ARItemBuilder::UpdateTemporaryBrick() {
    if (buildPrefabs.empty()) {
        if (!_warnedNoTemplates) {
            _warnedNoTemplates = true;
            Engine::Log::Warning("ARItemBuilder: no brick templates are set", this);
        }
        return;
    }
    Engine::Transform* parts = partsAnchor.get();
    if (parts == nullptr) return;
    // The old brick goes only after the checks above, so a missing anchor or an empty template
    // list leaves it in place.
    RemoveTemporaryBrick();
    const Engine::Template& t = buildPrefabs[static_cast<std::size_t>(_buildPrefabIndex)];
    Engine::SceneObject* made = Engine::Instantiate(t, parts);
    if (made == nullptr) {
        Engine::Log::Warning("ARItemBuilder: the brick template could not be made", this);
        return;
    }
    Engine::Transform* brick = &made->transform();
    _currentBuildPrefab = brick;
    if (CameraHelper::ClipPlaneOptimizer* clip = _clipPlaneOptimizer.get()) {
        // The renderers registered here are taken out again when DeleteBrick's shrink ends.
        for (Engine::Renderer* r : made->GetComponentsInChildren<Engine::Renderer>(true))
            clip->Add(r);
    }
    // Scale zero together with a cleared flag makes the next floor hit in OnFrame start the
    // growth.
    brick->SetLocalScale(Engine::Vector3(0.0f));
    _canPlaceObject = false;
}

void ARItemBuilder::NextBrick() {
    if (buildPrefabs.empty()) {
        UpdateTemporaryBrick();  // warns
        return;
    }
    // With three templates, index 2 wraps to 0.
    _buildPrefabIndex = (_buildPrefabIndex + 1) % static_cast<int>(buildPrefabs.size());
    UpdateTemporaryBrick();
}

void ARItemBuilder::PlaceBrick() {
    Engine::Transform* brick = _currentBuildPrefab.get();
    // A brick that is shrinking or hidden because the aim left the floor still exists, so the flag
    // is needed to keep it from being placed.
    if (!_canPlaceObject || brick == nullptr) return;
    brick->SetParent(partsAnchor.get(), true);
    AddRenderer(brick);
    _canPlaceObject = false;
    // Letting go of the brick makes it permanent: RemoveTemporaryBrick can no longer reach it.
    _currentBuildPrefab = nullptr;
    SetShadowProjectorsDirty();
}

void ARItemBuilder::DeleteBrick() {
    if (!_canDeleteObject) return;
    // A second call before the next frame passes null, which the overload ignores.
    DeleteBrick(_brickToDelete.get());
    _brickToDelete = nullptr;
}

void ARItemBuilder::DeleteBrick(Engine::Transform* brick) {
    if (brick == nullptr) return;
    // The ray may have hit a part deep inside the brick, but the whole brick has to go.
    brick = GetBrickParent(brick);
    // This also runs for temporary bricks, which PlaceBrick never passed to AddRenderer.
    RemoveRenderer(brick);
    Engine::SceneObject* object = brick->sceneObject();
    object->VisitHierarchy(true, [this](const Engine::SceneObject& o) {
        // Moving every part to layer 0 takes the brick off the layers the two rays look for, so it
        // can't be aimed at again during the quarter second it takes to shrink. The material
        // records go too, since their renderers are about to disappear.
        const_cast<Engine::SceneObject&>(o).SetLayer(0);
        for (Engine::Renderer* r : o.GetComponents<Engine::Renderer>())
            _originalMaterialDictionary.erase(r->InstanceId());
        return true;
    });
    // A growth tween still running would pull against the shrink.
    Tween::Manager::Current().Kill(brick);
    // The callback runs after this call has returned, when the item or the brick may already be
    // gone, so both are held as references and checked there. If only the item is gone, the brick
    // is still destroyed.
    Engine::Ref<ARItemBuilder> self(this);
    Engine::Ref<Engine::SceneObject> gone(object);
    Tween::Scale(*brick, 0.0f, kBrickScaleDuration)
        .SetEase(Tween::Ease::OutCubic)
        .OnComplete([self, gone] {
            Engine::SceneObject* o = gone.get();
            if (o == nullptr) return;
            if (ARItemBuilder* item = self.get()) {
                if (CameraHelper::ClipPlaneOptimizer* clip = item->_clipPlaneOptimizer.get()) {
                    // The renderers must leave the optimizer while they still exist, so this comes
                    // before Destroy.
                    for (Engine::Renderer* r : o->GetComponentsInChildren<Engine::Renderer>(true))
                        clip->Remove(r);
                }
                item->SetShadowProjectorsDirty();
            }
            Engine::Destroy(o);
        });
}

// Climbs to the ancestor directly below the anchor: for anchor > house > door > handle, the handle
// gives the house. A transform outside the anchor would give its topmost ancestor instead, so
// callers should pass only parts below it.
Engine::Transform* ARItemBuilder::GetBrickParent(Engine::Transform* brick) const {
    const Engine::Transform* parts = partsAnchor.get();
    while (brick->Parent() != nullptr && brick->Parent() != parts) brick = brick->Parent();
    return brick;
}

std::shared_ptr<Engine::Material> ARItemBuilder::OwnFirstMaterial(const Engine::Renderer& r) const {
    // While the preview look is on, the renderer wears the preview material; its own one
    // is the item's record.
    const auto& renderers = ItemRenderers();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (renderers[i].get() != &r) continue;
        // The two lists run in parallel: entry i holds the materials of renderer i.
        const MaterialArray& own = ItemOriginalMaterials()[i];
        if (!own.empty()) return own.front();
        break;
    }
    // Reached by renderers the item has no record of, or an empty one; what they wear now is taken
    // as their own.
    return FirstSharedMaterial(r);
}

void ARItemBuilder::SetDeleteMaterial(Engine::Transform* brick) {
    Engine::Transform* top = GetBrickParent(brick);
    for (Engine::Renderer* r :
         top->sceneObject()->GetComponentsInChildren<Engine::Renderer>(true)) {
        // A renderer is recorded once and the entry stays after unmarking. Recording again while
        // it is marked would save the delete material as its original.
        if (!_originalMaterialDictionary.contains(r->InstanceId()))
            _originalMaterialDictionary.emplace(r->InstanceId(), OwnFirstMaterial(*r));
        if (deleteMaterial) SetFirstSharedMaterial(*r, deleteMaterial);
    }
}

void ARItemBuilder::SetOriginalMaterial(Engine::Transform* brick) {
    Engine::Transform* top = GetBrickParent(brick);
    for (Engine::Renderer* r :
         top->sceneObject()->GetComponentsInChildren<Engine::Renderer>(true)) {
        // Renderers without a record were never marked and keep what they wear.
        auto it = _originalMaterialDictionary.find(r->InstanceId());
        if (it != _originalMaterialDictionary.end()) SetFirstSharedMaterial(*r, it->second);
    }
}

void ARItemBuilder::SwitchMode() {
    // The mode being left clears its own leftover, because from the next frame on OnFrame serves
    // only the other mode. Entering place mode makes no brick here; the next floor hit does.
    if (_isInPlaceMode) {
        RemoveTemporaryBrick();
    } else {
        UnmarkBrick();
    }
    _isInPlaceMode = !_isInPlaceMode;
}

}  // namespace AugmentedReality::Items
