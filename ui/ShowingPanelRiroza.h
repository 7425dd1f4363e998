#pragma once
// The showing panel of the flood experience: a play button floods the model, a rewind
// button drains it again (each shown in the other's state), and a title with a subtitle
// explains the state shown. A tap on blank screen toggles like the visible button. The
// panel keeps no state of its own; it reads the item's step each time it updates, so a
// reset (the item dry again) shows the play button and the dry texts at the next Show.
//
// Text sequence, restarted on every update from what the texts show: the title is typed
// in and fades in (0 s, 0.25 s), the subtitle 0.1 s later; the subtitle fades out at
// 7.9 s, the title at 8.0 s (0.25 s each), and both are cleared at 8.25 s.
//
// Missing scene parts are warned about and skipped: without the item the buttons and
// taps do nothing; a missing button or text is left out.
#include "ar_items/ARItemRiroza.h"
#include "platform/engine/SceneData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "ui/RoundButton.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelRiroza : public ShowingPanel {
public:
    static constexpr const char* DRY_TITLE_KEY = "morvel_ueberflutung_dammbruch_title";
    static constexpr const char* DRY_SUBTITLE_KEY = "morvel_ueberflutung_dammbruch_subtitle";
    static constexpr const char* FLOODED_TITLE_KEY = "morvel_ueberflutung_meineposition_title";
    static constexpr const char* FLOODED_SUBTITLE_KEY =
        "morvel_ueberflutung_meineposition_subtitle";
    static constexpr float TEXT_DURATION = 0.25f;
    static constexpr float SUBTITLE_DELAY = 0.1f;
    static constexpr float SUBTITLE_FADE_OUT_AT = 7.9f;
    static constexpr float TITLE_FADE_OUT_AT = 8.0f;

    Engine::Ref<RoundButton> playButton;
    Engine::Ref<RoundButton> rewindButton;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> subtitleText;

    static void DeclareFields(Engine::FieldSet<ShowingPanelRiroza>& f) {
        f("playButton", &ShowingPanelRiroza::playButton);
        f("rewindButton", &ShowingPanelRiroza::rewindButton);
        f("titleText", &ShowingPanelRiroza::titleText);
        f("subtitleText", &ShowingPanelRiroza::subtitleText);
    }

    ~ShowingPanelRiroza() override;

    void Show() override;
    void Hide() override;
    void TouchOnBlankScreen(Engine::Vector3 position) override;
    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    // Floods or drains the item, then updates buttons and texts.
    void TogglePlay();

    const Tween::Handle& TextTween() const { return _textTween; }

protected:
    void OnCreate() override;

private:
    void UpdateUiBasedOnExperienceStep();
    void SetControlsActive(bool active);

    Engine::Ref<AugmentedReality::Items::ARItemRiroza> _arItemRiroza;
    Tween::Handle _textTween;
    Engine::Connection _playConnection;
    Engine::Connection _rewindConnection;
};

}  // namespace UI
