/*
 * Gives panels the click event of a button and animates its scale, with the shadow scaled
 * alongside by tweens of the same length and ease. Show and Hide share _animation: each kills the
 * sequence held there before it sets scales or builds a new one.
 */
#include "ui/RoundButton.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"

namespace UI {

Engine::EventSink<> RoundButton::OnClick() {
    if (Engine::Button* b = button.get()) return Engine::EventSink<>(b->onClick);
    Engine::Log::Warning(objectName() + ": no button set", this);
    // A member and not a local event, so the sink still has an event behind it after the return.
    return Engine::EventSink<>(_missingButtonEvent);
}

void RoundButton::RemoveClickListeners() {
    if (Engine::Button* b = button.get()) b->onClick.RemoveAllListeners();
}

void RoundButton::SetShadowActive(bool active) {
    if (Engine::Image* s = shadow.get()) s->sceneObject()->SetActive(active);
}

void RoundButton::KillAnimation() {
    if (_animation.IsActive()) _animation.Kill();
    _animation = {};
}

void RoundButton::Show(float delay) {
    KillAnimation();
    Tween::Manager& tweens = Tween::Manager::Current();
    _animation = tweens.CreateSequence();
    _animation.Insert(0.0f, Tween::Scale(transform(), Engine::Vector3(1.0f), ANIMATION_TIME)
                                .SetEase(Tween::Ease::OutCubic));
    if (Engine::Image* s = shadow.get()) {
        _animation.Insert(0.0f, Tween::Scale(s->transform(), Engine::Vector3(1.0f), ANIMATION_TIME)
                                    .SetEase(Tween::Ease::OutCubic));
    }
    // The delay applies to the whole sequence, so button and shadow stay in step: with 0.3 both
    // start at 0.3 s and reach full size at 0.5 s.
    if (delay > 0.0f) _animation.SetDelay(delay);
}

void RoundButton::Hide(bool immediate) {
    // Needed for the immediate case too, as a Show still running would scale the button up again.
    KillAnimation();
    if (immediate) {
        transform().SetLocalScale(Engine::Vector3(0.0f));
        if (Engine::Image* s = shadow.get()) s->transform().SetLocalScale(Engine::Vector3(0.0f));
        return;
    }
    Tween::Manager& tweens = Tween::Manager::Current();
    _animation = tweens.CreateSequence();
    _animation.Insert(0.0f, Tween::Scale(transform(), Engine::Vector3(0.0f), ANIMATION_TIME)
                                .SetEase(Tween::Ease::OutCubic));
    if (Engine::Image* s = shadow.get()) {
        _animation.Insert(0.0f, Tween::Scale(s->transform(), Engine::Vector3(0.0f), ANIMATION_TIME)
                                    .SetEase(Tween::Ease::OutCubic));
    }
}

}  // namespace UI
