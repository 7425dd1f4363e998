#pragma once
// Runs event scripts in a real script engine (node) under a minimal page shim that records
// every `document.dispatchEvent(new CustomEvent(...))`, and returns what was dispatched.
#include <string>
#include <vector>

namespace WebView::Testing {

struct DispatchedEvent {
    std::string type;    // the event's type, as UTF-8
    std::string detail;  // the event's detail, as UTF-8
    bool detailIsString = false;

    bool operator==(const DispatchedEvent&) const = default;
};

struct ScriptRun {
    bool ran = false;                     // the engine ran every script to its end
    std::string error;                    // why not, when !ran (engine output, exit status)
    std::vector<DispatchedEvent> events;  // in dispatch order
};

// Whether `node` can be started from PATH.
bool ScriptEngineAvailable();

// Runs `scripts` one after another in one engine process. Texts are carried back
// hex-encoded, so every code point arrives exactly.
ScriptRun RunEventScripts(const std::vector<std::string>& scripts);

}  // namespace WebView::Testing
