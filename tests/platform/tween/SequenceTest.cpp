#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestUtil.h"

namespace Tween {
namespace {

class SequenceTest : public TweenFixture {
protected:
    std::function<void()> Log(std::string what) {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
    Handle Linear(float& x, float to, float duration) {
        return Track(x, to, duration).SetEase(Ease::Linear);
    }

    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(SequenceTest, DurationIsTheFurthestChildEnd) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    EXPECT_EQ(s.Duration(), 0.0f);
    s.Append(Linear(x, 1.0f, 1.0f));
    s.Append(Linear(x, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    s.Insert(3.0f, Linear(x, 3.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    s.Insert(-2.0f, Linear(x, 4.0f, 0.25f));  // counts as 0; ends well inside
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    s.AppendInterval(2.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 6.0f);
    s.Append(Linear(x, 5.0f, 1.0f).SetDelay(0.5f).SetLoops(2));  // 6.5 .. 8.5
    EXPECT_FLOAT_EQ(s.Duration(), 8.5f);
    s.InsertCallback(10.0f, [] {});
    EXPECT_FLOAT_EQ(s.Duration(), 10.0f);
    s.Join(Linear(x, 5.0f, 3.0f));  // with the last child, at 6
    EXPECT_FLOAT_EQ(s.Duration(), 10.0f);
    s.Join(Linear(x, 5.0f, 5.0f));
    EXPECT_FLOAT_EQ(s.Duration(), 11.0f);

    // Endless loops count as one inside a sequence.
    Sequence t = manager.CreateSequence();
    Handle endless = Linear(x, 1.0f, 0.5f).SetLoops(-1);
    t.Append(endless).AppendInterval(0.25f);
    EXPECT_EQ(endless.Loops(), 1);
    EXPECT_FLOAT_EQ(t.Duration(), 0.75f);
}

// A timeline stepped at 0.25 s: move x 0 -> 1 (0 .. 1), callback at 1, move x -> 3
// (1 .. 2), a callback inserted at 0.5, and the completion callback.
TEST_F(SequenceTest, SteppedTimelineRunsChildrenAndCallbacksInTimeOrder) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f).OnComplete(Log("first done")));
    s.AppendCallback(Log("at 1"));
    s.Append(Linear(x, 3.0f, 1.0f));
    s.InsertCallback(0.5f, Log("at 0.5"));
    s.OnComplete(Log("complete"));

    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    const Lines logs[] = {{},
                          {"at 0.5"},
                          {"at 0.5"},
                          {"at 0.5", "first done", "at 1"},
                          {"at 0.5", "first done", "at 1"},
                          {"at 0.5", "first done", "at 1"},
                          {"at 0.5", "first done", "at 1"},
                          {"at 0.5", "first done", "at 1", "complete"}};
    for (int i = 0; i < 8; ++i) {
        Step(0.25f);
        EXPECT_FLOAT_EQ(x, expected[i]) << "step " << i;
        EXPECT_EQ(log, logs[i]) << "step " << i;
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildrenReadTheirStartValuesWhenTheSequenceReachesThem) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f));
    s.AppendCallback([&] { x = 5.0f; });  // changes x between the two moves
    s.Append(Linear(x, 3.0f, 1.0f));
    // One long frame passes the first move, the callback and half of the second move:
    // the second starts from what the callback left.
    Step(1.5f);
    EXPECT_FLOAT_EQ(x, 4.0f);
}

TEST_F(SequenceTest, TweensAtTheSameTimeOnOneValueApplyInInsertionOrder) {
    // As the splash marker: two tweens of one value start together; the later one
    // writes last while it runs, and the earlier one's end shows nowhere after.
    float y = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Insert(0.0f, Linear(y, -10.0f, 0.5f));
    s.Insert(0.0f, Linear(y, 20.0f, 1.0f));
    Step(0.25f);
    EXPECT_GT(y, 0.0f);
    Step(0.5f);  // the first has ended at 0.5 (writes -10), the second runs on
    EXPECT_GT(y, 10.0f);
    Step(0.5f);
    EXPECT_EQ(y, 20.0f);

    // The other way round: the later one ends first; the earlier, still running, shows.
    float z = 0.0f;
    Sequence t = manager.CreateSequence();
    t.Insert(0.0f, Linear(z, 20.0f, 1.0f));
    t.Insert(0.0f, Linear(z, -10.0f, 0.5f));
    Step(0.75f);
    EXPECT_GT(z, 0.0f);
}

TEST_F(SequenceTest, GoingBackOverSeveralChildrenOfOneValue) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f));
    s.Append(Linear(x, 3.0f, 1.0f));
    s.SetAutoKill(false);
    Step(2.0f);
    EXPECT_EQ(x, 3.0f);
    s.PlayBackwards();
    Step(1.5f);  // from 2 to 0.5 in one step: the second goes back to its start, then
                 // the first shows its own value
    EXPECT_FLOAT_EQ(x, 0.5f);

    // From the end straight to the start: the later child goes back first.
    float y = 0.0f;
    Sequence t = manager.CreateSequence();
    t.Append(Linear(y, 1.0f, 1.0f)).Append(Linear(y, 3.0f, 1.0f)).SetAutoKill(false);
    Step(2.0f);
    EXPECT_EQ(y, 3.0f);
    t.Rewind();
    EXPECT_EQ(y, 0.0f);
}

TEST_F(SequenceTest, RewoundSequenceRunsItsStartCallbackAgain) {
    int starts = 0;
    Sequence s = manager.CreateSequence();
    s.AppendCallback([&] { ++starts; }).AppendInterval(1.0f);
    s.SetAutoKill(false);
    Step(1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(s.IsComplete());
    s.Rewind();
    EXPECT_EQ(starts, 1);  // rewinding runs no callbacks
    s.Play();
    Step(0.25f);
    EXPECT_EQ(starts, 2);
    s.Restart();
    Step(0.25f);
    EXPECT_EQ(starts, 3);

    // The same for a sequence inside another one.
    int innerStarts = 0;
    Sequence inner = manager.CreateSequence();
    inner.AppendCallback([&] { ++innerStarts; }).AppendInterval(1.0f);
    Sequence outer = manager.CreateSequence();
    outer.Append(inner).SetAutoKill(false);
    Step(1.0f);
    outer.Restart();
    Step(0.25f);
    EXPECT_EQ(innerStarts, 2);
    // Played back to its start and forwards again: passed at 0 both ways.
    outer.PlayBackwards();
    Step(1.0f);
    EXPECT_EQ(innerStarts, 3);
    outer.PlayForward();
    Step(0.25f);
    EXPECT_EQ(innerStarts, 4);
}

TEST_F(SequenceTest, SequenceEaseMapsItsWholeTimeline) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 0.5f)).Append(Linear(x, 2.0f, 0.5f));
    s.SetEase(Ease::InQuad);
    Step(0.5f);  // eased time 0.25
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.25f);  // eased time 0.5625
    EXPECT_FLOAT_EQ(x, 1.125f);
}

TEST_F(SequenceTest, RestartLoopsRunCallbacksAgainAndResetChildren) {
    float x = 0.0f;
    int starts = 0;
    int completions = 0;
    Sequence s = manager.CreateSequence();
    s.AppendCallback([&] { ++starts; });
    s.Append(Linear(x, 10.0f, 1.0f));
    s.AppendInterval(1.0f);
    s.SetLoops(3).OnComplete([&] { ++completions; });
    Step(0.25f);
    EXPECT_EQ(starts, 1);
    Step(1.5f);  // 1.75: the move has ended, the interval runs
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(starts, 1);
    Step(0.75f);  // 2.5: loop 2, half way through the move, which started from 0 again
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(starts, 2);
    Step(0.5f, 7);  // 6: the end of loop 3
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(SequenceTest, EndlessSpinnerLoopRestartsEveryCycle) {
    // Two turns in 1.25 s inside a 2 s interval, looping without end.
    float angle = 0.0f;
    Sequence spinner = manager.CreateSequence();
    spinner.AppendInterval(2.0f);
    spinner.Insert(0.0f, Track(angle, 720.0f, 1.25f).SetEase(Ease::OutCubic));
    spinner.SetLoops(-1, LoopType::Restart);
    Step(1.25f);
    EXPECT_EQ(angle, 720.0f);
    Step(0.5f);
    EXPECT_EQ(angle, 720.0f);  // resting
    Step(0.25f, 2);            // 2.25 s: a quarter second into the second turn
    EXPECT_GT(angle, 0.0f);
    EXPECT_LT(angle, 720.0f);
    EXPECT_FLOAT_EQ(angle, 720.0f * Evaluate(Ease::OutCubic, 0.2f));
    Step(20.0f);
    EXPECT_TRUE(spinner.IsActive());
    manager.KillAll();
    EXPECT_FALSE(spinner.IsActive());
}

TEST_F(SequenceTest, KillStopsEveryChildAndCallbackButRunsTheKillCallback) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f).OnComplete(Log("child done")).OnKill(Log("child killed")));
    s.InsertCallback(0.75f, Log("callback"));
    s.OnComplete(Log("complete")).OnKill(Log("killed"));
    Step(0.5f);
    s.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(log, Lines{"killed"});
}

TEST_F(SequenceTest, KillFromAnInsideCallbackStopsTheRestOfTheStep) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.InsertCallback(0.5f, [&] { s.Kill(); });
    s.InsertCallback(0.6f, Log("after"));
    s.Insert(0.0f, Linear(x, 1.0f, 1.0f));
    Step(1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(x, 0.0f);  // the move was to run after the callbacks in this step
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CompleteRunsTheRemainingTimelineInsideTheCall) {
    float x = 0.0f;
    float y = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f));
    s.AppendCallback(Log("at 1"));
    s.Append(Linear(y, 2.0f, 1.0f).OnComplete(Log("y done")));
    s.OnComplete(Log("complete"));
    Step(0.5f);
    s.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(log, (Lines{"at 1", "y done", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PlayedBackwardsItReturnsThroughItsChildrenToTheStart) {
    float x = 0.0f;
    float y = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Append(Linear(x, 1.0f, 1.0f));
    s.Append(Linear(y, 2.0f, 1.0f));
    s.InsertCallback(1.5f, Log("at 1.5"));
    s.SetAutoKill(false).OnRewind(Log("rewound"));
    Step(2.0f);
    EXPECT_EQ(log, Lines{"at 1.5"});
    s.PlayBackwards();
    Step(0.75f);  // at 1.25
    EXPECT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(log, (Lines{"at 1.5", "at 1.5"}));  // passed going back
    Step(1.5f);                                   // one long step past the start
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(log, (Lines{"at 1.5", "at 1.5", "rewound"}));
}

// The item preview: a paused sequence of tweens that start from hidden values, shown by
// restarting it, hidden by playing it backwards from wherever it stands.
TEST_F(SequenceTest, PausedPreviewSequenceRestartsAndPlaysBack) {
    manager.SetDefaultAutoPlay(false);
    float alpha = 0.0f;
    float scale = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Insert(0.0f, Track(alpha, 1.0f, 0.25f).SetEase(Ease::InCubic));
    s.Insert(0.0f, Track(scale, 1.0f, 0.25f).SetEase(Ease::InCubic));
    s.SetAutoKill(false);
    Step(1.0f);
    EXPECT_EQ(alpha, 0.0f);

    s.Restart();
    Step(0.125f, 3);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(scale, 1.0f);

    s.PlayBackwards();
    Step(0.125f);
    EXPECT_FLOAT_EQ(scale, Evaluate(Ease::InCubic, 0.5f));
    s.Restart();  // shown again from the start
    EXPECT_EQ(scale, 0.0f);
    EXPECT_FALSE(s.IsBackwards());
    Step(0.25f);
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(SequenceTest, NestedSequenceRunsOnTheOuterTimeline) {
    float x = 0.0f;
    Sequence inner = manager.CreateSequence();
    inner.AppendInterval(0.5f).AppendCallback(Log("inner"));
    inner.Append(Linear(x, 1.0f, 1.0f));
    Sequence outer = manager.CreateSequence();
    outer.AppendCallback(Log("outer start"));
    outer.Insert(1.0f, inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    EXPECT_TRUE(inner.IsNested());
    inner.Kill();  // nested: driven by the outer sequence, control calls do nothing
    EXPECT_TRUE(inner.IsActive());
    Step(1.25f);
    EXPECT_EQ(log, Lines{"outer start"});
    Step(0.5f);
    EXPECT_EQ(log, (Lines{"outer start", "inner"}));
    EXPECT_FLOAT_EQ(x, 0.25f);
    Step(1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, NestedLoopsRestartInsideTheOuterTimeline) {
    int ticks = 0;
    Sequence inner = manager.CreateSequence();
    inner.AppendCallback([&] { ++ticks; }).AppendInterval(0.5f).SetLoops(3);
    Sequence outer = manager.CreateSequence();
    outer.Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Step(0.25f, 6);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, AppendRefusesWhatItCannotDrive) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.AppendInterval(5.0f);
    Handle started = Linear(x, 1.0f, 1.0f);
    Handle killed = Linear(x, 1.0f, 1.0f);
    killed.Kill();
    Sequence other = manager.CreateSequence();
    Handle taken = Linear(x, 1.0f, 1.0f);
    other.Append(taken);
    Step(0.25f);  // `started` has started; `s` and `other` have too

    Sequence fresh = manager.CreateSequence();
    fresh.Append(started).Append(killed).Append(taken).Append(fresh).Append(Handle());
    EXPECT_EQ(fresh.Duration(), 0.0f);
    EXPECT_FALSE(started.IsNested());

    Handle late = Linear(x, 1.0f, 2.0f);
    s.Append(late);  // `s` has started
    EXPECT_EQ(s.Duration(), 5.0f);
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(late.IsNested());

    // A sequence cannot go inside its own child.
    Sequence a = manager.CreateSequence();
    Sequence b = manager.CreateSequence();
    a.Append(b);
    b.Append(a);
    EXPECT_TRUE(b.IsNested());
    EXPECT_FALSE(a.IsNested());
}

TEST_F(SequenceTest, StartDelayOfTheSequenceAndOfAChild) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.Insert(0.0f, Linear(x, 1.0f, 1.0f).SetDelay(0.5f));
    s.SetDelay(1.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Step(1.25f);
    EXPECT_EQ(x, 0.0f);
    Step(0.5f);  // 0.75 into the sequence, 0.25 into the child
    EXPECT_FLOAT_EQ(x, 0.25f);
}

// Frame times and insert times written as decimals meet on the decimal grid, although
// neither 0.05f nor 0.3f is exact as a float (six 0.05f steps fall short of 0.3f).
TEST_F(SequenceTest, DecimalFrameTimesReachDecimalInsertTimesExactly) {
    struct Case {
        float frame;
        float at;
        int frames;  // the frame in which the callback must run
    };
    const Case cases[] = {{0.05f, 0.3f, 6},
                          {0.02f, 0.3f, 15},
                          {0.1f, 0.3f, 3},
                          {1.0f / 60.0f, 0.5f, 30},
                          {0.05f, 0.6f, 12}};
    for (const Case& c : cases) {
        int ranAt = 0;
        int frame = 0;
        Sequence s = manager.CreateSequence();
        s.InsertCallback(c.at, [&] { ranAt = frame; });
        while (ranAt == 0 && frame < 100) {
            ++frame;
            Step(c.frame);
        }
        EXPECT_EQ(ranAt, c.frames) << c.frame << " to " << c.at;
    }
}

TEST_F(SequenceTest, NegativeInsertTimesStartAtZero) {
    float x = 0.0f;
    Sequence s = manager.CreateSequence();
    s.AppendInterval(1.0f);
    s.Insert(-0.3f, Linear(x, 1.0f, 0.5f));
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, SessionWatchIsAnIntervalFollowedByACallback) {
    Sequence s = manager.CreateSequence();
    s.AppendInterval(15.0f).AppendCallback(Log("watch"));
    for (int i = 0; i < 899; ++i) Step(1.0f / 60.0f);
    EXPECT_TRUE(log.empty());
    Step(1.0f / 60.0f, 2);
    EXPECT_EQ(log, Lines{"watch"});
}

}  // namespace
}  // namespace Tween
