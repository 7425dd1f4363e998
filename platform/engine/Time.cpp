/*
 * Forwards the Time accessors to the TimeState of the current runtime. T() looks that state up on
 * each call, so nothing is cached here and a reference to it should not outlive the runtime.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Runtime.h"

namespace Engine::Time {

namespace {
TimeState& T() {
    return Runtime::Current().time();
}
}  // namespace

float DeltaTime() {
    return T().deltaTime;
}
float UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float TimeScale() {
    return T().timeScale;
}
// Negative scales are stored as 0: -0.5 becomes 0, while 2 stays 2.
void SetTimeScale(float scale) {
    T().timeScale = scale < 0.0f ? 0.0f : scale;
}
double TimeSinceStart() {
    return T().time;
}
double RealtimeSinceStartup() {
    return T().realtimeSinceStartup;
}
std::uint64_t FrameCount() {
    return T().frameCount;
}
float FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void SetFixedDeltaTime(float seconds) {
    T().fixedDeltaTime = seconds;
}
int TargetFrameRate() {
    return T().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
int VSyncCount() {
    return T().vSyncCount;
}
void SetVSyncCount(int count) {
    T().vSyncCount = count;
}

}  // namespace Engine::Time
