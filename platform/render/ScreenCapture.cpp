#include "platform/render/ScreenCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/PngEncode.h"

namespace Engine::ScreenCapture {
namespace {

namespace fs = std::filesystem;

// Temporary files are "<name>" + this + "<pid>-<n>".
constexpr const char* kTemporaryMark = ".part-";

// RemoveLeftovers without waiting for the writer (the writer's own sweep).
int RemoveLeftoversNow(const fs::path& path);

struct Request {
    fs::path path;
    Completion onComplete;
};

// One frame's pixels and the requests it serves.
struct Job {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<Request> requests;
};

struct Written {
    Request request;
    bool ok = false;
    std::string error;
};

void Finish(Request& r, bool ok, const std::string& error = {}) {
    if (!ok) {
        Log::Warning("Screen capture failed: " + r.path.string() +
                     (error.empty() ? std::string() : ": " + error));
    }
    if (!r.onComplete) return;
    // One completion that throws does not keep the others from running.
    try {
        r.onComplete(ok, r.path);
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("Unknown exception in a screen capture's completion");
    }
}

Png::EncodeOptions CaptureOptions() {
    Png::EncodeOptions options;
    options.level = kPngLevel;
    options.filter = Png::RowFilter::Up;
    return options;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

// Writes `bytes` to a new temporary file beside `path`, flushes it to disk and renames it
// over `path`; on failure the temporary is removed and `error` says why.
bool WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    static std::atomic<unsigned> counter{0};
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (path.filename().empty()) return fail("not a file path");
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = path;
        temporary += kTemporaryMark + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1) + 1);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("cannot create " + temporary.string() + ": " + ErrnoText(errno));
    auto discard = [&](const char* what) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return fail(std::string(what) + " " + temporary.string() + ": " + ErrnoText(err));
    };
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return discard("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // On disk before the rename, so that not even a power cut leaves a part under the name.
    if (::fsync(fd) != 0) return discard("cannot flush");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return discard("cannot close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return fail("cannot rename " + temporary.string() + " to " + path.string() + ": " +
                    ErrnoText(err));
    }
    return true;
}

// The worker: encodes and writes the served frames one after the other, in order.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();  // what was handed over is still written
    }

    void Add(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    // A buffer for a frame's pixels: the last one written, so that the frame that copies
    // into it finds its pages already there (one is kept; none before the first capture).
    std::vector<std::uint8_t> SpareBuffer() {
        std::lock_guard lock(mutex_);
        return std::move(spare_);
    }

    // The writes that are done, in order.
    std::vector<Written> TakeWritten() {
        std::lock_guard lock(mutex_);
        std::vector<Written> out;
        out.swap(written_);
        return out;
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to write
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::vector<Written> done = Write(job);
            lock.lock();
            for (Written& w : done) written_.push_back(std::move(w));
            spare_ = std::move(job.rgba);
            busy_ = false;
            idle_.notify_all();
        }
    }

    static std::vector<Written> Write(Job& job) {
        std::string encodeError;
        const std::vector<std::uint8_t> png =
            Png::Encode(job.width, job.height, job.rgba, CaptureOptions(), &encodeError);
        std::vector<Written> done;
        for (Request& r : job.requests) {
            Written w{std::move(r), false, encodeError};
            if (!png.empty()) {
                RemoveLeftoversNow(w.request.path);
                w.ok = WriteFileAtomically(w.request.path, png, &w.error);
            }
            done.push_back(std::move(w));
        }
        return done;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<Written> written_;
    std::vector<std::uint8_t> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

struct Queue {
    Queue() = default;
    explicit Queue(Runtime& runtime) {
        runtime.AddHook(FramePhase::EarlyFrame, [this, &runtime] {
            // A stepped clock's frames come as fast as the machine runs them: the frame
            // after a capture waits for its file, so that it completes in that frame on
            // any machine.
            if (!runtime.clock().IsReal()) writer.WaitIdle();
            Deliver();
        });
    }
    // Main thread: runs the completions of the writes that are done.
    void Deliver() {
        for (Written& w : writer.TakeWritten()) Finish(w.request, w.ok, w.error);
    }

    std::vector<Request> pending;
    int servers = 0;
    std::function<void()> starter;
    // Last: goes first, so its thread is joined while the rest is still there.
    Writer writer;
};

Queue& QueueOf(Runtime* runtime) {
    if (runtime == nullptr) {
        static Queue fallback;
        return fallback;
    }
    return runtime->Service<Queue>([runtime] { return std::make_shared<Queue>(*runtime); });
}

Queue& TheQueue() {
    return QueueOf(Runtime::CurrentOrNull());
}

}  // namespace

void CaptureScreenshot(const std::string& fileName) {
    CaptureToFile(fs::path(Application::PersistentDataPath()) / fileName);
}

void CaptureToFile(fs::path path, Completion onComplete) {
    Queue& q = TheQueue();
    if (q.servers == 0 && q.starter) {
        std::function<void()> start = std::move(q.starter);
        q.starter = nullptr;
        start();
    }
    Request request{std::move(path), std::move(onComplete)};
    if (q.servers == 0) {
        Finish(request, false, "nothing draws the engine's view");
        return;
    }
    q.pending.push_back(std::move(request));
}

int PendingCount() {
    return static_cast<int>(TheQueue().pending.size());
}

ServerRegistration::ServerRegistration() : runtime_(Runtime::CurrentOrNull()) {
    ++QueueOf(runtime_).servers;
}

ServerRegistration::~ServerRegistration() {
    --QueueOf(runtime_).servers;
}

void SetServerStarter(std::function<void()> start) {
    TheQueue().starter = std::move(start);
}

void ServePending(int width, int height,
                  const std::function<std::vector<std::uint8_t>()>& readPixels) {
    Queue& q = TheQueue();
    if (q.pending.empty()) return;
    Job job;
    job.width = width;
    job.height = height;
    job.requests.swap(q.pending);  // callbacks may ask for more captures: those wait a frame
    job.rgba = readPixels();
    q.writer.Add(std::move(job));
}

void ServePending(int width, int height, std::span<const std::uint8_t> rgba) {
    Queue& q = TheQueue();
    if (q.pending.empty()) return;
    Job job;
    job.width = width;
    job.height = height;
    job.requests.swap(q.pending);
    job.rgba = q.writer.SpareBuffer();
    job.rgba.assign(rgba.begin(), rgba.end());
    q.writer.Add(std::move(job));
}

void FailPending() {
    Queue& q = TheQueue();
    std::vector<Request> requests;
    requests.swap(q.pending);
    for (Request& r : requests) Finish(r, false);
}

void WaitForWrites() {
    Queue& q = TheQueue();
    q.writer.WaitIdle();
    q.Deliver();
}

bool WritePngAtomically(const fs::path& path, int width, int height,
                        std::span<const std::uint8_t> rgba, std::string* error) {
    const std::vector<std::uint8_t> png = Png::Encode(width, height, rgba, CaptureOptions(), error);
    if (png.empty()) return false;
    return WriteFileAtomically(path, png, error);
}

int RemoveLeftovers(const fs::path& path) {
    TheQueue().writer.WaitIdle();  // a write in flight keeps its temporary
    return RemoveLeftoversNow(path);
}

namespace {

int RemoveLeftoversNow(const fs::path& path) {
    return Files::RemoveLeftoverTemporaries(path, kTemporaryMark);
}

}  // namespace

}  // namespace Engine::ScreenCapture
