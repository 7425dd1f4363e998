#pragma once
// The round button with a shadow that several panels use. It shows and hides only by
// scaling its own object and its shadow's object (one is shown, zero hidden) over
// ANIMATION_TIME with a cubic ease-out; the object stays active, so a shrinking button
// can still be pressed until its scale reaches zero. It starts hidden. A new show or hide
// replaces the running animation from the current scale. The shadow is a separate object
// (it lies under the button's neighbours); it is active exactly while the button's own
// object is, so hiding the button's object (as for a screenshot) hides the shadow too.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace UI {

class RoundButton : public Engine::Component {
public:
    static constexpr float ANIMATION_TIME = 0.2f;

    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> shadow;

    static void DeclareFields(Engine::FieldSet<RoundButton>& f) {
        f("button", &RoundButton::button)("shadow", &RoundButton::shadow);
    }

    // The button's click event (an event nothing raises when the button is missing).
    Engine::EventSink<> OnClick();
    // Removes the run-time listeners of the click event (the scene's own stay): for the panel
    // that holds the button and takes its clicks over.
    void RemoveClickListeners();
    // Animates in; a positive delay holds the start back by that many seconds.
    void Show(float delay);
    void Hide(bool immediate);

protected:
    void OnCreate() override { Hide(true); }
    void OnEnable() override { SetShadowActive(true); }
    void OnDisable() override { SetShadowActive(false); }
    void OnDestroy() override { _animation.Kill(); }

private:
    void KillAnimation();
    void SetShadowActive(bool active);
    Tween::Sequence _animation;
    Engine::Event<> _missingButtonEvent;
};

}  // namespace UI
