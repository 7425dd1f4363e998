/*
 * Writes one log line per lifecycle callback through Say, with the object's name, frame number and
 * time. OnFirstFrame also starts Wave, a routine that logs again as it resumes after each wait.
 */
#include "runner/LifecycleLogger.h"

#include "platform/core/Log.h"
#include "platform/engine/Time.h"

namespace Runner {

void LifecycleLogger::Say(const char* step) {
    Engine::Log::Info(Engine::Format("{0}.{1} (frame {2}, time {3:F2})", objectName(), step,
                                     Engine::Time::FrameCount(), Engine::Time::TimeSinceStart()));
}

void LifecycleLogger::OnCreate() {
    Say("OnCreate");
}
void LifecycleLogger::OnEnable() {
    Say("OnEnable");
}
void LifecycleLogger::OnFirstFrame() {
    Say("OnFirstFrame");
    StartRoutine(Wave());
}
void LifecycleLogger::OnFrame() {
    // Counts every frame, logged or not. With loggedFrames 2 the tests are 0 < 2, 1 < 2, then 2 <
    // 2, which stops the logging.
    if (frames_++ < loggedFrames) Say("OnFrame");
}
void LifecycleLogger::OnAfterFrame() {
    // OnFrame has already counted this frame, hence <= here: counts 1 and 2 are logged, 3 is not.
    if (frames_ <= loggedFrames) Say("OnAfterFrame");
}
void LifecycleLogger::OnDisable() {
    Say("OnDisable");
}
void LifecycleLogger::OnApplicationQuit() {
    Say("OnApplicationQuit");
}
void LifecycleLogger::OnDestroy() {
    Say("OnDestroy");
}

Engine::Routine LifecycleLogger::Wave() {
    Say("routine: first step");
    co_await Engine::WaitFrame{};
    Say("routine: after one frame");
    co_await Engine::WaitEndOfFrame{};
    Say("routine: at the end of the frame");
}

void RegisterRunnerTypes(Engine::TypeRegistry& types) {
    types.Register<LifecycleLogger>("Runner.LifecycleLogger");
}

}  // namespace Runner
