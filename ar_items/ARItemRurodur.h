#pragma once
// The building-stages item: one site in several historical stages on a common ground,
// one stage shown at a time (its anchor at scale 1, the others at 0), the ground wearing
// that stage's material. A change can run at once or animated (0.3 s: the old stage
// shrinks from 0 s, the ground is neutral meanwhile, the new stage grows from 0.1 s and
// the ground takes its material at 0.25 s).
#include <memory>
#include <string>
#include <vector>

#include "ar_items/ARItemDefault.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality::Items {

class ARItemRurodur : public ARItemDefault {
public:
    Engine::Ref<Engine::MeshRenderer> ground;
    std::vector<std::shared_ptr<Engine::Material>> groundMaterials;
    std::shared_ptr<Engine::Material> groundMaterialNeutral;
    std::vector<Engine::TransformRef> buildingAnchors;
    std::vector<std::string> buildingTitleKeys;
    std::vector<std::string> buildingTextKeys;

    static void DeclareFields(Engine::FieldSet<ARItemRurodur>& f);

    ~ARItemRurodur() override;

    // The stages that take part in changes: the shortest of the four stage lists.
    int BuildingCount() const;
    // The keys of the stage shown; "" while none is.
    const std::string& CurrentBuildingTitleKey() const;
    const std::string& CurrentBuildingTextKey() const;
    int CurrentBuildingIndex() const { return _currentBuildingIndex; }

    // Shows the stage (clamped into the stages), at once or animated. A change that is
    // still running stops first, and every stage but the current one snaps to scale 0,
    // so that two stages never show at once. Nothing without stages.
    void SetBuilding(int buildingIndex, bool immediate);

    void InitAndHide() override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    // The own look puts back the ground's material of when the item was made: the
    // current stage's material goes back on it.
    void ShowOwnLook() override;

private:
    void SetGround(const std::shared_ptr<Engine::Material>& material);

    int _currentBuildingIndex = -1;
    Tween::Handle _currentTween;
};

}  // namespace AugmentedReality::Items
