/*
 * Turns the text of a page script into timed messages sorted by time. The first bad line empties
 * the result and leaves only the error.
 */
#include "apps/vospera/PageScript.h"

#include <charconv>
#include <cmath>

#include "apps/vospera/ScriptFile.h"

namespace VosperaApp {

PageScript ParsePageScript(std::string_view text) {
    PageScript script;
    ScriptFile::ForEachLine(text, [&](std::string_view line, std::size_t lineNumber) {
        // Only the first space separates: "2.5 a b" gives the time 2.5 and the message "a b", with
        // later spaces kept.
        const std::size_t space = line.find(' ');
        double time = 0.0;
        const char* first = line.data();
        const char* last = line.data() + (space == std::string_view::npos ? line.size() : space);
        auto [ptr, ec] = std::from_chars(first, last, time);
        // The number must fill everything before the space. A line that starts with a space leaves
        // nothing to parse and fails through ec.
        if (space == std::string_view::npos || ec != std::errc() || ptr != last ||
            !std::isfinite(time) || time < 0.0) {
            script.entries.clear();
            script.error = "line " + std::to_string(lineNumber) +
                           ": expected \"<seconds> <message>\", got " + ScriptFile::Quote(line);
            return false;
        }
        script.entries.push_back({time, std::string(line.substr(space + 1)), lineNumber});
        return true;
    });
    ScriptFile::SortByTime(script.entries);
    return script;
}

PageScript ReadPageScript(const std::string& path) {
    return ScriptFile::Read<PageScript>(path, "page script", ParsePageScript);
}

}  // namespace VosperaApp
