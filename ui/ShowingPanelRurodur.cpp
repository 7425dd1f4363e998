/*
 * Maps a whole-number slider onto the stages of a building and plays a timed title and text for
 * the stage reached. A blank-screen tap just moves the slider; its listener,
 * TimeSliderValueChanged, then sets the stage on the item and hands the stage's texts to
 * PunchTextInfo. The panel stores no stage number of its own, so the slider's value is what a tap
 * counts on from. OnCreate sets the slider's range before OnFirstFrame presents stage 0.
 */
#include "ui/ShowingPanelRurodur.h"

#include <cmath>

#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiTweens.h"

namespace UI {

using AugmentedReality::Items::ARItemRurodur;

// The sequence's last callback captures this, so it is stopped before the members go.
ShowingPanelRurodur::~ShowingPanelRurodur() {
    if (Tween::Manager::CurrentOrNull() != nullptr && _punchTextTween.IsActive()) {
        _punchTextTween.Kill();
    }
}

void ShowingPanelRurodur::OnCreate() {
    ShowingPanel::OnCreate();
    _arItemRurodur.Reset(Engine::FindObjectOfType<ARItemRurodur>());
    if (!_arItemRurodur) {
        Engine::Log::Warning(objectName() + ": no ARItemRurodur in the loaded scenes", this);
    }
    Engine::Slider* slider = timeslider.get();
    if (slider == nullptr) {
        Engine::Log::Warning(objectName() + ": no timeslider set", this);
        return;
    }
    slider->onValueChanged.RemoveAllListeners();
    _sliderConnection =
        slider->onValueChanged.AddListener([this](float value) { TimeSliderValueChanged(value); });
    slider->wholeNumbers = true;
    slider->minValue = 0.0f;
    // Stages count from 0, so 5 buildings give a range of 0 to 4. No item or no buildings gives 0
    // to 0 rather than a maximum of -1.
    const int count = _arItemRurodur ? _arItemRurodur->BuildingCount() : 0;
    slider->maxValue = static_cast<float>(count > 0 ? count - 1 : 0);
}

void ShowingPanelRurodur::OnFirstFrame() {
    Hide();
    // Called directly, so the first stage and its texts are set although nothing has moved the
    // slider.
    TimeSliderValueChanged(0.0f);
}

// Rounds instead of truncating, so a float just below a whole number, such as 2.9999, counts as 3.
int ShowingPanelRurodur::IntSliderValue() const {
    const Engine::Slider* slider = timeslider.get();
    return slider ? static_cast<int>(std::lround(slider->Value())) : 0;
}

void ShowingPanelRurodur::TouchOnBlankScreen(Engine::Vector3 /*position*/) {
    Engine::Slider* slider = timeslider.get();
    if (slider == nullptr || !_arItemRurodur) return;
    const int next = IntSliderValue() + 1;
    // With 5 buildings, value 3 moves to 4, and value 4 gives 5, which is out of range and wraps
    // to 0.
    slider->SetValue(static_cast<float>(next < _arItemRurodur->BuildingCount() ? next : 0));
}

void ShowingPanelRurodur::TimeSliderValueChanged(float newValue) {
    ARItemRurodur* item = _arItemRurodur.get();
    if (item == nullptr) return;
    // The stage must be set first, because the two keys below are read from the item's current
    // building.
    item->SetBuilding(static_cast<int>(std::lround(newValue)), false);
    PunchTextInfo(Localization::GetText(item->CurrentBuildingTitleKey()),
                  Localization::GetText(item->CurrentBuildingTextKey()));
}

void ShowingPanelRurodur::PunchTextInfo(const std::string& title, const std::string& text) {
    if (_punchTextTween.IsActive()) _punchTextTween.Kill();
    _punchTextTween = {};
    Engine::Text* titleText = timeSliderInfoTitle.get();
    Engine::Text* infoText = timeSliderInfoText.get();
    if (titleText != nullptr) titleText->text = title;

    Tween::Sequence sequence = Tween::Manager::Current().CreateSequence();
    if (titleText != nullptr) sequence.Insert(0.0f, Tween::Fade(*titleText, 1.0f, TITLE_FADE_IN));
    if (infoText != nullptr) {
        sequence.Insert(TEXT_START, Tween::TypeText(*infoText, text, TEXT_TYPE_DURATION));
        sequence.Insert(TEXT_START, Tween::Fade(*infoText, 1.0f, TEXT_FADE_IN));
    }
    // The hold follows the end of the opening tweens, wherever the texts stand.
    const float openingEnd = TEXT_START + TEXT_TYPE_DURATION;
    // Pads the sequence so that the hold ends at 5.5 s whichever texts exist. With the info text
    // the duration is already 0.5 s and 5.0 s are added; with the title alone it is 0.25 s and
    // 5.25 s are added.
    sequence.AppendInterval(openingEnd - sequence.Duration() + HOLD);
    const float fadeOutStart = openingEnd + HOLD;
    if (infoText != nullptr) {
        sequence.Insert(fadeOutStart, Tween::Fade(*infoText, 0.0f, TEXT_FADE_OUT));
    }
    if (titleText != nullptr) {
        sequence.Insert(fadeOutStart + TEXT_FADE_OUT,
                        Tween::Fade(*titleText, 0.0f, TITLE_FADE_OUT));
    }
    // Clears the texts once both are invisible, so that the next stage's text is typed from empty.
    sequence.InsertCallback(fadeOutStart + TEXT_FADE_OUT + TITLE_FADE_OUT, [this] {
        if (Engine::Text* t = timeSliderInfoTitle.get()) t->text.clear();
        if (Engine::Text* t = timeSliderInfoText.get()) t->text.clear();
    });
    _punchTextTween = sequence;
}

// Acts on the scene objects and leaves the running text sequence alone.
void ShowingPanelRurodur::SetControlsActive(bool active) {
    if (Engine::Slider* s = timeslider.get()) s->sceneObject()->SetActive(active);
    if (Engine::Text* t = timeSliderInfoTitle.get()) t->sceneObject()->SetActive(active);
    if (Engine::Text* t = timeSliderInfoText.get()) t->sceneObject()->SetActive(active);
}

void ShowingPanelRurodur::PreCaptureScreenshot() {
    SetControlsActive(false);
    ShowingPanel::PreCaptureScreenshot();
}

void ShowingPanelRurodur::PostCaptureScreenshot() {
    SetControlsActive(true);
    ShowingPanel::PostCaptureScreenshot();
}

}  // namespace UI
