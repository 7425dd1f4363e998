/*
 * Plays a freshly made tween for each start and leaves the reporting to the base class. A run
 * number captured by the tween's callbacks separates the current run from earlier ones, and the
 * held handle is dropped when its run ends, unless a newer run has replaced it.
 */
#include "framework/DynamicTweenTransition.h"

#include <stdexcept>
#include <utility>

DynamicTweenTransition::DynamicTweenTransition(GenerateTweenFunc generateTweenFunc,
                                               std::string name, float reverseTimeScale)
    : StaticTweenTransition(NoTween{}, std::move(name), reverseTimeScale),
      _generateTweenFunc(std::move(generateTweenFunc)) {
    if (!_generateTweenFunc) {
        throw std::invalid_argument("DynamicTweenTransition needs a tween factory");
    }
}

void DynamicTweenTransition::InitTransition(GenericStateMachine* callbackStateMachine, int fromId,
                                            int toId) {
    _callbackStateMachine = callbackStateMachine;
    _fromId = fromId;
    _toId = toId;
}

void DynamicTweenTransition::BindRunCallbacks(::Tween::Handle& tween, std::uint64_t run) {
    // The tween can outlive this object, so the callbacks test the token before they touch `_run`.
    std::weak_ptr<int> alive = AliveToken();
    tween.OnComplete([this, alive, run] {
        if (!alive.expired() && run == _run) TweenEndedForwardCallback();
    });
    tween.OnRewind([this, alive, run] {
        if (!alive.expired() && run == _run) TweenEndedBackwardsCallback();
    });
}

void DynamicTweenTransition::StartTransition() {
    // Raised before the earlier tween is killed, so that its callbacks already count as stale.
    const std::uint64_t run = ++_run;
    if (_tween.IsValid()) {
        ::Tween::Handle earlier = std::move(_tween);
        _tween = {};
        earlier.Kill(false);
    }
    ::Tween::Handle tween = _generateTweenFunc(_fromId, _toId);
    // `_tween` is still empty here, so `IsInTransition` is false when the end is reported.
    if (!tween.IsActive()) {
        // Nothing to play: the change ends at once.
        ReportEnded();
        return;
    }
    _tween = tween;
    tween.SetAutoKill(true);
    // Bound before `Play`, so that a tween which finishes at once is still reported.
    BindRunCallbacks(tween, run);
    tween.Play();
}

bool DynamicTweenTransition::IsInTransition() const {
    return _tween.IsValid() && StaticTweenTransition::IsInTransition();
}

bool DynamicTweenTransition::AbortTransition() {
    if (!_tween.IsValid()) return false;
    return StaticTweenTransition::AbortTransition();
}

bool DynamicTweenTransition::ForceFinishTransition() {
    if (!_tween.IsValid()) return false;
    return StaticTweenTransition::ForceFinishTransition();
}

void DynamicTweenTransition::TweenEndedForwardCallback() {
    // If run 3 ends and the entered state starts run 4 inside the base call, the numbers differ
    // and the tween of run 4 is kept.
    const std::uint64_t run = _run;
    StaticTweenTransition::TweenEndedForwardCallback();
    // A new run started from the entered state's enter action holds its own tween now.
    if (run == _run) _tween = {};
}

void DynamicTweenTransition::TweenEndedBackwardsCallback() {
    const std::uint64_t run = _run;
    ::Tween::Handle tween = _tween;
    StaticTweenTransition::TweenEndedBackwardsCallback();
    // Nothing is left playing by this return: the new start kills the tween it finds held.
    if (run != _run) return;  // the source state's enter action started a new run
    _tween = {};
    // A rewound tween has not completed, so auto-kill does not remove it.
    tween.Kill(false);
}
