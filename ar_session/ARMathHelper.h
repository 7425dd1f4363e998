#pragma once
// Angle helpers of the plane-in-sight test.
#include "platform/math/Math.h"

namespace AugmentedReality {

class ARMathHelper {
public:
    ARMathHelper() = delete;
    // The dot product of +z with +z turned by `angleDegrees` about the vertical axis (the
    // cosine of the angle, computed through the rotation).
    static float GetDotProductForAngle(float angleDegrees);
};

// Whether `target` lies within `angleDegrees` of the viewer's forward direction: the
// dot product of the unit direction from `eye` to `target` with `forward` is strictly
// greater than GetDotProductForAngle(angleDegrees). The distance does not matter.
bool IsInSight(const Engine::Vector3& eye, const Engine::Vector3& forward,
               const Engine::Vector3& target, float angleDegrees);

}  // namespace AugmentedReality
