/*
 * Evaluates colour and alpha as two separate key lists through one shared template, then joins the
 * results. The constructor with keys and the setters sort by time, which lets EvaluateKeys take
 * its short forward scan; a list in another order goes through a full search that picks the same
 * keys. EvaluateKeys reads the first key unconditionally, so Evaluate calls it only for lists that
 * are not empty.
 */
#include "platform/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The value of a key list at t; `get` reads a key's value, `mix` blends two values.
// The keys need not be sorted (scene data may list them in any order): the neighbours of
// t are searched for directly.
template <class Key, class Get, class Mix>
auto EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Mix mix) {
    // Keys in time order (every setter sorts them): one forward scan.
    const std::size_t n = keys.size();
    bool sorted = true;
    // Stops at the first pair out of order. Equal times count as sorted.
    for (std::size_t i = 1; i < n && sorted; ++i) sorted = keys[i - 1].time <= keys[i].time;
    if (sorted) {
        if (t <= keys[0].time) return get(keys[0]);
        for (std::size_t i = 1; i < n; ++i) {
            const Key& above = keys[i];
            if (above.time < t) continue;
            if (above.time == t || mode == GradientMode::Fixed) return get(above);
            const Key& below = keys[i - 1];
            // With keys at 0.2 and 0.6, t = 0.3 gives a factor of 0.25.
            return mix(get(below), get(above), (t - below.time) / (above.time - below.time));
        }
        // Past the end, the first of the keys sharing the last time is used, as in the unsorted
        // search, where only a strictly later key replaces last.
        std::size_t last = n - 1;
        while (last > 0 && keys[last - 1].time == keys[n - 1].time) --last;
        return get(keys[last]);
    }
    const Key* below = nullptr;  // last key at or before t
    const Key* above = nullptr;  // first key at or after t
    const Key* first = &keys.front();
    const Key* last = &keys.front();
    for (const Key& k : keys) {
        if (k.time < first->time) first = &k;
        if (k.time > last->time) last = &k;
        // Among equal times the later key wins for below and the earlier one for above. Two keys
        // at 0.5 thus make a hard step: blending runs up to the first and starts again from the
        // second.
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return get(*first);
    if (!above) return get(*last);
    // When a key sits exactly at t, both neighbours have the same time, and the division below
    // would be by zero.
    if (mode == GradientMode::Fixed || above == below || above->time <= below->time)
        return get(*above);
    float f = (t - below->time) / (above->time - below->time);
    return mix(get(*below), get(*above), f);
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}},
      alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
    SortByTime(colorKeys_);
    SortByTime(alphaKeys_);
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> colorKeys) {
    colorKeys_ = std::move(colorKeys);
    SortByTime(colorKeys_);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> alphaKeys) {
    alphaKeys_ = std::move(alphaKeys);
    SortByTime(alphaKeys_);
}

Color Gradient::Evaluate(float time) const {
    // Clamp would pass NaN through, and it would then spread into the blended result.
    float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
    Color out = Color::White();
    if (!colorKeys_.empty()) {
        out = EvaluateKeys(
            colorKeys_, t, mode_, [](const GradientColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float f) {
                return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f);
            });
    }
    // Drops any alpha carried by a colour key; 1 remains when there are no alpha keys.
    out.a = 1.0f;
    if (!alphaKeys_.empty()) {
        out.a = EvaluateKeys(
            alphaKeys_, t, mode_, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return a + (b - a) * f; });
    }
    return out;
}

}  // namespace Engine
