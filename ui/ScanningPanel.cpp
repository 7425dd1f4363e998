/*
 * Animates the scanning overlay with tweens and runs a delayed check of the AR session. Show()
 * starts the icon sweep and schedules the tip carousel; StartSessionCheck() is a separate call
 * that Show() does not make. Hide() ends all of them. The loops, the delayed start and the check
 * are held in handles, and a start kills the handles it is about to replace, so repeated calls do
 * not stack animations. When the check times out, it uses the same stop methods as Hide().
 */
#include "ui/ScanningPanel.h"

#include <array>

#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UiTweens.h"

namespace UI {

namespace {

// The handle is emptied even when its tween has already ended, so a second call finds nothing to
// kill.
void KillHandle(Tween::Handle& handle) {
    if (handle.IsActive()) handle.Kill();
    handle = {};
}

constexpr std::array<const char*, 3> kTipKeys = {"morvel_scanning_tip_0", "morvel_scanning_tip_1",
                                                 "morvel_scanning_tip_2"};
// Paired by index with kTipKeys, so both arrays must keep the same length.
constexpr std::array<float, 3> kTipRiseSeconds = {0.3f, 0.5f, 0.5f};
constexpr float kTipStaySeconds = 5.0f;
constexpr float kTipSinkSeconds = 0.3f;

}  // namespace

// A screen 2400 high gives -2400, one full height below the resting position 0. The height is read
// only here, so a later change of it does not reach the offset.
ScanningPanel::ScanningPanel() : _tipTextYOffset(-static_cast<float>(Engine::Screen::Height())) {}

ScanningPanel::~ScanningPanel() {
    // The tip and session callbacks capture this and must not run after the panel is gone.
    KillAll();
}

void ScanningPanel::KillAll() {
    // During teardown the tween manager may be gone before the panel; the handles are then left
    // alone.
    if (Tween::Manager::CurrentOrNull() == nullptr) return;
    KillHandle(_tipCarouselTween);
    KillHandle(_tipShowHideTween);
    KillHandle(_phoneMoveTween);
    KillHandle(_phoneFadeTween);
    KillHandle(_sessionCheckTween);
}

void ScanningPanel::OnCreate() {
    GenericPanel::OnCreate();
    if (Engine::RectTransform* rect = tipTextRect.get()) {
        _tipText.Reset(rect->GetComponentInChildren<Engine::Text>(true));
    } else {
        Engine::Log::Warning("ScanningPanel: no tipTextRect set; no tips are shown", this);
    }
}

void ScanningPanel::Show() {
    GenericPanel::Show();
    StartIconAnimation();
    StartTipAnimation();
}

void ScanningPanel::Hide() {
    GenericPanel::Hide();
    StopIconAnimation(true);
    StopTipAnimation();
    // Without this the timeout could still change the title of a hidden panel.
    KillHandle(_sessionCheckTween);
}

void ScanningPanel::StartIconAnimation() {
    KillHandle(_phoneMoveTween);
    KillHandle(_phoneFadeTween);
    Engine::Image* icon = movingIcon.get();
    if (icon == nullptr) return;
    Tween::Manager& tweens = Tween::Manager::Current();
    // The fade-out started by StopIconAnimation(false) is stored in no handle, so only this kill
    // by icon can reach it before the new fade-in begins.
    tweens.Kill(icon);
    Engine::Transform& t = icon->transform();
    struct Key {
        float x, y;
        Tween::Ease yEase;
        Engine::Vector3 rotation;
    };
    const std::array<Key, 4> keys = {{
        {100.0f, -20.0f, Tween::Ease::InCubic, {15.0f, 45.0f, 0.0f}},
        {0.0f, 0.0f, Tween::Ease::OutCubic, {0.0f, 0.0f, 0.0f}},
        {-100.0f, -20.0f, Tween::Ease::InCubic, {15.0f, -45.0f, 0.0f}},
        {0.0f, 0.0f, Tween::Ease::OutCubic, {0.0f, 0.0f, 0.0f}},
    }};
    Tween::Sequence sweep = tweens.CreateSequence();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Key i starts at second i and lasts 1 s, so its three tweens run together: key 2 moves
        // the icon to x = -100 between seconds 2 and 3. The last key ends at the centre, so a
        // restart joins up when the icon also began there.
        const float at = static_cast<float>(i);
        sweep.Insert(at, Tween::LocalMoveX(t, keys[i].x, 1.0f).SetEase(Tween::Ease::Linear));
        sweep.Insert(at, Tween::LocalMoveY(t, keys[i].y, 1.0f).SetEase(keys[i].yEase));
        sweep.Insert(at, Tween::LocalRotate(t, keys[i].rotation, 1.0f, Tween::RotateMode::Fast)
                             .SetEase(Tween::Ease::Linear));
    }
    sweep.SetLoops(-1, Tween::LoopType::Restart);
    _phoneMoveTween = sweep;
    _phoneFadeTween = Tween::Fade(*icon, 1.0f, 0.5f).SetEase(Tween::Ease::InQuad);
}

// Hide() passes true and the icon vanishes at once; the timeout passes false and it fades out over
// 0.25 s. The old tweens are killed first so that they cannot overwrite the new alpha.
void ScanningPanel::StopIconAnimation(bool immediate) {
    Engine::Image* icon = movingIcon.get();
    if (Tween::Manager* tweens = Tween::Manager::CurrentOrNull(); tweens && icon)
        tweens->Kill(icon);
    KillHandle(_phoneMoveTween);
    KillHandle(_phoneFadeTween);
    if (icon == nullptr) return;
    if (immediate) {
        icon->color = Engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    } else {
        Tween::Fade(*icon, 0.0f, 0.25f);
    }
}

void ScanningPanel::PutTipBoxDown() {
    if (Engine::RectTransform* rect = tipTextRect.get()) {
        Engine::Vector2 p = rect->AnchoredPosition();
        p.y = _tipTextYOffset;
        rect->SetAnchoredPosition(p);
    }
}

void ScanningPanel::StartTipAnimation() {
    KillHandle(_tipCarouselTween);
    KillHandle(_tipShowHideTween);
    // The pending call sits in _tipShowHideTween, so stopping the tips during the delay also
    // prevents the carousel from being built.
    _tipShowHideTween = Tween::Manager::Current().DelayedCall(
        kTipDelaySeconds, [this] { BuildTipCarousel(); }, true);
}

void ScanningPanel::BuildTipCarousel() {
    PutTipBoxDown();
    Engine::RectTransform* rect = tipTextRect.get();
    if (rect == nullptr) return;
    Tween::Sequence carousel = Tween::Manager::Current().CreateSequence();
    // One pass takes 0.3 + 5 + 0.3 = 5.6 s for the first tip and 5.8 s for each of the other two,
    // 17.2 s together.
    for (std::size_t i = 0; i < kTipKeys.size(); ++i) {
        const char* key = kTipKeys[i];
        // The text changes while the box is down, and it is looked up again on every pass.
        carousel.AppendCallback([this, key] {
            if (Engine::Text* text = _tipText.get()) text->text = Localization::GetText(key);
        });
        carousel.Append(Tween::AnchorMoveY(*rect, 0.0f, kTipRiseSeconds[i]));
        carousel.AppendInterval(kTipStaySeconds);
        carousel.Append(Tween::AnchorMoveY(*rect, _tipTextYOffset, kTipSinkSeconds));
    }
    carousel.SetLoops(-1, Tween::LoopType::Restart);
    _tipCarouselTween = carousel;
}

void ScanningPanel::StopTipAnimation() {
    KillHandle(_tipCarouselTween);
    KillHandle(_tipShowHideTween);
    // Must follow the kills, or a running move would shift the box again.
    PutTipBoxDown();
}

void ScanningPanel::StartSessionCheck(AugmentedReality::IARSessionController* controller) {
    // Comes before the checks, so a null or already tracking controller also cancels an earlier
    // watch.
    KillHandle(_sessionCheckTween);
    if (controller == nullptr) {
        Engine::Log::Warning("ScanningPanel: no session controller to watch", this);
        return;
    }
    if (controller->GetARSystemState() == AugmentedReality::ARSystemState::SessionTracking) return;
    Tween::Sequence watch = Tween::Manager::Current().CreateSequence();
    watch.AppendInterval(kSessionCheckSeconds);
    // The controller is a component of the AR stack; the watch does nothing once it is gone.
    Engine::Ref<Engine::Component> alive(dynamic_cast<Engine::Component*>(controller));
    // An empty reference alone cannot tell a destroyed component from a controller that never was
    // one. This flag keeps the two apart; a controller of the second kind is used without a check
    // that it still exists.
    const bool isComponent = static_cast<bool>(alive);
    watch.AppendCallback([this, controller, alive, isComponent] {
        if (isComponent && !alive) return;
        OnSessionCheckTimeout(controller);
    });
    _sessionCheckTween = watch;
}

void ScanningPanel::OnSessionCheckTimeout(AugmentedReality::IARSessionController* controller) {
    // Tracking may have begun during the wait; the panel then stays as it is.
    if (controller->GetARSystemState() == AugmentedReality::ARSystemState::SessionTracking) return;
    if (Engine::Text* title = titleText.get()) {
        title->alignment = Engine::TextAnchor::MiddleCenter;
        title->verticalOverflow = Engine::VerticalWrapMode::Overflow;
        if (Engine::RectTransform* rect = title->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.0f, 0.0f));
        }
        title->text = Localization::GetText("morvel_ar_initialization_failed");
    }
    StopIconAnimation(false);
    StopTipAnimation();
}

}  // namespace UI
