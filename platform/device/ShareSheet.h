#pragma once
// The system share sheet: a subject, a text and files.
//
// The desktop build has no share sheet: each share is logged at info and written to
// its own numbered folder under "<persistent data folder>/share" ("share/0001", ...,
// numbering on after the highest folder already there): a record "share.json"
// ({"subject", "text", "files": [copied file names], "missingFiles": [paths]}) and a
// copy of every file that exists. Files that do not exist are logged as a warning and
// listed as missing. A record is put together in a temporary folder beside
// ("0003.part-<pid>-<n>") and renamed to its number once whole, so a numbered folder is
// always a whole record; each share first removes the temporary folders that shares cut
// off (the process killed) left behind.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct ShareContent {
    std::string subject;
    std::string text;
    std::vector<std::filesystem::path> files;
};

struct ShareRecord {
    ShareContent content;
    std::filesystem::path folder;  // empty when the record could not be written
    std::vector<std::filesystem::path> copiedFiles;
    std::vector<std::filesystem::path> missingFiles;
};

class ShareSheet {
public:
    ShareSheet() = delete;

    // Opens the share sheet (does not wait for the user) and returns what was recorded.
    static ShareRecord Share(const ShareContent& content);
    // Every share so far, in order.
    static const std::vector<ShareRecord>& History();
    // "<persistent data folder>/share".
    static std::filesystem::path ShareFolder();
};

}  // namespace Engine
