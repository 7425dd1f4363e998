#pragma once
// Work done on threads of its own, delivered on the main thread.
//
// Each `BackgroundWork<Tag>` is a per-runtime service (one per tag, so that each kind of work
// counts its own jobs). Start runs a job's work on a new thread; what the work returns is a
// delivery, run on the main thread at the start of a later frame (the runtime's EarlyFrame
// phase), so results reach the engine only between frames' component steps. A job whose abort
// flag is set before its delivery runs is never delivered. The runtime ends its work (the
// flags set, the threads joined) when it goes.
#include <algorithm>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine {

class BackgroundWorkQueue {
public:
    // What a job's work hands back: the step that delivers its result on the main thread.
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery()>;
    using Flag = std::shared_ptr<std::atomic<bool>>;

    explicit BackgroundWorkQueue(Runtime& runtime) {
        runtime.AddHook(FramePhase::EarlyFrame, [this] { Deliver(); });
    }
    ~BackgroundWorkQueue() {
        for (Worker& w : workers_) w.aborted->store(true);
        workers_.clear();  // joins
    }
    BackgroundWorkQueue(const BackgroundWorkQueue&) = delete;
    BackgroundWorkQueue& operator=(const BackgroundWorkQueue&) = delete;

    // Main thread. `work` runs on a new thread; `aborted` is the job's flag (the work may
    // read it to stop early); `ended`, when given, is set once the work has returned.
    void Start(Flag aborted, Work work, Flag ended = nullptr) {
        Prune();
        Worker& w = workers_.emplace_back();
        w.aborted = aborted;
        w.finished = std::make_shared<std::atomic<bool>>(false);
        w.thread = std::jthread([this, work = std::move(work), aborted = std::move(aborted),
                                 ended = std::move(ended), finished = w.finished] {
            Delivery delivery = work();
            {
                std::lock_guard lock(mutex_);
                if (!aborted->load()) finished_.push_back({aborted, std::move(delivery)});
            }
            if (ended) ended->store(true);
            finished->store(true);
        });
    }

    // Main thread: jobs started and neither delivered nor dropped yet.
    int Pending() {
        std::lock_guard lock(mutex_);
        const auto running = std::count_if(workers_.begin(), workers_.end(),
                                           [](const Worker& w) { return !w.finished->load(); });
        return static_cast<int>(running + finished_.size());
    }

private:
    struct Worker {
        Flag aborted;
        Flag finished;
        std::jthread thread;
    };
    struct Finished {
        Flag aborted;
        Delivery delivery;
    };

    // Main thread, EarlyFrame.
    void Deliver() {
        std::vector<Finished> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(finished_);
        }
        for (Finished& f : ready) {
            if (!f.aborted->load() && f.delivery) f.delivery();
        }
        Prune();
    }

    void Prune() {
        workers_.remove_if([](const Worker& w) { return w.finished->load(); });
    }

    std::mutex mutex_;
    std::vector<Finished> finished_;
    std::list<Worker> workers_;
};

template <class Tag>
class BackgroundWork : public BackgroundWorkQueue {
public:
    using BackgroundWorkQueue::BackgroundWorkQueue;

    static BackgroundWork& Of(Runtime& runtime) {
        return runtime.Service<BackgroundWork>(
            [&runtime] { return std::make_shared<BackgroundWork>(runtime); });
    }
};

}  // namespace Engine
