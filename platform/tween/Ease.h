#pragma once
// Easing curves: maps of linear progress t in [0, 1] to eased progress, with
// f(0) == 0 and f(1) == 1 exactly for every curve. Elastic and back curves leave
// [0, 1] in between (that is their overshoot).
//
// Parameters, where a curve takes one (a NaN argument selects the default):
//   back:    overshoot 1.70158 (in-out scales it by 1.525 internally)
//   elastic: amplitude 1 (values below 1 count as 1), period 0.3 for in and out,
//            0.45 for in-out
#include <cstdint>
#include <limits>
#include <string_view>

namespace Tween {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultElasticPeriod = 0.3f;
inline constexpr float kDefaultElasticInOutPeriod = 0.45f;
inline constexpr float kUseDefault = std::numeric_limits<float>::quiet_NaN();

// Eased progress for t; t outside [0, 1] is clamped. `overshootOrAmplitude` is the
// back curves' overshoot or the elastic curves' amplitude; `period` is used by the
// elastic curves only.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kUseDefault,
               float period = kUseDefault);

// "OutCubic" and so on; for diagnostics and test names.
std::string_view EaseName(Ease ease);

}  // namespace Tween
