/*
 * Runs state changes whose duration is set by a tween, frame by frame, and compares the machine's
 * journal with the tween's own state. A request exits the source state and plays the tween;
 * stepping the runtime moves it, and its completion enters the target and ends the change. A
 * further request during the change aborts it, which turns the tween round instead of jumping. The
 * static kind replays one tween it was given, while the dynamic kind asks a factory for a new one
 * at a start, so shared behaviour is tested on both and tween lifetime separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FrameworkTestUtil.h"
#include "framework/DynamicTweenTransition.h"
#include "framework/EmptyTransition.h"
#include "framework/StaticTweenTransition.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/tween/EngineTweens.h"
#include "platform/tween/Tween.h"

using FrameworkTest::JournaledMachine;
using FrameworkTest::Lines;
using M = JournaledMachine;

namespace {

// 1/8 s frames and a 1 s linear tween: 8 frames forwards, and at the reverse time scale
// 0.5 a sixteenth of the way back per frame. All these steps are exact in binary.
constexpr double kDt = 0.125;

class TweenTransitionFixture : public ::testing::Test {
protected:
    TweenTransitionFixture()
        : runtime(std::make_unique<Engine::SteppedClock>(kDt)),
          tweens(Tween::AttachToRuntime(runtime)) {}

    // value from 0 to 1 in 1 s, linear, paused, kept after completing.
    Tween::Handle MakeTween() {
        Tween::Handle h =
            tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [this](const float& v) { value = v; });
        // Without auto-kill a completed tween stays alive, which the static kind needs to play the
        // same one again.
        h.SetEase(Tween::Ease::Linear).SetAutoKill(false);
        // Paused, so that frames pass without moving it until a transition plays it.
        h.Pause();
        return h;
    }

    // Steps until the machine is out of its transition; the frames that took (-1: never).
    int FramesUntilIdle(int maxFrames = 64) {
        // Steps before it looks, so a machine that is already idle gives 1, not 0.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            runtime.Step();
            if (!m.machine.IsInTransition()) return frame;
        }
        return -1;
    }

    // Enters the first state and empties the journal, so that a test reads only the lines it
    // caused. ASSERT_TRUE needs a function returning void, which is why a fixture constructor can
    // call this but could not hold the assertion itself.
    void Init() {
        ASSERT_TRUE(m.machine.RequestStateChange(M::A));
        m.Take();
    }

    // Declared before tweens because that reference is obtained from it in the initialiser list.
    Engine::Runtime runtime;
    Tween::Manager& tweens;
    // The tween only gives values from 0 to 1, so -1 shows that its setter has not run.
    float value = -1.0f;
    JournaledMachine m;
};

// -- behaviour shared by both kinds -------------------------------------------------------

struct Kind {
    const char* name;
    bool dynamic;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Kind.
void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

class TweenTransitionKindTest : public TweenTransitionFixture,
                                public ::testing::WithParamInterface<Kind> {
protected:
    TweenTransitionKindTest() {
        if (GetParam().dynamic) {
            transition = std::make_shared<DynamicTweenTransition>([this](int, int) {
                ++made;
                return MakeTween();
            });
        } else {
            // The single tween for all runs is made here, before any request; the dynamic branch
            // makes none until a start.
            transition = std::make_shared<StaticTweenTransition>(MakeTween());
        }
        m.Edge(M::A, M::B, transition);
        Init();
    }
    // Asked for again at each use, since the dynamic kind holds another tween after a new start.
    const Tween::Handle& tween() const { return transition->GetTween(); }

    std::shared_ptr<StaticTweenTransition> transition;
    int made = 0;
};

TEST_P(TweenTransitionKindTest, TheChangeLastsTheTweensDuration) {
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)"}));
    EXPECT_TRUE(transition->IsInTransition());
    EXPECT_EQ(FramesUntilIdle(), 8);
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(transition->IsInTransition());
}

TEST_P(TweenTransitionKindTest, AnAbortAtHalfTimePlaysBackTwiceAsLongAtHalfSpeed) {
    m.machine.RequestStateChange(M::B);
    runtime.StepFrames(4);
    EXPECT_EQ(value, 0.5f);
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::A));
    EXPECT_TRUE(m.Take().empty());  // not yet: the tween runs back first
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::B));
    EXPECT_TRUE(tween().IsBackwards());
    EXPECT_EQ(tween().TimeScale(), 0.5f);
    // Half of the way is left and a frame covers 0.125 * 0.5 = 0.0625 of it: 0.5 / 0.0625 = 8
    // frames.
    EXPECT_EQ(FramesUntilIdle(), 8);
    // A was exited when the change began, so the abort enters it again, with A itself as the state
    // come from, and reports the change with its ends swapped.
    EXPECT_EQ(m.Take(), (Lines{"A.enter(A)", "ended(B,A)"}));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(m.Current(), "A");
}

TEST_P(TweenTransitionKindTest, ASecondAbortWhilePlayingBackEndsInTheTargetAtTheReverseScale) {
    m.machine.RequestStateChange(M::B);
    runtime.StepFrames(4);
    m.machine.RequestStateChange(M::A);
    runtime.StepFrames(2);
    EXPECT_EQ(value, 0.375f);
    m.Take();
    // The same request that turned the tween back now turns it forwards again, so the machine ends
    // in B although A was asked for.
    EXPECT_TRUE(m.machine.RequestStateChange(M::A));
    EXPECT_FALSE(tween().IsBackwards());
    EXPECT_EQ(tween().TimeScale(), 0.5f);
    EXPECT_EQ(FramesUntilIdle(), 10);  // 0.625 of the way at half speed
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    EXPECT_EQ(value, 1.0f);
}

TEST_P(TweenTransitionKindTest, AnAbortBeforeTheTweenMovedIsReportedAtOnce) {
    m.machine.RequestStateChange(M::B);
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::A));
    // With the tween still at its start there is nothing to play back, so the abort is complete
    // before the request returns. The ten frames below show that no second report follows.
    EXPECT_EQ(m.Take(), (Lines{"A.enter(A)", "ended(B,A)"}));
    EXPECT_FALSE(m.machine.IsInTransition());
    runtime.StepFrames(10);
    EXPECT_TRUE(m.Take().empty());
}

TEST_P(TweenTransitionKindTest, AForceFinishBeforeTheTweenMovedEntersAtOnceAndLeavesTheTween) {
    m.machine.RequestStateChange(M::B);
    m.Take();
    EXPECT_TRUE(m.machine.CurrentTransition()->ForceFinishTransition());
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    EXPECT_EQ(tween().FullPosition(), 0.0f);
    EXPECT_FALSE(tween().IsPlaying());
    runtime.StepFrames(10);
    EXPECT_EQ(value, -1.0f);  // never applied
    EXPECT_TRUE(m.Take().empty());
}

TEST_P(TweenTransitionKindTest, AForceFinishOfAMovingTweenCompletesIt) {
    m.machine.RequestStateChange(M::B);
    runtime.StepFrames(3);
    m.Take();
    EXPECT_TRUE(m.machine.CurrentTransition()->ForceFinishTransition());
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    // Completing the tween applies its end value within the call: it stood at 0.375 after three
    // frames and no frame has run since.
    EXPECT_EQ(value, 1.0f);
}

TEST_P(TweenTransitionKindTest, AStartAfterAnAbortPlaysForwardsFromTheStartWithoutAnAbort) {
    m.machine.RequestStateChange(M::B);
    runtime.StepFrames(4);
    m.machine.RequestStateChange(M::A);
    ASSERT_EQ(FramesUntilIdle(), 8);
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)"}));
    // The abort left the tween backwards at time scale 0.5. A start has to reset both; at half
    // speed this run would take 16 frames instead of 8.
    EXPECT_FALSE(tween().IsBackwards());
    EXPECT_EQ(tween().TimeScale(), 1.0f);
    EXPECT_EQ(FramesUntilIdle(), 8);
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenTransitionKindTest,
                         ::testing::Values(Kind{"Static", false}, Kind{"Dynamic", true}),
                         [](const ::testing::TestParamInfo<Kind>& param) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must differ between kinds.
                             return std::string(param.param.name);
                         });

// -- StaticTweenTransition ----------------------------------------------------------------

using StaticTweenTransitionTest = TweenTransitionFixture;

// Every start plays the tween from its very start, its start delay included.
TEST_F(StaticTweenTransitionTest, EveryStartWaitsTheTweensDelayAgain) {
    Tween::Handle delayed = MakeTween();
    delayed.SetDelay(0.25f);  // two frames
    auto transition = std::make_shared<StaticTweenTransition>(delayed);
    m.Edge(M::A, M::B, transition);
    m.Edge(M::B, M::A, std::make_shared<EmptyTransition>());
    Init();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(m.machine.RequestStateChange(M::B));
        // Two frames use up exactly the 0.25 s, which leaves the tween at its start value with all
        // 8 frames to go. In the second run the value stood at 1 before, so the 0 also shows that
        // the tween was rewound.
        runtime.StepFrames(2);
        EXPECT_EQ(value, 0.0f) << "still in the delay";
        EXPECT_EQ(FramesUntilIdle(), 8);
        EXPECT_EQ(value, 1.0f);
        ASSERT_TRUE(m.machine.RequestStateChange(M::A));  // back at once
        runtime.StepFrames(1);
        ASSERT_FALSE(m.machine.IsInTransition());
        m.Take();
    }
}

TEST_F(StaticTweenTransitionTest, NeedsALiveTween) {
    EXPECT_THROW(StaticTweenTransition(Tween::Handle{}), std::invalid_argument);
    Tween::Handle killed = MakeTween();
    killed.Kill();
    // Braces are needed: with parentheses this statement would declare a variable named killed
    // instead of building a transition from it.
    EXPECT_THROW(StaticTweenTransition{killed}, std::invalid_argument);
    StaticTweenTransition ok(MakeTween(), "fade", 0.25f);
    EXPECT_EQ(ok.Name(), "fade");
    EXPECT_EQ(ok.ReverseTimeScale(), 0.25f);
    EXPECT_TRUE(ok.DoesSupportAbort());
    EXPECT_TRUE(ok.DoesSupportForceFinish());
}

// Both calls go straight to the transition while no change is running, so their true result does
// not mean that a change was ended.
TEST_F(StaticTweenTransitionTest, ACallerMadeAbortOfAnIdleTransitionReportsNothing) {
    auto transition = std::make_shared<StaticTweenTransition>(MakeTween());
    m.Edge(M::A, M::B, transition);
    Init();
    EXPECT_TRUE(transition->AbortTransition());  // true whenever a tween is held
    EXPECT_TRUE(transition->ForceFinishTransition());
    EXPECT_TRUE(m.Take().empty());
    EXPECT_EQ(m.Current(), "A");
}

// -- DynamicTweenTransition ---------------------------------------------------------------

class DynamicTweenTransitionTest : public TweenTransitionFixture {
protected:
    DynamicTweenTransitionTest() {
        transition = std::make_shared<DynamicTweenTransition>([this](int from, int to) {
            calls.push_back({from, to});
            Tween::Handle h = MakeTween();
            // Keeps a handle of its own, so that a test can still ask about a tween the transition
            // has let go of.
            made.push_back(h);
            return h;
        });
    }
    std::shared_ptr<DynamicTweenTransition> transition;
    std::vector<std::pair<int, int>> calls;
    std::vector<Tween::Handle> made;
};

TEST_F(DynamicTweenTransitionTest, MakesANewTweenPerStartWithTheEdgesIdsAndLetsItGo) {
    m.Edge(M::A, M::B, transition);
    // The way back has its own transition, so made and calls grow by just one per run.
    m.Edge(M::B, M::A,
           std::make_shared<DynamicTweenTransition>([this](int, int) { return MakeTween(); }));
    Init();
    EXPECT_FALSE(transition->IsInTransition());  // no tween yet
    EXPECT_FALSE(transition->AbortTransition());
    EXPECT_FALSE(transition->ForceFinishTransition());

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(m.machine.RequestStateChange(M::B));
        ASSERT_EQ(made.size(), static_cast<std::size_t>(run));
        EXPECT_EQ(calls.back(), (std::pair<int, int>{M::A, M::B}));
        EXPECT_EQ(transition->GetTween(), made.back());
        EXPECT_EQ(FramesUntilIdle(), 8);
        // MakeTween turned auto-kill off, so it is the transition that brings the tween's life to
        // an end here.
        EXPECT_FALSE(made.back().IsActive());  // killed itself after completing
        EXPECT_FALSE(transition->IsInTransition());
        EXPECT_FALSE(transition->AbortTransition());
        m.machine.RequestStateChange(M::A);
        FramesUntilIdle();
    }
    EXPECT_NE(made[0], made[1]);
}

TEST_F(DynamicTweenTransitionTest, SharedByEdgesItUsesTheIdsOfTheEdgePreparedLast) {
    m.Edge(M::A, M::B, transition);
    m.Edge(M::A, M::C, transition);
    m.Edge(M::B, M::D, transition);
    Init();
    // One instance holds one pair of ids, so the change from A to C below still hands the factory
    // B and D. A factory that depends on the ids needs a transition per edge.
    EXPECT_EQ(transition->FromId(), M::B);
    EXPECT_EQ(transition->ToId(), M::D);
    m.machine.RequestStateChange(M::C);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<int, int>{M::B, M::D}));
}

TEST_F(DynamicTweenTransitionTest, AStartKillsAPausedTweenLeftByAnImmediateAbort) {
    m.Edge(M::A, M::B, transition);
    Init();
    m.machine.RequestStateChange(M::B);
    m.machine.RequestStateChange(M::A);  // before it moved: reported at once, tween kept
    EXPECT_TRUE(made[0].IsActive());
    EXPECT_EQ(transition->GetTween(), made[0]);
    m.machine.RequestStateChange(M::B);
    EXPECT_FALSE(made[0].IsActive());
    EXPECT_EQ(transition->GetTween(), made[1]);
}

TEST_F(DynamicTweenTransitionTest, ARunStartedFromTheTargetsEnterActionKeepsItsTween) {
    m.Edge(M::A, M::B, transition);
    m.Edge(M::B, M::A, transition);
    Init();
    m.onEnter["B"] = [this] {
        m.onEnter["B"] = nullptr;
        m.machine.RequestStateChange(M::A);
    };
    m.machine.RequestStateChange(M::B);
    EXPECT_EQ(FramesUntilIdle(8), -1);  // B entered at frame 8, the next run started there
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::A));
    // The second run starts while the end of the first is still being handled, so clearing up
    // after the first must leave the new tween in place.
    EXPECT_EQ(transition->GetTween(), made[1]);
    EXPECT_TRUE(transition->IsInTransition());
    runtime.StepFrames(4);
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));  // aborts the second run
    EXPECT_EQ(FramesUntilIdle(), 8);
    EXPECT_EQ(m.Take(), (Lines{"B.enter(B)", "ended(A,B)"}));
}

TEST_F(DynamicTweenTransitionTest, ARunStartedFromTheSourcesEnterActionAfterAnAbortKeepsItsTween) {
    m.Edge(M::A, M::B, transition);
    Init();
    m.machine.RequestStateChange(M::B);
    runtime.StepFrames(2);
    bool again = true;
    m.onEnter["A"] = [&] {
        // The flag is cleared before the request, so entering A asks for B only once.
        if (std::exchange(again, false)) m.machine.RequestStateChange(M::B);
    };
    m.machine.RequestStateChange(M::A);
    // Two frames forwards reach 0.25, and 0.25 / 0.0625 = 4 frames lead back.
    EXPECT_EQ(FramesUntilIdle(4), -1);  // back at the start after 4 frames: run 2 starts
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0].IsActive());
    EXPECT_TRUE(made[1].IsActive());
    EXPECT_EQ(transition->GetTween(), made[1]);
    EXPECT_EQ(FramesUntilIdle(), 8);
    EXPECT_EQ(m.Current(), "B");
}

TEST_F(DynamicTweenTransitionTest, AFactoryThatGivesNoTweenEndsTheChangeAtOnce) {
    auto none = std::make_shared<DynamicTweenTransition>([](int, int) { return Tween::Handle{}; });
    m.Edge(M::A, M::B, none);
    Init();
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    // With no tween to wait for, the whole change, from start to end, takes place inside the
    // request.
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)", "B.enter(A)", "ended(A,B)"}));
    EXPECT_THROW(DynamicTweenTransition(DynamicTweenTransition::GenerateTweenFunc{}),
                 std::invalid_argument);
}

}  // namespace
