#pragma once
// The instantaneous transition: starting it ends the change at once, so the whole change
// (target's enter action and the ended callback included) is done when the machine's
// request returns. It supports neither abort nor force-finish and keeps nothing of the
// edge, so one instance may serve any number of edges.
#include "framework/IGenericTransition.h"

class EmptyTransition : public IGenericTransition {
public:
    EmptyTransition() = default;

    // Stores the machine; the ids are ignored.
    void InitTransition(GenericStateMachine* callbackStateMachine, int fromId, int toId) final;
    bool IsInTransition() const final { return false; }

    bool DoesSupportAbort() const override { return false; }
    // Reports the end to the machine at once.
    void StartTransition() override;
    bool AbortTransition() override { return false; }
    bool DoesSupportForceFinish() const override { return false; }
    bool ForceFinishTransition() override { return false; }

protected:
    GenericStateMachine* _callbackStateMachine = nullptr;
};
