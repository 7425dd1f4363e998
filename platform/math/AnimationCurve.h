#pragma once
// A keyed curve: keys of (time, value, in and out tangent), evaluated with cubic Hermite
// segments between neighbouring keys and held at the first and last key's value outside
// them. A curve without keys evaluates to 0; a one-key curve is constant.
#include <span>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;

    // Scene data: {"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}.
    template <class Fields>
    static void DeclareFields(Fields& f) {
        f("time", &Keyframe::time)("value", &Keyframe::value);
        f("inTangent", &Keyframe::inTangent)("outTangent", &Keyframe::outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The curve with a single key of value `value` at time 0.
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;

    // Keys sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Replaces every key (sorted by time on the way in).
    void SetKeys(std::vector<Keyframe> keys);
    // Adds a key; returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // Replaces key `index` (re-sorted); returns the key's new index, -1 when out of range.
    int MoveKey(int index, const Keyframe& key);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    // Scene data: {"keys": [ <Keyframe>... ]} (the loader keeps the order as given; a
    // curve is evaluated on its keys sorted by time).
    template <class Fields>
    static void DeclareFields(Fields& f) {
        f("keys", &AnimationCurve::keys_);
    }

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
