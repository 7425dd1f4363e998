/*
 * Wraps the given scripts between a prologue and an epilogue, runs the result as one node program
 * through the shell, and reads its answer back from a file. The program, its output and its error
 * text share a scratch folder that lasts for one call. The epilogue prints a JSON array with one
 * triple per event, and RunEventScripts checks and decodes each triple with FromHex. A stage that
 * fails fills in error and returns early, so ran is set only at the very end.
 */
#include "tests/bridge/js_roundtrip.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"

namespace WebView::Testing {
namespace {

namespace fs = std::filesystem;

// Strict mode at the top of the program applies to the scripts that follow. __hex turns its input
// into a string first, so a detail of 5 would arrive as "35", the same as the text "5"; the type
// flag in the epilogue tells them apart.
constexpr const char* kShimStart = R"JS('use strict';
const __dispatched = [];
class CustomEvent {
    constructor(type, init) {
        this.type = type;
        this.detail = init === undefined ? null : init.detail;
    }
}
const document = {
    dispatchEvent(event) {
        __dispatched.push(event);
        return true;
    },
};
const __hex = (text) => Buffer.from(String(text), 'utf8').toString('hex');
)JS";

// Prints once, after the last script. A script that throws ends the process before this point, so
// there is no partial list.
constexpr const char* kShimEnd = R"JS(
process.stdout.write(JSON.stringify(__dispatched.map(
    (e) => [__hex(e.type), __hex(e.detail), typeof e.detail === 'string'])));
)JS";

// A file that cannot be read yields an empty string, which the JSON parse then rejects as engine
// output.
std::string ReadFile(const fs::path& path) {
    return Engine::Files::ReadAll(path).value_or(std::string());
}

// Accepts lower-case digits, the form Buffer writes. For example "c3" gives 12 * 16 + 3 = 195. Odd
// lengths and other characters return false, and bytes may then hold a partial result; an empty
// text is valid and gives no bytes.
bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

// A fresh folder for one run, removed again by the destructor.
class ScratchFolder {
public:
    ScratchFolder() {
        // The process id keeps parallel test processes apart, and the atomic counter separates
        // calls within one process.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("js_roundtrip_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

bool ScriptEngineAvailable() {
    return std::system("node --version >/dev/null 2>&1") == 0;
}

ScriptRun RunEventScripts(const std::vector<std::string>& scripts) {
    ScriptRun run;
    ScratchFolder folder;
    const fs::path scriptPath = folder.path() / "page.js";
    const fs::path outPath = folder.path() / "out.txt";
    const fs::path errPath = folder.path() / "err.txt";
    {
        std::ofstream out(scriptPath, std::ios::binary);
        out << kShimStart;
        // The newline keeps a script that ends in a line comment from swallowing the next. The
        // scripts share one top-level scope, so two declaring the same const would not run
        // together.
        for (const std::string& script : scripts) out << script << '\n';
        out << kShimEnd;
        if (!out) {
            run.error = "cannot write " + scriptPath.string();
            return run;
        }
    }
    const std::string command = "node '" + scriptPath.string() + "' >'" + outPath.string() +
                                "' 2>'" + errPath.string() + "'";
    // This is the raw wait status, so an exit code of 1 appears as 256 in the error text.
    const int status = std::system(command.c_str());
    if (status != 0) {
        run.error = "node exited with status " + std::to_string(status) + ": " + ReadFile(errPath);
        return run;
    }
    // With exceptions turned off, broken output gives a discarded value, which is not an array and
    // so takes the error path below.
    const nlohmann::json result = nlohmann::json::parse(ReadFile(outPath), nullptr, false);
    if (!result.is_array()) {
        run.error = "unreadable engine output: " + ReadFile(outPath);
        return run;
    }
    for (const nlohmann::json& entry : result) {
        DispatchedEvent event;
        // Size and types are checked before get, which would throw on a wrong type.
        if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() ||
            !entry[1].is_string() || !entry[2].is_boolean() ||
            !FromHex(entry[0].get<std::string>(), event.type) ||
            !FromHex(entry[1].get<std::string>(), event.detail)) {
            run.error = "unreadable event entry: " + entry.dump();
            return run;
        }
        event.detailIsString = entry[2].get<bool>();
        run.events.push_back(std::move(event));
    }
    run.ran = true;
    return run;
}

}  // namespace WebView::Testing
