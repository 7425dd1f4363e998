#pragma once
// What the page and input scripts share: walking a script's lines (a trailing CR dropped,
// empty lines and lines beginning with "#" passed over), quoting a bad line cut to a
// readable length, putting the entries in time order and reading the file (at most
// kMaxBytes of a regular file).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VosperaApp::ScriptFile {

// Calls handle(line, lineNumber) for every line but empty ones and those beginning with "#";
// stops early when it returns false. Line numbers count from 1.
template <class Handle>
void ForEachLine(std::string_view text, Handle&& handle) {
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
        if (!handle(line, lineNumber)) return;
    }
}

// The line in quotes, cut to 80 bytes (then its length follows), so that a huge bad line
// does not flood the log.
inline std::string Quote(std::string_view line) {
    constexpr std::size_t kEcho = 80;
    std::string echo = "\"" + std::string(line.substr(0, kEcho));
    if (line.size() > kEcho) return echo + "...\" (" + std::to_string(line.size()) + " bytes)";
    return echo + "\"";
}

// Entries by time, file order among equal times.
template <class Entry>
void SortByTime(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

// The largest script file read (1 MiB): a script is a few lines a second of a run.
inline constexpr std::size_t kMaxBytes = 1024 * 1024;

// The bytes of the script file at `path`, or none with `error` naming the file and saying
// why: it is not there or cannot be read, it is not a regular file (a folder, a device such
// as /dev/zero, a pipe) or it holds more than kMaxBytes. Never waits on the file.
std::optional<std::string> ReadText(const std::string& path, std::string_view what,
                                    std::string& error);

// Reads and parses the file; a file that cannot be read, or a parse error, names the file.
template <class Script, class Parse>
Script Read(const std::string& path, const char* what, Parse parse) {
    std::string error;
    std::optional<std::string> text = ReadText(path, what, error);
    if (!text) {
        Script script;
        script.error = error;
        return script;
    }
    Script script = parse(*text);
    if (!script.error.empty()) script.error = path + ": " + script.error;
    return script;
}

}  // namespace VosperaApp::ScriptFile
