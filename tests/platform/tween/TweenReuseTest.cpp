// Dead tweens are reused once nothing refers to them: a cycle of making, running and
// ending tweens and sequences settles at no allocation, and a handle kept to an ended
// tween never sees the tween made in its place.
#include <gtest/gtest.h>

#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestUtil.h"
#include "tests/support/AllocationCounter.h"

namespace Tween {
namespace {

class TweenReuseTest : public TweenFixture {};

TEST_F(TweenReuseTest, ACycleOfTweensAndSequencesSettlesAtNoAllocation) {
    float x = 0.0f;
    Vector3 v(0.0f);
    Quaternion q(1.0f, 0.0f, 0.0f, 0.0f);
    int calls = 0;
    auto cycle = [&] {
        Sequence s = manager.CreateSequence();
        s.Insert(0.0f, Track(x, 1.0f, 0.2f));
        s.Insert(0.1f, manager.To<Vector3>([&v] { return v; }, [&v](const Vector3& n) { v = n; },
                                           Vector3(1.0f), 0.2f));
        s.InsertCallback(0.2f, [&calls] { ++calls; });
        Sequence inner = manager.CreateSequence();
        inner.Append(manager.Jump([&v] { return v; }, [&v](const Vector3& n) { v = n; },
                                  Vector3(2.0f), 0.5f, 1, 0.1f));
        s.Append(inner);
        manager.ShakeRotation([&q] { return q; }, [&q](const Quaternion& n) { q = n; }, 0.2f,
                              Vector3(10.0f), 10, 0.0f);
        Step(0.25f, 3);
    };
    for (int i = 0; i < 4; ++i) cycle();
    const std::size_t before = TestSupport::AllocationCount();
    for (int i = 0; i < 10; ++i) cycle();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(calls, 14);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenReuseTest, AKeptHandleNeverSeesTheTweenMadeInItsPlace) {
    float a = 0.0f;
    float b = 0.0f;
    Handle old = Track(a, 1.0f, 0.1f);
    Step(0.2f, 2);  // completed, auto-killed and compacted
    ASSERT_FALSE(old.IsActive());
    Handle fresh = Track(b, 5.0f, 1.0f);
    EXPECT_FALSE(fresh == old);
    EXPECT_FALSE(old.IsActive());
    old.Kill();  // must not reach the new tween
    old.Complete();
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);

    // Let go of: its node may be reused, and the new tween starts clean.
    old = Handle();
    float c = 0.0f;
    Step(0.1f);
    Handle reused = Track(c, 2.0f, 1.0f).SetDelay(0.5f);
    EXPECT_TRUE(reused.IsActive());
    EXPECT_FALSE(reused.IsComplete());
    EXPECT_FLOAT_EQ(reused.Elapsed(), 0.0f);
    EXPECT_FLOAT_EQ(reused.Delay(), 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(c, 2.0f);
}

}  // namespace
}  // namespace Tween
