#pragma once
// A tween transition that asks a factory for a new tween on every start, given the ids of
// the edge's source and target states, and lets that tween kill itself after completing.
// Abort and force-finish behave as for StaticTweenTransition while a tween is held; without
// one, IsInTransition, AbortTransition and ForceFinishTransition answer false.
//
// InitTransition keeps only the last ids it was given: an object on several edges makes
// every tween with the ids of the edge the machine prepared last.
//
// Each start is a run of its own. A tween callback of a run that is no longer the current
// one does nothing, and a callback that reports to the machine leaves alone a tween that
// a new run started meanwhile (for instance from the entered state's enter action).
// A factory that gives no tween ends the change at once.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/StaticTweenTransition.h"
#include "platform/tween/Tween.h"

class DynamicTweenTransition : public StaticTweenTransition {
public:
    using GenerateTweenFunc = std::function<::Tween::Handle(int fromId, int toId)>;

    // The factory must be given (std::invalid_argument otherwise).
    explicit DynamicTweenTransition(GenerateTweenFunc generateTweenFunc, std::string name = {},
                                    float reverseTimeScale = 0.5f);

    // Stores the machine and both ids; touches no tween.
    void InitTransition(GenericStateMachine* callbackStateMachine, int fromId, int toId) override;
    // Kills a tween of an earlier run, then makes, sets up and plays a new one.
    void StartTransition() override;
    bool IsInTransition() const override;
    bool AbortTransition() override;
    bool ForceFinishTransition() override;

    int FromId() const { return _fromId; }
    int ToId() const { return _toId; }

protected:
    // The base callback, then forget the tween (it kills itself after completing).
    void TweenEndedForwardCallback() override;
    // The base callback, then kill the tween and forget it.
    void TweenEndedBackwardsCallback() override;

private:
    void BindRunCallbacks(::Tween::Handle& tween, std::uint64_t run);

    int _fromId = 0;
    int _toId = 0;
    GenerateTweenFunc _generateTweenFunc;
    std::uint64_t _run = 0;
};
