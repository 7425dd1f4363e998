/*
 * Runs the given function to its end inside `StartTransition` and only then reports to the
 * machine; an exception from it reaches the caller with no end reported.
 */
#include "framework/ActionTransition.h"

#include <stdexcept>
#include <utility>

#include "framework/GenericStateMachine.h"

ActionTransition::ActionTransition(std::function<void()> transitionAction)
    : _transitionAction(std::move(transitionAction)) {
    if (!_transitionAction) throw std::invalid_argument("ActionTransition needs an action");
}

void ActionTransition::InitTransition(GenericStateMachine* callbackStateMachine, int /*fromId*/,
                                      int /*toId*/) {
    _callbackStateMachine = callbackStateMachine;
}

void ActionTransition::StartTransition() {
    _transitionStarted = true;
    try {
        _transitionAction();
    } catch (...) {
        _transitionStarted = false;
        throw;
    }
    // Cleared before the report, since the machine may start this same object again inside that
    // call.
    _transitionStarted = false;
    if (_callbackStateMachine) _callbackStateMachine->OnTransitionEnded(this);
}
