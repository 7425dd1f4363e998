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
//
// HandControls reads what the desktop's look-and-move controls ask for in one frame, for the
// attitude here and for a camera that a person steers (the editor AR stack's debug camera).
#include "platform/core/Input.h"
#include "platform/math/Math.h"

namespace Engine {

// The secondary mouse button's drag and the arrow keys turn (right turns right, up looks
// up); W, A, S and D move forward, left, back and right along the heading, on the horizontal
// plane. Held keys act at a rate, so the way turned or gone depends on the time they are held,
// not on the frame rate.
struct HandControls {
    static constexpr float kDegreesPerPixel = 0.25f;
    static constexpr float kKeyDegreesPerSecond = 90.0f;
    static constexpr float kMetresPerSecond = 1.0f;
    // A longer frame (a stall) counts as this many seconds.
    static constexpr float kMaxFrameSeconds = 0.25f;

    float yaw = 0.0f;    // degrees to turn right
    float pitch = 0.0f;  // degrees to turn down
    Vector2 move{0.0f};  // metres: x to the right, y forward

    bool Turns() const { return yaw != 0.0f || pitch != 0.0f; }
    bool Moves() const { return move.x != 0.0f || move.y != 0.0f; }

    // This frame's controls from `input`, for a frame of `deltaTime` seconds. The drag is the
    // mouse's movement in the frame (InputState::MouseDelta) while the secondary button is
    // held.
    static HandControls Read(const InputState& input, float deltaTime);
    // The same rotation and position after `controls`: the heading and pitch of `rotation`
    // turned (pitch held within [-89, 89], no roll), the position moved along the new
    // heading.
    static void Steer(const HandControls& controls, Quaternion& rotation, Vector3& position);
};

class SimulatedAttitude {
public:
    static constexpr float kMaxPitch = 89.0f;
    static constexpr float kDegreesPerPixel = HandControls::kDegreesPerPixel;

    void Set(float yawDegrees, float pitchDegrees);
    void Turn(float yawDegrees, float pitchDegrees) {
        Set(yaw_ + yawDegrees, pitch_ + pitchDegrees);
    }
    // A drag by (dx, dy) pixels, y up: right turns right, up looks up.
    void Drag(Vector2 pixels) { Turn(pixels.x * kDegreesPerPixel, -pixels.y * kDegreesPerPixel); }
    // Turns by what `controls` ask; false when they ask for no turn.
    bool Turn(const HandControls& controls) {
        if (!controls.Turns()) return false;
        Turn(controls.yaw, controls.pitch);
        return true;
    }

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
