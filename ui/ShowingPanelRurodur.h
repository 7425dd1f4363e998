#pragma once
// The showing panel of the building-stages experience: a time slider (one whole-number
// position per stage) chooses the stage of the building, and the stage's title and text
// appear (the title at once, the text typed in) and fade out again after 5 s. A tap on
// blank screen steps to the next stage, wrapping to the first. The slider and both
// texts stay out of screenshots.
//
// Title-and-text sequence: title alpha to 1 (0 s, 0.25 s); text typed from what it
// shows (0.1 s, 0.4 s) and its alpha to 1 (0.1 s, 0.25 s); hold 5 s; text alpha to 0
// (5.5 s, 0.1 s); title alpha to 0 (5.6 s, 0.25 s); both texts cleared at 5.85 s. A new
// stage stops the running sequence where it stands.
//
// Missing scene parts are warned about and skipped: without the item the slider has one
// position and taps do nothing; without the slider taps do nothing; a missing text is
// left out of the animation.
#include <string>

#include "ar_items/ARItemRurodur.h"
#include "platform/engine/SceneData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelRurodur : public ShowingPanel {
public:
    static constexpr float TITLE_FADE_IN = 0.25f;
    static constexpr float TEXT_START = 0.1f;
    static constexpr float TEXT_TYPE_DURATION = 0.4f;
    static constexpr float TEXT_FADE_IN = 0.25f;
    static constexpr float HOLD = 5.0f;
    static constexpr float TEXT_FADE_OUT = 0.1f;
    static constexpr float TITLE_FADE_OUT = 0.25f;

    Engine::Ref<Engine::Slider> timeslider;
    Engine::Ref<Engine::Text> timeSliderInfoTitle;
    Engine::Ref<Engine::Text> timeSliderInfoText;

    static void DeclareFields(Engine::FieldSet<ShowingPanelRurodur>& f) {
        f("timeslider", &ShowingPanelRurodur::timeslider);
        f("timeSliderInfoTitle", &ShowingPanelRurodur::timeSliderInfoTitle);
        f("timeSliderInfoText", &ShowingPanelRurodur::timeSliderInfoText);
    }

    ~ShowingPanelRurodur() override;

    void TouchOnBlankScreen(Engine::Vector3 position) override;
    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    // The slider's listener: shows the stage (animated) and punches its title and text.
    void TimeSliderValueChanged(float newValue);

    const Tween::Handle& PunchTextTween() const { return _punchTextTween; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    int IntSliderValue() const;
    void PunchTextInfo(const std::string& title, const std::string& text);
    void SetControlsActive(bool active);

    Engine::Ref<AugmentedReality::Items::ARItemRurodur> _arItemRurodur;
    Tween::Handle _punchTextTween;
    Engine::Connection _sliderConnection;
};

}  // namespace UI
