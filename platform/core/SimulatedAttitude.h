#pragma once
// A gyroscope attitude turned by hand, for hosts without a gyroscope (the desktop window, a
// scripted headless run): the way the device's back camera looks, as a heading (yaw, degrees
// about the vertical, positive to the right) and a pitch (degrees, positive down, held within
// [-89, 89]), turned into the attitude the device would report.
//
// The device reports its attitude in its own right-handed frame; the app turns it into the
// engine's axes by negating z and w and then turning it 90 degrees about x. Attitude() is the
// attitude that this conversion takes to the view rotation Euler(pitch, yaw, 0), so yaw 0 and
// pitch 0 look along +z, level.
#include "platform/core/Input.h"
#include "platform/math/Math.h"

namespace Engine {

class SimulatedAttitude {
public:
    static constexpr float kMaxPitch = 89.0f;
    // What a drag with the secondary mouse button and an arrow key turn.
    static constexpr float kDegreesPerPixel = 0.25f;
    static constexpr float kDegreesPerKeyPress = 5.0f;

    void Set(float yawDegrees, float pitchDegrees);
    void Turn(float yawDegrees, float pitchDegrees) {
        Set(yaw_ + yawDegrees, pitch_ + pitchDegrees);
    }
    // A drag by (dx, dy) pixels, y up: right turns right, up looks up.
    void Drag(Vector2 pixels) { Turn(pixels.x * kDegreesPerPixel, -pixels.y * kDegreesPerPixel); }

    float yaw() const { return yaw_; }  // in (-180, 180]
    float pitch() const { return pitch_; }

    Quaternion ViewRotation() const;
    Quaternion Attitude() const;
    // Feeds the attitude to the input (the gyroscope's enabled flag is the app's).
    void Apply(InputState& input) const { input.SetGyroAttitude(Attitude()); }

private:
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace Engine
