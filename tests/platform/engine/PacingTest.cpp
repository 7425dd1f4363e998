// The pacing the run loop asks of its host (Runtime::SecondsUntilNextFrame) on a clock the
// test moves by hand: a host that waits what it is told, and wakes up late by a whole
// millisecond or more as timers do, must still get the target rate.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

class HandClock final : public Clock {
public:
    double Now() const override { return now; }
    bool IsReal() const override { return true; }
    double now = 0.0;
};

class PacingTest : public ::testing::Test {
protected:
    PacingTest() {
        auto c = std::make_unique<HandClock>();
        clock = c.get();
        runtime = std::make_unique<Runtime>(std::move(c));
        runtime->time().targetFrameRate = 60;
    }
    // Waits as told, `late` seconds longer, then runs the frame.
    void WaitAndStep(double late) {
        clock->now += runtime->SecondsUntilNextFrame() + late;
        runtime->Step();
    }
    HandClock* clock = nullptr;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(PacingTest, LateWakeUpsAreMadeUpByTheNextWait) {
    // Lateness as the window's millisecond timers and a busy main loop give it.
    for (double late : {0.0005, 0.001, 0.004}) {
        SCOPED_TRACE(late);
        WaitAndStep(late);
        WaitAndStep(late);
        const double start = clock->now;
        for (int i = 0; i < 120; ++i) WaitAndStep(late);
        // 120 frames at 60 a second take two seconds, each as late as the one before.
        EXPECT_NEAR(clock->now - start, 2.0, 1e-6);
    }
}

TEST_F(PacingTest, AFrameLateByAWholeIntervalStartsTheScheduleAgain) {
    runtime->Step();
    WaitAndStep(0.0);
    clock->now += 0.1;  // a stall of six frames
    runtime->Step();
    // The missed frames are not run back to back: the next one is a whole interval later.
    EXPECT_NEAR(runtime->SecondsUntilNextFrame(), 1.0 / 60.0, 1e-9);
}

TEST_F(PacingTest, EarlyFramesAndNewTargetsDoNotStretchTheWait) {
    runtime->Step();
    // Frames stepped without waiting (a host that steps at once) do not push the schedule
    // far ahead.
    for (int i = 0; i < 10; ++i) runtime->Step();
    EXPECT_LE(runtime->SecondsUntilNextFrame(), 1.25 / 60.0 + 1e-9);
    // A lower target takes effect at once, and so does a higher one.
    runtime->time().targetFrameRate = 6;
    EXPECT_NEAR(runtime->SecondsUntilNextFrame(), 1.0 / 6.0, 1e-9);
    WaitAndStep(0.0);
    EXPECT_NEAR(runtime->SecondsUntilNextFrame(), 1.0 / 6.0, 1e-9);
    runtime->time().targetFrameRate = 60;
    EXPECT_NEAR(runtime->SecondsUntilNextFrame(), 1.0 / 60.0, 1e-9);
    // The new rate is kept from its first frame on.
    WaitAndStep(0.002);
    const double start = clock->now;
    for (int i = 0; i < 60; ++i) WaitAndStep(0.002);
    EXPECT_NEAR(clock->now - start, 1.0 + 0.002, 1e-6);
}

}  // namespace
