/*
 * Evaluates animation curves and colour gradients at, between and outside their keys, and checks
 * that keys end up in time order however they are supplied. The evaluation tests build a few small
 * objects, list sample times with hand-worked results in a table, and run one loop over it. The
 * remaining tests change the keys and read back their order, the returned indices or the resulting
 * colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"

namespace {

using Engine::AnimationCurve;
using Engine::Color;
using Engine::Gradient;
using Engine::GradientMode;
using Engine::Keyframe;

// Compares channel by channel, so a failure shows which one is off, and `what` names the table
// case.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(AnimationCurve, Evaluates) {
    // Tangents equal to the slope make the Hermite segment a straight line.
    AnimationCurve ramp({Keyframe(0, 0, 2, 2), Keyframe(1, 2, 2, 2)});
    // Flat tangents give the smooth step 3s^2 - 2s^3.
    AnimationCurve ease({Keyframe(0, 0), Keyframe(2, 1)});
    AnimationCurve constant = AnimationCurve::Constant(1.5f);
    AnimationCurve none;
    // The infinite tangent leaving the first key turns the segment into a step: at 0.9 the curve
    // still gives 1, not a blend towards 3.
    AnimationCurve stepped({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 3)});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Times outside the keys take the nearest key's value, so ramp gives 0 at -3 and 2 at 9. For
    // ease, time 0.5 in a segment of length 2 is s = 0.25, and 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625.
    struct {
        const char* name;
        const AnimationCurve* curve;
        float t, value;
    } cases[] = {
        {"ramp middle", &ramp, 0.25f, 0.5f},     {"ramp end", &ramp, 1.0f, 2.0f},
        {"ramp before", &ramp, -3.0f, 0.0f},     {"ramp after", &ramp, 9.0f, 2.0f},
        {"ease quarter", &ease, 0.5f, 0.15625f}, {"ease middle", &ease, 1.0f, 0.5f},
        {"one key", &constant, 0.0f, 1.5f},      {"one key, far", &constant, 1.0f, 1.5f},
        {"no keys", &none, 0.5f, 0.0f},          {"stepped", &stepped, 0.9f, 1.0f},
        {"NaN time", &ramp, nan, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.name;
}

TEST(AnimationCurve, KeepsKeysSortedByTime) {
    AnimationCurve curve({Keyframe(1, 10), Keyframe(0, 5)});
    EXPECT_EQ(curve.keys().front().time, 0.0f);
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 7)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 8)), -1) << "a key already sits at 0.5";
    EXPECT_EQ(curve.length(), 3);
    // The keys sit at 0, 0.5 and 1. Moving the first to time 2 puts it last, so the returned index
    // is its new place, 2, and indices held from before no longer fit.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 1)), 2);
    EXPECT_EQ(curve.keys().back(), Keyframe(2, 1));
    // Index 5 is past the three keys, which is answered with -1.
    EXPECT_EQ(curve.MoveKey(5, Keyframe(0, 0)), -1);
    curve.SetKeys({Keyframe(3, 1), Keyframe(-1, 2)});
    EXPECT_EQ(curve.keys().front().time, -1.0f);
}

TEST(Gradient, Evaluates) {
    Gradient white;
    Gradient redToBlue({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    // At 0.4 the time is halfway between the keys at 0.2 and 0.6, hence mid grey. The single alpha
    // key gives 0.5 at each sampled time.
    Gradient threeKeys({{Color(0, 0, 0), 0.2f}, {Color(1, 1, 1), 0.6f}, {Color(1, 0, 0), 1}},
                       {{0.5f, 0.5f}});
    // Fixed mode does not blend: it takes the first key at or after the time, so 0.5 is still red
    // and 0.6 is already green.
    Gradient fixed({{Color(1, 0, 0), 0.5f}, {Color(0, 1, 0), 1}}, {{1, 0}}, GradientMode::Fixed);
    Gradient empty({}, {});
    struct {
        const char* name;
        const Gradient* g;
        float t;
        Color want;
    } cases[] = {
        {"default", &white, 0.3f, Color(1, 1, 1, 1)},
        {"blend middle", &redToBlue, 0.5f, Color(0.5f, 0, 0.5f, 0.5f)},
        {"blend start", &redToBlue, 0.0f, Color(1, 0, 0, 1)},
        {"time clamped", &redToBlue, 2.0f, Color(0, 0, 1, 0)},
        {"before the first key", &threeKeys, 0.1f, Color(0, 0, 0, 0.5f)},
        {"between inner keys", &threeKeys, 0.4f, Color(0.5f, 0.5f, 0.5f, 0.5f)},
        {"after the last key", &threeKeys, 1.0f, Color(1, 0, 0, 0.5f)},
        {"fixed takes the next key", &fixed, 0.6f, Color(0, 1, 0, 1)},
        {"fixed at a key", &fixed, 0.5f, Color(1, 0, 0, 1)},
        {"no keys", &empty, 0.5f, Color(1, 1, 1, 1)},
    };
    for (const auto& c : cases) ExpectColor(c.g->Evaluate(c.t), c.want, c.name);
}

TEST(Gradient, ColourKeysAreOpaqueAndSortedOnTheWayIn) {
    Gradient g;
    // The keys arrive in reverse time order and with alphas of their own. If those alphas were
    // multiplied in, the result at 0 would be 0.2 * 0.25 = 0.05 instead of 0.25.
    g.SetColorKeys({{Color(0, 1, 0, 0.1f), 1}, {Color(1, 0, 0, 0.2f), 0}});
    g.SetAlphaKeys({{0.25f, 0}});
    EXPECT_EQ(g.colorKeys().front().time, 0.0f);
    ExpectColor(g.Evaluate(0), Color(1, 0, 0, 0.25f), "alpha from the alpha keys only");
}

}  // namespace
