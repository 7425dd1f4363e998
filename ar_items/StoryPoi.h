#pragma once
// A pickable object of the story scenes: while gazed it lifts its first child and
// shakes it; a tap plays the lift, shake and settle in one go (JustPunch). It has no
// show, hide or scale behaviour of its own. Without a first child it does nothing (and
// says so once, when created).
#include "ar_items/BasePoi.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality::Poi {

class StoryPoi : public BasePoi {
public:
    static constexpr float LIFT_HEIGHT = 0.1f;
    static constexpr float LIFT_DURATION = 0.25f;
    static constexpr float SHAKE_START = 0.15f;
    static constexpr float SHAKE_DURATION = 0.3f;
    static constexpr float SETTLE_DURATION = 0.2f;
    static constexpr int SHAKE_VIBRATO = 5;

    Engine::Vector3 shakeRotation{30.0f, 30.0f, 30.0f};  // degrees about x, y and z

    static void DeclareFields(Engine::FieldSet<StoryPoi>& f) {
        f("shakeRotation", &StoryPoi::shakeRotation);
        f.Method("TestShakeRotationTestShakeRotation",
                 &StoryPoi::TestShakeRotationTestShakeRotation);
    }

    ~StoryPoi() override;

    // Lift (0.25 s) with a shake from 0.15 s to 0.45 s.
    void GazeOn() override;
    // Back to the child's rest pose (0.2 s).
    void GazeOff() override;
    void Show() override {}
    void Hide(bool /*immediate*/) override {}
    void UpdateScale(float /*scale*/) override {}

    // The gaze-on sequence followed by the gaze-off one (0.65 s), from the current pose.
    void JustPunch();
    // A single 0.5 s shake, not stored; for the scene data to bind.
    void TestShakeRotationTestShakeRotation();

    const Tween::Handle& GazeOnOffTween() const { return _gazeOnOffTween; }
    Engine::Transform* ChildTransform() const { return _childTransform.get(); }

protected:
    void OnCreate() override;

private:
    Tween::Sequence GazeOnSequence(Engine::Transform& child) const;
    Tween::Sequence GazeOffSequence(Engine::Transform& child) const;
    void StopGazeTween();

    Tween::Handle _gazeOnOffTween;
    Engine::TransformRef _childTransform;
};

}  // namespace AugmentedReality::Poi
