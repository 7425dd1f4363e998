/*
 * Shows one of two buttons and one of two text pairs according to the item's experience step. Both
 * buttons and a blank-screen tap arrive in TogglePlay, which changes the item first and then lets
 * UpdateUiBasedOnExperienceStep read the new step back. That update also restarts the timed text
 * sequence, held in _textTween so that the next update or the destructor can stop it. OnCreate
 * finds the item on which all of this depends.
 */
#include "ui/ShowingPanelRiroza.h"

#include <string>

#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiTweens.h"

namespace UI {

using AugmentedReality::Items::ARItemRiroza;

// The sequence ends in a callback that captures this, so it must not outlive the panel.
ShowingPanelRiroza::~ShowingPanelRiroza() {
    if (Tween::Manager::CurrentOrNull() != nullptr && _textTween.IsActive()) _textTween.Kill();
}

void ShowingPanelRiroza::OnCreate() {
    ShowingPanel::OnCreate();
    _arItemRiroza.Reset(Engine::FindObjectOfType<ARItemRiroza>());
    if (!_arItemRiroza) {
        Engine::Log::Warning(objectName() + ": no ARItemRiroza in the loaded scenes", this);
    }
    if (RoundButton* play = playButton.get()) {
        _playConnection = play->OnClick().AddListener([this] { TogglePlay(); });
    } else {
        Engine::Log::Warning(objectName() + ": no playButton set", this);
    }
    if (RoundButton* rewind = rewindButton.get()) {
        // Both buttons share one handler because toggling covers both directions; the item's step
        // decides which way it goes.
        _rewindConnection = rewind->OnClick().AddListener([this] { TogglePlay(); });
    } else {
        Engine::Log::Warning(objectName() + ": no rewindButton set", this);
    }
    if (Engine::Text* t = titleText.get()) t->text.clear();
    if (Engine::Text* t = subtitleText.get()) t->text.clear();
}

// Buttons and texts are matched to the item's step before the base shows the panel, as the step
// may have changed since the last update.
void ShowingPanelRiroza::Show() {
    UpdateUiBasedOnExperienceStep();
    ShowingPanel::Show();
}

void ShowingPanelRiroza::Hide() {
    if (RoundButton* b = playButton.get()) b->Hide(false);
    if (RoundButton* b = rewindButton.get()) b->Hide(false);
    ShowingPanel::Hide();
}

void ShowingPanelRiroza::TouchOnBlankScreen(Engine::Vector3 /*position*/) {
    TogglePlay();
}

void ShowingPanelRiroza::TogglePlay() {
    ARItemRiroza* item = _arItemRiroza.get();
    if (item == nullptr) return;
    item->ToggleExperienceStep();
    UpdateUiBasedOnExperienceStep();
}

void ShowingPanelRiroza::UpdateUiBasedOnExperienceStep() {
    const ARItemRiroza* item = _arItemRiroza.get();
    if (item == nullptr) return;
    // Step 0 selects the play button and the dry texts; any other value, such as 1, selects the
    // rewind button and the flooded texts.
    const bool flooded = item->ExperienceStep() != 0;
    RoundButton* shown = flooded ? rewindButton.get() : playButton.get();
    RoundButton* hidden = flooded ? playButton.get() : rewindButton.get();
    if (hidden != nullptr) hidden->Hide(false);
    if (shown != nullptr) shown->Show(0.0f);
    const std::string& title = Localization::GetText(flooded ? FLOODED_TITLE_KEY : DRY_TITLE_KEY);
    const std::string& subtitle =
        Localization::GetText(flooded ? FLOODED_SUBTITLE_KEY : DRY_SUBTITLE_KEY);

    // Left running, the old sequence would fade and clear the new texts: after a toggle at 5 s,
    // its closing callback at 8.25 s would empty them 3.25 s into their own run.
    if (_textTween.IsActive()) _textTween.Kill();
    _textTween = {};
    Tween::Sequence sequence = Tween::Manager::Current().CreateSequence();
    Engine::Text* titleLine = titleText.get();
    Engine::Text* subtitleLine = subtitleText.get();
    if (titleLine != nullptr) {
        sequence.Insert(0.0f, Tween::TypeText(*titleLine, title, TEXT_DURATION));
        sequence.Insert(0.0f, Tween::Fade(*titleLine, 1.0f, TEXT_DURATION));
    }
    if (subtitleLine != nullptr) {
        sequence.Insert(SUBTITLE_DELAY, Tween::TypeText(*subtitleLine, subtitle, TEXT_DURATION));
        sequence.Insert(SUBTITLE_DELAY, Tween::Fade(*subtitleLine, 1.0f, TEXT_DURATION));
        sequence.Insert(SUBTITLE_FADE_OUT_AT, Tween::Fade(*subtitleLine, 0.0f, TEXT_DURATION));
    }
    if (titleLine != nullptr) {
        sequence.Insert(TITLE_FADE_OUT_AT, Tween::Fade(*titleLine, 0.0f, TEXT_DURATION));
    }
    // Runs as the title's fade-out ends, at 8.0 + 0.25 s. Emptying the texts makes the next update
    // type from nothing instead of from an old, invisible title. The texts are looked up again
    // because they may be gone by then.
    sequence.InsertCallback(TITLE_FADE_OUT_AT + TEXT_DURATION, [this] {
        if (Engine::Text* t = titleText.get()) t->text.clear();
        if (Engine::Text* t = subtitleText.get()) t->text.clear();
    });
    _textTween = sequence;
}

// Switches whole scene objects without calling Show or Hide, so the choice between play and rewind
// is not made again here.
void ShowingPanelRiroza::SetControlsActive(bool active) {
    if (RoundButton* b = playButton.get()) b->sceneObject()->SetActive(active);
    if (RoundButton* b = rewindButton.get()) b->sceneObject()->SetActive(active);
    if (Engine::Text* t = titleText.get()) t->sceneObject()->SetActive(active);
    if (Engine::Text* t = subtitleText.get()) t->sceneObject()->SetActive(active);
}

void ShowingPanelRiroza::PreCaptureScreenshot() {
    SetControlsActive(false);
    ShowingPanel::PreCaptureScreenshot();
}

void ShowingPanelRiroza::PostCaptureScreenshot() {
    SetControlsActive(true);
    ShowingPanel::PostCaptureScreenshot();
}

}  // namespace UI
