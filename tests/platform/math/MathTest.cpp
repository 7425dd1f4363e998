/*
 * Checks the scalar, vector, quaternion, matrix and geometry helpers against hand-worked values,
 * round trips and degenerate input. The Euler tests come first and pin down the convention: angles
 * in degrees, left-handed axes, and z applied before x before y. Later groups build their expected
 * rotations with Math::Euler, so a change of convention there would upset them as well. Rotations
 * are mostly compared as rotations, because q and -q turn a vector the same way, and angles can
 * differ while the rotation is equal.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/math/MathTestUtil.h"

namespace Engine {
namespace {

// Unit axes of the left-handed frame used throughout: x is right, y is up and z is forward.
const Vector3 kX(1, 0, 0);
const Vector3 kY(0, 1, 0);
const Vector3 kZ(0, 0, 1);

// --- Euler convention ------------------------------------------------------

struct EulerCase {
    const char* what;
    // Degrees about x (pitch), y (yaw) and z (roll).
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// The turns are about fixed axes, z first, which as a product reads y * x * z. For {90, 0, 90}, z
// takes right to up and x then takes up to forward; with x first, right would stay put and end as
// up.
TEST(EulerTest, KnownRotationsFollowLeftHandedZThenXThenY) {
    const EulerCase cases[] = {
        {"yaw right: forward turns to right", {0, 90, 0}, kZ, kX},
        {"yaw right: right turns to back", {0, 90, 0}, kX, -kZ},
        {"yaw left", {0, -90, 0}, kZ, -kX},
        {"pitch 90 looks down", {90, 0, 0}, kZ, -kY},
        {"pitch 90: up turns to forward", {90, 0, 0}, kY, kZ},
        {"pitch -90 looks up", {-90, 0, 0}, kZ, kY},
        {"roll 90: right turns to up", {0, 0, 90}, kX, kY},
        {"roll 90: up turns to left", {0, 0, 90}, kY, -kX},
        {"half turn about y", {0, 180, 0}, kZ, -kZ},
        // Combined angles: each result differs from every other application order.
        {"z then x: right -> up -> forward", {90, 0, 90}, kX, kZ},
        {"z then y: right -> up (y leaves up alone)", {0, 90, 90}, kX, kY},
        {"x then y: up -> forward -> right", {90, 90, 0}, kY, kX},
        {"z, x, y: right -> up -> forward -> right", {90, 90, 90}, kX, kX},
        {"angles beyond 360 wrap", {0, 450, 0}, kZ, kX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two checks cover both overloads of Euler and both ways to apply a rotation, which
        // must agree.
        EXPECT_TRUE(VecNear(Math::Rotate(Math::Euler(c.euler), c.input), c.expected));
        EXPECT_TRUE(VecNear(Math::Euler(c.euler.x, c.euler.y, c.euler.z) * c.input, c.expected));
    }
}

TEST(EulerTest, QuarterPitchHasTheExpectedComponents) {
    const Quaternion q = Math::Euler(90, 0, 0);
    // A quaternion holds the sine and cosine of half the angle, so a quarter turn has sin 45 = cos
    // 45 = sqrt(0.5) in x and w.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(q.x, h, 1e-6f);
    EXPECT_NEAR(q.w, h, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-7f);
    EXPECT_NEAR(q.z, 0.0f, 1e-7f);
}

TEST(EulerTest, EulerAnglesWrapIntoZeroTo360) {
    const Vector3 e = Math::EulerAngles(Math::Euler(-10, -20, -30));
    EXPECT_TRUE(VecNear(e, {350, 340, 330}, 1e-3f)) << e;
    // Zero tolerance: the identity has to give clean zeros, not tiny angles or values just under
    // 360.
    EXPECT_TRUE(VecNear(Math::EulerAngles(Math::Identity()), {0, 0, 0}, 0.0f));
}

TEST(EulerTest, GimbalLockPutsTheWholeTurnIntoY) {
    // At pitch +90 a roll c turns about the same world axis as a yaw of -c; at -90 as +c.
    const Vector3 down = Math::EulerAngles(Math::Euler(90, 30, 40));
    EXPECT_TRUE(VecNear(down, {90, 350, 0}, 1e-3f)) << down;
    // Looking up, the two add instead: 30 + 40 = 70. The pitch of -90 is reported as 270.
    const Vector3 up = Math::EulerAngles(Math::Euler(-90, 30, 40));
    EXPECT_TRUE(VecNear(up, {270, 70, 0}, 1e-3f)) << up;

    // Float rounding must not leave a random roll behind at the poles. The pitch is
    // built from three float products, which carry such rounding.
    for (float x : {90.0f, -90.0f, 270.0f}) {
        // A third of the pitch, applied three times below. For 270 each part is a plain 90 degree
        // turn, and together they equal a pitch of -90.
        const Quaternion third = Math::Euler(x / 3, 0, 0);
        for (float y = -180; y <= 360; y += 37) {
            for (float z = -180; z <= 360; z += 41) {
                // Multiplied in the order that Euler itself uses, so without rounding this would
                // be Euler(x, y, z).
                const Quaternion q =
                    Math::Euler(0, y, 0) * third * third * third * Math::Euler(0, 0, z);
                const Vector3 e = Math::EulerAngles(q);
                SCOPED_TRACE(::testing::Message() << "euler " << Vector3(x, y, z) << " -> " << e);
                // -90 and 270 are the same pitch and share one reported value, 270.
                EXPECT_FLOAT_EQ(e.x, x == 90.0f ? 90.0f : 270.0f);
                EXPECT_EQ(e.z, 0.0f);
                // The angles read back differ from those put in, as roll has moved into yaw, so
                // what must survive is the rotation.
                EXPECT_TRUE(RotNear(Math::Euler(e), q));
            }
        }
    }
}

TEST(EulerTest, RoundTripOverAGrid) {
    int checked = 0;
    for (float x = -180; x <= 180; x += 15) {
        for (float y = -180; y <= 360; y += 45) {
            for (float z = -180; z <= 360; z += 45) {
                const Quaternion q = Math::Euler(x, y, z);
                const Vector3 e = Math::EulerAngles(q);
                SCOPED_TRACE(::testing::Message() << "euler " << Vector3(x, y, z) << " -> " << e);
                // The range is half open: a full turn has to come back as 0, not as 360.
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
                EXPECT_TRUE(RotNear(Math::Euler(e), q));
                // Away from the poles the representation is unique for pitch in (-90, 90).
                if (std::abs(x) < 90) {
                    // Beyond 90 degrees of pitch the same rotation is read back as another triple:
                    // (x, y, z) equals (180 - x, y + 180, z + 180). DeltaAngle compares across the
                    // wrap, so 345 matches -15.
                    EXPECT_NEAR(Math::DeltaAngle(e.x, x), 0.0f, 1e-3f);
                    EXPECT_NEAR(Math::DeltaAngle(e.y, y), 0.0f, 1e-3f);
                    EXPECT_NEAR(Math::DeltaAngle(e.z, z), 0.0f, 1e-3f);
                }
                ++checked;
            }
        }
    }
    // x takes 25 values, and y and z take 13 each. The steps are whole numbers, which floats add
    // exactly, so no grid point is lost at the ends.
    EXPECT_EQ(checked, 25 * 13 * 13);
}

TEST(EulerTest, RoundTripNearThePolesKeepsTheRotation) {
    // So close to straight up or down, yaw and roll nearly trade places and cannot be told apart
    // well in floats. Only the rotation is compared, not the separate angles.
    const float pitches[] = {89.0f, 89.9f, 89.99f, 89.999f, 90.0f, -89.99f, -89.9999f, 270.001f};
    for (float x : pitches) {
        for (float y : {0.0f, 17.0f, 123.0f, 301.0f}) {
            for (float z : {0.0f, 33.0f, 200.0f}) {
                const Quaternion q = Math::Euler(x, y, z);
                const Vector3 e = Math::EulerAngles(q);
                SCOPED_TRACE(::testing::Message() << "euler " << Vector3(x, y, z) << " -> " << e);
                EXPECT_TRUE(RotNear(Math::Euler(e), q));
            }
        }
    }
}

// --- LookRotation and FromToRotation ---------------------------------------

struct LookCase {
    const char* what;
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
};

TEST(LookRotationTest, KnownDirections) {
    // Directions need not have unit length, as with {-3, 0, 0}. {0, -1, 1} is a pitch of +45,
    // since positive pitch looks down. The up {1, 1, 0} loses its part along forward, which leaves
    // plain y, and a zero forward falls back to the identity.
    const LookCase cases[] = {
        {"along +z", {0, 0, 1}, kY, Math::Identity()},
        {"along +x", {1, 0, 0}, kY, Math::Euler(0, 90, 0)},
        {"along -x", {-3, 0, 0}, kY, Math::Euler(0, 270, 0)},
        {"along -z", {0, 0, -1}, kY, Math::Euler(0, 180, 0)},
        {"down 45 degrees", {0, -1, 1}, kY, Math::Euler(45, 0, 0)},
        {"up not perpendicular to forward", {1, 0, 0}, {1, 1, 0}, Math::Euler(0, 90, 0)},
        {"upside down", {0, 0, 1}, -kY, Math::Euler(0, 0, 180)},
        {"zero forward", {0, 0, 0}, kY, Math::Identity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(RotNear(Math::LookRotation(c.forward, c.up), c.expected));
    }
}

TEST(LookRotationTest, ForwardAlongUpIsStableAndMatchesTheNearbyLimit) {
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 approach;  // a forward just off the degenerate one
    };
    // Forward along up leaves the roll undecided. The nearby forward settles it: just off straight
    // up, the object's own up points to -z, and just off straight down it points to +z.
    const Case cases[] = {
        {kY, kY, {0, 1, 1e-4f}},                // straight up
        {-kY, kY, {0, -1, 1e-4f}},              // straight down
        {{0, 5, 0}, {0, 2, 0}, {0, 1, 1e-4f}},  // lengths do not matter
        {kX, {0, 0, 0}, kX},                    // no up at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << c.forward << " up " << c.up);
        const Quaternion q = Math::LookRotation(c.forward, c.up);
        // Stops the test on a NaN or infinity, so the checks after it work with real numbers.
        ASSERT_TRUE(IsFinite(q)) << q;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(VecNear(q * kZ, Math::Normalize(c.forward)));
        // Without any up there is no nearby limit to compare with, so such a case only needs a
        // finite unit rotation that faces forward.
        if (glm::length(c.up) > 0) {
            // The nearby forward is itself tilted by about 1e-4 radians, so the two rotations
            // cannot match exactly.
            EXPECT_TRUE(RotNear(q, Math::LookRotation(c.approach, c.up), 0.05f));
        }
    }
}

TEST(LookRotationTest, UpIsAsCloseToTheGivenUpAsPossible) {
    // The two are neither unit vectors nor perpendicular (their dot product is -0.21), so one has
    // to give way: forward is met exactly and up is bent to fit.
    const Vector3 forward(0.3f, -0.4f, 0.8f);
    const Vector3 up(0.1f, 1.0f, 0.2f);
    const Quaternion q = Math::LookRotation(forward, up);
    EXPECT_TRUE(VecNear(q * kZ, Math::Normalize(forward)));
    // The resulting up is the given up projected onto the plane across forward.
    EXPECT_TRUE(VecNear(q * kY, Math::Normalize(Math::ProjectOnPlane(up, forward))));
}

struct FromToCase {
    const char* what;
    Vector3 from;
    Vector3 to;
};

TEST(FromToRotationTest, ZeroAndParallelInputGiveIdentity) {
    const FromToCase cases[] = {
        {"zero from", {0, 0, 0}, kX},
        {"zero to", kX, {0, 0, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}},
        {"same direction, other length", {1, 2, 3}, {2, 4, 6}},
        {"same vector", kY, kY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion q = Math::FromToRotation(c.from, c.to);
        // Exact equality, so even parallel vectors of different length must not leave a tiny turn
        // from rounding.
        EXPECT_EQ(q, Math::Identity()) << q;
    }
}

TEST(FromToRotationTest, TurnsFromOntoToByTheShortestAngle) {
    // For opposite vectors the cross product is zero and names no axis, so another perpendicular
    // one has to be found. The almost opposite and tiny angle cases sit just beside that and the
    // parallel case, where the cross product is very short.
    const FromToCase cases[] = {
        {"x to y", kX, kY},
        {"z to x", kZ, {5, 0, 0}},
        {"oblique", {1, 2, 3}, {-2, 0.5f, 1}},
        {"opposite z", kZ, -kZ},
        {"opposite x", kX, -kX},
        {"opposite y", kY, -kY},
        {"opposite oblique", {1, 1, 1}, {-2, -2, -2}},
        {"almost opposite", kZ, {1e-4f, 0, -1}},
        {"tiny angle", kZ, {1e-4f, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion q = Math::FromToRotation(c.from, c.to);
        ASSERT_TRUE(IsFinite(q)) << q;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(VecNear(q * Math::Normalize(c.from), Math::Normalize(c.to), 2e-6f));
        // Reaching the target is not enough, since an added twist about it would go unseen above.
        // The turn must also be no larger than the angle between the vectors.
        EXPECT_NEAR(Math::Angle(Math::Identity(), q), Math::Angle(c.from, c.to), 1e-3f);
    }
}

TEST(FromToRotationTest, OppositeHorizontalDirectionsTurnAboutTheVertical) {
    // A half turn of a horizontal direction should not flip the object upside down.
    for (const Vector3& from : {kZ, kX, Vector3(1, 0, 1)}) {
        // Many axes give a valid half turn here, but only the vertical one leaves y where it was.
        const Quaternion q = Math::FromToRotation(from, -from);
        EXPECT_TRUE(VecNear(q * kY, kY)) << "from " << from;
    }
}

// --- Interpolation ---------------------------------------------------------

TEST(QuaternionInterpolationTest, LerpAndSlerpClampAndTakeTheShortArc) {
    const Quaternion a = Math::Euler(0, 10, 0);
    const Quaternion b = Math::Euler(0, 100, 0);
    const Quaternion bFar = -b;  // same rotation, other hemisphere
    using Interp = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    // The pointer type picks the quaternion versions, as Lerp and Slerp are also overloaded for
    // other types.
    const Interp interps[] = {&Math::Lerp, &Math::Slerp};
    for (Interp f : interps) {
        EXPECT_TRUE(RotNear(f(a, b, -1.0f), a));
        EXPECT_TRUE(RotNear(f(a, b, 0.0f), a));
        EXPECT_TRUE(RotNear(f(a, b, 1.0f), b));
        EXPECT_TRUE(RotNear(f(a, b, 7.0f), b));
        // Halfway between 10 and 100 degrees is 55. Lerp agrees at this one point because the
        // normalised midpoint lies evenly between both ends.
        EXPECT_TRUE(RotNear(f(a, b, 0.5f), Math::Euler(0, 55, 0)));
        // The negated end must not send the blend round the long way.
        EXPECT_TRUE(RotNear(f(a, bFar, 0.5f), Math::Euler(0, 55, 0)));
        EXPECT_NEAR(glm::length(f(a, b, 0.3f)), 1.0f, 1e-6f);
    }
    // Slerp moves at constant angular speed, Lerp does not need to.
    EXPECT_TRUE(RotNear(Math::Slerp(a, bFar, 0.25f), Math::Euler(0, 32.5f, 0)));
    // Unclamped, t runs on along the same arc of 90 degrees: 10 + 2 * 90 = 190, and 10 - 90 = -80
    // on the next line.
    EXPECT_TRUE(RotNear(Math::SlerpUnclamped(a, b, 2.0f), Math::Euler(0, 190, 0)));
    EXPECT_TRUE(RotNear(Math::SlerpUnclamped(a, b, -1.0f), Math::Euler(0, -80, 0)));
}

TEST(QuaternionInterpolationTest, DegenerateInputStaysFinite) {
    const Quaternion q = Math::Euler(20, 30, 40);
    // Not a rotation at all, so no particular result is expected from it, only finite numbers.
    const Quaternion zero(0.0f, 0.0f, 0.0f, 0.0f);
    // At exactly half a turn both ways round are equally long. The cases below expect the one
    // through positive yaw, such as 45 degrees at t = 0.25.
    const Quaternion halfTurn = Math::Euler(0, 180, 0);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "t " << t);
        // Between equal rotations the arc has no length, and the usual slerp weights would divide
        // by a sine of zero. The negated forms below describe the same rotation and must behave
        // alike.
        EXPECT_TRUE(RotNear(Math::Slerp(q, q, t), q));
        EXPECT_TRUE(RotNear(Math::Lerp(q, q, t), q));
        EXPECT_TRUE(RotNear(Math::Slerp(q, -q, t), q));
        EXPECT_TRUE(RotNear(Math::Lerp(q, -q, t), q));
        EXPECT_TRUE(IsFinite(Math::Slerp(zero, q, t)));
        EXPECT_TRUE(IsFinite(Math::Lerp(q, zero, t)));
        EXPECT_TRUE(
            RotNear(Math::Slerp(Math::Identity(), halfTurn, t), Math::Euler(0, 180 * t, 0)));
    }
}

TEST(QuaternionInterpolationTest, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quaternion from = Math::Identity();
    const Quaternion to = Math::Euler(0, 90, 0);
    EXPECT_TRUE(RotNear(Math::RotateTowards(from, to, 30), Math::Euler(0, 30, 0)));
    // A step larger than the remaining 90 degrees lands on the target without passing it.
    EXPECT_TRUE(RotNear(Math::RotateTowards(from, to, 200), to));
    EXPECT_TRUE(RotNear(Math::RotateTowards(to, to, 5), to));
}

TEST(QuaternionTest, AngleIsPreciseForSmallDifferences) {
    // acos of a float dot product near 1 would give hundredths of a degree here.
    EXPECT_NEAR(Math::Angle(Math::Identity(), Math::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
    EXPECT_NEAR(Math::Angle(Math::Euler(1, 2, 3), Math::Euler(1, 2, 3)), 0.0f, 1e-4f);
    // A yaw of 270 is 90 degrees away by the shorter way round.
    EXPECT_NEAR(Math::Angle(Math::Identity(), Math::Euler(0, 270, 0)), 90.0f, 1e-3f);
    const Quaternion q = Math::Euler(12, 34, 56);
    EXPECT_TRUE(Math::Approximately(q, -q));
    EXPECT_FALSE(Math::Approximately(q, Math::Euler(12, 34, 56.01f)));
    EXPECT_TRUE(RotNear(Math::Inverse(q) * q, Math::Identity()));
    // A quaternion or an axis of zero length has no direction to normalise, so both give the
    // identity instead of dividing by zero.
    EXPECT_EQ(Math::Normalize(Quaternion(0, 0, 0, 0)), Math::Identity());
    EXPECT_EQ(Math::AngleAxis(45, Vector3(0)), Math::Identity());
    EXPECT_TRUE(RotNear(Math::AngleAxis(90, {0, 5, 0}), Math::Euler(0, 90, 0)));
}

TEST(VectorSlerpTest, DirectionTurnsWhileLengthLerps) {
    const Vector3 a(1, 0, 0);
    const Vector3 b(0, 0, 3);
    // The length blends from 1 to 3 and gives 2, while the direction turns half of the 90 degrees.
    // A plain lerp would give (0.5, 0, 1.5), which is shorter and points elsewhere.
    const Vector3 mid = Math::Slerp(a, b, 0.5f);
    EXPECT_NEAR(Math::Magnitude(mid), 2.0f, 1e-5f);
    EXPECT_TRUE(VecNear(Math::Normalize(mid), Math::Normalize(Vector3(1, 0, 1))));
    EXPECT_NEAR(Math::Angle(a, Math::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    EXPECT_TRUE(VecNear(Math::Slerp(a, b, -2.0f), a));
    EXPECT_TRUE(VecNear(Math::Slerp(a, b, 3.0f), b));
}

TEST(VectorSlerpTest, DegenerateInputNeverGivesNaN) {
    struct Case {
        const char* what;
        Vector3 a;
        Vector3 b;
        Vector3 expectedMid;
    };
    // Without two distinct directions there is no arc to follow, so the midpoint is that of a
    // straight blend.
    const Case cases[] = {
        {"zero start: lerp", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}},
        {"zero end: lerp", {0, 4, 0}, {0, 0, 0}, {0, 2, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"parallel: lerp", {1, 1, 0}, {3, 3, 0}, {2, 2, 0}},
        {"equal", {0, 0, 5}, {0, 0, 5}, {0, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(VecNear(Math::Slerp(c.a, c.b, 0.5f), c.expectedMid));
    }
    // Opposite directions still turn (about a stable perpendicular axis) instead of
    // passing through zero.
    const Vector3 mid = Math::Slerp({2, 0, 0}, {-2, 0, 0}, 0.5f);
    ASSERT_TRUE(IsFinite(mid)) << mid;
    EXPECT_NEAR(Math::Magnitude(mid), 2.0f, 1e-5f);
    // Halfway through the half turn the vector is perpendicular to x. Which way it points in the
    // y-z plane is left open.
    EXPECT_NEAR(mid.x, 0.0f, 1e-5f);
}

TEST(VectorTest, HelpersHandleZeroInput) {
    EXPECT_EQ(Math::Normalize(Vector3(0)), Vector3(0));
    // A length of 1e-7 already counts as zero, so rounding noise is not blown up into a direction.
    EXPECT_EQ(Math::Normalize(Vector3(1e-7f, 0, 0)), Vector3(0));
    EXPECT_TRUE(VecNear(Math::Normalize(Vector3(0, 3, 4)), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Math::Angle(Vector3(0), kX), 0.0f);
    EXPECT_NEAR(Math::Angle(kX, -kX), 180.0f, 1e-4f);
    // The cosine of this angle differs from 1 by only 5e-9, which a float cannot hold, so an acos
    // of it would give 0.
    EXPECT_NEAR(Math::Angle(kX, Vector3(1, 1e-4f, 0)), 1e-4f * Math::Rad2Deg, 1e-6f);
    EXPECT_EQ(Math::Project(kX, Vector3(0)), Vector3(0));
    // The axis need not be a unit vector: 8 / 4 = 2 times (0, 2, 0) gives (0, 4, 0), and
    // projecting on the plane leaves the rest, (3, 0, 5).
    EXPECT_TRUE(VecNear(Math::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(VecNear(Math::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    EXPECT_TRUE(VecNear(Math::Lerp(Vector3(0), Vector3(2), 3.0f), Vector3(2)));
    EXPECT_TRUE(VecNear(Math::LerpUnclamped(Vector3(0), Vector3(2), 3.0f), Vector3(6)));
}

// --- Scalars ---------------------------------------------------------------

TEST(ScalarTest, ApproximatelyUsesRelativeToleranceWithATinyFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the values: 0.5 passes at a million, while 1e-5 is too much at 1.
    // Next to zero a relative gap would shrink to nothing, so a tiny fixed floor accepts 1e-38 but
    // not 1e-30.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.0f + 1e-5f, false}, {0.0f, 0.0f, true},
        {0.0f, 1e-38f, true},       {0.0f, 1e-30f, false},       {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {-1.0f, 1.0f, false},        {-3.0f, -3.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Math::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(ScalarTest, AngleAndRangeHelpers) {
    // The signed shorter way: 350 - 10 = 340 becomes -20. An exact half turn, as from 0 to 540, is
    // reported as +180.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(0, 540), 180);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(0, -720), 0);
    // Negative values wrap upwards into the range, unlike fmod, which would keep the sign and give
    // -1.
    EXPECT_FLOAT_EQ(Math::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Math::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, -10, 3), -3);
    // Only 1 is left to go, so a step of 3 stops at the target.
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 2, 5), 0);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 6, 3), 0.25f);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 6, 9), 1);
    EXPECT_FLOAT_EQ(Math::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Math::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 10, 0.5f), 5);
    // 10 * (3 * 0.0625 - 2 * 0.015625) = 1.5625, below the 2.5 of a straight blend.
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Math::Clamp(5, 0, 3), 3);
    const Color c = Math::Lerp(Color::Black(), Color::White(), 2.0f);
    EXPECT_EQ(c, Color::White());
}

// --- Matrices --------------------------------------------------------------

TEST(MatrixTest, TrsAppliesScaleThenRotationThenTranslation) {
    const Matrix4x4 m = Math::TRS({1, 2, 3}, Math::Euler(0, 90, 0), {2, 3, 4});
    // (1, 1, 1) scaled to (2, 3, 4), turned right to (4, 3, -2), moved to (5, 5, 1).
    EXPECT_TRUE(VecNear(Math::MultiplyPoint3x4(m, {1, 1, 1}), {5, 5, 1}));
    EXPECT_TRUE(VecNear(Math::MultiplyPoint(m, {1, 1, 1}), {5, 5, 1}));
    // A vector gets scale and rotation but not the translation, so it stops at (4, 3, -2).
    EXPECT_TRUE(VecNear(Math::MultiplyVector(m, {1, 1, 1}), {4, 3, -2}));
}

TEST(MatrixTest, MultiplyPointDividesByW) {
    Matrix4x4 m(1.0f);
    // Matrices are indexed by column and then row, so this is the z factor in the row that yields
    // w.
    m[2][3] = 1.0f;  // w := z, as in a projection
    m[3][3] = 0.0f;
    // w becomes 2, the z of the point, and dividing by it gives (1, 2, 1). The 3x4 form on the
    // next line skips that row and the division.
    EXPECT_TRUE(VecNear(Math::MultiplyPoint(m, {2, 4, 2}), {1, 2, 1}));
    EXPECT_TRUE(VecNear(Math::MultiplyPoint3x4(m, {2, 4, 2}), {2, 4, 2}));
}

// --- Geometry --------------------------------------------------------------

TEST(GeometryTest, PlaneRaycast) {
    const Plane floor(kY, Vector3(0, -2, 0));
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({5, 1, 5}), 3.0f);
    EXPECT_TRUE(floor.GetSide({0, 0, 0}));
    EXPECT_FALSE(floor.GetSide({0, -3, 0}));
    const auto hit = floor.Raycast(Ray({0, 0, 0}, {0, -10, 0}));
    ASSERT_TRUE(hit.has_value());
    // The result is a distance in world units: the direction of length 10 is normalised, otherwise
    // this would be 0.2.
    EXPECT_FLOAT_EQ(*hit, 2.0f);
    const auto slanted = floor.Raycast(Ray({0, 0, 0}, {1, -1, 0}));
    ASSERT_TRUE(slanted.has_value());
    EXPECT_NEAR(*slanted, 2.0f * std::sqrt(2.0f), 1e-5f);
    EXPECT_FALSE(floor.Raycast(Ray({0, 0, 0}, {1, 0, 0})).has_value());  // parallel
    EXPECT_FALSE(floor.Raycast(Ray({0, 0, 0}, {0, 1, 0})).has_value());  // behind
    EXPECT_TRUE(VecNear(Ray({1, 1, 1}, {0, 0, 5}).GetPoint(2), {1, 1, 3}));
}

TEST(GeometryTest, BoundsEncapsulateAndIntersect) {
    // Built from a centre and a full size, so this box reaches from -1 to 1 on each axis.
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(VecNear(b.min(), {-1, -1, -1}));
    EXPECT_TRUE(VecNear(b.max(), {3, 1, 1}));
    // This box spans -5.5 to -4.5 in z, and taking it in moves only the lower z face.
    b.Encapsulate(Bounds({0, 0, -5}, {1, 1, 1}));
    EXPECT_TRUE(VecNear(b.min(), {-1, -1, -5.5f}));
    // A point exactly on a corner counts as inside.
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    EXPECT_FALSE(b.Contains({3.1f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {2, 2, 2})));
    const auto corners = b.Corners();
    // Starts as a single corner of zero size, so it can match b only if the corners reach out to
    // every face.
    Bounds fromCorners(corners[0], Vector3(0));
    for (const auto& c : corners) fromCorners.Encapsulate(c);
    EXPECT_TRUE(VecNear(fromCorners.min(), b.min()));
    EXPECT_TRUE(VecNear(fromCorners.max(), b.max()));
}

TEST(GeometryTest, BoundsIntersectRay) {
    const Bounds box({0, 0, 10}, {2, 2, 2});
    struct Case {
        const char* what;
        Ray ray;
        std::optional<float> expected;
    };
    // The box spans 9 to 11 in z and -1 to 1 in x and y. The oblique ray reaches x = -1 after 10
    // units in x, at z = 10 and so within the face, which makes the distance 10 * sqrt(2). A ray
    // that starts inside hits at 0.
    const std::vector<Case> cases = {
        {"straight in", Ray({0, 0, 0}, kZ), 9.0f},
        {"from inside", Ray({0, 0, 10}, kX), 0.0f},
        {"behind", Ray({0, 0, 0}, -kZ), std::nullopt},
        {"passes beside", Ray({2, 0, 0}, kZ), std::nullopt},
        {"oblique, enters through the x face", Ray({-11, 0, 0}, {1, 0, 1}),
         10.0f * std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = box.IntersectRay(c.ray);
        // Must hold before the values are compared, as `expected` is read whenever there is a hit.
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (hit) {
            EXPECT_NEAR(*hit, *c.expected, 1e-4f);
        }
    }
}

TEST(PoseTest, AxesFollowTheRotation) {
    // The position is away from the origin, so it would show if it leaked into the axes. The yaw
    // to the right takes forward to x and right to -z, and leaves up alone.
    const Pose pose{{1, 2, 3}, Math::Euler(0, 90, 0)};
    EXPECT_TRUE(VecNear(pose.Forward(), kX));
    EXPECT_TRUE(VecNear(pose.Right(), -kZ));
    EXPECT_TRUE(VecNear(pose.Up(), kY));
}

}  // namespace
}  // namespace Engine
