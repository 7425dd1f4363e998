/*
 * Checks the tweens that act on a Transform: moves, turns, scales, shakes and jumps, in local and
 * world space. Each test makes tweens, advances the fixture's manager with Step and compares the
 * transform with values worked out by hand. Poses on the way are compared within a tolerance,
 * while many end values must be exact. Start values are read when a tween starts, not when it is
 * made, so a pose set before the first Step still counts.
 */
#include "platform/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/tween/TweenTestUtil.h"

namespace Tween {
namespace {

using Engine::Transform;
namespace Math = Engine::Math;

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    if (Math::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Near(const Quaternion& a, const Quaternion& b,
                                float toleranceDegrees = 1e-2f) {
    // Compares the turn between the two rotations rather than their components, so the tolerance
    // is in degrees.
    const float angle = Math::Angle(a, b);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << angle << " degrees apart";
}

// The parent is moved, turned and scaled so that local and world values of the child differ; a
// tween that mixed up the two spaces would miss its target.
class TransformTweensTest : public TweenFixture {
protected:
    TransformTweensTest() : parent(nullptr), child(nullptr) {
        parent.SetLocalPosition(Vector3(10, 0, 0));
        parent.SetLocalRotation(Math::Euler(0, 90, 0));
        parent.SetLocalScale(Vector3(2.0f));
        // With false the child keeps its local values, so its world rotation starts at the
        // parent's 90 degrees, which the world-space turn below counts on.
        child.SetParent(&parent, false);
    }
    // Declared before the child, so that the child is destroyed first.
    Transform parent;
    Transform child;
};

TEST_F(TransformTweensTest, LocalAndWorldMovesEndAtTheirTargetsAndStartWhenTheyStart) {
    LocalMove(child, Vector3(1, 2, 3), 1.0f).SetEase(Ease::Linear);
    child.SetLocalPosition(Vector3(1, 0, 3));  // after making, before the start
    Step(0.5f);
    // Only y differs from the target at the start: half way from 0 to 2 is 1.
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(1, 1, 3)));
    Step(0.5f);
    EXPECT_EQ(child.LocalPosition(), Vector3(1, 2, 3));

    Move(child, Vector3(0, 5, 0), 1.0f);
    Step(1.0f);
    EXPECT_TRUE(Near(child.Position(), Vector3(0, 5, 0)));
}

TEST_F(TransformTweensTest, SingleAxisMovesLeaveTheOtherAxesAlone) {
    child.SetLocalPosition(Vector3(1, 2, 3));
    const Vector3 world = child.Position();
    MoveY(child, 7.0f, 0.5f);
    Step(0.5f);
    EXPECT_TRUE(Near(child.Position(), Vector3(world.x, 7.0f, world.z)));

    LocalMoveX(child, -4.0f, 0.5f);
    // If either tween wrote the whole position from its own start, it would undo the other's axis.
    LocalMoveZ(child, 9.0f, 0.5f);  // runs alongside on another axis
    const float y = child.LocalPosition().y;
    Step(0.5f);
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(-4.0f, y, 9.0f)));
}

TEST_F(TransformTweensTest, ShortestPathRotationTakesTheShortWayRound) {
    LocalRotate(child, Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // 270 is 90 the other way: half way is -45, not 135.
    EXPECT_TRUE(Near(child.LocalRotation(), Math::Euler(0, -45, 0)));
    Step(0.5f);
    EXPECT_TRUE(Near(child.LocalRotation(), Math::Euler(0, 270, 0), 1e-3f));
}

TEST_F(TransformTweensTest, BeyondThreeSixtyTurnsThroughEveryDegree) {
    // The spinner's turn, in world space under a parent turned by 90 degrees: from the
    // world angles at the start, (0, 90, 0), up to (0, 720, 0), 630 degrees in all.
    Rotate(child, Vector3(0, 720, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // The expected angles are 247.5, 405, 562.5 and 720 degrees.
    for (int quarter = 1; quarter <= 4; ++quarter) {
        Step(0.25f);
        const float expected = 90.0f + 630.0f * static_cast<float>(quarter) / 4.0f;
        EXPECT_TRUE(Near(child.Rotation(), Math::Euler(0, expected, 0), 0.05f)) << expected;
    }
    EXPECT_TRUE(Near(child.Rotation(), Math::Identity(), 1e-3f));
    // The shortest way from 90 to 720 (= 0) would have turned back by 90 degrees.

    // A local turn through (0, 360, 0) from identity, as the flood marker's spin.
    Transform spin(nullptr);
    // The full turn ends where it began, so the shortest path would show no motion at all; the
    // mode is what makes it spin.
    LocalRotate(spin, Vector3(0, 360, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_TRUE(Near(spin.LocalRotation(), Math::Euler(0, 90, 0), 0.05f));
    Step(0.5f);
    EXPECT_TRUE(Near(spin.LocalRotation(), Math::Euler(0, 270, 0), 0.05f));
}

TEST_F(TransformTweensTest, UniformAndVectorScale) {
    Scale(child, 0.0f, 0.5f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_TRUE(Near(child.LocalScale(), Vector3(0.5f)));
    Step(0.25f);
    EXPECT_EQ(child.LocalScale(), Vector3(0.0f));
    // Starts from the zero scale that the tween before it left.
    Scale(child, Vector3(1, 2, 3), 0.25f).SetEase(Ease::OutCubic);
    Step(0.25f);
    EXPECT_EQ(child.LocalScale(), Vector3(1, 2, 3));
}

TEST_F(TransformTweensTest, ShakeWithoutRandomnessRepeatsExactlyAndEndsAtItsStart) {
    // A start other than identity shows that the shake is applied on top of the start rotation,
    // about its own axes.
    const Quaternion start = Math::Euler(10, 20, 30);
    auto shakeRun = [&](std::uint32_t seed) {
        manager.Seed(seed);
        Transform t(nullptr);
        t.SetLocalRotation(start);
        ShakeRotation(t, 0.3f, Vector3(0, 0, 15), 5, 0.0f, false);
        std::vector<Quaternion> path;
        // Six steps of 0.05 s cover the whole 0.3 s, so the shake is over before the local
        // transform it writes to is destroyed.
        for (int i = 0; i < 6; ++i) {
            Step(0.05f);
            path.push_back(t.LocalRotation());
        }
        EXPECT_EQ(t.LocalRotation(), start) << "ends exactly at the start";
        return path;
    };
    // Two unlike seeds on purpose: with randomness 0 the seed must make no difference, down to the
    // last bit.
    const auto a = shakeRun(1);
    const auto b = shakeRun(999);
    ASSERT_EQ(a.size(), b.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "frame " << i;
        largest = std::max(largest, Math::Angle(a[i], start));
    }
    // 0.3 s at vibrato 5: two shakes, to +15 degrees about z at 0.1 s and to -15 at 0.2 s
    // (no fade-out), back at the start at 0.3 s.
    EXPECT_NEAR(largest, 15.0f, 0.05f);
    // Samples are 0.05 s apart, so a[0] is half way to the first peak, a[1] is on it, a[2] is half
    // way between +15 and -15, and a[3] is on the second peak.
    EXPECT_TRUE(Near(a[0], start * Math::Euler(0, 0, 7.5f), 0.05f));
    EXPECT_TRUE(Near(a[1], start * Math::Euler(0, 0, 15.0f), 0.05f));
    EXPECT_TRUE(Near(a[2], start, 0.05f));
    EXPECT_TRUE(Near(a[3], start * Math::Euler(0, 0, -15.0f), 0.05f));
}

TEST_F(TransformTweensTest, ShakeRandomnessFollowsTheManagersSeed) {
    auto shakeAt = [&](std::uint32_t seed) {
        manager.Seed(seed);
        Transform t(nullptr);
        ShakeRotation(t, 1.0f, 20.0f, 10, 90.0f, true);
        Step(0.15f);
        const Quaternion q = t.LocalRotation();
        // Runs past the end at 1 s, which both checks the return to the start and finishes the
        // tween while its transform still exists.
        Step(1.0f);
        EXPECT_EQ(t.LocalRotation(), Math::Identity());
        return q;
    };
    const Quaternion first = shakeAt(7);
    // Holds only because seeding starts the random sequence afresh for each run.
    EXPECT_EQ(shakeAt(7), first);
    EXPECT_FALSE(Near(shakeAt(8), first, 0.01f));
    // Without this, a shake that never moved would pass the repeat check.
    EXPECT_GT(Math::Angle(first, Math::Identity()), 1.0f);
}

TEST_F(TransformTweensTest, JumpHopsAndLandsExactlyOnItsTarget) {
    Transform t(nullptr);
    t.SetPosition(Vector3(0, 1, 0));
    const Vector3 end(4, 1, 0);
    Jump(t, end, 0.5f, 1, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_TRUE(Near(t.Position(), Vector3(2, 1.5f, 0)));  // top of the hop
    Step(0.25f);
    // The hop is a parabola over the straight line: at 0.75 its height is 4 * 0.5 * 0.75 * 0.25 =
    // 0.375, on top of y = 1.
    EXPECT_TRUE(Near(t.Position(), Vector3(3, 1.375f, 0)));
    Step(0.25f);
    EXPECT_EQ(t.Position(), end);

    // Two hops: back on the line half way.
    LocalJump(child, Vector3(0, 0, 2), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    // A quarter of the way is the middle of the first of two hops, so the full height of 1 shows.
    Step(0.25f);
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(0, 1.0f, 0.5f)));
    Step(0.25f);
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(0, 0, 1)));
}

TEST_F(TransformTweensTest, TweensTargetTheirTransform) {
    Handle move = LocalMove(child, Vector3(1), 1.0f);
    Handle turn = LocalRotate(child, Vector3(0, 90, 0), 1.0f);
    Handle other = Scale(parent, 3.0f, 1.0f);
    EXPECT_EQ(move.Target(), &child);
    // Killing by target ends both of the child's tweens and leaves the parent's running. They stop
    // where they stand, without jumping to their end values.
    EXPECT_EQ(manager.Kill(&child), 2u);
    EXPECT_FALSE(turn.IsActive());
    EXPECT_TRUE(other.IsActive());
    const Vector3 before = child.LocalPosition();
    Step(0.5f);
    EXPECT_EQ(child.LocalPosition(), before);
}

// Tweens of the parent, in each of its values, move the child's world values with them
// frame by frame (the child's world values are read between frames, so kept ones must
// follow).
TEST_F(TransformTweensTest, TweensOfTheParentCarryTheChildsWorldValuesEachFrame) {
    child.SetLocalPosition(Vector3(0, 0, 1));
    LocalMove(parent, Vector3(0, 4, 0), 1.0f).SetEase(Ease::Linear);
    Rotate(parent, Vector3(0, 0, 0), 1.0f).SetEase(Ease::Linear);
    Scale(parent, 4.0f, 1.0f).SetEase(Ease::Linear);
    for (int frame = 1; frame <= 4; ++frame) {
        (void)child.Position();
        (void)child.Rotation();
        Step(0.25f);
        // The parent has no parent of its own, so its local values are its world values: scale
        // first, then rotate, then translate.
        const Vector3 expected = parent.LocalPosition() +
                                 parent.LocalRotation() * (parent.LocalScale() * Vector3(0, 0, 1));
        EXPECT_TRUE(Near(child.Position(), expected)) << "frame " << frame;
        EXPECT_TRUE(Near(child.Rotation(), parent.LocalRotation())) << "frame " << frame;
    }
    // Worked by hand, apart from the formula above: scale 4 takes (0, 0, 1) to (0, 0, 4), the
    // rotation is now identity, and the parent stands at (0, 4, 0).
    EXPECT_TRUE(Near(child.Position(), Vector3(0, 4, 4)));
}

}  // namespace
}  // namespace Tween
