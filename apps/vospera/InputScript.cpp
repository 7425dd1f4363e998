#include "apps/vospera/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "apps/vospera/ScriptFile.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDeviceSessionController.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Files.h"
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

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<double> Number(std::string_view word) {
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The entry of one line, or the reason it is none.
std::optional<InputScriptEntry> ParseLine(std::string_view line, std::string& why) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() < 2) {
        why = "expected \"<seconds> <action> ...\"";
        return std::nullopt;
    }
    InputScriptEntry entry;
    const std::optional<double> time = Number(words[0]);
    if (!time || *time < 0.0) {
        why = "the time must be a number of seconds, 0 or more";
        return std::nullopt;
    }
    entry.time = *time;
    const std::string_view action = words[1];
    auto numbers = [&](std::size_t count, const char* usage) {
        if (words.size() != 2 + count) {
            why = std::string("expected \"<seconds> ") + usage + "\"";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<double> v = Number(words[2 + i]);
            if (!v) {
                why = "\"" + std::string(words[2 + i]) + "\" is not a number";
                return false;
            }
            entry.values[static_cast<int>(i)] = static_cast<float>(*v);
        }
        return true;
    };
    if (action == "tap") {
        entry.action = InputAction::Tap;
        if (!numbers(2, "tap X Y")) return std::nullopt;
        if (entry.values.x < 0 || entry.values.x > 1 || entry.values.y < 0 || entry.values.y > 1) {
            why = "tap takes viewport coordinates from 0 to 1";
            return std::nullopt;
        }
    } else if (action == "press") {
        entry.action = InputAction::Press;
        if (words.size() != 3) {
            why = "expected \"<seconds> press NAME\"";
            return std::nullopt;
        }
        entry.name = std::string(words[2]);
    } else if (action == "back") {
        entry.action = InputAction::Back;
        if (!numbers(0, "back")) return std::nullopt;
    } else if (action == "look") {
        entry.action = InputAction::Look;
        if (!numbers(2, "look YAW PITCH")) return std::nullopt;
    } else if (action == "move") {
        entry.action = InputAction::Move;
        if (!numbers(3, "move X Y Z")) return std::nullopt;
    } else {
        why = "unknown action \"" + std::string(action) + "\" (tap, press, back, look, move)";
        return std::nullopt;
    }
    return entry;
}

}  // namespace

InputScript ParseInputScript(std::string_view text) {
    InputScript script;
    ScriptFile::ForEachLine(text, [&](std::string_view line, std::size_t lineNumber) {
        if (Words(line).empty()) return true;  // blank but for spaces
        std::string why;
        std::optional<InputScriptEntry> entry = ParseLine(line, why);
        if (!entry) {
            script.entries.clear();
            script.error = "line " + std::to_string(lineNumber) + ": " + why + ", got " +
                           ScriptFile::Quote(line);
            return false;
        }
        entry->line = lineNumber;
        script.entries.push_back(std::move(*entry));
        return true;
    });
    ScriptFile::SortByTime(script.entries);
    return script;
}

InputScript ReadInputScript(const std::string& path) {
    return ScriptFile::Read<InputScript>(path, "input script", ParseInputScript);
}

void InputScriptPlayer::Frame() {
    Engine::InputState& input = Engine::Runtime::Current().input();
    if (releaseBack_) {
        input.ReleaseBack();
        releaseBack_ = false;
    }
    const double now = Engine::Time::RealtimeSinceStartup();
    while (next_ < script_.entries.size() && script_.entries[next_].time <= now + 1e-9) {
        Run(script_.entries[next_]);
        ++next_;
    }
}

void InputScriptPlayer::Tap(Engine::Vector2 pixel) {
    Engine::InputState& input = Engine::Runtime::Current().input();
    const int finger = nextFinger_++;
    input.BeginTouch(finger, pixel);
    input.EndTouch(finger, pixel);
}

void InputScriptPlayer::Run(const InputScriptEntry& entry) {
    const std::string where = "input script line " + std::to_string(entry.line) + ": ";
    switch (entry.action) {
        case InputAction::Tap:
            Engine::Log::Info(where + "tap");
            Tap({entry.values.x * static_cast<float>(Engine::Screen::Width()),
                 entry.values.y * static_cast<float>(Engine::Screen::Height())});
            return;
        case InputAction::Press: {
            Engine::RectTransform* found = nullptr;
            Engine::ForEachSceneObject(false, [&](Engine::SceneObject& o) {
                if (o.name() == entry.name) found = o.GetComponent<Engine::RectTransform>();
                return found == nullptr;
            });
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
        attitude.Set(entry.values.x, entry.values.y);
        attitude.Apply(Engine::Runtime::Current().input());
    }
    auto apply = [&](Engine::Pose pose) {
        if (look) {
            pose.rotation = Engine::Math::Euler(entry.values.y, entry.values.x, 0.0f);
        } else {
            pose.position = entry.values;
        }
        return pose;
    };
    // The device stack's camera follows the simulated device.
    if (Engine::FindObjectOfType<AugmentedReality::ARDeviceSessionController>() != nullptr) {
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
    const Engine::Pose next = apply(Engine::Pose{t.Position(), t.Rotation()});
    t.SetPositionAndRotation(next.position, next.rotation);
    Engine::Log::Info(where + (look ? "look" : "move"));
}

}  // namespace VosperaApp
