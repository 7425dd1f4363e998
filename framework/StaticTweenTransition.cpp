/*
 * Turns what happens to one tween into reports to a state machine: a completion while running
 * forwards becomes OnTransitionEnded, a return to the start while running backwards becomes
 * OnTransitionAborted. InitTransition has to run before a start, as it stores the machine and
 * binds both callbacks; with no machine stored, reports are dropped. The tween's own direction is
 * the only record that a change is being aborted.
 */
#include "framework/StaticTweenTransition.h"

#include <stdexcept>
#include <utility>

#include "framework/GenericStateMachine.h"

StaticTweenTransition::StaticTweenTransition(::Tween::Handle tween, std::string name,
                                             float reverseTimeScale)
    : _tween(std::move(tween)), _reverseTimeScale(reverseTimeScale), _name(std::move(name)) {
    // Tests the member, since the parameter has already been moved from.
    if (!_tween.IsValid()) throw std::invalid_argument("StaticTweenTransition needs a tween");
    if (!_tween.IsActive()) {
        throw std::invalid_argument("StaticTweenTransition needs a tween that is not killed");
    }
}

StaticTweenTransition::StaticTweenTransition(NoTween, std::string name, float reverseTimeScale)
    : _reverseTimeScale(reverseTimeScale), _name(std::move(name)) {}

void StaticTweenTransition::BindCallbacks(::Tween::Handle& tween) {
    // The lambdas capture a plain this, so they test the token before touching any member.
    std::weak_ptr<int> alive = AliveToken();
    tween.OnComplete([this, alive] {
        if (!alive.expired()) TweenEndedForwardCallback();
    });
    tween.OnRewind([this, alive] {
        if (!alive.expired()) TweenEndedBackwardsCallback();
    });
}

void StaticTweenTransition::ReportEnded() {
    if (_callbackStateMachine) _callbackStateMachine->OnTransitionEnded(this);
}

void StaticTweenTransition::ReportAborted() {
    if (_callbackStateMachine) _callbackStateMachine->OnTransitionAborted(this);
}

void StaticTweenTransition::InitTransition(GenericStateMachine* callbackStateMachine,
                                           int /*fromId*/, int /*toId*/) {
    _callbackStateMachine = callbackStateMachine;
    BindCallbacks(_tween);
}

void StaticTweenTransition::TweenEndedForwardCallback() {
    if (!_tween.IsBackwards()) ReportEnded();
}

void StaticTweenTransition::TweenEndedBackwardsCallback() {
    if (_tween.IsBackwards()) ReportAborted();
}

void StaticTweenTransition::StartTransition() {
    if (_tween.IsBackwards()) _tween.Flip();
    _tween.Rewind(true);  // runs forwards now: its rewind callback reports nothing
    _tween.SetTimeScale(1.0f);
    _tween.Play();
}

bool StaticTweenTransition::IsInTransition() const {
    return _tween.IsPlaying();
}

bool StaticTweenTransition::AbortTransition() {
    if (_tween.IsPlaying() && _tween.FullPosition() > 0.0f) {
        _tween.Pause();
        // Holds until the next StartTransition, which sets the scale back to 1.
        _tween.SetTimeScale(_reverseTimeScale);
        _tween.Flip();
        _tween.Play();  // the rewind callback reports the abort back at the start
    } else {
        // No rewind callback can be counted on from a tween that is stopped or still at its start,
        // so the abort is reported directly.
        _tween.Pause();
        ReportAborted();
    }
    return true;
}

bool StaticTweenTransition::ForceFinishTransition() {
    if (_tween.IsPlaying() && _tween.FullPosition() > 0.0f) {
        // Reporting here as well would tell the machine twice.
        _tween.Complete();  // the completion (or, backwards, the rewind) callback reports
    } else {
        _tween.Pause();
        ReportEnded();
    }
    return true;
}
