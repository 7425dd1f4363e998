/*
 * Replaces the story panel's frame work with a title that follows the gaze: OnFrame compares the
 * hit of GazedStoryPoi with lastClickableTarget and starts an animation when they differ.
 */
#include "ui/ShowingPanelJustice.h"

#include <string>

#include "localization/Localization.h"
#include "platform/ui/UiTweens.h"

namespace UI {

using AugmentedReality::Poi::StoryPoi;

ShowingPanelJustice::~ShowingPanelJustice() {
    if (Tween::Manager::CurrentOrNull() != nullptr && _titleTextTween.IsActive()) {
        _titleTextTween.Kill();
    }
}

void ShowingPanelJustice::Hide() {
    // Killed before the base clears the title, since a running sequence would go on typing into
    // it.
    if (_titleTextTween.IsActive()) _titleTextTween.Kill();
    _titleTextTween = {};
    ShowingPanelStory::Hide();
    if (Engine::Text* t = titleText.get()) t->color = Engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
}

void ShowingPanelJustice::OnFrame() {
    StoryPoi* gazed = GazedStoryPoi();
    if (gazed == lastClickableTarget.get()) return;
    if (_titleTextTween.IsActive()) _titleTextTween.Kill();
    _titleTextTween = {};
    if (Engine::Text* t = titleText.get()) {
        const std::string title =
            gazed != nullptr ? Localization::GetText(gazed->titleTextKey) : std::string();
        Tween::Sequence sequence = Tween::Manager::Current().CreateSequence();
        sequence.Insert(0.0f, Tween::TypeText(*t, title, TITLE_DURATION));
        sequence.Insert(0.0f, Tween::Fade(*t, gazed != nullptr ? 1.0f : 0.0f, TITLE_DURATION));
        _titleTextTween = sequence;
    }
    // Stored even when null or when there is no title text, so the next frame compares equal and
    // does not restart the sequence.
    lastClickableTarget.Reset(gazed);
}

}  // namespace UI
