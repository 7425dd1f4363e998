#pragma once
// The flood item: water rises over a landscape and drains again in one animated step,
// toggled by the user. The water is a skinned mesh whose blend shape "Normal" carries the
// level: weight 70 is dry (and the water renderer is off), 0 fully flooded. Two markers
// stand in the model, the railway bridge (shown while dry) and your position (shown while
// flooded); the one coming into view hops and spins once, and both turn to face the
// viewer about the vertical axis while the item is shown in full.
//
// The level is handled as an inverse weight w from 0 (dry) to 1 (flooded), blend weight
// b = 70 x (1 - w). A full rise takes 2 s, a full drain 1 s; a toggle during a running
// animation starts from the level reached, with the time the remaining way needs.
#include <string>

#include "ar_items/ARItemDefault.h"
#include "platform/engine/SceneData.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality::Items {

class ARItemRiroza : public ARItemDefault {
public:
    static constexpr float FLOODING_ANIMATION_TIME = 2.0f;
    static constexpr const char* BLENDSHAPE_NAME = "Normal";

    Engine::Ref<Engine::SkinnedMeshRenderer> _waterMesh;
    Engine::TransformRef _yourPositionJumpAnchor;
    Engine::TransformRef _railwayBridgeJumpAnchor;

    static void DeclareFields(Engine::FieldSet<ARItemRiroza>& f);

    ~ARItemRiroza() override;

    // 0 dry, 1 flooded, -1 before the first step is set. Writing animates to the step.
    int ExperienceStep() const { return _experienceStep; }
    void SetExperienceStep(int step) { SetExperienceStep(step, false); }
    void ToggleExperienceStep();

    void InitAndHide() override;

    // For tools and tests.
    bool IsAnimating() const { return _tween.IsActive(); }
    float InverseBlendWeight01() const { return GetInverseBlendWeight01(); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int BlendshapeIndex() const;
    void SetExperienceStep(int newStep, bool immediate);
    void SetInverseBlendWeight01(float weight);
    float GetInverseBlendWeight01() const;
    void ShowHideFlooding(bool isShow, bool immediate);
    void FaceCamera(Engine::Transform* marker) const;

    mutable int _blendshapeIndex = -1;
    int _experienceStep = -1;
    Tween::Handle _tween;
    Engine::TransformRef _cameraTransform;
    Engine::TransformRef _yourPosition;
    Engine::TransformRef _railwayBridge;
    // The level last written; stands in for the blend weight when the mesh lacks "Normal".
    float _lastInverseWeight = 0.0f;
    mutable bool _warnedNoBlendShape = false;
};

}  // namespace AugmentedReality::Items
