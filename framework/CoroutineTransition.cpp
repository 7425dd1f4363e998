/*
 * Ties a change of state to a routine that runs over several frames. Each start gets a number, and
 * the end callback, abort and force-finish all clear the run's state before they report to the
 * machine, which may start the next run inside that report.
 */
#include "framework/CoroutineTransition.h"

#include <stdexcept>
#include <utility>

#include "framework/GenericStateMachine.h"

CoroutineTransition::CoroutineTransition(CoroutineFunction transitionCoroutineFunction,
                                         ::Engine::Component* coroutineExecuter)
    : _transitionCoroutineFunction(std::move(transitionCoroutineFunction)),
      _coroutineExecuter(coroutineExecuter) {
    if (!_transitionCoroutineFunction) {
        throw std::invalid_argument("CoroutineTransition needs a routine function");
    }
    if (coroutineExecuter == nullptr) {
        throw std::invalid_argument("CoroutineTransition needs a component to run on");
    }
}

void CoroutineTransition::InitTransition(GenericStateMachine* callbackStateMachine, int /*fromId*/,
                                         int /*toId*/) {
    _callbackStateMachine = callbackStateMachine;
}

void CoroutineTransition::StartTransition() {
    const std::uint64_t run = ++_runCount;
    _activeRun = run;
    _runningCoroutine.reset();
    std::weak_ptr<int> alive = _alive;
    EndCallback onEnded = [this, alive, run] {
        if (!alive.expired()) CoroutineEndedCallback(run);
    };
    ::Engine::Routine routine = _transitionCoroutineFunction(std::move(onEnded));
    ::Engine::RoutineHandle handle;
    // If the component is gone, the empty handle is still stored below, so the transition counts
    // as in progress until it is aborted or force-finished.
    if (::Engine::Component* executer = _coroutineExecuter.get()) {
        handle = executer->StartRoutine(std::move(routine));
    }
    // The first step may have ended this run (and the target's enter action may even have
    // started the next one): then there is nothing to hold.
    if (_activeRun == run) _runningCoroutine = handle;
}

void CoroutineTransition::CoroutineEndedCallback(std::uint64_t run) {
    // If run 1 was aborted and run 2 is active, a late callback carrying 1 is ignored; 0 is
    // refused because it marks the idle state.
    if (run == 0 || run != _activeRun) return;
    _activeRun = 0;
    _runningCoroutine.reset();
    if (_callbackStateMachine) _callbackStateMachine->OnTransitionEnded(this);
}

bool CoroutineTransition::StopRun(bool ended) {
    // During a routine's first step no handle is stored yet, so a stop requested from there
    // answers false.
    if (!_runningCoroutine) return false;
    ::Engine::RoutineHandle handle = *_runningCoroutine;
    _runningCoroutine.reset();
    // Cleared before `Stop`, so that an end callback fired while the routine is being stopped
    // counts as stale and cannot report a second time.
    _activeRun = 0;
    handle.Stop();
    if (_callbackStateMachine) {
        if (ended) {
            _callbackStateMachine->OnTransitionEnded(this);
        } else {
            _callbackStateMachine->OnTransitionAborted(this);
        }
    }
    return true;
}

bool CoroutineTransition::AbortTransition() {
    return StopRun(false);
}

bool CoroutineTransition::ForceFinishTransition() {
    return StopRun(true);
}
