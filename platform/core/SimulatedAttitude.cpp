/*
 * Turns mouse drags and held keys into a heading, a pitch and a move, and applies them either to a
 * simulated gyroscope or directly to a rotation and position. Read() collects one frame's wishes,
 * Steer() borrows SimulatedAttitude for its wrapping and clamping, and Attitude() converts the
 * view into the device's frame.
 */
#include "platform/core/SimulatedAttitude.h"

#include <algorithm>
#include <cmath>

namespace Engine {

HandControls HandControls::Read(const InputState& input, float deltaTime) {
    HandControls c;
    const float dt = std::clamp(deltaTime, 0.0f, kMaxFrameSeconds);
    if (input.GetMouseButton(1)) {
        const Vector2 drag = input.MouseDelta();
        c.yaw += drag.x * kDegreesPerPixel;
        // Pitch grows downward but y grows upward: 40 pixels up gives -10 degrees.
        c.pitch -= drag.y * kDegreesPerPixel;
    }
    const float turn = kKeyDegreesPerSecond * dt;
    c.yaw += input.KeyAxis(Key::LeftArrow, Key::RightArrow) * turn;
    c.pitch -= input.KeyAxis(Key::DownArrow, Key::UpArrow) * turn;
    const float go = kMetresPerSecond * dt;
    c.move = Vector2(input.KeyAxis(Key::A, Key::D), input.KeyAxis(Key::S, Key::W)) * go;
    return c;
}

void HandControls::Steer(const HandControls& controls, Quaternion& rotation, Vector3& position) {
    if (!controls.Turns() && !controls.Moves()) return;
    const Vector3 euler = Math::EulerAngles(rotation);
    // EulerAngles gives [0, 360); the pitch is wanted within [-180, 180).
    const float pitchNow = euler.x >= 180.0f ? euler.x - 360.0f : euler.x;
    // Without that shift, looking 10 degrees up would count as 350 and be clamped to 89, almost
    // straight down.
    SimulatedAttitude heading;
    heading.Set(euler.y + controls.yaw, pitchNow + controls.pitch);
    // A move alone leaves the rotation as it is, roll included.
    if (controls.Turns()) rotation = heading.ViewRotation();
    const float yaw = heading.yaw() * Math::Deg2Rad;
    const Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    position += right * controls.move.x + forward * controls.move.y;
}

void SimulatedAttitude::Set(float yawDegrees, float pitchDegrees) {
    // fmod keeps the sign, so both ends need folding: 270 becomes -90, and -180 becomes 180.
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
