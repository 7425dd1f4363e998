/*
 * Moves a routine between its waits: an awaiter's await_suspend records in the shared RoutineTask
 * what the coroutine waits for, and the runtime's frame pass tests that record and resumes
 * task.current. Nested routines hand control over directly, so task.current is the innermost
 * suspended coroutine.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
RoutineTask& TaskOf(Routine::Handle h) {
    return *h.promise().task;
}

void BeginWait(Routine::Handle h, RoutineTask::Wait wait) {
    RoutineTask& t = TaskOf(h);
    t.wait = wait;
    // Ordinary waits are tested only once frameCount is past this value: begun in frame 10, first
    // tested in frame 11.
    t.startFrame = Runtime::Current().frameCount();
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    // The child shares the parent's task and becomes its current coroutine, so later resumes reach
    // it directly; returning its handle starts it at once.
    handle_.promise().task = task;
    handle_.promise().continuation = parent;
    task->current = handle_;
    return handle_;
}

void Routine::await_resume() {
    // An exception that ended the child surfaces here, inside the parent's co_await.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        p.task->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineTask::Wait::Frame);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineTask::Wait::Seconds);
    TaskOf(h).until = Runtime::Current().time().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineTask::Wait::RealSeconds);
    TaskOf(h).until = Runtime::Current().time().realtimeSinceStartup + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineTask::Wait::Until);
    TaskOf(h).condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    BeginWait(h, RoutineTask::Wait::While);
    TaskOf(h).condition = condition;
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    Runtime& r = Runtime::Current();
    BeginWait(h, RoutineTask::Wait::EndOfFrame);
    // Outside a frame, or once this frame's end has begun, it is the next frame's end.
    bool thisFrame = r.insideFrame() && !r.inEndOfFrame();
    // Begun during the steps of frame 10 this targets 10; begun in that frame's end phase, 11.
    TaskOf(h).until = static_cast<double>(r.frameCount() + (thisFrame ? 0 : 1));
}

bool WaitAsync::await_ready() const noexcept {
    return !operation || operation->isDone();
}

void WaitAsync::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineTask::Wait::Async);
    TaskOf(h).operation = operation;
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopRequested;
}

void RoutineHandle::Stop() {
    auto t = task_.lock();
    if (!t || t->finished || !t->owner) return;
    // A coroutine cannot be destroyed while it executes, so a running one is only flagged and
    // Resume ends it after the step.
    if (t->running) {
        t->stopRequested = true;
        return;
    }
    t->finished = true;
    std::erase(t->owner->routines_, t);
    t->root = Routine();
}

}  // namespace Engine
