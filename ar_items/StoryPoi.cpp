/*
 * Animates the first child of a gazed object with one tween handle shared by gaze on, gaze off and
 * the punch. Each of these stops the running animation before it looks for the child, then builds
 * its sequence from the same two helpers. The targets are absolute local poses, so repeated or
 * interrupted gazes do not add up.
 */
#include "ar_items/StoryPoi.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Poi {

// A sequence still running would go on moving the child after this component is gone.
StoryPoi::~StoryPoi() {
    StopGazeTween();
}

void StoryPoi::OnCreate() {
    Engine::Transform& t = transform();
    if (t.ChildCount() == 0) {
        Engine::Log::Warning("StoryPoi '" + objectName() + "' has no child to move", this);
        return;
    }
    _childTransform = t.GetChild(0);
}

void StoryPoi::StopGazeTween() {
    _gazeOnOffTween.Kill();
    _gazeOnOffTween = {};
}

Tween::Sequence StoryPoi::GazeOnSequence(Engine::Transform& child) const {
    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    s.Append(Tween::LocalMove(child, {0.0f, LIFT_HEIGHT, 0.0f}, LIFT_DURATION));
    // Inserted at a fixed time instead of appended, so the shake overlaps the last 0.1 s of the
    // lift (0.15 to 0.25 s) and stretches the sequence to 0.45 s.
    s.Insert(SHAKE_START, Tween::ShakeRotation(child, SHAKE_DURATION, shakeRotation, SHAKE_VIBRATO,
                                               0.0f, false));
    return s;
}

Tween::Sequence StoryPoi::GazeOffSequence(Engine::Transform& child) const {
    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    s.Insert(0.0f, Tween::LocalMove(child, {0.0f, 0.0f, 0.0f}, SETTLE_DURATION));
    // The rotation is reset as well, because a gaze that ends during the shake leaves the child
    // tilted.
    s.Insert(0.0f, Tween::LocalRotate(child, {0.0f, 0.0f, 0.0f}, SETTLE_DURATION,
                                      Tween::RotateMode::Fast));
    return s;
}

void StoryPoi::GazeOn() {
    StopGazeTween();
    Engine::Transform* child = _childTransform.get();
    if (child == nullptr) return;
    _gazeOnOffTween = GazeOnSequence(*child);
}

void StoryPoi::GazeOff() {
    StopGazeTween();
    Engine::Transform* child = _childTransform.get();
    if (child == nullptr) return;
    _gazeOnOffTween = GazeOffSequence(*child);
}

void StoryPoi::JustPunch() {
    StopGazeTween();
    Engine::Transform* child = _childTransform.get();
    if (child == nullptr) return;
    Tween::Sequence punch = Tween::Manager::Current().CreateSequence();
    punch.Append(GazeOnSequence(*child));
    // Appending waits for the whole first sequence, shake included: settling starts at 0.45 s, not
    // at the end of the lift at 0.25 s.
    punch.Append(GazeOffSequence(*child));
    _gazeOnOffTween = punch;
}

void StoryPoi::TestShakeRotationTestShakeRotation() {
    Engine::Transform* child = _childTransform.get();
    if (child == nullptr) return;
    Tween::ShakeRotation(*child, 0.5f, shakeRotation, SHAKE_VIBRATO, 0.0f, false);
}

}  // namespace AugmentedReality::Poi
