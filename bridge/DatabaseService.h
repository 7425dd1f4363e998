#pragma once
// The backup copy of the web application's database: one text in the file "db.json" of a
// folder (the app's persistent data folder), stored as UTF-8 without a byte-order mark,
// with no header or line ending added (a text that itself starts with U+FEFF is stored
// after one more, so that it reads back whole). The text itself is never looked into.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace WebView {

// Raised by `RestoreDatabase` when a backup file exists but cannot be read.
class DatabaseReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DatabaseService {
public:
    static constexpr std::string_view FILE_NAME = "db.json";

    // The backup file is `basePath` / "db.json". Temporary files that an interrupted backup
    // left in the folder are removed (the service is made at start-up).
    explicit DatabaseService(const std::filesystem::path& basePath);

    // Replaces the backup with `dbJson`. The file is replaced as a whole: after a failed or
    // interrupted write the previous backup (or its absence) stays as it was. A failure is
    // logged at error level ("Database backup failed: " with the path and the reason) and
    // not raised.
    void BackupDatabase(std::string_view dbJson);

    // The stored text, or "{}" when there is no backup file (nothing, or something that is
    // not a regular file, at the path). A byte-order mark at the start says the encoding and
    // is skipped: UTF-8, UTF-16 or UTF-32 (either byte order); without one the text is
    // UTF-8. Ill-formed sequences become U+FFFD. A backup file that exists but
    // cannot be read raises `DatabaseReadError`: the failure goes on to the caller.
    std::string RestoreDatabase() const;

    const std::filesystem::path& FilePath() const { return filePath; }

private:
    const std::filesystem::path filePath;
};

}  // namespace WebView
