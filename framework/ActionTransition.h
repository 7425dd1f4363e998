#pragma once
// A transition that runs one piece of work synchronously between leaving the source
// state and entering the target: exit action, this action, enter action, all inside the
// machine's request. It cannot be aborted, so the machine refuses every request made
// from inside the action.
#include <functional>

#include "framework/IGenericTransition.h"

class ActionTransition : public IGenericTransition {
public:
    // The action must be given (std::invalid_argument otherwise).
    explicit ActionTransition(std::function<void()> transitionAction);

    void InitTransition(GenericStateMachine* callbackStateMachine, int fromId, int toId) override;
    bool DoesSupportAbort() const override { return false; }
    // Runs the action, then reports the end (nothing is reported without a machine).
    void StartTransition() override;
    // True only while the action runs.
    bool IsInTransition() const override { return _transitionStarted; }
    bool AbortTransition() override { return false; }
    bool DoesSupportForceFinish() const override { return false; }
    bool ForceFinishTransition() override { return false; }

private:
    std::function<void()> _transitionAction;
    GenericStateMachine* _callbackStateMachine = nullptr;
    bool _transitionStarted = false;
};
