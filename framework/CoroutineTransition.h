#pragma once
// A transition that runs a frame-stepped routine on a scene component and ends the change
// when the routine calls the end callback it was given. It can be aborted (the routine is
// stopped and the machine stays in the source state) and force-finished (the routine is
// stopped and the machine enters the target).
//
// Each start is a run of its own: the end callback made for a run acts once and only
// while that run is the one in progress, so a second call, or a call from a routine of an
// earlier (aborted or finished) run, does nothing. A run whose routine calls the end
// callback inside its first step (before StartRoutine returns) ends during
// StartTransition and leaves no handle behind.
//
// A routine that stops without calling the end callback (for instance because its
// component's object was deactivated, or the routine could not start) leaves the
// transition in progress until AbortTransition or ForceFinishTransition.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/IGenericTransition.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class CoroutineTransition : public IGenericTransition {
public:
    using EndCallback = std::function<void()>;
    // Makes the routine of one run; the routine calls the given callback when its work is done.
    using CoroutineFunction = std::function<::Engine::Routine(EndCallback onEnded)>;

    // Both must be given (std::invalid_argument otherwise).
    CoroutineTransition(CoroutineFunction transitionCoroutineFunction,
                        ::Engine::Component* coroutineExecuter);
    ~CoroutineTransition() override = default;
    CoroutineTransition(const CoroutineTransition&) = delete;
    CoroutineTransition& operator=(const CoroutineTransition&) = delete;

    void InitTransition(GenericStateMachine* callbackStateMachine, int fromId, int toId) override;
    bool DoesSupportAbort() const override { return true; }
    // Starts a new routine; its first step runs inside this call.
    void StartTransition() override;
    // Whether a run is in progress (a routine handle is held).
    bool IsInTransition() const override { return _runningCoroutine.has_value(); }
    // Stops the routine and reports an abort; false when no run is in progress.
    bool AbortTransition() override;
    bool DoesSupportForceFinish() const override { return true; }
    // Stops the routine and reports the end; false when no run is in progress.
    bool ForceFinishTransition() override;

    // The end callback's target: ends the given run (ignored unless it is in progress).
    void CoroutineEndedCallback(std::uint64_t run);

private:
    bool StopRun(bool ended);

    GenericStateMachine* _callbackStateMachine = nullptr;
    CoroutineFunction _transitionCoroutineFunction;
    ::Engine::Ref<::Engine::Component> _coroutineExecuter;
    std::optional<::Engine::RoutineHandle> _runningCoroutine;
    std::uint64_t _runCount = 0;
    std::uint64_t _activeRun = 0;  // 0: no run in progress
    // End callbacks hold a weak reference to it, so that they do nothing once the
    // transition is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
