#pragma once
// Holding an image decode on its worker thread (ImageDecodeTask::SetDecodeFunction), so that
// a test can act while a decode runs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>

#include "platform/render/ImageDecode.h"
#include "platform/render/ImageDecodeTask.h"

namespace TestSupport {

// A decode function that waits, on the worker, until the test lets it go or the task is
// aborted (at most 10 s), then decodes.
class HeldDecode {
public:
    Engine::ImageDecodeTask::DecodeFunction Function() {
        return [this](std::span<const std::uint8_t> bytes, Engine::DecodedImage& out,
                      std::string* why, const std::atomic<bool>* cancel) {
            std::unique_lock lock(mutex_);
            started_ = true;
            changed_.notify_all();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!released_ && !cancel->load() && std::chrono::steady_clock::now() < limit)
                changed_.wait_for(lock, std::chrono::milliseconds(5));
            sawCancel_ = cancel->load();
            lock.unlock();
            return Engine::DecodeImage(bytes, out, why, cancel);
        };
    }
    bool Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    bool WaitUntilStarted() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return started_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool SawCancel() {
        std::lock_guard lock(mutex_);
        return sawCancel_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool released_ = false;
    bool sawCancel_ = false;
};

}  // namespace TestSupport
