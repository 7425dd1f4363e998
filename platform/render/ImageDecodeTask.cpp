/*
 * Runs an image decode on a background worker and hands the outcome over in two steps: the worker
 * lambda fills its own local variables, and the delivery it returns moves them into the task.
 * Neither lambda owns the task; they hold it weakly, and the worker shares just the abort flag
 * with it. A replacement decode function is kept as a service of the runtime.
 */
#include "platform/render/ImageDecodeTask.h"

#include <utility>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// The decode function of the runtime's later tasks (tests replace it).
struct DecodeSettings {
    ImageDecodeTask::DecodeFunction decode;
};

DecodeSettings& SettingsOf(Runtime& runtime) {
    return runtime.Service<DecodeSettings>([] { return std::make_shared<DecodeSettings>(); });
}

}  // namespace

std::shared_ptr<ImageDecodeTask> ImageDecodeTask::Start(std::string bytes) {
    std::shared_ptr<ImageDecodeTask> task(new ImageDecodeTask());
    Runtime& runtime = Runtime::Current();
    const DecodeFunction& set = SettingsOf(runtime).decode;
    // Copied when the task starts, so a later SetDecodeFunction does not change a decode already
    // begun.
    DecodeFunction decode = set ? set : DecodeFunction(&DecodeImage);
    // A shared pointer captured here would keep the task alive, and dropping the last outside
    // reference would no longer run the destructor and its Abort().
    std::weak_ptr<ImageDecodeTask> weak = task;
    BackgroundWork<ImageDecodeTask>::Of(runtime).Start(
        task->aborted_, [weak, bytes = std::move(bytes), decode = std::move(decode),
                         aborted = task->aborted_]() mutable {
            DecodedImage image;
            std::string error;
            const std::span<const std::uint8_t> view(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            // `view` points into `bytes`, so the string may be moved into the delivery only after
            // this call returns.
            const bool succeeded = decode(view, image, &error, aborted.get());
            return BackgroundWorkQueue::Delivery([weak, succeeded, image = std::move(image),
                                                  error = std::move(error),
                                                  bytes = std::move(bytes)]() mutable {
                std::shared_ptr<ImageDecodeTask> done = weak.lock();
                if (!done) return;
                done->image_ = std::move(image);
                done->succeeded_ = succeeded;
                done->error_ = std::move(error);
                done->bytes_ = std::move(bytes);
                done->done_ = true;
            });
        });
    return task;
}

int ImageDecodeTask::Pending() {
    return BackgroundWork<ImageDecodeTask>::Of(Runtime::Current()).Pending();
}

void ImageDecodeTask::SetDecodeFunction(DecodeFunction decode) {
    SettingsOf(Runtime::Current()).decode = std::move(decode);
}

ImageDecodeTask::~ImageDecodeTask() {
    Abort();
}

void ImageDecodeTask::Abort() {
    // The worker has its own shared pointer to the flag, so it can still read it after the task is
    // destroyed.
    aborted_->store(true);
}

}  // namespace Engine
