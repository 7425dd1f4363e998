/*
 * Feeds InputState the events a platform layer would deliver and checks what a reader sees within
 * a frame and after EndFrame. Presses, releases, moves and touches change the state at once, while
 * EndFrame is the single point where one-frame facts such as down, up, mouse movement and touch
 * phases expire or advance. Held keys and buttons, the pointer position and the gyroscope values
 * outlive it. Each test therefore reads its expectations before calling EndFrame and then again
 * afterwards. Events that make no sense, such as releasing something that is not held, are
 * expected to change nothing.
 */
#include "platform/core/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Engine {
namespace {

// Down and held are separate facts: down is set by a fresh press and lasts until EndFrame, while
// held follows press and release directly.
TEST(InputState, BackKeyDownOnlyInThePressFrame) {
    InputState in;
    EXPECT_FALSE(in.GetBackKeyDown());
    in.PressBack();
    EXPECT_TRUE(in.GetBackKeyDown());
    EXPECT_TRUE(in.GetBackKey());
    in.EndFrame();
    EXPECT_FALSE(in.GetBackKeyDown());
    EXPECT_TRUE(in.GetBackKey());
    in.PressBack();  // auto-repeat while held is not a new press
    EXPECT_FALSE(in.GetBackKeyDown());
    in.ReleaseBack();
    EXPECT_FALSE(in.GetBackKey());
    in.EndFrame();

    // Pressed and released within one frame still counts as a press.
    in.PressBack();
    // The release clears only the held state. If it cleared down as well, a quick tap between two
    // frames would go unnoticed by a game that polls once per frame.
    in.ReleaseBack();
    EXPECT_TRUE(in.GetBackKeyDown());
    EXPECT_FALSE(in.GetBackKey());
    in.EndFrame();
    EXPECT_FALSE(in.GetBackKeyDown());
}

// Up mirrors down: it is set by the release of a held button and lasts until the frame ends. The
// pointer position is reported as a three-component vector whose z is 0.
TEST(InputState, MouseButtonsHaveDownHeldAndUpFrames) {
    InputState in;
    in.SetMousePosition({120.5f, 40.0f});
    in.PressMouseButton(0);
    EXPECT_EQ(in.MousePosition(), Vector3(120.5f, 40.0f, 0.0f));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(1));  // buttons are independent
    in.EndFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.ReleaseMouseButton(0);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    in.EndFrame();
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.MousePosition(), Vector3(120.5f, 40.0f, 0.0f));  // position persists

    in.ReleaseMouseButton(2);  // never pressed: no up
    EXPECT_FALSE(in.GetMouseButtonUp(2));
    in.PressMouseButton(7);  // out of range: ignored
    // Queries with an index below or above the valid buttons answer false instead of throwing,
    // even for 7, which was just passed to a press.
    for (int b : {-1, 3, 7}) {
        EXPECT_FALSE(in.GetMouseButtonDown(b));
        EXPECT_FALSE(in.GetMouseButton(b));
        EXPECT_FALSE(in.GetMouseButtonUp(b));
    }
}

// Keys follow the same down, held and up pattern as the mouse buttons, tracked separately for each
// key.
TEST(InputState, KeysHaveDownHeldAndUpFramesEachOnItsOwn) {
    InputState in;
    in.PressKey(Key::W);
    EXPECT_TRUE(in.GetKeyDown(Key::W));
    EXPECT_TRUE(in.GetKey(Key::W));
    EXPECT_FALSE(in.GetKey(Key::S));  // keys are independent
    EXPECT_FALSE(in.GetKey(Key::UpArrow));
    in.EndFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::W));
    EXPECT_TRUE(in.GetKey(Key::W));  // held across frames
    in.PressKey(Key::W);             // auto-repeat is not a new press
    EXPECT_FALSE(in.GetKeyDown(Key::W));
    in.ReleaseKey(Key::W);
    EXPECT_TRUE(in.GetKeyUp(Key::W));
    EXPECT_FALSE(in.GetKey(Key::W));
    in.EndFrame();
    EXPECT_FALSE(in.GetKeyUp(Key::W));

    in.ReleaseKey(Key::D);  // never pressed: no up
    EXPECT_FALSE(in.GetKeyUp(Key::D));
    // Pressed and released within one frame: down and up in that frame.
    in.PressKey(Key::Z);
    in.ReleaseKey(Key::Z);
    EXPECT_TRUE(in.GetKeyDown(Key::Z));
    EXPECT_TRUE(in.GetKeyUp(Key::Z));
    EXPECT_FALSE(in.GetKey(Key::Z));
    in.EndFrame();

    // Losing the keyboard lets go of every held key, with its up frame.
    in.PressKey(Key::A);
    in.PressKey(Key::DownArrow);
    in.EndFrame();
    // The frame was ended first, so the keys are merely held at this point; the up seen below can
    // come only from this call.
    in.ReleaseAllKeys();
    for (Key k : {Key::A, Key::DownArrow}) {
        EXPECT_FALSE(in.GetKey(k));
        EXPECT_TRUE(in.GetKeyUp(k));
    }
    // A key that was not held gets no up from the mass release.
    EXPECT_FALSE(in.GetKeyUp(Key::B));
}

// The first key counts as -1 and the second as +1 while held, so both together give 0 whichever
// was pressed first.
TEST(InputState, KeyAxisIsTheDifferenceOfTwoHeldKeys) {
    const struct {
        bool negative, positive;
        float axis;
    } cases[] = {
        {false, false, 0.0f}, {true, false, -1.0f}, {false, true, 1.0f}, {true, true, 0.0f}};
    for (const auto& c : cases) {
        InputState in;
        if (c.negative) in.PressKey(Key::LeftArrow);
        if (c.positive) in.PressKey(Key::RightArrow);
        EXPECT_EQ(in.KeyAxis(Key::LeftArrow, Key::RightArrow), c.axis)
            << c.negative << " " << c.positive;
    }
}

TEST(InputState, MouseDeltaAddsUpTheFramesMovementsButNotWarps) {
    InputState in;
    in.WarpMousePosition({100, 100});  // the first position is no movement
    EXPECT_EQ(in.MouseDelta(), Vector2(0.0f));
    in.SetMousePosition({110, 95});
    in.SetMousePosition({130, 90});
    // The two moves add up from the warped start: 10 + 20 = 30 across, and -5 - 5 = -10 down.
    EXPECT_EQ(in.MouseDelta(), Vector2(30, -10));
    EXPECT_EQ(in.MousePosition(), Vector3(130, 90, 0));
    in.EndFrame();
    EXPECT_EQ(in.MouseDelta(), Vector2(0.0f));
    // The jump from (130, 90) to the origin must not count; otherwise the next delta would be
    // (-128, -89) instead of (2, 1).
    in.WarpMousePosition({0, 0});
    in.SetMousePosition({2, 1});
    EXPECT_EQ(in.MouseDelta(), Vector2(2, 1));  // from the warped place
}

// A touch runs from Began through Stationary or Moved to Ended, and leaves the list one EndFrame
// after its end was visible. The return values tell the caller whether the event was accepted.
TEST(InputState, TouchGoesThroughItsPhasesFrameByFrame) {
    InputState in;
    ASSERT_TRUE(in.BeginTouch(3, {10, 20}));
    // The refused second begin must not disturb the first: there is still one touch, and the next
    // move is measured from (10, 20).
    EXPECT_FALSE(in.BeginTouch(3, {0, 0}));  // finger already down
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0.0f));

    in.EndFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

    ASSERT_TRUE(in.MoveTouch(3, {15, 20}));
    ASSERT_TRUE(in.MoveTouch(3, {16, 25}));  // two moves in one frame add up
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(16, 25));
    // The delta spans the whole frame, from (10, 20) to (16, 25), not just the last move from (15,
    // 20).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(6, 5));

    in.EndFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0.0f));

    // The lift carries its own position, so the last stretch from (16, 25) to (18, 25) still
    // reaches the delta.
    ASSERT_TRUE(in.EndTouch(3, {18, 25}));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(2, 0));
    // The ended touch stays in the list until the frame ends, but it takes no further events.
    EXPECT_FALSE(in.MoveTouch(3, {0, 0}));  // lifted
    EXPECT_FALSE(in.EndTouch(3, {0, 0}));

    in.EndFrame();
    EXPECT_EQ(in.TouchCount(), 0);
    // Asking for a touch by an index past the end throws, so readers must check TouchCount first.
    EXPECT_THROW(in.GetTouch(0), std::out_of_range);
    EXPECT_FALSE(in.MoveTouch(3, {0, 0}));  // unknown
    EXPECT_TRUE(in.BeginTouch(3, {1, 1}));  // the finger id can come back
}

// A reader that polls once per frame must see both ends of a tap. The lift is therefore held back:
// this frame still shows Began, the next shows Ended or Canceled, and only the EndFrame after that
// removes the touch.
TEST(InputState, TapWithinOneFrameShowsBeganThenEnded) {
    const struct {
        bool cancel;
        TouchPhase lifted;
    } cases[] = {{false, TouchPhase::Ended}, {true, TouchPhase::Canceled}};
    for (const auto& c : cases) {
        InputState in;
        ASSERT_TRUE(in.BeginTouch(0, {5, 5}));
        ASSERT_TRUE(c.cancel ? in.CancelTouch(0) : in.EndTouch(0, {6, 5}));
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
        EXPECT_FALSE(in.MoveTouch(0, {9, 9}));
        // The finger id stays taken while its lift is pending, so a new touch cannot overwrite a
        // phase nobody has seen yet.
        EXPECT_FALSE(in.BeginTouch(0, {9, 9}));  // not until the lift is seen
        in.EndFrame();
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, c.lifted);
        in.EndFrame();
        EXPECT_EQ(in.TouchCount(), 0);
    }
}

// Touches are listed in the order they began. When finger 1 goes, fingers 2 and 5 move down to
// indexes 0 and 1, so an index identifies a touch only within one frame; across frames the finger
// id has to be used.
TEST(InputState, SeveralFingersKeepTheirOrder) {
    InputState in;
    in.BeginTouch(1, {0, 0});
    in.BeginTouch(2, {100, 0});
    in.EndFrame();
    in.BeginTouch(5, {50, 50});
    // This finger began in an earlier frame, so its end shows at once instead of being held back
    // as in a tap.
    in.EndTouch(1, {0, 0});
    in.MoveTouch(2, {110, 0});
    ASSERT_EQ(in.TouchCount(), 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(2).phase, TouchPhase::Began);
    in.EndFrame();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.Touches()[0].fingerId, 2);
    EXPECT_EQ(in.Touches()[1].fingerId, 5);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.Touches()[1].phase, TouchPhase::Stationary);
}

// Before a reading arrives the gyroscope is off and the attitude is already a unit quaternion, so
// it can be used as a rotation. Both values stay until they are set again.
TEST(InputState, GyroscopeFlagAndAttitude) {
    InputState in;
    EXPECT_FALSE(in.GyroEnabled());
    EXPECT_EQ(in.GyroAttitude(), Quaternion(1, 0, 0, 0));
    in.SetGyroEnabled(true);
    const Quaternion q(0.5f, 0.5f, -0.5f, 0.5f);
    in.SetGyroAttitude(q);
    in.EndFrame();  // not per-frame state
    EXPECT_TRUE(in.GyroEnabled());
    EXPECT_EQ(in.GyroAttitude(), q);
}

}  // namespace
}  // namespace Engine
