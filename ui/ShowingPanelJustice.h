#pragma once
// A story panel without picking: it only shows the title of the story object under the
// gaze, at any time (also while timelines play). Each change of the gazed object stops
// the running title sequence and starts a new one from the current text and alpha: the
// text typed to the new title (or to empty) and its alpha to 1 (or 0), both over 0.25 s.
// It never lifts an object, shows the action button, turns the head or handles taps.
#include "platform/tween/Tween.h"
#include "ui/ShowingPanelStory.h"

namespace UI {

class ShowingPanelJustice : public ShowingPanelStory {
public:
    static constexpr float TITLE_DURATION = 0.25f;

    static void DeclareFields(Engine::FieldSet<ShowingPanelJustice>&) {}

    ~ShowingPanelJustice() override;

    // Also stops the title sequence, so a hidden panel comes back with an empty title.
    void Hide() override;

protected:
    void OnFrame() override;

private:
    Tween::Handle _titleTextTween;
};

}  // namespace UI
