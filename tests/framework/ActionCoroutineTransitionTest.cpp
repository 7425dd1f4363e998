/*
 * Checks two kinds of state transition by comparing the journal of a small state machine, line by
 * line, with the expected order of events. The first kind runs a plain action between leaving one
 * state and entering the next. The second runs a routine over several frames and stays in
 * transition until its end callback is called. Its fixture scripts each run and steps the clock by
 * hand, so a test decides in which frame a run ends. Take returns the journal and empties it, so
 * each comparison covers what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameworkTestUtil.h"
#include "framework/ActionTransition.h"
#include "framework/CoroutineTransition.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

using FrameworkTest::JournaledMachine;
using FrameworkTest::Lines;
using M = JournaledMachine;

namespace {

std::string Result(bool r) {
    return r ? "true" : "false";
}

TEST(ActionTransitionTest, RunsBetweenExitAndEnterAndRefusesRequestsFromInside) {
    JournaledMachine m;
    std::shared_ptr<ActionTransition> action;
    // The lambda captures the pointer by reference because it is still empty here; it is assigned
    // before the first transition calls the action. Both requests made from inside must be
    // refused, even the one for C, which has an edge of its own.
    action = std::make_shared<ActionTransition>([&] {
        m.Add("action: inTransition=" + Result(action->IsInTransition()) +
              " request(A)=" + Result(m.machine.RequestStateChange(M::A)) +
              " request(C)=" + Result(m.machine.RequestStateChange(M::C)));
    });
    m.Edge(M::A, M::B, action);
    m.Edge(M::A, M::C, action);
    // Entering the first state is preparation, so its journal lines are thrown away before the
    // real request.
    m.machine.RequestStateChange(M::A);
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)",
                               "action: inTransition=true request(A)=false request(C)=false",
                               "B.enter(A)", "ended(A,B)"}));
    EXPECT_FALSE(action->IsInTransition());
    EXPECT_FALSE(m.machine.IsInTransition());
    // The action has finished by the time the request returns, so there is never a moment from
    // outside at which it could be aborted or forced to finish.
    EXPECT_FALSE(action->DoesSupportAbort());
    EXPECT_FALSE(action->AbortTransition());
    EXPECT_FALSE(action->ForceFinishTransition());
}

TEST(ActionTransitionTest, WithoutAMachineItRunsAndReportsNothingAndItNeedsAnAction) {
    int runs = 0;
    ActionTransition lone([&] { ++runs; });
    lone.StartTransition();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(lone.IsInTransition());
    // An empty function is rejected on construction, not when the transition is first started.
    EXPECT_THROW(ActionTransition(std::function<void()>{}), std::invalid_argument);
}

// Each run of the routine follows a script: how many frames it waits before calling its
// end callback (0: within its first step), and whether it then calls it a second time
// one frame later.
class CoroutineTransitionTest : public ::testing::Test {
protected:
    // An empty component whose one purpose is to carry the routines.
    struct Host : Engine::Component {};
    struct Script {
        int frames = 0;
        bool callTwice = false;
    };

    CoroutineTransitionTest() : runtime(std::make_unique<Engine::SteppedClock>(0.1)) {
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        host = Engine::SceneObject::Create("Host")->AddComponent<Host>();
        transition = std::make_shared<CoroutineTransition>(
            [this](CoroutineTransition::EndCallback onEnded) { return Run(std::move(onEnded)); },
            host);
    }

    // The body of each run. The callback is taken by value, so it lives in the coroutine and
    // survives the waits; a copy goes into callbacks so that a test can call it late. With no
    // script left, a run ends in its first step.
    Engine::Routine Run(CoroutineTransition::EndCallback onEnded) {
        const int run = ++runs;
        // Copied out and removed from the list before anything else, because onEnded can start the
        // next run while this one is still on the stack. That nested run changes runs and scripts,
        // so this one relies on its locals.
        const Script script = scripts.empty() ? Script{} : scripts.front();
        if (!scripts.empty()) scripts.erase(scripts.begin());
        callbacks.push_back(onEnded);
        m.Add("run" + std::to_string(run) + ".step0");
        // With frames = 2 this writes step1 and step2 in two successive frames, and the end
        // follows in the second of them. With 0 the loop is skipped and the end comes in the
        // starting call.
        for (int i = 1; i <= script.frames; ++i) {
            co_await Engine::WaitFrame{};
            m.Add("run" + std::to_string(run) + ".step" + std::to_string(i));
        }
        m.Add("run" + std::to_string(run) + ".ends");
        onEnded();
        if (script.callTwice) {
            co_await Engine::WaitFrame{};
            m.Add("run" + std::to_string(run) + ".ends again");
            onEnded();
        }
    }

    // Both directions share one transition object, so a new run can meet what an earlier run left
    // behind. The machine starts in A with an empty journal.
    void Init() {
        m.Edge(M::A, M::B, transition);
        m.Edge(M::B, M::A, transition);
        m.machine.RequestStateChange(M::A);
        m.Take();
    }

    Engine::Runtime runtime;
    Host* host = nullptr;
    JournaledMachine m;
    std::shared_ptr<CoroutineTransition> transition;
    std::vector<Script> scripts;
    std::vector<CoroutineTransition::EndCallback> callbacks;
    int runs = 0;
};

TEST_F(CoroutineTransitionTest, ARoutineThatWaitsTwoFramesKeepsTheMachineInTransitionForThem) {
    Init();
    scripts = {{2}};
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)", "run1.step0"}));
    // The state is checked before each step, so the transition must still be in progress after the
    // first frame and end in the second.
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(transition->IsInTransition());
        EXPECT_TRUE(m.machine.IsInTransitionTo(M::B));
        runtime.Step();
    }
    EXPECT_EQ(m.Take(),
              (Lines{"run1.step1", "run1.step2", "run1.ends", "B.enter(A)", "ended(A,B)"}));
    EXPECT_FALSE(transition->IsInTransition());
    EXPECT_EQ(m.Current(), "B");
}

// Here the end callback arrives while the routine is still being started. A handle stored after
// that would leave the transition looking busy for good, which the refused abort and forced finish
// rule out.
TEST_F(CoroutineTransitionTest, ARunThatEndsInItsFirstStepLeavesNoHandle) {
    Init();
    scripts = {{0}};
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)", "run1.step0", "run1.ends", "B.enter(A)",
                               "ended(A,B)"}));
    EXPECT_FALSE(transition->IsInTransition());
    EXPECT_FALSE(transition->AbortTransition());
    EXPECT_FALSE(transition->ForceFinishTransition());
    EXPECT_TRUE(m.Take().empty());
    EXPECT_EQ(m.Current(), "B");
}

TEST_F(CoroutineTransitionTest, ARunStartedFromTheEnterActionOfAnInstantRunKeepsItsHandle) {
    Init();
    scripts = {{0}, {2}};
    // Run 1 ends in its first step, so entering B starts run 2 on the same transition while the
    // start of run 1 has not yet returned. When it does return, it must not clear the handle that
    // now belongs to run 2.
    m.onEnter["B"] = [this] { m.machine.RequestStateChange(M::A); };
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    m.Take();
    EXPECT_TRUE(transition->IsInTransition());  // run 2's handle
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::A));
    runtime.StepFrames(2);
    EXPECT_EQ(m.Take(),
              (Lines{"run2.step1", "run2.step2", "run2.ends", "A.enter(B)", "ended(B,A)"}));
    EXPECT_FALSE(transition->IsInTransition());
}

TEST_F(CoroutineTransitionTest, RequestingTheSourceAbortsAndStopsTheRoutine) {
    Init();
    scripts = {{3}};
    m.machine.RequestStateChange(M::B);
    runtime.Step();
    m.Take();
    // Asking for the source state during a transition is an abort, not a second transition: A is
    // entered again and the end is reported as (B,A).
    EXPECT_TRUE(m.machine.RequestStateChange(M::A));
    EXPECT_EQ(m.Take(), (Lines{"A.enter(A)", "ended(B,A)"}));
    EXPECT_FALSE(transition->IsInTransition());
    EXPECT_FALSE(transition->AbortTransition());
    // Two of the three waits were left, so four frames are enough for a routine that had not been
    // stopped to show itself in the journal.
    runtime.StepFrames(4);
    EXPECT_TRUE(m.Take().empty());  // no further step of the stopped routine
    EXPECT_EQ(m.Current(), "A");
}

TEST_F(CoroutineTransitionTest, ForceFinishEntersTheTargetAtOnceAndStopsTheRoutine) {
    Init();
    scripts = {{3}};
    m.machine.RequestStateChange(M::B);
    m.Take();
    ASSERT_EQ(m.machine.CurrentTransition(), transition.get());
    // Called through the machine's current transition, which the line above shows to be the
    // fixture's object. The target is entered within this call, and the run's own end is not
    // journaled.
    EXPECT_TRUE(m.machine.CurrentTransition()->ForceFinishTransition());
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    EXPECT_FALSE(transition->ForceFinishTransition());
    runtime.StepFrames(4);
    EXPECT_TRUE(m.Take().empty());
}

TEST_F(CoroutineTransitionTest, AnEndCallbackActsOnceAndOnlyForItsOwnRun) {
    Init();
    // Run 1 ends after a frame and calls again a frame later, when run 2 (started from B's
    // enter action) is in progress; run 2 must not end by it.
    scripts = {{1, true}, {3}, {3}};
    m.onEnter["B"] = [this] {
        m.onEnter["B"] = nullptr;
        m.machine.RequestStateChange(M::A);
    };
    m.machine.RequestStateChange(M::B);
    // In this frame run 1 writes its step, ends and enters B, whose enter action requests A and so
    // starts run 2. The next frame holds the second call from run 1 and the first step of run 2.
    runtime.Step();
    m.Take();
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::A));
    runtime.Step();
    EXPECT_EQ(m.Take(), (Lines{"run1.ends again", "run2.step1"}));
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::A));
    EXPECT_TRUE(transition->IsInTransition());

    // An end callback kept from an aborted run does nothing for the next one.
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));  // aborts run 2: back in B
    EXPECT_EQ(m.Current(), "B");
    m.machine.RequestStateChange(M::A);  // run 3
    m.Take();
    ASSERT_EQ(callbacks.size(), 3u);
    // callbacks is in run order, so index 1 belongs to the aborted run 2 and index 0 to the
    // finished run 1. Neither may end run 3, which uses the same transition object.
    callbacks[1]();
    callbacks[0]();
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::A));
    EXPECT_TRUE(m.Take().empty());
    // The callback of the current run works from outside its routine too: run 3 has waited for
    // none of its three frames, yet A is entered at once.
    callbacks[2]();
    EXPECT_EQ(m.Take(), (Lines{"A.enter(B)", "ended(B,A)"}));
}

TEST_F(CoroutineTransitionTest, ARoutineThatCannotRunLeavesTheTransitionToBeAborted) {
    Init();
    host->sceneObject()->SetActive(false);  // routines cannot start on an inactive object
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    // The routine did not start, so its end callback will not come and passing frames change
    // nothing. The transition still counts as in progress, and that is what allows the request for
    // A to abort it.
    EXPECT_TRUE(transition->IsInTransition());
    runtime.StepFrames(3);
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::B));
    EXPECT_TRUE(m.machine.RequestStateChange(M::A));
    EXPECT_EQ(m.Current(), "A");
    EXPECT_FALSE(m.machine.IsInTransition());
}

TEST_F(CoroutineTransitionTest, BothArgumentsMustBeGiven) {
    // The host is valid here and the function is empty; the second case reverses this, so each
    // check is tested alone.
    EXPECT_THROW(CoroutineTransition({}, host), std::invalid_argument);
    EXPECT_THROW(
        CoroutineTransition(
            [this](CoroutineTransition::EndCallback e) { return Run(std::move(e)); }, nullptr),
        std::invalid_argument);
}

}  // namespace
