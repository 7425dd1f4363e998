#pragma once
// Decoding an image off the main thread, reported back on it.
//
//   auto task = Engine::ImageDecodeTask::Start(std::move(bytes));
//   co_await Engine::WaitUntil([task] { return task->isDone(); });
//   if (task->succeeded()) texture->SetImage(std::move(task->image()));
//
// Each task decodes (DecodeImage, ImageDecode.h) on a worker thread of the runtime's
// background work (BackgroundWork.h). The worker touches no engine state: when it ends it
// queues the task, and the runtime's EarlyFrame phase marks it done on the main thread, so
// `isDone()` and the results change only there, between frames' component steps. Abort()
// (or dropping the last reference) stops a JPEG decode at its next row and drops the result
// of any decode: it is never delivered. The runtime joins its decoders when it ends.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/render/ImageDecode.h"

namespace Engine {

class ImageDecodeTask {
public:
    // What the worker runs; DecodeImage unless a test has set another.
    using DecodeFunction =
        std::function<bool(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string* why,
                           const std::atomic<bool>* cancel)>;

    // Starts decoding at once (on the main thread of a live runtime). Never null.
    static std::shared_ptr<ImageDecodeTask> Start(std::string bytes);

    // Tasks of the current runtime started and neither delivered nor dropped yet.
    static int Pending();
    // Replaces the decode function of the current runtime's later tasks (tests hold or
    // slow decodes with it); an empty function restores DecodeImage.
    static void SetDecodeFunction(DecodeFunction decode);

    ~ImageDecodeTask();
    ImageDecodeTask(const ImageDecodeTask&) = delete;
    ImageDecodeTask& operator=(const ImageDecodeTask&) = delete;

    // Set on the main thread when the decode has been delivered.
    bool isDone() const { return done_; }
    // Meaningful once done: whether the bytes decoded, why not, the image (which may be
    // moved out) and the bytes that were decoded.
    bool succeeded() const { return succeeded_; }
    const std::string& error() const { return error_; }
    DecodedImage& image() { return image_; }
    const std::string& bytes() const { return bytes_; }

    // Stops a running decode; the task then never becomes done.
    void Abort();
    bool aborted() const { return aborted_->load(); }

private:
    ImageDecodeTask() = default;

    bool done_ = false;
    bool succeeded_ = false;
    std::string error_;
    DecodedImage image_;
    std::string bytes_;
    std::shared_ptr<std::atomic<bool>> aborted_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Engine
