#pragma once
// A colour gradient over a parameter in [0, 1]: colour keys (opaque colour at a time) and
// alpha keys (alpha at a time), evaluated apart and joined. Blend mode interpolates
// linearly between neighbouring keys; Fixed mode takes the first key at or after the
// parameter. Before the first key and after the last the end keys hold. A new gradient
// has white at times 0 and 1 and alpha 1 at times 0 and 1; a gradient whose key lists
// are empty evaluates to opaque white.
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

struct GradientColorKey {
    Color color = Color::White();  // alpha ignored
    float time = 0.0f;
    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(const Color& c, float t) : color(c), time(t) {}
    friend constexpr bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
    template <class Fields>
    static void DeclareFields(Fields& f) {
        f("color", &GradientColorKey::color)("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
    friend constexpr bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
    template <class Fields>
    static void DeclareFields(Fields& f) {
        f("alpha", &GradientAlphaKey::alpha)("time", &GradientAlphaKey::time);
    }
};

enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    Color Evaluate(float time) const;

    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    // Each list is sorted by time on the way in.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    void SetColorKeys(std::vector<GradientColorKey> colorKeys);
    void SetAlphaKeys(std::vector<GradientAlphaKey> alphaKeys);

    GradientMode mode() const { return mode_; }

    friend bool operator==(const Gradient&, const Gradient&) = default;

    // Scene data: {"mode": 0, "colorKeys": [{"color": [r,g,b], "time": 0}, ...],
    //              "alphaKeys": [{"alpha": 1, "time": 0}, ...]}.
    template <class Fields>
    static void DeclareFields(Fields& f) {
        f("mode", &Gradient::mode_)("colorKeys", &Gradient::colorKeys_);
        f("alphaKeys", &Gradient::alphaKeys_);
    }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace Engine
