/*
 * Drives a tween manager by hand with fixed time steps, then compares the animated values, what
 * the handles report and which callbacks ran. Most tests make tweens through the fixture's helper,
 * whose getter and setter refer to a local float of the test. Such a float must therefore still
 * exist whenever the manager is updated, while the manager itself may end after it. The expected
 * numbers come from linear eases and binary fractions such as 0.25, so that a position can be
 * worked out by hand. The tests go from single values over control calls and loops to callbacks
 * that change tweens, and then to operations on the whole manager.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/platform/tween/TweenTestUtil.h"

namespace Tween {
namespace {

// GoogleTest builds a new fixture for each test, so a default ease, a seed or a leftover tween in
// one manager does not reach the next test.
class TweenTest : public TweenFixture {};

// -- start values, end values, eases --------------------------------------------------------

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    float x = 0.0f;
    float y = 0.0f;
    Track(x).SetEase(Ease::Linear);
    Track(y).SetEase(Ease::Linear).SetDelay(1.0f);
    x = 5.0f;  // changed after making, before the first update
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);  // 5 -> 10, half way
    y = 2.0f;                  // still in its delay
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 2.0f);  // the delay has just run out: starts here, at 2
    y = 4.0f;                  // too late: the start value was taken
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 6.0f);  // 2 -> 10, half way
}

TEST_F(TweenTest, SetterReceivesTheExactEndValueLastWithEveryEase) {
    // OutElastic and OutBack go past the end value on their way, so the last write has to be the
    // end value itself and not just the largest one.
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutElastic, Ease::OutBack,
                   Ease::InOutBounce, Ease::InOutSine, Ease::OutExpo}) {
        std::vector<float> values;
        manager.FromTo(0.1f, 0.7f, 0.3f, [&](const float& v) { values.push_back(v); }).SetEase(e);
        // Seven steps make 0.7 s for a tween of 0.3 s, which leaves several updates after the end
        // in which nothing more may be written.
        for (int i = 0; i < 7; ++i) Step(0.1f);  // 0.1 is not exact in binary
        ASSERT_FALSE(values.empty());
        // Compared exactly and not with EXPECT_FLOAT_EQ: a last value computed as start plus
        // difference could be off by a rounding error.
        EXPECT_EQ(values.back(), 0.7f) << EaseName(e);
        // Three steps should reach 0.3 s. A fourth write is allowed because the summed steps may
        // fall just short of the duration.
        EXPECT_LE(values.size(), 4u) << EaseName(e);  // nothing written after the end
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSequencesAreLinear) {
    float x = 0.0f;
    Handle h = manager.To<float>([&] { return x; }, [&](const float& v) { x = v; }, 1.0f, 1.0f);
    EXPECT_EQ(h.GetEase(), Ease::OutQuad);
    EXPECT_EQ(manager.CreateSequence().GetEase(), Ease::Linear);
    Step(0.5f);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    EXPECT_FLOAT_EQ(x, 0.75f);

    // The default is picked up by tweens made after this call, so the check below needs a new
    // tween.
    manager.SetDefaultEase(Ease::InCubic);
    EXPECT_EQ(Track(x).GetEase(), Ease::InCubic);
}

TEST_F(TweenTest, DelayLeftoverCarriesIntoTheFirstStep) {
    float x = 0.0f;
    Handle h = Track(x, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.25f);
    EXPECT_EQ(x, 0.0f);
    // Time spent in the delay is counted apart from the position, which stays 0 until the delay
    // has run out.
    EXPECT_FLOAT_EQ(h.DelayElapsed(), 0.25f);
    EXPECT_EQ(h.FullPosition(), 0.0f);
    Step(0.5f);  // 0.25 of delay left, 0.25 into the tween
    EXPECT_FLOAT_EQ(h.FullPosition(), 0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(TweenTest, OverlappingTweensOnOnePropertyApplyInCreationOrder) {
    float x = 0.0f;
    Handle first = Track(x, 10.0f, 1.0f).SetEase(Ease::Linear);
    Handle second = Track(x, -10.0f, 2.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // The first wrote 5; the second started after it in the same update (from 5) and
    // wrote last: 5 + (-10 - 5) * 0.25.
    EXPECT_FLOAT_EQ(x, 1.25f);
    second.Kill();
    // With the second tween gone the first one's writes show again. It goes on from its own start
    // value 0, not from the 1.25 left in x: 0.75 of the way to 10 is 7.5.
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_TRUE(first.IsActive());
}

// -- control of one tween -------------------------------------------------------------------

TEST_F(TweenTest, PauseAndPlayStopAndResumeProgress) {
    float x = 0.0f;
    Handle h = Track(x).SetEase(Ease::Linear);
    Step(0.25f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Time that passes during the pause is lost to the tween: it has run 0.25 s before and runs
    // 0.25 s after, which gives 5 and not 10.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 5.0f);
}

TEST_F(TweenTest, CreatedPausedWhenAutoPlayIsOff) {
    // Has to come before the tween is made, since the handle is expected to be paused from the
    // start.
    manager.SetDefaultAutoPlay(false);
    float x = 0.0f;
    Handle h = Track(x).SetEase(Ease::Linear);
    EXPECT_FALSE(h.IsPlaying());
    // A paused tween does not start either, so x has not been read yet. The 3 set below becomes
    // the start value: 3 + (10 - 3) * 0.5 = 6.5.
    Step(0.5f);
    EXPECT_EQ(x, 0.0f);
    x = 3.0f;
    h.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 6.5f);  // started at 3 when played
}

TEST_F(TweenTest, PlayingBackwardsReachesTheStartOnceWithTheRewindCallback) {
    float x = 0.0f;
    int rewinds = 0;
    int completions = 0;
    // Without auto-kill the handle stays usable at either end, which the calls after the rewind
    // and the completion count rely on.
    Handle h = Track(x).SetEase(Ease::Linear).SetAutoKill(false);
    h.OnRewind([&] { ++rewinds; }).OnComplete([&] { ++completions; });
    Step(0.5f);
    h.Flip();
    EXPECT_TRUE(h.IsBackwards());
    EXPECT_TRUE(h.IsPlaying());
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    // A quarter second is left to the start but half a second passes. The position stops at 0 and
    // the callback runs once, not again in the idle step further down.
    Step(0.5f);  // past the start
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    Step(0.5f);
    EXPECT_EQ(rewinds, 1);
    h.Play();  // already at the start of its direction
    EXPECT_FALSE(h.IsPlaying());
    // Turns the direction round again. Leaving the start forwards is no rewind, so that count
    // stays at 1 while the completion is counted.
    h.PlayForward();
    Step(1.0f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rewinds, 1);
}

// What a state-machine transition does to abort: at half the duration it plays the tween
// back at time scale 0.5, which takes as long again as the whole forward duration.
TEST_F(TweenTest, AbortPlaysBackAtReducedSpeed) {
    float x = 0.0f;
    bool abortedBackwards = false;
    Handle h = Track(x, 10.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
    // The flag proves two things at once: that the rewind callback ran, and that the tween still
    // reported itself as playing backwards while it did.
    h.OnRewind([&] { abortedBackwards = h.IsBackwards(); });
    Step(0.25f, 2);
    ASSERT_TRUE(h.IsPlaying());
    ASSERT_GT(h.FullPosition(), 0.0f);
    h.Pause();
    h.SetTimeScale(0.5f);
    h.Flip();
    h.Play();
    // The tween stands at 0.5 s, and each step takes back 0.25 * 0.5 = 0.125 s. Three steps leave
    // 0.125 s, so the start is reached in the fourth step and not before.
    Step(0.25f, 3);
    EXPECT_FALSE(abortedBackwards);
    EXPECT_FLOAT_EQ(h.FullPosition(), 0.125f);
    Step(0.25f);
    EXPECT_TRUE(abortedBackwards);
    EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenTest, RewindWithAndWithoutItsDelay) {
    float x = 0.0f;
    int rewinds = 0;
    Handle h = Track(x).SetEase(Ease::Linear).SetDelay(0.5f).SetAutoKill(false);
    h.OnRewind([&] { ++rewinds; });
    // Half a second goes to the delay and the other half to the tween, hence 5.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);

    // With false the tween goes back to position 0 but does not wait again. The callback runs
    // inside the call, and the tween is left paused, so Play is needed to go on.
    h.Rewind(false);
    EXPECT_EQ(x, 0.0f);  // start value put back
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(h.FullPosition(), 0.0f);
    h.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);  // the delay stayed used up

    h.Rewind();  // delay included
    EXPECT_EQ(rewinds, 2);
    EXPECT_EQ(h.DelayElapsed(), 0.0f);
    h.Play();
    // This step is used up by the delay alone. The next one moves the tween by half its length.
    Step(0.5f);
    EXPECT_EQ(x, 0.0f);  // waiting for its delay again
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);
}

TEST_F(TweenTest, RestartPlaysFromTheStartWithoutTheRewindCallback) {
    float x = 0.0f;
    int rewinds = 0;
    Handle h = Track(x).SetEase(Ease::Linear).SetAutoKill(false);
    h.OnRewind([&] { ++rewinds; });
    // Goes past the end of the 1 s tween. Auto-kill is off, since otherwise the handle would be
    // dead before Restart could be tried.
    Step(1.5f);
    EXPECT_TRUE(h.IsComplete());
    x = 100.0f;  // the start value was taken at the first start and is kept
    h.Restart();
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_FALSE(h.IsComplete());
    EXPECT_EQ(x, 0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(rewinds, 0);
}

TEST_F(TweenTest, CompleteRunsTheCompletionCallbackInsideTheCall) {
    float x = 0.0f;
    std::vector<std::string> log;
    Handle h = Track(x).SetDelay(5.0f);
    // Writing x into the log shows the order inside the call: the setter has already stored the
    // end value when the completion callback runs, and the kill callback comes after it.
    h.OnComplete([&] { log.push_back("complete " + std::to_string(x)); });
    h.OnKill([&] { log.push_back("kill"); });
    x = 3.0f;
    h.Complete();  // still in its delay: it starts (reads 3) and ends at once
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"complete 10.000000", "kill"}));
    // The result outlasts the tween: a handle still reports completion once the auto-kill has
    // ended it.
    EXPECT_TRUE(h.IsComplete());
    EXPECT_FALSE(h.IsActive());  // auto-killed
    // Neither call may run a callback a second time, so the log keeps its two entries.
    h.Complete();
    h.Kill();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, CompletedTweenWithoutAutoKillStaysAndCanPlayBack) {
    float x = 0.0f;
    int completions = 0;
    Handle h = Track(x).SetEase(Ease::Linear).SetAutoKill(false);
    h.OnComplete([&] { ++completions; });
    // The second beyond the duration is dropped. Playing back therefore begins at position 1, and
    // 0.25 s later the value is 7.5.
    Step(2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    EXPECT_FALSE(h.IsPlaying());
    h.Play();  // at its end: nothing to do
    EXPECT_FALSE(h.IsPlaying());
    h.PlayBackwards();
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_FALSE(h.IsComplete());
}

TEST_F(TweenTest, CompleteWhilePlayingBackwardsGoesToTheStart) {
    float x = 0.0f;
    int rewinds = 0;
    int completions = 0;
    Handle h = Track(x).SetEase(Ease::Linear).SetAutoKill(false);
    h.OnRewind([&] { ++rewinds; }).OnComplete([&] { ++completions; });
    Step(0.5f);
    h.PlayBackwards();
    // Complete goes to the end that lies in the direction of play. Backwards that is position 0,
    // and it counts as a rewind, not as a completion.
    h.Complete();
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.IsPlaying());
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndRunsOnlyTheKillCallback) {
    float x = 0.0f;
    int completions = 0;
    int kills = 0;
    Handle h = Track(x).SetEase(Ease::Linear);
    h.OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    Step(0.5f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_FALSE(h.IsComplete());
    // Long enough for a tween that was still alive to reach its end, which would show in x and in
    // the completion count.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);  // left where it was
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    // Every call on the dead handle is harmless.
    h.Kill();
    h.Play();
    h.Restart();
    h.Complete();
    // Chained setters on a dead handle have to return something that can be chained further, and
    // the callback given here must not run.
    h.SetDelay(1.0f).OnComplete([&] { ++completions; });
    Step(1.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(manager.ActiveCount(), 0u);

    // A handle that was never given a tween takes the same calls as a dead one.
    Handle empty;
    empty.Kill();
    empty.Play();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, KillWithCompleteEndsFirst) {
    float x = 0.0f;
    int completions = 0;
    // Auto-kill is off so that the end of the tween below comes from the Kill call itself and not
    // from its completion.
    Handle h = Track(x).SetAutoKill(false).OnComplete([&] { ++completions; });
    Step(0.25f);
    h.Kill(true);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TimeScaleElapsedAndFullPositionWithLoops) {
    float x = 0.0f;
    Handle h = Track(x, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).SetTimeScale(0.5f);
    Step(1.0f, 3);  // 1.5 s of tween time
    EXPECT_FLOAT_EQ(h.FullPosition(), 1.5f);
    // Counts within the current loop: 1.5 s in all less one finished loop of 1 s leaves 0.5 s.
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);
    EXPECT_EQ(h.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(h.Duration(), 1.0f);
    // Measured in the tween's own time: three loops of 1 s make 3 s, although at time scale 0.5
    // they take 6 s of updates.
    EXPECT_FLOAT_EQ(h.Duration(true), 3.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);  // restarted from 0 in its second loop
}

// One row of the loop table: the settings of a tween from 0 to 10 in 1 s, and what it should show
// after a given time.
struct LoopCase {
    const char* what;
    int loops;
    LoopType type;
    // Seconds to run, in multiples of the 0.25 s step. These are exact in binary, so 1.25 gives
    // just five updates.
    float at;
    // At 1.25 s the second loop is a quarter through. Restart gives 2.5 there, while yoyo is on
    // its way down from 10 and gives 7.5.
    float expected;
    // Whether the last loop is over by then. If so, one completion and a dead handle are expected.
    bool complete;
};

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    const LoopCase cases[] = {
        {"restart, second loop", 3, LoopType::Restart, 1.25f, 2.5f, false},
        {"restart, end", 3, LoopType::Restart, 3.5f, 10.0f, true},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 1.25f, 7.5f, false},
        {"yoyo, two loops end at the start", 2, LoopType::Yoyo, 2.5f, 0.0f, true},
        {"yoyo, three loops end at the end", 3, LoopType::Yoyo, 3.0f, 10.0f, true},
        {"endless restart", -1, LoopType::Restart, 100.25f, 2.5f, false},
        {"endless yoyo", -1, LoopType::Yoyo, 101.25f, 7.5f, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own manager because the endless tweens never finish. In a shared one
        // their setters would go on writing to the x of an earlier row, which no longer exists.
        Manager m;
        float x = 0.0f;
        int completions = 0;
        Handle h = m.To<float>([&] { return x; }, [&](const float& v) { x = v; }, 10.0f, 1.0f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnComplete([&] { ++completions; });
        // The endless yoyo row passes 101 loop ends this way. An odd number of finished loops
        // means it is going back, so 0.25 s into the loop the value is 7.5.
        for (float t = 0.0f; t < c.at; t += 0.25f) m.Update(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(x, c.expected);
        EXPECT_EQ(completions, c.complete ? 1 : 0);
        EXPECT_EQ(h.IsActive(), !c.complete);
    }
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    float x = 0.0f;
    int completions = 0;
    Handle h = Track(x).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completions; });
    EXPECT_EQ(h.Duration(true), std::numeric_limits<float>::infinity());
    // One step may cross several loop ends: 2.5 s is two whole loops and half of the third.
    Step(2.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    // There is no last loop to jump to, so the current one is taken to its end. That counts as
    // completion, with callback and auto-kill.
    h.Complete();
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, PerTweenUnscaledTime) {
    float a = 0.0f;
    float b = 0.0f;
    Track(a).SetEase(Ease::Linear);
    Track(b).SetEase(Ease::Linear).SetUnscaled(true);
    // The first tween follows the first argument and stands still, while the one set to unscaled
    // time follows the second.
    manager.Update(0.0f, 0.5f);  // the engine's time scale is 0
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
}

// -- callbacks that act on tweens -----------------------------------------------------------

TEST_F(TweenTest, CompletionCallbackMayRestartOrReplaceItself) {
    float x = 0.0f;
    int runs = 0;
    Handle h = Track(x).SetEase(Ease::Linear);  // auto-kill on
    // The callback overwrites itself on its second run and still uses its capture afterwards, so
    // the running function has to stay alive until it returns. The count goes 1, then 2, then 2 +
    // 100 = 102. Restart has to win over the auto-kill that would follow the completion.
    h.OnComplete([&] {
        ++runs;
        if (runs == 2) h.OnComplete([&] { runs += 100; });  // replaces the running callback
        h.Restart();                                        // plays again instead of dying
    });
    Step(1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsPlaying());
    Step(1.0f);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(h.IsPlaying());
    Step(1.0f);  // the new callback, which does not restart
    EXPECT_EQ(runs, 102);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TweenMadeInsideACallbackFirstMovesInTheNextUpdate) {
    float x = 0.0f;
    float y = 0.0f;
    Handle inner;
    // The new tween is added while the manager is going through its tweens. If it took part in the
    // same update it would get the whole 0.5 s and y would already be 5.
    Track(x, 1.0f, 0.5f).OnComplete([&] { inner = Track(y).SetEase(Ease::Linear); });
    Step(0.5f);
    ASSERT_TRUE(inner.IsActive());
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(inner.FullPosition(), 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 5.0f);
}

TEST_F(TweenTest, KillingOtherTweensFromACallbackStopsThemInTheSameUpdate) {
    float x = 0.0f;
    float y = 0.0f;
    Handle later;
    Track(x, 1.0f, 0.5f).OnComplete([&] { later.Kill(); });
    // Made after the tween that kills it, and so updated after it. The kill comes before its turn,
    // and y is never written; the callback sees the handle because it refers to the variable.
    later = Track(y).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(y, 0.0f);
}

// -- global operations ----------------------------------------------------------------------

TEST_F(TweenTest, KillByTargetKillsOnlyItsRootTweens) {
    // Targets are told apart by address alone. The values of these integers are never looked at.
    int a = 0;
    int b = 0;
    float x = 0.0f;
    Handle a1 = Track(x, 1.0f, 1.0f, &a);
    Handle a2 = Track(x, 2.0f, 1.0f, &a);
    Handle b1 = Track(x, 3.0f, 1.0f, &b);
    Sequence s = manager.CreateSequence();
    Handle nested = Track(x, 4.0f, 1.0f, &a);
    // Once appended, the tween belongs to the sequence and is no longer a root tween. From here on
    // Kill and IsTweening do not see it, though its target is still `a`.
    s.Append(nested);
    EXPECT_TRUE(manager.IsTweening(&a));

    EXPECT_EQ(manager.Kill(&a), 2u);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(b1.IsActive());
    EXPECT_TRUE(s.IsActive());  // a sequence with a tween of `a` inside is not touched
    EXPECT_FALSE(manager.IsTweening(&a));
    EXPECT_EQ(manager.Kill(&a), 0u);

    // Looks inside sequences too. The whole sequence dies with its nested tween, and the count is
    // 1 because roots are counted.
    EXPECT_EQ(manager.KillContaining(&a), 1u);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(nested.IsActive());
    EXPECT_TRUE(b1.IsActive());
}

TEST_F(TweenTest, KillByTargetGoesInCreationOrderAndLeavesTweensMadeByItsCallbacks) {
    int a = 0;
    int b = 0;
    float x = 0.0f;
    std::vector<std::string> killed;
    Handle made;
    Track(x, 1.0f, 1.0f, &a).OnKill([&] {
        killed.push_back("a1");
        made = Track(x, 5.0f, 1.0f, &a);  // made while `a` is being killed: stays
    });
    Track(x, 2.0f, 1.0f, &b).OnKill([&] { killed.push_back("b1"); });
    Handle a2 = Track(x, 3.0f, 1.0f, &a).OnKill([&] { killed.push_back("a2"); });
    Sequence s = manager.CreateSequence();
    s.Append(Track(x, 4.0f, 1.0f, &a));
    s.OnKill([&] { killed.push_back("sequence"); });
    Track(x, 6.0f, 1.0f, &a).OnKill([&] { killed.push_back("a3"); });

    // The three are a1, a2 and a3. Neither the sequence nor the tween made in a1's callback is
    // counted.
    EXPECT_EQ(manager.Kill(&a), 3u);
    EXPECT_EQ(killed, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_TRUE(made.IsActive());
    EXPECT_TRUE(s.IsActive());

    killed.clear();
    EXPECT_EQ(manager.KillContaining(&a), 2u);  // the sequence, then the one made above
    // Two were killed but one name is logged, since the tween made in the callback has no kill
    // callback of its own.
    EXPECT_EQ(killed, (std::vector<std::string>{"sequence"}));
    EXPECT_FALSE(made.IsActive());
    EXPECT_TRUE(manager.IsTweening(&b));
}

TEST_F(TweenTest, ATweenIsFoundByTheTargetItHasNow) {
    int a = 0;
    int b = 0;
    float x = 0.0f;
    Handle h = Track(x, 1.0f, 1.0f, &a);
    h.SetTarget(&b);
    EXPECT_EQ(h.Target(), &b);
    EXPECT_FALSE(manager.IsTweening(&a));
    EXPECT_EQ(manager.Kill(&a), 0u);
    EXPECT_TRUE(manager.IsTweening(&b));
    h.SetTarget(nullptr);
    EXPECT_FALSE(manager.IsTweening(&b));
    EXPECT_EQ(manager.Kill(nullptr), 1u);  // tweens without a target are killed by none
    EXPECT_FALSE(h.IsActive());

    // A finished tween made again in its place for another target is not found under the
    // old one.
    Handle old = Track(x, 1.0f, 0.1f, &a);
    // The test lets go of its handle, so that nothing here holds on to the finished tween when the
    // next one is made.
    old = Handle();
    Step(0.2f, 2);
    Handle fresh = Track(x, 2.0f, 1.0f, &b);
    EXPECT_FALSE(manager.IsTweening(&a));
    EXPECT_EQ(manager.KillContaining(&a), 0u);
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, KillByTargetAmongManyTargets) {
    // Enough targets for the manager's lists to grow several times and lose members in
    // any order.
    constexpr int kTargets = 600;
    // Sized once and never grown, because the addresses of its elements serve as targets and must
    // not move.
    std::vector<int> targets(kTargets);
    std::vector<Handle> handles;
    float x = 0.0f;
    // Two rounds keep the two tweens of a target far apart: target i has handles i and 600 + i. At
    // 10 s they are too long to end by themselves.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kTargets; ++i) handles.push_back(Track(x, 1.0f, 10.0f, &targets[i]));
    }
    for (int i = 0; i < kTargets; i += 3) ASSERT_EQ(manager.Kill(&targets[i]), 2u) << i;
    Step(0.1f);  // the killed ones are let go
    for (int i = kTargets - 1; i >= 0; i -= 3) {
        ASSERT_EQ(manager.KillContaining(&targets[i]), 2u) << i;  // i % 3 == 2
    }
    for (int i = 0; i < kTargets; ++i) {
        const bool left = i % 3 == 1;
        EXPECT_EQ(manager.IsTweening(&targets[i]), left) << i;
        EXPECT_EQ(handles[static_cast<std::size_t>(i)].IsActive(), left) << i;
        EXPECT_EQ(handles[static_cast<std::size_t>(kTargets + i)].IsActive(), left) << i;
    }
    // A third of the targets, 200, keep two tweens each, which makes 400. Those killed in the last
    // loop are already left out, with no update in between.
    EXPECT_EQ(manager.ActiveCount(), 2u * kTargets / 3);
}

TEST_F(TweenTest, KillAllKillsEveryTweenWithoutCompleting) {
    float x = 0.0f;
    int completions = 0;
    int kills = 0;
    for (int i = 0; i < 3; ++i) {
        Track(x).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    }
    Sequence s = manager.CreateSequence();
    s.AppendInterval(1.0f).AppendCallback([&] { ++completions; });
    Step(0.5f);
    // Three tweens and the sequence. The sequence has no kill callback, so just three kills are
    // counted below.
    EXPECT_EQ(manager.KillAll(), 4u);
    // Would take the sequence past its callback at 1 s if it were still running.
    Step(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayedCallsOnScaledAndUnscaledTimeAtTimeScaleHalf) {
    std::vector<std::string> fired;
    manager.DelayedCall(1.0f, [&] { fired.push_back("scaled"); });
    manager.DelayedCall(
        1.0f, [&] { fired.push_back("unscaled"); }, true);
    Handle cancelled = manager.DelayedCall(
        1.5f, [&] { fired.push_back("cancelled"); }, true);
    // The engine runs at time scale 0.5: a real 0.25 s frame is 0.125 s of game time.
    auto frame = [&] { manager.Update(0.125f, 0.25f); };
    // Three frames are 0.75 s of real time, one frame short of the unscaled call.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(fired.empty());
    frame();  // 1 s of real time
    EXPECT_EQ(fired, std::vector<std::string>{"unscaled"});
    // Due after 1.5 s, the sixth frame, and killed after the fourth, so it must never fire.
    cancelled.Kill();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(fired.size(), 1u);
    frame();  // 2 s of real time, 1 s of game time
    EXPECT_EQ(fired, (std::vector<std::string>{"unscaled", "scaled"}));
    // Eight more frames show that each call fires once and is then gone.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, WaitPredicateHoldsOnceCompletedOrKilled) {
    float x = 0.0f;
    Handle finishing = Track(x, 1.0f, 0.5f);
    Handle killed = Track(x, 1.0f, 5.0f);
    const auto finished = CompletedOrKilled(finishing);
    const auto gone = CompletedOrKilled(killed);
    EXPECT_FALSE(finished());
    EXPECT_FALSE(gone());
    Step(0.25f);
    EXPECT_FALSE(finished());
    Step(0.25f);
    EXPECT_TRUE(finished());
    EXPECT_TRUE(finishing.IsComplete());  // also after the auto-kill
    EXPECT_FALSE(gone());
    // Ending without completion also satisfies the predicate, while the handle still tells the two
    // endings apart.
    killed.Kill();
    EXPECT_TRUE(gone());
    EXPECT_FALSE(killed.IsComplete());
    // An empty handle counts as done, so a wait on it ends at once.
    EXPECT_TRUE(CompletedOrKilled(Handle())());
}

TEST_F(TweenTest, HandlesOutliveTheirManager) {
    Handle h;
    int kills = 0;
    {
        // The block ends the manager while its tween is still running and the handle outside lives
        // on. The calls after it must not touch what the manager owned.
        Manager m;
        float x = 0.0f;
        h = m.FromTo(0.0f, 1.0f, 1.0f, [&x](const float& v) { x = v; });
        h.OnKill([&] { ++kills; });
    }
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    h.Play();
    EXPECT_EQ(kills, 0);  // the manager's end runs no callbacks
}

TEST_F(TweenTest, CurrentManagerIsTheOneSetAndClearedWhenItGoes) {
    EXPECT_EQ(Manager::CurrentOrNull(), &manager);
    {
        Manager other;
        Manager::SetCurrent(&other);
        EXPECT_EQ(&Manager::Current(), &other);
    }
    // The current manager is cleared when it goes. The one set before it, the fixture's, does not
    // come back.
    EXPECT_EQ(Manager::CurrentOrNull(), nullptr);
}

TEST_F(TweenTest, SeededRandomDrawsRepeat) {
    manager.Seed(42);
    const float a = manager.RandomRange(0.0f, 1.0f);
    const float b = manager.RandomRange(0.0f, 1.0f);
    manager.Seed(42);
    EXPECT_EQ(manager.RandomRange(0.0f, 1.0f), a);
    EXPECT_EQ(manager.RandomRange(0.0f, 1.0f), b);
    // Without this a generator that returned one constant would pass the two checks above.
    EXPECT_NE(a, b);
}

TEST_F(TweenTest, FadeChangesOnlyAlphaAndLeavesOtherChannelsToOthers) {
    Color c{0.2f, 0.4f, 0.6f, 1.0f};
    // Getter and setter handle the whole colour. To keep the red set below, the fade has to read
    // the colour anew for each write and change its alpha; a copy kept from the start would bring
    // 0.2 back.
    Handle fade = manager.FadeTo([&] { return c; }, [&](const Color& v) { c = v; }, 0.0f, 1.0f)
                      .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    c.r = 0.9f;  // someone else changes the colour meanwhile
    Step(0.5f);
    EXPECT_EQ(c, (Color{0.9f, 0.4f, 0.6f, 0.0f}));
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(TweenTest, VectorAndColourTweensInterpolatePerComponent) {
    Vector2 v(0.0f, 10.0f);
    Color c = Color::Black();
    manager.To<Vector2>([&] { return v; }, [&](const Vector2& p) { v = p; }, Vector2(4, 2), 1.0f)
        .SetEase(Ease::Linear);
    manager.To<Color>([&] { return c; }, [&](const Color& p) { c = p; }, Color::White(), 1.0f)
        .SetEase(Ease::Linear);
    // A quarter of the way each component has its own result: x is 0 + 4 * 0.25 = 1 and y is 10 -
    // 8 * 0.25 = 8. Alpha is 1 at both ends and stays there.
    Step(0.25f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

}  // namespace
}  // namespace Tween
