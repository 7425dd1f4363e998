// Parses arbitrary bytes as an input script: a script gives entries in time order with
// finite times of 0 or more, finite float values, taps inside the viewport and one-word
// names; anything else gives an error naming the line and no entries.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apps/vospera/InputScript.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using VosperaApp::InputAction;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VosperaApp::InputScript script = VosperaApp::ParseInputScript(text);
    if (!script.error.empty()) {
        Check(script.entries.empty());
        Check(script.error.starts_with("line "));
        Check(script.error.size() < 400);  // a bad line is quoted cut short
    }
    for (std::size_t i = 0; i < script.entries.size(); ++i) {
        const VosperaApp::InputScriptEntry& entry = script.entries[i];
        Check(std::isfinite(entry.time) && entry.time >= 0.0);
        for (int k = 0; k < 3; ++k) Check(std::isfinite(entry.values[k]));
        switch (entry.action) {
            case InputAction::Tap:
                Check(entry.values.x >= 0.0f && entry.values.x <= 1.0f);
                Check(entry.values.y >= 0.0f && entry.values.y <= 1.0f);
                break;
            case InputAction::Press:
                Check(!entry.name.empty());
                Check(entry.name.find_first_of(" \t\n") == std::string::npos);
                break;
            case InputAction::Back:
            case InputAction::Look:
            case InputAction::Move:
                Check(entry.name.empty());
                break;
        }
        if (i > 0) {
            const VosperaApp::InputScriptEntry& before = script.entries[i - 1];
            Check(before.time < entry.time ||
                  (before.time == entry.time && before.line < entry.line));
        }
    }
    return 0;
}
