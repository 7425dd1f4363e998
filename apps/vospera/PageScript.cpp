#include "apps/vospera/PageScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Files.h"

namespace VosperaApp {

PageScript ParsePageScript(std::string_view text) {
    PageScript script;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const std::size_t space = line.find(' ');
        double time = 0.0;
        const char* first = line.data();
        const char* last = line.data() + (space == std::string_view::npos ? line.size() : space);
        auto [ptr, ec] = std::from_chars(first, last, time);
        if (space == std::string_view::npos || ec != std::errc() || ptr != last ||
            !std::isfinite(time) || time < 0.0) {
            script.entries.clear();
            // The line is echoed cut to a readable length.
            constexpr std::size_t kEcho = 80;
            std::string echo(line.substr(0, kEcho));
            if (line.size() > kEcho)
                echo += "...\" (" + std::to_string(line.size()) + " bytes)";
            else
                echo += "\"";
            script.error = "line " + std::to_string(lineNumber) +
                           ": expected \"<seconds> <message>\", got \"" + echo;
            return script;
        }
        script.entries.push_back({time, std::string(line.substr(space + 1)), lineNumber});
    }
    std::stable_sort(
        script.entries.begin(), script.entries.end(),
        [](const PageScriptEntry& a, const PageScriptEntry& b) { return a.time < b.time; });
    return script;
}

PageScript ReadPageScript(const std::string& path) {
    std::optional<std::string> text = Engine::Files::ReadAll(path);
    if (!text) {
        PageScript script;
        script.error = "cannot read the page script " + path;
        return script;
    }
    PageScript script = ParsePageScript(*text);
    if (!script.error.empty()) script.error = path + ": " + script.error;
    return script;
}

}  // namespace VosperaApp
