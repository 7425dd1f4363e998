/*
 * Starts coroutines on a component of a scene object and steps the runtime frame by frame to check
 * when each kind of wait lets them go on. The routines report through Mark, which stamps the frame
 * number, or through captured locals, and the test compares those after StepFrames. StartRoutine
 * already runs the body up to its first wait, so work done before it carries frame 0 when no frame
 * has been stepped yet.
 */
#include "EngineTestUtil.h"

using namespace Engine;

namespace {

class RoutineTest : public EngineTest::EngineFixture {
protected:
    // Each frame advances real time by 0.125 s, a value binary floating point holds exactly, so
    // sums over many frames can be compared without a tolerance.
    RoutineTest() : EngineFixture(0.125) {
        EmptyScene();
        host = SceneObject::Create("Host")->AddComponent<Host>();
    }
    struct Host : Component {};
    Host* host = nullptr;
    std::vector<std::string> marks;
    void Mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(runtime.frameCount()));
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndFrameWaitsResumeInLaterFrames) {
    // The lambda is kept in a variable because a coroutine reads its captures through the closure
    // object, which must outlive every resume.
    auto routine = [this]() -> Routine {
        Mark("a");
        co_await WaitFrame{};
        Mark("b");
        co_await WaitFrame{};
        Mark("c");
    };
    RoutineHandle h = host->StartRoutine(routine());
    EXPECT_EQ(marks, (std::vector<std::string>{"a@0"}));
    EXPECT_TRUE(h.IsRunning());
    runtime.StepFrames(3);
    // The routine ends in frame 2, so the third frame adds no mark.
    EXPECT_EQ(marks, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(h.IsRunning());
    h.Stop();  // already finished: harmless
}

TEST_F(RoutineTest, ScaledAndRealSecondsWithHalfTimeScale) {
    Time::SetTimeScale(0.5f);
    auto scaled = [this]() -> Routine {
        co_await WaitSeconds{1.0f};
        Mark("scaled");
    };
    auto real = [this]() -> Routine {
        co_await WaitRealSeconds{1.0f};
        Mark("real");
    };
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    runtime.StepFrames(20);
    // 0.125 s real per frame: real time reaches 1 s at frame 8, scaled time (0.0625 s a frame) at
    // frame 16.
    EXPECT_EQ(marks, (std::vector<std::string>{"real@8", "scaled@16"}));
    // 20 frames of 0.125 s make 2.5 s of real time, and half of that is scaled time.
    EXPECT_DOUBLE_EQ(runtime.time().time, 1.25);
    EXPECT_DOUBLE_EQ(runtime.time().realtimeSinceStartup, 2.5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0625f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.125f);
}

TEST_F(RoutineTest, ConditionsAsyncOperationsAndEndOfFrame) {
    bool flag = false;
    auto until = [&, this]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        Mark("until");
    };
    auto whileR = [&, this]() -> Routine {
        co_await WaitWhile{[&] { return !flag; }};
        Mark("while");
    };
    auto none = [this]() -> Routine {
        co_await WaitAsync{nullptr};  // a missing operation counts as done
        Mark("none");
    };
    auto eof = [this]() -> Routine {
        co_await WaitEndOfFrame{};
        Mark("eof1");
        co_await WaitEndOfFrame{};
        Mark("eof2");
    };
    host->StartRoutine(until());
    host->StartRoutine(whileR());
    host->StartRoutine(none());
    EXPECT_EQ(marks, (std::vector<std::string>{"none@0"}));
    // Two frames pass with the flag still false, so both conditions keep waiting; the change made
    // between frames is noticed in frame 3.
    runtime.StepFrames(2);
    flag = true;
    runtime.Step();
    EXPECT_EQ(marks, (std::vector<std::string>{"none@0", "until@3", "while@3"}));
    marks.clear();
    host->StartRoutine(eof());  // started between frames: the next frame's end
    runtime.StepFrames(2);
    // The second wait begins within the end of frame 4 and still lasts until the end of frame 5.
    EXPECT_EQ(marks, (std::vector<std::string>{"eof1@4", "eof2@5"}));
}

TEST_F(RoutineTest, NestedRoutinesContinueTheParentWhenTheyEnd) {
    auto child = [this](int n) -> Routine {
        for (int i = 0; i < n; ++i) {
            Mark("child" + std::to_string(i));
            co_await WaitFrame{};
        }
    };
    auto parent = [&, this]() -> Routine {
        Mark("p0");
        co_await child(2);
        Mark("p1");
        co_await child(0);  // ends at once: no frame passes
        Mark("p2");
    };
    host->StartRoutine(parent());
    runtime.StepFrames(3);
    // The child's second wait ends in frame 2, where its loop runs out, and the parent goes on in
    // that same frame.
    EXPECT_EQ(marks, (std::vector<std::string>{"p0@0", "child0@0", "child1@1", "p1@2", "p2@2"}));
}

TEST_F(RoutineTest, StoppingFromOutsideAndFromInside) {
    RoutineHandle self;
    int steps = 0;
    auto looping = [&]() -> Routine {
        for (;;) {
            ++steps;
            // The handle is assigned only after the first step has run inside StartRoutine; by the
            // third step, in frame 2, it refers to this routine.
            if (steps == 3) self.Stop();  // ends at its next wait
            co_await WaitFrame{};
        }
    };
    self = host->StartRoutine(looping());
    runtime.StepFrames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(self.IsRunning());

    int ticks = 0;
    auto ticking = [&]() -> Routine {
        for (;;) {
            co_await WaitFrame{};
            ++ticks;
        }
    };
    RoutineHandle outside = host->StartRoutine(ticking());
    runtime.StepFrames(2);
    outside.Stop();
    outside.Stop();
    runtime.StepFrames(2);
    EXPECT_EQ(ticks, 2);

    // A routine that ends inside its first step leaves nothing running.
    auto instant = []() -> Routine { co_return; };
    EXPECT_FALSE(host->StartRoutine(instant()).IsRunning());
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndAreLogged) {
    auto failing = [this]() -> Routine {
        co_await WaitFrame{};
        Mark("before");
        throw std::runtime_error("routine failed");
    };
    // The capture has to be in place before the frame in which the routine throws.
    Log::ScopedCapture log;
    RoutineHandle h = host->StartRoutine(failing());
    runtime.StepFrames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "routine failed"));
    EXPECT_EQ(marks, (std::vector<std::string>{"before@1"}));
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    bool cleaned = false;
    auto r = [&]() -> Routine {
        // This local lives in the coroutine's own frame, so its destructor runs only if that frame
        // is really destroyed, not merely never resumed.
        struct Guard {
            bool* f;
            ~Guard() { *f = true; }
        } g{&cleaned};
        for (;;) co_await WaitFrame{};
    };
    RoutineHandle h = host->StartRoutine(r());
    Destroy(host);
    runtime.Step();
    EXPECT_TRUE(cleaned);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace
