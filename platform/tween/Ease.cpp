/*
 * Maps a tween's progress to an eased value through one switch over the curve. Evaluate settles
 * the end points and the optional parameters first, so the helpers only see progress strictly
 * between 0 and 1 and parameters that are not NaN. The in-out curves join two half-size curves at
 * progress 0.5. Back and elastic curves may leave the range 0 to 1 on the way, so callers must not
 * assume a bounded result.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace Tween {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// The elastic curves' phase shift for amplitude a and period p.
float ElasticShift(float& amplitude, float period) {
    // The negated test catches NaN as well as small amplitudes. An amplitude below 1 would put
    // asin outside its domain, so it is raised to 1 in the caller's variable too; asin(1) is a
    // quarter turn, hence period / 4.
    if (!(amplitude >= 1.0f)) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Amplitude 2 with period 0.3 gives 0.3 / 2pi * asin(0.5) = 0.025.
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float a, float p) {
    // Must come before the formula, since it may raise the amplitude used there.
    const float s = ElasticShift(a, p);
    t -= 1.0f;
    // The shift makes the sine equal -1 / a where the shifted t reaches 0, so the curve arrives at
    // exactly 1.
    return -(a * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
    const float s = ElasticShift(a, p);
    // At t = 0 the sine term is -1, which the added 1 cancels, so the curve starts at 0.
    return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    const float s = ElasticShift(a, p);
    // Progress becomes -1 to 1. Both branches give 0.5 at 0, so the halves meet without a jump.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

float InBack(float t, float s) {
    // Negative while t is below s / (s + 1): with s = 1, t = 0.25 gives -0.03125.
    return t * t * ((s + 1.0f) * t - s);
}

float OutBack(float t, float s) {
    // The mirror image of InBack, rising above 1 before it settles: with s = 1, t = 0.75 gives
    // 1.03125.
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

float InOutBack(float t, float s) {
    s *= 1.525f;
    // Each half runs over a full unit of t; at the join both formulas give 0.5.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

float Pick(float value, float fallback) {
    // NaN stands for a parameter that was not given, so 0 stays usable as a real value.
    return std::isnan(value) ? fallback : value;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (!(t > 0.0f)) return 0.0f;  // NaN too
    // Exact end values matter because some formulas miss them: InExpo would give 2^-10 at 0 and
    // OutExpo would stop that far short of 1.
    if (t >= 1.0f) return 1.0f;
    // One argument serves two families of curves, so each reads it with its own default.
    const float overshoot = Pick(overshootOrAmplitude, kDefaultOvershoot);
    const float amplitude = Pick(overshootOrAmplitude, kDefaultAmplitude);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The second half is the first one turned about the point (0.5, 0.5): 0.25 gives 0.125
            // and 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            // The factor makes the half end at 0.5, as 4 * 0.5^3 does; the quartic and quintic
            // need 8 and 16 for the same reason.
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            // The exponent reaches 0 at the midpoint, where both branches give 0.5.
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 0.5f * (2.0f - std::exp2(-20.0f * t + 10.0f));
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            // The root reaches 0 at t = 0.5, so this half ends at 0.5, where the next one begins.
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic:
            return InElastic(t, amplitude, Pick(period, kDefaultElasticPeriod));
        case Ease::OutElastic:
            return OutElastic(t, amplitude, Pick(period, kDefaultElasticPeriod));
        case Ease::InOutElastic:
            // This curve has a default period of its own, separate from the other two elastic
            // ones.
            return InOutElastic(t, amplitude, Pick(period, kDefaultElasticInOutPeriod));
        case Ease::InBack:
            return InBack(t, overshoot);
        case Ease::OutBack:
            return OutBack(t, overshoot);
        case Ease::InOutBack:
            return InOutBack(t, overshoot);
        case Ease::InBounce:
            // The out curve mirrored in time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half passes a full 0 to 1 range to OutBounce and scales the result by a half.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that matches no case, which is treated as linear.
    return t;
}

// The views point to string literals, so they stay valid for the whole run. A value outside the
// enumeration gives "Unknown" rather than an empty name.
std::string_view EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace Tween
