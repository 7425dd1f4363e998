/*
 * Checks the easing curves through Evaluate, which maps a time from 0 to 1 to a progress value.
 * Two tests sweep every listed curve for exact end points, clamping, range and smoothness; the
 * other two compare single points with worked values and try explicit parameters. The sweeps rely
 * on two hand-kept lists, the curves themselves and those allowed to leave the range from 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Tween {
namespace {

// Linear plus ten families of three, 31 in all. A curve that is not listed here is skipped by both
// sweeps.
constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

// Any curve not named here falls to the default and is held to the range from 0 to 1, so a new
// overshooting curve needs a case.
bool Overshoots(Ease e) {
    switch (e) {
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return true;
        default:
            return false;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactlyAndClampsItsInput) {
    // The ends are compared exactly, since a finished tween should land on its target and not just
    // near it. NaN has to be handled on its own, as it fails every ordered comparison.
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    }
}

TEST(EaseTest, OnlyElasticAndBackCurvesLeaveTheUnitRangeAndNoCurveJumps) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(e)));
        // lo and hi start at the allowed limits, so they move only if a curve goes beyond them.
        // previous starts at 0, the value of every curve at t = 0.
        float lo = 0.0f;
        float hi = 1.0f;
        float previous = 0.0f;
        float largestStep = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float v = Evaluate(e, static_cast<float>(i) / 1000.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            largestStep = std::max(largestStep, std::abs(v - previous));
            previous = v;
        }
        // One side is enough: InBack only dips below 0 and OutBack only rises above 1. The margin
        // of 0.001 keeps rounding from passing as overshoot.
        if (Overshoots(e)) {
            EXPECT_TRUE(lo < -1e-3f || hi > 1.0f + 1e-3f) << lo << " " << hi;
        } else {
            EXPECT_GE(lo, 0.0f);
            EXPECT_LE(hi, 1.0f);
        }
        // Continuous: no step of 1/1000 in t moves the value by more than 5 %.
        EXPECT_LT(largestStep, 0.05f);
    }
}

// One point on a curve. Despite the name, t is not always 0.5.
struct Midpoint {
    Ease ease;
    float t;
    float expected;
};

// Values of the standard curves with the default parameters, worked out by hand.
TEST(EaseTest, KnownValuesWithDefaultParameters) {
    // InBack at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. Out curves mirror the in
    // curves, so OutBack there is 1 + 0.0876975. The first half of an in-out curve is the in curve
    // at double speed and half height: InOutBounce at 0.25 is 0.234375 / 2 = 0.1171875.
    const Midpoint cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InOutCirc, 0.25f, 0.06698730f},
        // Elastic, amplitude 1, period 0.3 (in, out) and 0.45 (in-out).
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.25f, 0.01196944f},
        {Ease::InOutElastic, 0.75f, 0.98803056f},
        // Back, overshoot 1.70158 (in-out: times 1.525).
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    // The tolerance covers float rounding only, so a slightly different constant in a curve would
    // still fail.
    for (const Midpoint& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
    }
}

// The third argument is the overshoot for back curves and the amplitude for elastic ones; the
// fourth is the elastic period. kUseDefault fills the third when only the period is to change.
TEST(EaseTest, ExplicitParametersReplaceTheDefaults) {
    // Stating the defaults changes nothing.
    EXPECT_EQ(Evaluate(Ease::OutBack, 0.4f, 1.70158f), Evaluate(Ease::OutBack, 0.4f));
    EXPECT_EQ(Evaluate(Ease::OutElastic, 0.4f, 1.0f, 0.3f), Evaluate(Ease::OutElastic, 0.4f));
    // The in-out form has its own default period, 0.45 instead of 0.3.
    EXPECT_EQ(Evaluate(Ease::InOutElastic, 0.4f, 1.0f, 0.45f), Evaluate(Ease::InOutElastic, 0.4f));
    // Overshoot 0 turns back-out into cubic-out; a larger one overshoots further.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0.0f), Evaluate(Ease::OutCubic, 0.5f), 1e-6f);
    // At 0.5 the value is 1 + 0.25 * (0.5 * s - 0.5) for overshoot s: 0.875 for 0, about 1.088 for
    // the default and 1.25 for 3.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.5f, 3.0f), Evaluate(Ease::OutBack, 0.5f));
    // Elastic out with period 0.45 at 0.5 (worked out by hand).
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.5f, kUseDefault, 0.45f), 0.97606111f, 2e-6f);
    // Amplitudes below 1 count as 1.
    EXPECT_EQ(Evaluate(Ease::OutElastic, 0.4f, 0.5f), Evaluate(Ease::OutElastic, 0.4f));
    // Shows that an amplitude above 1 does count, so the equality before it comes from the lower
    // limit and not from an ignored argument.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.4f, 2.0f), Evaluate(Ease::OutElastic, 0.4f));
}

}  // namespace
}  // namespace Tween
