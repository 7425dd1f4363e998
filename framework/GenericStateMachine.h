#pragma once
// A small finite state machine. States (keyed by integer id) hold their outgoing edges,
// each carrying an IGenericTransition. Every change goes through RequestStateChange; the
// edge's transition then reports its end (OnTransitionEnded) or its abort
// (OnTransitionAborted), and the machine switches state and runs the callbacks.
//
// Callback order of an accepted change A -> B:
//   started(A, B), A.exit(B), the transition, B.enter(A), ended(A, B)
// of an abort back to A:
//   started(A, B), A.exit(B), the transition until the abort, A.enter(A), ended(B, A)
// of the very first request for A: only onInit(A).
//
// Re-entrancy: enter actions run with the machine already idle and may request the next
// change; exit actions run while the machine is in transition, where every request is
// refused except one back to the source state (an abort, where the transition supports
// it). An abort reported from inside the exit action ends the change there: the
// transition is then not started. Requests are never queued.
//
// Reports are guarded: OnTransitionEnded / OnTransitionAborted while no transition runs,
// or from a reporter that is not the running transition, do nothing.
//
// Main thread only; nothing is locked. The machine holds its states; transition objects
// are shared with whoever created them and may sit on several edges.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/GenericState.h"
#include "framework/IGenericTransition.h"

class GenericStateMachine {
public:
    using StatePtr = std::shared_ptr<GenericState>;
    using TransitionPtr = std::shared_ptr<IGenericTransition>;
    using InitAction = std::function<void(GenericState& state)>;
    using ChangeAction = std::function<void(GenericState& from, GenericState& to)>;

    explicit GenericStateMachine(InitAction onInit = {}, ChangeAction onStateChangeStarted = {},
                                 ChangeAction onStateChangeEnded = {});
    virtual ~GenericStateMachine() = default;
    GenericStateMachine(const GenericStateMachine&) = delete;
    GenericStateMachine& operator=(const GenericStateMachine&) = delete;

    // None before the first accepted request.
    GenericState* CurrentState() const { return _currentState.get(); }
    // The target while a transition runs; none at all other times.
    GenericState* NextState() const { return IsInTransition() ? _nextState.get() : nullptr; }
    // The running transition, or none.
    IGenericTransition* CurrentTransition() const { return _currentTransition.get(); }
    bool IsInTransition() const { return _currentTransition != nullptr; }
    bool IsPrepared() const { return _isPrepared; }

    // Initialises every edge of every state (states in the order they were added).
    void Prepare();

    // An existing state with this id is returned unchanged (the name is ignored).
    StatePtr AddState(int stateId, std::string name);
    // None for none. Adds the state when its id is free; returns the argument either way.
    StatePtr AddState(StatePtr state);
    // Whether a state was removed; a removal makes the machine prepare again.
    bool DeleteState(int stateId);
    bool DeleteState(const GenericState* state);
    bool DeleteState(const StatePtr& state) { return DeleteState(state.get()); }
    // The state with this id, or none.
    GenericState* GetState(int stateId) const;

    // The one way to change state; false when refused (see the header comment).
    bool RequestStateChange(int targetId);

    // The target while in transition, else the current state, compared by id.
    bool IsInStateOrInTransitionTo(int stateId) const;
    bool IsInStateOrInTransitionTo(const GenericState* state) const;
    bool IsInTransitionTo(int stateId) const;
    bool IsInTransitionTo(const GenericState* state) const;

    // For transition objects: report the end of the running change (the target becomes
    // current) or its abort (the source stays). `reporter` is the transition reporting;
    // none skips the identity test (the machine then only checks that a change runs).
    void OnTransitionEnded(const IGenericTransition* reporter = nullptr);
    void OnTransitionAborted(const IGenericTransition* reporter = nullptr);

protected:
    bool StartTransition(const StatePtr& targetState);
    void OnInit();

private:
    StatePtr FindState(int stateId) const;
    bool IsReporterValid(const IGenericTransition* reporter) const;

    std::optional<std::vector<StatePtr>> _states;  // in the order they were added
    StatePtr _currentState;
    StatePtr _nextState;
    TransitionPtr _currentTransition;
    InitAction _onInit;
    ChangeAction _onStateChangeStartedAction;
    ChangeAction _onStateChangeEndedAction;
    bool _isPrepared = false;
    // Counts started changes, so that StartTransition can tell whether the exit action
    // (or the started callback) ended or replaced the change it is about to start.
    std::uint64_t _changeCount = 0;
};
