#pragma once
// The input of one frame, as the host feeds it: the back key, the keyboard's keys, the
// mouse, touches and the gyroscope. The host calls the feeding operations while it collects
// the frame's events, the app reads during the frame, and the host calls EndFrame() once the
// frame is over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keyboard keys a host may feed: the letters (by the character they type, whatever the
// layout) and the arrows. The back key has its own operations.
// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftArrow, RightArrow, UpArrow, DownArrow,
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::DownArrow) + 1;

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0.0f};       // pixels, origin bottom-left
    Vector2 deltaPosition{0.0f};  // movement in this frame, pixels
};

class InputState {
public:
    static constexpr int kMouseButtonCount = 3;  // 0 primary, 1 secondary, 2 middle

    // --- reading ---
    bool GetBackKeyDown() const { return backDown_; }  // went down in this frame
    bool GetBackKey() const { return backHeld_; }      // is held
    // False for a button number outside [0, kMouseButtonCount).
    bool GetMouseButtonDown(int button) const;                            // went down in this frame
    bool GetMouseButton(int button) const;                                // is held
    bool GetMouseButtonUp(int button) const;                              // went up in this frame
    Vector3 MousePosition() const { return {mouse_.x, mouse_.y, 0.0f}; }  // pixels, z 0
    // How far the mouse moved in this frame, pixels (y up).
    Vector2 MouseDelta() const { return mouseDelta_; }
    bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }  // went down in this frame
    bool GetKey(Key key) const { return keyHeld_[Index(key)]; }      // is held
    bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }      // went up in this frame
    // -1, 0 or 1: `positive` held and `negative` not, neither or both, `negative` only.
    float KeyAxis(Key negative, Key positive) const {
        return (GetKey(positive) ? 1.0f : 0.0f) - (GetKey(negative) ? 1.0f : 0.0f);
    }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index` in [0, TouchCount()), oldest first; throws std::out_of_range.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    bool GyroEnabled() const { return gyroEnabled_; }
    Quaternion GyroAttitude() const { return gyroAttitude_; }  // as the device reports it

    // The app may switch the gyroscope on and off.
    void SetGyroEnabled(bool enabled) { gyroEnabled_ = enabled; }

    // --- feeding (host side) ---
    void PressBack();
    void ReleaseBack();
    // The mouse moved to `pixels`; the way from the last position adds to this frame's delta.
    void SetMousePosition(Vector2 pixels) {
        mouseDelta_ += pixels - mouse_;
        mouse_ = pixels;
    }
    // The mouse is at `pixels`, without a movement (the first position a host learns, the
    // place of a button event that may lie elsewhere than the last movement's end).
    void WarpMousePosition(Vector2 pixels) { mouse_ = pixels; }
    void PressKey(Key key);    // a press while the key is held (auto-repeat) is no new press
    void ReleaseKey(Key key);  // nothing for a key that is not held
    void ReleaseAllKeys();     // e.g. when the window loses the keyboard
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    // A new finger: phase Began, no delta. False (and nothing changes) when a touch
    // with this finger id is still down, or was lifted in the frame it began in.
    bool BeginTouch(int fingerId, Vector2 position);
    // The finger moved: phase Moved (Began stays Began), delta accumulates over the
    // frame. False for an unknown or already lifted finger.
    bool MoveTouch(int fingerId, Vector2 position);
    // The finger was lifted / the system cancelled it: phase Ended / Canceled. A touch
    // that began in this frame shows Began now and Ended (Canceled) in the next
    // frame, so a quick tap is never missed. False for an unknown or lifted finger.
    bool EndTouch(int fingerId, Vector2 position);
    bool CancelTouch(int fingerId);
    void SetGyroAttitude(Quaternion attitude) { gyroAttitude_ = attitude; }

    // Ends the frame: clears the went-down and went-up flags and the mouse delta, turns Began and
    // Moved touches Stationary with no delta, removes Ended and Canceled ones and applies lifts
    // that were held back from the frame a touch began in.
    void EndFrame();

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    bool LiftPending(int fingerId) const;
    Touch* FindLive(int fingerId);
    bool Lift(int fingerId, TouchPhase phase, const Vector2* position);

    bool backDown_ = false;
    bool backHeld_ = false;
    std::array<bool, kMouseButtonCount> mouseDown_{};
    std::array<bool, kMouseButtonCount> mouseHeld_{};
    std::array<bool, kMouseButtonCount> mouseUp_{};
    Vector2 mouse_{0.0f};
    Vector2 mouseDelta_{0.0f};
    std::array<bool, kKeyCount> keyDown_{};
    std::array<bool, kKeyCount> keyHeld_{};
    std::array<bool, kKeyCount> keyUp_{};
    std::vector<Touch> touches_;
    // Lifts held back to the next frame: (finger id, Ended or Canceled).
    std::vector<std::pair<int, TouchPhase>> pendingLifts_;
    bool gyroEnabled_ = false;
    Quaternion gyroAttitude_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
