/*
 * Plays a parsed input script into the running engine. Each Frame call first releases a back key
 * held from the frame before, then runs all entries that have come due, in order. Taps and presses
 * become touches in pixels, while looks and moves change either the simulated device's pose or the
 * AR camera's transform. Failures are logged with the script's line number and do not stop the
 * script.
 */
#include "apps/vospera/InputScript.h"

#include <optional>

#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDeviceSessionController.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/device/Screen.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace VosperaApp {

void InputScriptPlayer::Frame() {
    Engine::InputState& input = Engine::Runtime::Current().input();
    // Comes before the entries run: a back key pressed below in frame N is released here in frame
    // N+1. Releasing after them would undo the press within the same frame.
    if (releaseBack_) {
        input.ReleaseBack();
        releaseBack_ = false;
    }
    const double now = Engine::Time::RealtimeSinceStartup();
    // The entries are sorted by time, so the first one not yet due ends the loop. The tolerance
    // covers times summed from frame steps: ten steps of 0.1 add up to 0.9999999999999999, and an
    // entry at 1.0 still runs then.
    while (next_ < script_.entries.size() && script_.entries[next_].time <= now + 1e-9) {
        Run(script_.entries[next_]);
        ++next_;
    }
}

void InputScriptPlayer::Tap(Engine::Vector2 pixel) {
    Engine::InputState& input = Engine::Runtime::Current().input();
    // Each tap takes a fresh number, starting at 100, so two taps in one frame stay separate
    // touches.
    const int finger = nextFinger_++;
    input.BeginTouch(finger, pixel);
    input.EndTouch(finger, pixel);
}

void InputScriptPlayer::Run(const InputScriptEntry& entry) {
    const std::string where = "input script line " + std::to_string(entry.line) + ": ";
    switch (entry.action) {
        case InputAction::Tap:
            Engine::Log::Info(where + "tap");
            // Scales viewport shares to pixels: x = 0.5 on a screen 1080 wide gives 540.
            Tap({entry.values.x * static_cast<float>(Engine::Screen::Width()),
                 entry.values.y * static_cast<float>(Engine::Screen::Height())});
            return;
        case InputAction::Press: {
            Engine::RectTransform* found = nullptr;
            Engine::ForEachSceneObject(false, [&](Engine::SceneObject& o) {
                // An object with the right name but no RectTransform leaves found null, so the
                // callback still returns true and a later object of that name can match.
                if (o.name() == entry.name) found = o.GetComponent<Engine::RectTransform>();
                return found == nullptr;
            });
            // Empty both when no object matched and when the matched one has no screen rectangle;
            // both end in the same error.
            const std::optional<Engine::Rect> area =
                found ? Engine::ScreenRectOf(*found) : std::nullopt;
            if (!area) {
                Engine::Log::Error(where + "no active user-interface object named \"" + entry.name +
                                   "\"");
                return;
            }
            Engine::Log::Info(where + "press " + entry.name);
            Tap(area->center());
            return;
        }
        case InputAction::Back:
            Engine::Log::Info(where + "back");
            Engine::Runtime::Current().input().PressBack();
            releaseBack_ = true;
            return;
        case InputAction::Look:
        case InputAction::Move:
            PoseCamera(entry);
            return;
    }
}

void InputScriptPlayer::PoseCamera(const InputScriptEntry& entry) {
    const std::string where = "input script line " + std::to_string(entry.line) + ": ";
    const bool look = entry.action == InputAction::Look;
    if (look) {
        // The gyroscope turns with the heading too, so a panorama follows the script's look.
        Engine::SimulatedAttitude attitude;
        // Takes yaw first, then pitch, as the script line does.
        attitude.Set(entry.values.x, entry.values.y);
        attitude.Apply(Engine::Runtime::Current().input());
    }
    // Replaces one half of the pose and keeps the other, so a look does not move the camera and a
    // move does not turn it.
    auto apply = [&](Engine::Pose pose) {
        if (look) {
            // The order swaps here: Euler takes the rotation about x first, which is the pitch
            // (values.y), then the yaw about y (values.x).
            pose.rotation = Engine::Math::Euler(entry.values.y, entry.values.x, 0.0f);
        } else {
            pose.position = entry.values;
        }
        return pose;
    };
    // The device stack's camera follows the simulated device.
    if (Engine::FindObjectOfType<AugmentedReality::ARDeviceSessionController>() != nullptr) {
        // Goes through the simulation and returns, leaving the camera's own transform alone, since
        // the device stack derives it from this pose.
        Engine::AR::Simulation::SetDevicePose(apply(Engine::AR::Simulation::DevicePose()));
        Engine::Log::Info(where + (look ? "look" : "move") + " (device)");
        return;
    }
    Engine::Camera* camera = AugmentedReality::ARControllerStackLoader::GetArCamera();
    if (camera == nullptr) {
        Engine::Log::Error(where + "no AR camera to " + (look ? "turn" : "move"));
        return;
    }
    Engine::Transform& t = camera->transform();
    // Reads the current position and rotation first, so the half that apply does not touch is
    // written back unchanged.
    const Engine::Pose next = apply(Engine::Pose{t.Position(), t.Rotation()});
    t.SetPositionAndRotation(next.position, next.rotation);
    Engine::Log::Info(where + (look ? "look" : "move"));
}

}  // namespace VosperaApp
