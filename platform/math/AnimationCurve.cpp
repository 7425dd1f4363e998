/*
 * Keeps keys in time order and evaluates the curve by a binary search for the segment around a
 * time, then a cubic blend of that segment's two end keys. The searches need sorted keys: the
 * constructor and SetKeys sort the list, while AddKey and MoveKey insert at the right place.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({Keyframe(0.0f, value)});
}

void AnimationCurve::Sort() {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    keys_.erase(keys_.begin() + index);
    // Searched after the erase, so the index counts the remaining keys: moving key 0 of times 0,
    // 1, 2 to 1.5 gives index 1. A shared time is accepted here, unlike in AddKey, and the moved
    // key goes last among its equals.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both range tests below, and the search would then return the end iterator.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment whose end key lies after `time`.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;  // stepped
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt. Halfway, the weights are 0.5,
    // 0.125, 0.5 and -0.125, so values 0 and 10 with flat tangents give 5.
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace Engine
