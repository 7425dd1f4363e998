#include "platform/render/ScreenCapture.h"

#include <cstdio>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/StbImage.h"

namespace Engine::ScreenCapture {
namespace {

struct Request {
    std::filesystem::path path;
    Completion onComplete;
};

struct Queue {
    std::vector<Request> pending;
};

Queue& TheQueue() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        static Queue fallback;
        return fallback;
    }
    return runtime->Service<Queue>([] { return std::make_shared<Queue>(); });
}

void Finish(Request& r, bool ok) {
    if (!ok) Log::Warning("Screen capture failed: " + r.path.string());
    if (r.onComplete) r.onComplete(ok, r.path);
}

}  // namespace

void CaptureScreenshot(const std::string& fileName) {
    CaptureToFile(std::filesystem::path(Application::PersistentDataPath()) / fileName);
}

void CaptureToFile(std::filesystem::path path, Completion onComplete) {
    TheQueue().pending.push_back({std::move(path), std::move(onComplete)});
}

int PendingCount() {
    return static_cast<int>(TheQueue().pending.size());
}

void ServePending(int width, int height,
                  const std::function<std::vector<std::uint8_t>()>& readPixels) {
    Queue& q = TheQueue();
    if (q.pending.empty()) return;
    std::vector<Request> requests;
    requests.swap(q.pending);  // callbacks may ask for more captures: those wait a frame
    const std::vector<std::uint8_t> pixels = readPixels();
    for (Request& r : requests) Finish(r, WritePngAtomically(r.path, width, height, pixels));
}

void FailPending() {
    Queue& q = TheQueue();
    std::vector<Request> requests;
    requests.swap(q.pending);
    for (Request& r : requests) Finish(r, false);
}

bool WritePngAtomically(const std::filesystem::path& path, int width, int height,
                        std::span<const std::uint8_t> rgba) {
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) return false;
    static unsigned counter = 0;
    std::filesystem::path temporary = path;
    temporary += ".part-" + std::to_string(++counter);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace Engine::ScreenCapture
