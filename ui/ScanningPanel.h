#pragma once
// The overlay of the scanning state: a title, a phone icon that sweeps left and right, and
// a carousel of three tips that slide up from below the screen one after the other. It
// also watches the AR session: when the session is still not tracking 15 s (scaled time)
// after the watch started, the title becomes the initialization failure text and the
// animations stop. The panel never changes the flow itself.
//
// Timings: the sweep is a 4 s loop (right-and-down, centre, left-and-down, centre, 1 s
// each); the tips start 3 s (real time) after Show(), each rises (0.3 s for the first,
// 0.5 s for the others), stays 5 s and sinks in 0.3 s; the carousel loops (17.2 s).
#include <string>

#include "ar_session/IARSessionController.h"
#include "platform/engine/SceneData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GenericPanel.h"

namespace UI {

class ScanningPanel : public GenericPanel {
public:
    static constexpr float kSessionCheckSeconds = 15.0f;
    static constexpr float kTipDelaySeconds = 3.0f;

    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Image> movingIcon;
    Engine::Ref<Engine::RectTransform> tipTextRect;

    static void DeclareFields(Engine::FieldSet<ScanningPanel>& f) {
        f("titleText", &ScanningPanel::titleText)("movingIcon", &ScanningPanel::movingIcon);
        f("tipTextRect", &ScanningPanel::tipTextRect);
    }

    ScanningPanel();
    ~ScanningPanel() override;

    void Show() override;
    void Hide() override;
    // Starts the 15 s watch when the session is not tracking yet; a running watch is
    // replaced. The controller must outlive the watch (the director's stack does).
    void StartSessionCheck(AugmentedReality::IARSessionController* arSessionController);

    // For tests and diagnostics.
    bool SessionCheckRunning() const { return _sessionCheckTween.IsActive(); }
    float TipTextYOffset() const { return _tipTextYOffset; }

protected:
    void OnCreate() override;

private:
    void StartIconAnimation();
    void StopIconAnimation(bool immediate);
    void StartTipAnimation();
    void StopTipAnimation();
    void PutTipBoxDown();
    void BuildTipCarousel();
    void OnSessionCheckTimeout(AugmentedReality::IARSessionController* controller);
    void KillAll();

    Engine::Ref<Engine::Text> _tipText;
    Tween::Handle _tipCarouselTween;
    Tween::Handle _tipShowHideTween;
    Tween::Handle _phoneMoveTween;
    Tween::Handle _phoneFadeTween;
    float _tipTextYOffset;
    Tween::Handle _sessionCheckTween;
};

}  // namespace UI
