#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/core/Text.h"

namespace Engine::Files {

namespace {
// Temporary files of ReplaceAtomically are named "<file>" + this + a random suffix.
constexpr const char* kTemporaryMark = ".tmp-";
}  // namespace
namespace {

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// Closes the descriptor when it goes out of scope, unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteFully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string RandomSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = [] {
        std::random_device rd;
        return (static_cast<unsigned long long>(rd()) << 32) ^ rd();
    }();
    std::mt19937_64 rng(seed ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
                        counter.fetch_add(1));
    std::string s(12, '0');
    unsigned long long bits = rng();
    for (char& c : s) {
        c = Text::HexDigit(static_cast<unsigned>(bits), /*upper=*/false);
        bits >>= 4;
    }
    return s;
}

}  // namespace

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadAll(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    std::string bytes;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;  // also a folder (EISDIR)
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return false;
    if (!WriteFully(fd.get(), bytes)) return false;
    return fd.Close();
}

bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error) {
    return ReplaceAtomically(path, std::initializer_list<std::string_view>{bytes}, error);
}

bool ReplaceAtomically(const std::filesystem::path& path,
                       std::initializer_list<std::string_view> pieces, std::string* error) {
    if (path.filename().empty()) {
        SetError(error, "not a file path: " + path.string());
        return false;
    }
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    std::filesystem::path temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 8 && rawFd < 0; ++attempt) {
        temp = folder / (path.filename().string() + kTemporaryMark + RandomSuffix());
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) break;
    }
    if (rawFd < 0) {
        SetError(error, "cannot create temporary file " + temp.string() + ": " + ErrnoText(errno));
        return false;
    }
    Fd fd(rawFd);

    auto fail = [&](const char* what) {
        const int err = errno;
        fd.Close();
        ::unlink(temp.c_str());
        SetError(error, std::string(what) + " " + temp.string() + ": " + ErrnoText(err));
        return false;
    };
    for (const std::string_view bytes : pieces) {
        if (!WriteFully(fd.get(), bytes)) return fail("cannot write");
    }
    if (::fsync(fd.get()) != 0) return fail("cannot flush");
    if (!fd.Close()) return fail("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetError(error,
                 "cannot rename " + temp.string() + " to " + path.string() + ": " + ErrnoText(err));
        return false;
    }
    // Make the rename itself durable; a folder that cannot be synced is not an error.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

int RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    return RemoveLeftoverTemporaries(path, kTemporaryMark);
}

int RemoveLeftoverTemporaries(const std::filesystem::path& path, std::string_view mark) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string prefix = path.filename().string() + std::string(mark);
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!name.starts_with(prefix) || name.size() == prefix.size() ||
            !it->is_regular_file(typeError))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

int RemoveLeftoverTemporariesIn(const std::filesystem::path& folder) {
    const std::string_view mark = kTemporaryMark;
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t at = name.rfind(mark);
        std::error_code typeError;
        if (at == std::string::npos || at == 0 || at + mark.size() == name.size() ||
            !it->is_regular_file(typeError))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

bool CreateDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace Engine::Files
