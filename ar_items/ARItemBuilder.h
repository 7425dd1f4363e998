#pragma once
// The brick-builder item: on the placed item the user builds on the base plate with
// bricks, aiming with the centre of the camera view.
//
// Place mode: a temporary brick (a copy of the chosen template under `partsAnchor`)
// closes half the way to the aimed point on the plate every frame, growing in while the
// plate is aimed at and shrinking away when not; PlaceBrick leaves it there. Delete
// mode: the aimed brick wears `deleteMaterial`; DeleteBrick shrinks it away (0.25 s) and
// destroys it. Rays: from the camera along its forward direction, 10 units, against
// layer "POI" (the plate, and the tops of bricks that take bricks) for placing, passing
// through the temporary brick itself, and layer "ShadowCaster" (bricks) for deleting; a
// brick hit counts only for parts strictly below `partsAnchor`. Nothing happens per
// frame while the item is a preview.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ar_items/ARItemDefault.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"

namespace AugmentedReality::Items {

class ARItemBuilder : public ARItemDefault {
public:
    static constexpr float RAY_DISTANCE = 10.0f;

    std::vector<Engine::Template> buildPrefabs;
    Engine::TransformRef partsAnchor;
    std::shared_ptr<Engine::Material> deleteMaterial;
    Engine::Ref<Engine::SceneObject> basePlate;

    static void DeclareFields(Engine::FieldSet<ARItemBuilder>& f);

    bool CanPlaceObject() const { return _canPlaceObject; }
    bool CanDeleteObject() const { return _canDeleteObject; }
    bool IsInPlaceMode() const { return _isInPlaceMode; }
    Engine::SceneObject* BasePlate() const { return basePlate.get(); }

    void SwitchMode();
    void PlaceBrick();
    void DeleteBrick();
    void NextBrick();

    void InitAndHide() override;

    // For tools and tests.
    Engine::Transform* TemporaryBrick() const { return _currentBuildPrefab.get(); }
    Engine::Transform* BrickToDelete() const { return _brickToDelete.get(); }
    int BuildPrefabIndex() const { return _buildPrefabIndex; }
    std::size_t RecordedMaterialCount() const { return _originalMaterialDictionary.size(); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool GetPoseHitOnFloor(Engine::Pose& pose, float distance);
    bool GetBrickHit(Engine::Transform*& hitBrick, float distance) const;
    void UpdateTemporaryBrick();
    void RemoveTemporaryBrick();
    void UnmarkBrick();
    void DeleteBrick(Engine::Transform* brick);
    Engine::Transform* GetBrickParent(Engine::Transform* brick) const;
    void SetDeleteMaterial(Engine::Transform* brick);
    void SetOriginalMaterial(Engine::Transform* brick);
    std::shared_ptr<Engine::Material> OwnFirstMaterial(const Engine::Renderer& r) const;

    bool _canPlaceObject = false;
    bool _canDeleteObject = false;
    bool _isInPlaceMode = true;
    Engine::TransformRef _cameraTransform;
    std::uint32_t _basePlateLayerMask = 0;
    std::uint32_t _brickLayerMask = 0;
    Engine::Ref<CameraHelper::ClipPlaneOptimizer> _clipPlaneOptimizer;
    int _buildPrefabIndex = 0;
    Engine::TransformRef _currentBuildPrefab;
    Engine::TransformRef _brickToDelete;
    // The first-slot material of each renderer before it was first marked, by the
    // renderer's instance id; dropped with the brick.
    std::map<std::uint64_t, std::shared_ptr<Engine::Material>> _originalMaterialDictionary;
    bool _warnedNoTemplates = false;
    std::array<Engine::RaycastHit, 8> _floorHits;
};

}  // namespace AugmentedReality::Items
