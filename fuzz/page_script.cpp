// Parses arbitrary bytes as a page script, from memory and through its file: a script gives
// entries in time order with finite times of 0 or more, each message one line of the text;
// anything else gives an error naming the line and no entries. Reading the same bytes from
// a file gives the same script, its error prefixed with the file's name.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "apps/vospera/PageScript.h"

namespace {

const std::filesystem::path& ScriptPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("vospera-fuzz-page-script-" + std::to_string(::getpid()) + ".pagescript");
    return path;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VosperaApp::PageScript script = VosperaApp::ParsePageScript(text);
    if (!script.error.empty()) {
        Check(script.entries.empty());
        Check(script.error.starts_with("line "));
        Check(script.error.size() < 300);  // a bad line is quoted cut short
    }
    for (std::size_t i = 0; i < script.entries.size(); ++i) {
        const VosperaApp::PageScriptEntry& entry = script.entries[i];
        Check(std::isfinite(entry.time) && entry.time >= 0.0);
        Check(entry.message.find('\n') == std::string::npos);
        Check(text.find(entry.message) != std::string_view::npos);
        Check(entry.line >= 1 && entry.line <= size + 1);
        if (i > 0) {
            const VosperaApp::PageScriptEntry& before = script.entries[i - 1];
            Check(before.time < entry.time ||
                  (before.time == entry.time && before.line < entry.line));
        }
    }

    {
        std::ofstream file(ScriptPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const VosperaApp::PageScript read = VosperaApp::ReadPageScript(ScriptPath().string());
    if (script.error.empty()) {
        Check(read.error.empty());
    } else {
        Check(read.error == ScriptPath().string() + ": " + script.error);
    }
    Check(read.entries.size() == script.entries.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        Check(read.entries[i].time == script.entries[i].time);
        Check(read.entries[i].message == script.entries[i].message);
        Check(read.entries[i].line == script.entries[i].line);
    }
    return 0;
}
