#pragma once
// How a state machine change runs. A transition object sits on one or more edges of a
// GenericStateMachine; the machine binds it to each edge with InitTransition, then calls
// StartTransition when a change along the edge is accepted. After every start the
// transition reports exactly once to the machine it was bound to: OnTransitionEnded when
// the change has run to its end (inside StartTransition or later), or OnTransitionAborted
// when an abort has taken it back to the source state. Transitions pass themselves as the
// reporter, so that a late report of a transition that is no longer running is ignored.

class GenericStateMachine;

class IGenericTransition {
public:
    virtual ~IGenericTransition() = default;

    // Binds the transition to the machine it must report to and names the edge it serves.
    virtual void InitTransition(GenericStateMachine* callbackStateMachine, int fromId,
                                int toId) = 0;
    // Whether a running transition can be aborted.
    virtual bool DoesSupportAbort() const = 0;
    // Whether a running transition can be completed at once.
    virtual bool DoesSupportForceFinish() const = 0;
    virtual bool IsInTransition() const = 0;
    virtual void StartTransition() = 0;
    // Aborts a running transition (at once, or after running back to its start).
    virtual bool AbortTransition() = 0;
    // Completes a running transition at once, so that its end is reported.
    virtual bool ForceFinishTransition() = 0;

protected:
    IGenericTransition() = default;
    IGenericTransition(const IGenericTransition&) = default;
    IGenericTransition& operator=(const IGenericTransition&) = default;
};
