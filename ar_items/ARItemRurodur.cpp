/*
 * Switches the item between its building stages by scaling the stage anchors and changing the
 * ground's material. SetBuilding makes each change: the first frame calls it for stage 0 at once,
 * and an animated call builds a tween sequence whose handle is kept, so that the next change or
 * the destructor can stop it. The key getters, InitAndHide and ShowOwnLook all work from the
 * current index, which is -1 until the first stage has been set.
 */
#include "ar_items/ARItemRurodur.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Items {

namespace {
// The key getters return references, so the result for "no stage" has to be an object that
// outlives the call.
const std::string kNoKey;
// Seconds within one change. The tweens overlap from 0.1 to 0.2, and the ground takes its new
// material at 0.25, while the new stage is still growing until 0.3.
constexpr float kShrink = 0.2f;
constexpr float kGrowAt = 0.1f;
constexpr float kGrow = 0.2f;
constexpr float kGroundAt = 0.25f;
}  // namespace

void ARItemRurodur::DeclareFields(Engine::FieldSet<ARItemRurodur>& f) {
    f("ground", &ARItemRurodur::ground)("groundMaterials", &ARItemRurodur::groundMaterials);
    f("groundMaterialNeutral", &ARItemRurodur::groundMaterialNeutral);
    f("buildingAnchors", &ARItemRurodur::buildingAnchors);
    f("buildingTitleKeys", &ARItemRurodur::buildingTitleKeys);
    f("buildingTextKeys", &ARItemRurodur::buildingTextKeys);
}

ARItemRurodur::~ARItemRurodur() {
    // The sequence's callbacks capture this, so it must not run on after the item is gone.
    _currentTween.Kill();
}

void ARItemRurodur::OnCreate() {
    if (BuildingCount() == 0)
        Engine::Log::Warning("ARItemRurodur: no building stages are set", this);
    ARItemDefault::OnCreate();
}

void ARItemRurodur::OnFirstFrame() {
    SetBuilding(0, true);
    ARItemDefault::OnFirstFrame();
}

int ARItemRurodur::BuildingCount() const {
    // The four lists are read with one shared index, so only the length they have in common is
    // usable: 4 anchors with 3 materials, 3 titles and 3 texts give 3 stages, and index 3 is never
    // reached.
    const std::size_t n = std::min({buildingAnchors.size(), groundMaterials.size(),
                                    buildingTitleKeys.size(), buildingTextKeys.size()});
    return static_cast<int>(n);
}

const std::string& ARItemRurodur::CurrentBuildingTitleKey() const {
    if (_currentBuildingIndex < 0 || _currentBuildingIndex >= BuildingCount()) return kNoKey;
    return buildingTitleKeys[static_cast<std::size_t>(_currentBuildingIndex)];
}

const std::string& ARItemRurodur::CurrentBuildingTextKey() const {
    if (_currentBuildingIndex < 0 || _currentBuildingIndex >= BuildingCount()) return kNoKey;
    return buildingTextKeys[static_cast<std::size_t>(_currentBuildingIndex)];
}

void ARItemRurodur::InitAndHide() {
    for (std::size_t i = 0; i < buildingAnchors.size(); ++i) {
        // The current stage keeps its scale, so it is still there when the item is shown again.
        // Before the first stage is set the index is -1, and every anchor goes to 0.
        if (static_cast<int>(i) == _currentBuildingIndex) continue;
        if (Engine::Transform* a = buildingAnchors[i].get())
            a->SetLocalScale(Engine::Vector3(0.0f));
    }
    ARItemDefault::InitAndHide();
}

void ARItemRurodur::ShowOwnLook() {
    // The base call has to come first, or it would overwrite the material set below.
    ARItemDefault::ShowOwnLook();
    if (_currentBuildingIndex >= 0 && _currentBuildingIndex < BuildingCount())
        SetGround(groundMaterials[static_cast<std::size_t>(_currentBuildingIndex)]);
}

void ARItemRurodur::SetGround(const std::shared_ptr<Engine::Material>& material) {
    Engine::MeshRenderer* g = ground.get();
    // A null material leaves the ground as it is: without a neutral material the old stage's one
    // stays on until 0.25 s into the change.
    if (g != nullptr && material) g->SetSharedMaterial(material);
}

void ARItemRurodur::SetBuilding(int buildingIndex, bool immediate) {
    const int count = BuildingCount();
    if (count == 0) return;
    // With 3 stages, 7 becomes 2 and -1 becomes 0. The return for an empty list has to stand
    // before this, since clamp needs an upper bound that is not below the lower one.
    buildingIndex = std::clamp(buildingIndex, 0, count - 1);

    if (_currentTween.IsActive()) {
        // If a change from stage 0 to 1 is stopped after 0.15 s, the index is already 1: anchor 0
        // snaps to 0, and anchor 1 keeps the scale it has reached.
        _currentTween.Kill();
        // The stopped change may have left its old stage part-way; only the current
        // one may keep its scale.
        for (std::size_t i = 0; i < buildingAnchors.size(); ++i) {
            if (static_cast<int>(i) == _currentBuildingIndex) continue;
            if (Engine::Transform* a = buildingAnchors[i].get())
                a->SetLocalScale(Engine::Vector3(0.0f));
        }
    }
    _currentTween = Tween::Handle();

    const auto previous = _currentBuildingIndex;
    Engine::Transform* from =
        previous >= 0 ? buildingAnchors[static_cast<std::size_t>(previous)].get() : nullptr;
    Engine::Transform* to = buildingAnchors[static_cast<std::size_t>(buildingIndex)].get();

    if (immediate) {
        // The old anchor goes to 0 before the new one goes to 1, so setting the same stage again
        // still ends at scale 1.
        if (from != nullptr) from->SetLocalScale(Engine::Vector3(0.0f));
        _currentBuildingIndex = buildingIndex;
        SetGround(groundMaterials[static_cast<std::size_t>(buildingIndex)]);
        if (to != nullptr) to->SetLocalScale(Engine::Vector3(1.0f));
        return;
    }

    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    if (previous >= 0) {
        if (from != nullptr) s.Insert(0.0f, Tween::Scale(*from, 0.0f, kShrink));
        s.InsertCallback(0.0f, [this] { SetGround(groundMaterialNeutral); });
    }
    // Set before the animation has run, so the title and text keys belong to the new stage from
    // the start of the change.
    _currentBuildingIndex = buildingIndex;
    if (to != nullptr) s.Insert(kGrowAt, Tween::Scale(*to, 1.0f, kGrow));
    // The index is read when the callback fires. It is still this change's stage then, because a
    // newer change kills this sequence before it moves the index.
    s.InsertCallback(kGroundAt, [this] {
        SetGround(groundMaterials[static_cast<std::size_t>(_currentBuildingIndex)]);
    });
    _currentTween = s;
}

}  // namespace AugmentedReality::Items
