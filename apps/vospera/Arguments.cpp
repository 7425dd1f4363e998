/*
 * Checks command-line values against the file system before a run depends on them. Both public
 * checks return at the first problem, with the option and its value at the start of the message,
 * and finish by creating and removing a probe file through CheckWritable. PrepareDataFolder may
 * leave a new folder behind; CheckCapture creates no folders.
 */
#include "apps/vospera/Arguments.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace VosperaApp::Arguments {
namespace fs = std::filesystem;

namespace {

// Whether a file can be created in the folder: creates one of a name of its own and removes
// it (write permission alone does not say it, e.g. on a read-only file system).
std::string CheckWritable(const fs::path& folder) {
    std::string probe = (folder / ".vospera-write-check-XXXXXX").string();
    // mkstemp overwrites the six X characters in probe with the name it chose, so the unlink below
    // removes that very file.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace

std::string PrepareDataFolder(const std::string& dir) {
    if (dir.empty()) return "--data-dir needs the name of a folder, got an empty one";
    const std::string what = "--data-dir " + dir + ": ";
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (fs::exists(status) && !fs::is_directory(status)) return what + "not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(dir, error);
        if (error) return what + "cannot create the folder: " + error.message();
        // Confirms the result even when no error was reported, since the probe needs a real
        // folder.
        if (!fs::is_directory(dir, error)) return what + "cannot create the folder";
    }
    const std::string writable = CheckWritable(dir);
    if (!writable.empty()) return what + "cannot write in the folder: " + writable;
    return {};
}

std::string CheckCapture(double seconds, const std::string& file) {
    // isfinite is needed besides the sign test: NaN < 0.0 is false, so NaN would otherwise pass.
    if (!std::isfinite(seconds) || seconds < 0.0 || file.empty()) {
        return "--capture-at takes a finite time of 0 or more and a file name, got " +
               std::to_string(seconds) + " \"" + file + "\"";
    }
    const std::string what = "--capture-at " + file + ": ";
    std::error_code error;
    // A bare name such as shot.png has an empty parent path. Made absolute first, its parent is
    // the current folder.
    const fs::path path = fs::absolute(file, error);
    if (error) return what + error.message();
    if (fs::is_directory(path, error)) return what + "a folder, not a file";
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder, error)) return what + "no folder " + folder.string();
    const std::string writable = CheckWritable(folder);
    if (!writable.empty()) return what + "cannot write in " + folder.string() + ": " + writable;
    return {};
}

}  // namespace VosperaApp::Arguments
