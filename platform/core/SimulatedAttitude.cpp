#include "platform/core/SimulatedAttitude.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SimulatedAttitude::Set(float yawDegrees, float pitchDegrees) {
    float yaw = std::fmod(yawDegrees, 360.0f);
    if (yaw > 180.0f) yaw -= 360.0f;
    if (yaw <= -180.0f) yaw += 360.0f;
    yaw_ = yaw;
    pitch_ = std::clamp(pitchDegrees, -kMaxPitch, kMaxPitch);
}

Quaternion SimulatedAttitude::ViewRotation() const {
    return Math::Euler(pitch_, yaw_, 0.0f);
}

Quaternion SimulatedAttitude::Attitude() const {
    // view = front * flip(attitude), with front 90 degrees about x and flip negating z and w;
    // so flip(attitude) = inverse(front) * view, and flip is its own inverse.
    const Quaternion front = Math::Euler(90.0f, 0.0f, 0.0f);
    const Quaternion flipped = Math::Inverse(front) * ViewRotation();
    return Quaternion(-flipped.w, flipped.x, flipped.y, -flipped.z);
}

}  // namespace Engine
