/*
 * Runs a state change in two halves: a request is checked and started here, then the transition
 * object calls back to end or abort it. Between the halves _currentState is still the source,
 * _nextState holds the target and a set _currentTransition marks the machine as busy. The reports
 * clear that marker before the enter action runs, so the action can request a further change from
 * within. Shared pointers held in locals keep states and transitions alive while such nested calls
 * rewrite the members.
 */
#include "framework/GenericStateMachine.h"

#include <algorithm>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

GenericStateMachine::GenericStateMachine(InitAction onInit, ChangeAction onStateChangeStarted,
                                         ChangeAction onStateChangeEnded)
    : _onInit(std::move(onInit)),
      _onStateChangeStartedAction(std::move(onStateChangeStarted)),
      _onStateChangeEndedAction(std::move(onStateChangeEnded)) {}

GenericStateMachine::StatePtr GenericStateMachine::FindState(int stateId) const {
    if (!_states) return nullptr;
    auto it = std::find_if(_states->begin(), _states->end(),
                           [stateId](const StatePtr& s) { return s->Id() == stateId; });
    return it == _states->end() ? nullptr : *it;
}

GenericState* GenericStateMachine::GetState(int stateId) const {
    return FindState(stateId).get();
}

void GenericStateMachine::Prepare() {
    if (_states) {
        const std::vector<StatePtr> states = *_states;  // a state may be added meanwhile
        for (const StatePtr& s : states) s->Prepare(this);
    }
    _isPrepared = true;
}

GenericStateMachine::StatePtr GenericStateMachine::AddState(int stateId, std::string name) {
    if (StatePtr existing = FindState(stateId)) return existing;
    return AddState(std::make_shared<GenericState>(stateId, std::move(name)));
}

GenericStateMachine::StatePtr GenericStateMachine::AddState(StatePtr state) {
    if (!state) return nullptr;
    if (!_states) _states.emplace();
    if (!FindState(state->Id())) {
        _states->push_back(state);
        // Makes the next StartTransition run Prepare again, which also repeats InitTransition on
        // edges bound before.
        _isPrepared = false;
    }
    return state;
}

bool GenericStateMachine::DeleteState(int stateId) {
    if (!_states) return false;
    auto it = std::find_if(_states->begin(), _states->end(),
                           [stateId](const StatePtr& s) { return s->Id() == stateId; });
    if (it == _states->end()) return false;
    // If this is the current state, the machine stays in it, since _currentState holds its own
    // reference. Edges in other states that lead to this id remain, but a request for it then
    // fails at the lookup.
    _states->erase(it);
    _isPrepared = false;
    return true;
}

bool GenericStateMachine::DeleteState(const GenericState* state) {
    return state != nullptr && DeleteState(state->Id());
}

bool GenericStateMachine::RequestStateChange(int targetId) {
    StatePtr target = FindState(targetId);
    if (!target) {
        ::Engine::Log::Warning(::Engine::Format(
            "GenericStateMachine.RequestStateChange({0}):<color='yellow'>target does not exit in "
            "state machine</color>",
            targetId));
        return false;
    }
    if (IsInTransition()) {
        // Only a request back to the state being left, as an abort.
        TransitionPtr running = _currentTransition;
        // The local copy keeps the transition object alive while AbortTransition reports back and
        // the machine clears _currentTransition.
        if (_currentState && targetId == _currentState->Id() && running->DoesSupportAbort()) {
            return running->AbortTransition();
        }
        return false;
    }
    if (_currentState) {
        // The id test also catches a current state that was deleted and then added again as a new
        // object with the same id.
        if (target == _currentState || target->Id() == _currentState->Id()) return false;
        if (!_currentState->CanTransitionTo(targetId)) return false;
    }
    return StartTransition(target);
}

bool GenericStateMachine::StartTransition(const StatePtr& targetState) {
    // Must come before the transition starts, because InitTransition tells it which machine to
    // report to.
    if (!_isPrepared) Prepare();
    if (!_currentState) {
        _nextState = targetState;
        OnInit();
        return true;
    }
    TransitionPtr transition;
    // An edge without a transition object cannot run: refused like a missing edge.
    if (!_currentState->GetTransitionTo(targetState->Id(), transition) || !transition) {
        return false;
    }
    _currentTransition = transition;
    _nextState = targetState;
    // The number is needed besides the pointer because edges may share one transition object. Say
    // this change is 5, the exit action aborts it, and the enter action starts change 6 with the
    // same object: the pointers match, and only 5 against 6 shows that this call must not start
    // it.
    const std::uint64_t change = ++_changeCount;
    StatePtr source = _currentState;  // the callbacks may not outlive the states they get
    if (_onStateChangeStartedAction) _onStateChangeStartedAction(*source, *targetState);
    if (source->OnExitAction) source->OnExitAction(*targetState);
    // An abort from inside the exit action (or the started callback) has ended this change
    // already, and the enter action it ran may have started another one: then the cleared
    // transition must not start.
    if (change != _changeCount || _currentTransition != transition) return true;
    // The end may be reported inside this call, as EmptyTransition does, so the members may
    // already describe a later state on return. The local pointer keeps the object alive after
    // OnTransitionEnded drops the machine's reference.
    transition->StartTransition();
    return true;
}

void GenericStateMachine::OnInit() {
    _currentState = std::move(_nextState);
    _nextState.reset();
    // The state is already current and no transition is set, so a request made in this callback is
    // handled as an ordinary change out of it.
    if (_onInit) _onInit(*_currentState);
}

bool GenericStateMachine::IsReporterValid(const IGenericTransition* reporter) const {
    if (!_currentTransition) return false;
    return reporter == nullptr || reporter == _currentTransition.get();
}

void GenericStateMachine::OnTransitionEnded(const IGenericTransition* reporter) {
    if (!IsReporterValid(reporter)) return;
    StatePtr previous = std::move(_currentState);
    _currentState = std::move(_nextState);
    _nextState.reset();
    _currentTransition.reset();
    StatePtr entered = _currentState;
    // The local reference keeps this state, and so the action being run, alive if a nested change
    // replaces _currentState.
    if (entered->OnEnterAction) entered->OnEnterAction(*previous);
    // Read after the enter action: it names the latest state when the enter action moved on.
    StatePtr latest = _currentState;
    // Nested changes report first: if B's enter action moves on to C at once during A -> B, the
    // calls are ended(B, C), then ended(A, C).
    if (_onStateChangeEndedAction) _onStateChangeEndedAction(*previous, *latest);
}

void GenericStateMachine::OnTransitionAborted(const IGenericTransition* reporter) {
    if (!IsReporterValid(reporter)) return;
    // Take the abandoned target first: a change started from the enter action below sets
    // its own target, which must stay.
    StatePtr abandoned = std::move(_nextState);
    _nextState.reset();
    _currentTransition.reset();
    StatePtr current = _currentState;
    if (current->OnEnterAction) current->OnEnterAction(*current);
    StatePtr latest = _currentState;
    // If the enter action moved on from A to C at once after an aborted A -> B, this reports (B,
    // C), after the nested change has reported (A, C).
    if (_onStateChangeEndedAction) _onStateChangeEndedAction(*abandoned, *latest);
}

bool GenericStateMachine::IsInStateOrInTransitionTo(int stateId) const {
    // During a change from 1 to 2 this picks 2, so the answer for 1 is already false although
    // CurrentState() still gives 1.
    const GenericState* s = IsInTransition() ? _nextState.get() : _currentState.get();
    return s != nullptr && s->Id() == stateId;
}

bool GenericStateMachine::IsInStateOrInTransitionTo(const GenericState* state) const {
    return state != nullptr && IsInStateOrInTransitionTo(state->Id());
}

bool GenericStateMachine::IsInTransitionTo(int stateId) const {
    return IsInTransition() && _nextState && _nextState->Id() == stateId;
}

bool GenericStateMachine::IsInTransitionTo(const GenericState* state) const {
    return state != nullptr && IsInTransitionTo(state->Id());
}
