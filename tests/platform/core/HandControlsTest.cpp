// The desktop's hand controls: what the held keys and the secondary button's drag ask of a
// camera in one frame, and the pose that follows from it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/SimulatedAttitude.h"

namespace Engine {
namespace {

// Compares each component with a small tolerance, since the vectors come out of float trigonometry
// and rarely match exactly.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The rows fix the scales. An arrow key turns 90 degrees per second, so 0.25 s gives 22.5; a
// movement key covers one unit per second; a drag turns a quarter degree per pixel, so 40 pixels
// give 10 degrees. Negative pitch looks up. Frame time beyond 0.25 s is not counted, which keeps
// one long stall from throwing the camera far ahead.
TEST(HandControls, KeysActAtARateAndTheDragByPixels) {
    const struct Case {
        const char* what;
        std::function<void(InputState&)> feed;
        float dt;
        // Both angles are in degrees and are the change for this one frame, not a speed. In move,
        // x is to the right and y is forward.
        float yaw, pitch;
        Vector2 move;
    } cases[] = {
        {"nothing", [](InputState&) {}, 0.1f, 0, 0, {0, 0}},
        {"right arrow",
         [](InputState& in) { in.PressKey(Key::RightArrow); },
         0.25f,
         22.5f,
         0,
         {0, 0}},
        {"left arrow", [](InputState& in) { in.PressKey(Key::LeftArrow); }, 0.1f, -9, 0, {0, 0}},
        {"up arrow looks up",
         [](InputState& in) { in.PressKey(Key::UpArrow); },
         0.2f,
         0,
         -18,
         {0, 0}},
        {"down arrow", [](InputState& in) { in.PressKey(Key::DownArrow); }, 0.2f, 0, 18, {0, 0}},
        {"left and right cancel",
         [](InputState& in) {
             // Both keys are held together, and the expected zero shows that neither the first nor
             // the last press wins.
             in.PressKey(Key::LeftArrow);
             in.PressKey(Key::RightArrow);
         },
         0.2f,
         0,
         0,
         {0, 0}},
        {"W forward", [](InputState& in) { in.PressKey(Key::W); }, 0.2f, 0, 0, {0, 0.2f}},
        {"S back", [](InputState& in) { in.PressKey(Key::S); }, 0.2f, 0, 0, {0, -0.2f}},
        {"A left", [](InputState& in) { in.PressKey(Key::A); }, 0.2f, 0, 0, {-0.2f, 0}},
        {"D and W",
         [](InputState& in) {
             in.PressKey(Key::D);
             in.PressKey(Key::W);
         },
         0.25f,
         0,
         0,
         {0.25f, 0.25f}},
        {"a stall counts as a quarter second",
         [](InputState& in) { in.PressKey(Key::W); },
         3.0f,
         0,
         0,
         {0, 0.25f}},
        {"drag right and up with the secondary button",
         [](InputState& in) {
             // The warp places the pointer without counting as movement, so the drag measures (40,
             // 20) from here. That gives a yaw of 40 / 4 = 10 and a pitch of -20 / 4 = -5.
             in.WarpMousePosition({100, 100});
             in.PressMouseButton(1);
             in.SetMousePosition({140, 120});
         },
         0.1f,
         10,
         -5,
         {0, 0}},
        {"the drag does not depend on the frame's length",
         [](InputState& in) {
             in.PressMouseButton(1);
             // No warp comes first, so the movement is counted from the origin: -40 pixels give
             // -10 degrees, even though this frame is five times as long as the one in the
             // previous drag.
             in.SetMousePosition({-40, 0});
         },
         0.5f,
         -10,
         0,
         {0, 0}},
        {"moving without the secondary button",
         [](InputState& in) {
             in.PressMouseButton(0);
             in.SetMousePosition({140, 120});
         },
         0.1f,
         0,
         0,
         {0, 0}},
        {"a key that is no control",
         [](InputState& in) { in.PressKey(Key::Q); },
         0.5f,
         0,
         0,
         {0, 0}},
    };
    for (const Case& c : cases) {
        InputState in;
        c.feed(in);
        // Read happens before any EndFrame, because ending the frame would clear the mouse
        // movement it needs.
        const HandControls got = HandControls::Read(in, c.dt);
        EXPECT_NEAR(got.yaw, c.yaw, 1e-4f) << c.what;
        EXPECT_NEAR(got.pitch, c.pitch, 1e-4f) << c.what;
        EXPECT_NEAR(got.move.x, c.move.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.move.y, c.move.y, 1e-5f) << c.what;
        // Turns and Moves are compared with exact zeros, so cancelled keys must leave precisely
        // zero and not a small remainder.
        EXPECT_EQ(got.Turns(), c.yaw != 0 || c.pitch != 0) << c.what;
        EXPECT_EQ(got.Moves(), c.move != Vector2(0.0f)) << c.what;
    }
}

TEST(HandControls, KeysHeldLongerGoFartherWhateverTheFrameRate) {
    // One second with W and the right arrow held, in 60 short frames or 4 long ones.
    for (int frames : {60, 4}) {
        InputState in;
        in.PressKey(Key::W);
        in.PressKey(Key::RightArrow);
        Quaternion rotation = Math::Identity();
        Vector3 position(0.0f);
        for (int i = 0; i < frames; ++i) {
            HandControls::Steer(HandControls::Read(in, 1.0f / static_cast<float>(frames)), rotation,
                                position);
            // Ending the frame leaves the keys held, so one press before the loop drives every
            // step.
            in.EndFrame();
        }
        const std::string what = std::to_string(frames) + " frames";
        EXPECT_NEAR(Math::EulerAngles(rotation).y, 90.0f, 1e-2f) << what;
        // Forward along a heading that turned from +z to +x: a quarter circle of radius
        // 2/pi metres, ending at (2/pi, 0, 2/pi), approached by the frames' steps.
        const float r = 2.0f / Math::PI;
        // Each step turns first and then moves along the new heading, so coarse steps run ahead of
        // the curve. With four frames the headings are 22.5, 45, 67.5 and 90 degrees and x sums to
        // about 0.75 against 0.64, which is why that case gets the wider tolerance.
        EXPECT_NEAR(position.x, r, frames == 60 ? 0.02f : 0.2f) << what;
        EXPECT_NEAR(position.z, r, frames == 60 ? 0.02f : 0.2f) << what;
        EXPECT_EQ(position.y, 0.0f) << what;
    }
}

// Movement follows the heading alone: looking 35 degrees down must neither shorten the step nor
// sink the camera. Pitch is held at 89 degrees from level, so -80 with a further -30 stops at -89
// instead of tipping over to -110.
TEST(HandControls, SteeringTurnsTheHeadingAndMovesOnTheHorizontalPlane) {
    const struct Case {
        const char* what;
        Vector3 startEuler;  // pitch, yaw, roll
        HandControls controls;
        Vector3 forward;  // of the rotation after
        Vector3 moved;    // from the start position
    } cases[] = {
        {"forward along +z", {0, 0, 0}, {0, 0, {0, 1}}, {0, 0, 1}, {0, 0, 1}},
        {"forward looking down still stays level",
         {35, 0, 0},
         {0, 0, {0, 2}},
         {0, -std::sin(35 * Math::Deg2Rad), std::cos(35 * Math::Deg2Rad)},
         {0, 0, 2}},
        {"right along a heading of 90", {0, 90, 0}, {0, 0, {1, 0}}, {1, 0, 0}, {0, 0, -1}},
        {"left along a heading of 180", {0, 180, 0}, {0, 0, {-1, 0}}, {0, 0, -1}, {1, 0, 0}},
        {"turn, then move along the new heading", {0, 0, 0}, {90, 0, {0, 1}}, {1, 0, 0}, {1, 0, 0}},
        {"the pitch stops short of the zenith",
         {-80, 0, 0},
         {0, -30, {0, 0}},
         {0, std::sin(89 * Math::Deg2Rad), std::cos(89 * Math::Deg2Rad)},
         {0, 0, 0}},
        {"a turn drops the roll",
         {10, 20, 30},
         {5, 0, {0, 0}},
         Math::Euler(10, 25, 0) * Vector3(0, 0, 1),
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Quaternion rotation = Math::Euler(c.startEuler);
        // A start away from the origin, so that a result that forgot to add the old position would
        // be noticed.
        const Vector3 start(3, 1.4f, -2);
        Vector3 position = start;
        HandControls::Steer(c.controls, rotation, position);
        ExpectNear(rotation * Vector3(0, 0, 1), c.forward, c.what);
        ExpectNear(position - start, c.moved, c.what);
        // Only a turn has to level the camera, so the sideways axis is checked just for the rows
        // that turn.
        if (c.controls.Turns()) {
            EXPECT_NEAR((rotation * Vector3(1, 0, 0)).y, 0.0f, 1e-5f) << c.what << " (no roll)";
        }
    }
    // No controls: the pose is left exactly as it was, roll and all.
    Quaternion rotation = Math::Euler(10, 20, 30);
    // The comparison below is exact: taking the rotation apart into angles and rebuilding it
    // without roll would be caught.
    const Quaternion before = rotation;
    Vector3 position(1, 2, 3);
    HandControls::Steer({}, rotation, position);
    EXPECT_EQ(rotation, before);
    EXPECT_EQ(position, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace Engine
