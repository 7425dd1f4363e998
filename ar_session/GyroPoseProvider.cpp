/*
 * Answers a pose request with position zero and the gyroscope's current attitude, converted in two
 * steps.
 */
#include "ar_session/GyroPoseProvider.h"

#include "platform/engine/Runtime.h"

namespace Panorama {

bool GyroPoseProvider::TryGetPoseFromProvider(Engine::Pose& output) {
    Engine::InputState& input = Engine::Input::State();
    if (!input.GyroEnabled()) input.SetGyroEnabled(true);
    output.position = Engine::Vector3(0.0f);
    output.rotation = GyroToMorvelZ(input.GyroAttitude());
    return true;
}

Engine::Quaternion GyroPoseProvider::GyroToMorvelZ(const Engine::Quaternion& q) {
    return RotationToFront * GyroToMorvelY(q);
}

// A quaternion and its negative are the same rotation, so this result turns exactly as (w, -x, -y,
// z) does.
Engine::Quaternion GyroPoseProvider::GyroToMorvelY(const Engine::Quaternion& q) {
    // glm's constructor takes (w, x, y, z).
    return Engine::Quaternion(-q.w, q.x, q.y, -q.z);
}

}  // namespace Panorama
