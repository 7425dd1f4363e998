#include "platform/render/ImageDecodeTask.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine {

// The runtime's decode threads and the queue of finished decodes.
class ImageDecoder {
public:
    using DecodeFunction = ImageDecodeTask::DecodeFunction;

    explicit ImageDecoder(Runtime& runtime) {
        runtime.AddHook(FramePhase::EarlyFrame, [this] { Deliver(); });
    }
    ~ImageDecoder() {
        for (Worker& w : workers_) w.aborted->store(true);
        workers_.clear();  // joins
    }
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    static ImageDecoder& Of(Runtime& runtime) {
        return runtime.Service<ImageDecoder>(
            [&runtime] { return std::make_shared<ImageDecoder>(runtime); });
    }

    void Start(const std::shared_ptr<ImageDecodeTask>& task, std::string bytes) {
        Prune();
        Worker& w = workers_.emplace_back();
        w.aborted = task->aborted_;
        w.finished = std::make_shared<std::atomic<bool>>(false);
        std::weak_ptr<ImageDecodeTask> weak = task;
        DecodeFunction decode = decode_ ? decode_ : DecodeFunction(&DecodeImage);
        w.thread = std::jthread([this, weak, bytes = std::move(bytes), decode = std::move(decode),
                                 aborted = w.aborted, finished = w.finished]() mutable {
            Finished f{weak, {}, false, {}, {}};
            const std::span<const std::uint8_t> view(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            f.succeeded = decode(view, f.image, &f.error, aborted.get());
            f.bytes = std::move(bytes);
            {
                std::lock_guard lock(mutex_);
                if (!aborted->load()) finished_.push_back(std::move(f));
            }
            finished->store(true);
        });
    }

    int Pending() {
        std::lock_guard lock(mutex_);
        const auto running = std::count_if(workers_.begin(), workers_.end(),
                                           [](const Worker& w) { return !w.finished->load(); });
        return static_cast<int>(running + finished_.size());
    }

    void SetDecodeFunction(DecodeFunction decode) { decode_ = std::move(decode); }

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> aborted;
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };
    struct Finished {
        std::weak_ptr<ImageDecodeTask> task;
        DecodedImage image;
        bool succeeded;
        std::string error;
        std::string bytes;
    };

    // Main thread, EarlyFrame.
    void Deliver() {
        std::vector<Finished> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(finished_);
        }
        for (Finished& f : ready) {
            std::shared_ptr<ImageDecodeTask> task = f.task.lock();
            if (!task || task->aborted()) continue;
            task->image_ = std::move(f.image);
            task->succeeded_ = f.succeeded;
            task->error_ = std::move(f.error);
            task->bytes_ = std::move(f.bytes);
            task->done_ = true;
        }
        Prune();
    }

    void Prune() {
        workers_.remove_if([](const Worker& w) { return w.finished->load(); });
    }

    DecodeFunction decode_;
    std::mutex mutex_;
    std::vector<Finished> finished_;
    std::list<Worker> workers_;
};

std::shared_ptr<ImageDecodeTask> ImageDecodeTask::Start(std::string bytes) {
    std::shared_ptr<ImageDecodeTask> task(new ImageDecodeTask());
    ImageDecoder::Of(Runtime::Current()).Start(task, std::move(bytes));
    return task;
}

int ImageDecodeTask::Pending() {
    return ImageDecoder::Of(Runtime::Current()).Pending();
}

void ImageDecodeTask::SetDecodeFunction(DecodeFunction decode) {
    ImageDecoder::Of(Runtime::Current()).SetDecodeFunction(std::move(decode));
}

ImageDecodeTask::~ImageDecodeTask() {
    Abort();
}

void ImageDecodeTask::Abort() {
    aborted_->store(true);
}

}  // namespace Engine
