/*
 * Turns an angle limit into a dot-product threshold by rotating +z, then tests a target's
 * direction against it.
 */
#include "ar_session/ARMathHelper.h"

namespace AugmentedReality {

float ARMathHelper::GetDotProductForAngle(float angleDegrees) {
    const Engine::Vector3 forward(0.0f, 0.0f, 1.0f);
    const Engine::Vector3 turned = Engine::Math::Rotate(
        Engine::Math::AngleAxis(angleDegrees, Engine::Vector3(0, 1, 0)), forward);
    return glm::dot(forward, turned);
}

bool IsInSight(const Engine::Vector3& eye, const Engine::Vector3& forward,
               const Engine::Vector3& target, float angleDegrees) {
    const float threshold = ARMathHelper::GetDotProductForAngle(angleDegrees);
    const Engine::Vector3 direction = Engine::Math::Normalize(target - eye);
    // `forward` must have unit length, since only the direction is normalised here. At 60 degrees
    // the threshold is about 0.5.
    return glm::dot(direction, forward) > threshold;
}

}  // namespace AugmentedReality
