/*
 * Reports the end from inside `StartTransition`, so the change takes no time; without a machine
 * nothing happens.
 */
#include "framework/EmptyTransition.h"

#include "framework/GenericStateMachine.h"

void EmptyTransition::InitTransition(GenericStateMachine* callbackStateMachine, int /*fromId*/,
                                     int /*toId*/) {
    _callbackStateMachine = callbackStateMachine;
}

void EmptyTransition::StartTransition() {
    if (_callbackStateMachine) _callbackStateMachine->OnTransitionEnded(this);
}
