#pragma once
// Frame-stepped routines on C++20 coroutines.
//
//   Engine::Routine Blink(Light* l) {
//       for (;;) { l->Toggle(); co_await Engine::WaitSeconds{0.5f}; }
//   }
//   auto handle = component->StartRoutine(Blink(light));
//
// A routine is started on a component: its first step runs inside StartRoutine,
// up to its first co_await. Later steps run in the routine phase of the frame
// (see Runtime.h for the frame order), never in the frame in which the wait began,
// except WaitEndOfFrame, which resumes at the end of the current frame.
// co_await on another Routine runs it as a nested step of the same routine and
// continues when it ends. Deactivating the owner's object, destroying the owner
// or stopping the handle ends the routine (its frame is destroyed).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class Component;
class AsyncOperation;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> continuation;
        std::exception_ptr exception;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

    // Nested routine: co_await SubRoutine();
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle handle_;
};

// Waits. Each is used as `co_await Engine::WaitFrame{};` and so on. The ones that carry a
// value have a constructor on purpose: GCC 12 destroys an aggregate that is brace-initialised
// inside a co_await expression twice, which frees captured state twice.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Scaled game time (affected by the time scale).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Real time, independent of the time scale.
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds; tested once per frame from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits while the condition holds.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after rendering.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the operation is done; a missing operation counts as done at once.
struct WaitAsync {
    explicit WaitAsync(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Refers to a started routine. Stopping is safe when the routine already ended,
// and from inside the routine itself (it then ends at its next wait).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& other) const {
        return !task_.owner_before(other.task_) && !other.task_.owner_before(task_);
    }

private:
    std::weak_ptr<RoutineTask> task_;
};

}  // namespace Engine
