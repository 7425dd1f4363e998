#include "apps/vospera/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace VosperaApp::ScriptFile {

std::optional<std::string> ReadText(const std::string& path, std::string_view what,
                                    std::string& error) {
    const std::string name = std::string(what) + " " + path;
    // Not blocking: a pipe or a device swapped in after the check below must not hold the
    // run, and the check after opening refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) != 0) {
        error = "cannot read the " + name + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "the " + name + " is not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > kMaxBytes) {
        error = "the " + name + " is larger than " + std::to_string(kMaxBytes) + " bytes";
    } else {
        // Read on past the cap, so that a file that grew since fstat is refused too.
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        while (bytes.size() <= kMaxBytes) {
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = "cannot read the " + name + ": " + std::strerror(errno);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        if (error.empty() && bytes.size() > kMaxBytes) {
            error = "the " + name + " is larger than " + std::to_string(kMaxBytes) + " bytes";
        } else if (error.empty()) {
            text = std::move(bytes);
        }
    }
    ::close(fd);
    return text;
}

}  // namespace VosperaApp::ScriptFile
