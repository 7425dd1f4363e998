#pragma once
// A page script for headless runs: what the web application's page sends, and when.
//
// One page message a line: the app time in seconds at which the page sends it, one space,
// then the message exactly as the page hands it to the web view (still URL-escaped). Blank
// lines and lines beginning with "#" are skipped; a trailing CR is dropped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VosperaApp {

struct PageScriptEntry {
    double time = 0.0;  // app seconds
    std::string message;
    std::size_t line = 0;  // 1-based line in the file
};

struct PageScript {
    std::vector<PageScriptEntry> entries;  // sorted by time, file order among equal times
    std::string error;                     // why the text is not a page script; empty if it is
};

PageScript ParsePageScript(std::string_view text);
// Reads and parses the file; a file that cannot be read gives an error.
PageScript ReadPageScript(const std::string& path);

}  // namespace VosperaApp
