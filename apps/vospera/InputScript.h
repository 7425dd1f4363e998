#pragma once
// An input script: what the user does, and when, for runs without a person at the device.
//
// One action a line, the app time in seconds first:
//   TIME tap X Y          a quick tap at viewport point (X, Y), each 0..1, origin bottom left
//   TIME press NAME       a tap at the centre of the active user-interface object NAME
//   TIME back             the back key
//   TIME look YAW PITCH   turns the AR camera to that heading, in degrees (pitch > 0 down)
//   TIME move X Y Z       puts the AR camera at that position
// Blank lines and lines beginning with "#" are skipped; a trailing CR is dropped. A line
// that is none of these is an error naming the line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace VosperaApp {

enum class InputAction { Tap, Press, Back, Look, Move };

struct InputScriptEntry {
    double time = 0.0;  // app seconds
    InputAction action = InputAction::Tap;
    std::string name;              // press
    Engine::Vector3 values{0.0f};  // tap (x, y), look (yaw, pitch), move (x, y, z)
    std::size_t line = 0;          // 1-based line in the file
};

struct InputScript {
    std::vector<InputScriptEntry> entries;  // sorted by time, file order among equal times
    std::string error;                      // why the text is not an input script; empty if it is
};

InputScript ParseInputScript(std::string_view text);
// Reads and parses the file; a file that cannot be read gives an error.
InputScript ReadInputScript(const std::string& path);

// Plays an input script into the current runtime: call Frame() once per frame in the
// EarlyFrame phase (before the components' frame steps). Taps are fed as touches (each its
// own finger, down and up in the same frame); the back key is released a frame after it
// was pressed. The AR camera is the simulated device's pose when the device stack runs,
// otherwise the editor stack's camera. A press of an object that is not there, or a look
// or move without an AR camera, is logged as an error and skipped.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    void Frame();
    bool Finished() const { return next_ >= script_.entries.size(); }

private:
    void Run(const InputScriptEntry& entry);
    void Tap(Engine::Vector2 pixel);
    void PoseCamera(const InputScriptEntry& entry);

    InputScript script_;
    std::size_t next_ = 0;
    int nextFinger_ = 100;
    bool releaseBack_ = false;
};

}  // namespace VosperaApp
