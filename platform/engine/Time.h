#pragma once
// Frame time. The runtime advances it once per frame from its clock; read it
// through the static Time accessors (they refer to the current runtime).
#include <chrono>
#include <cstdint>

namespace Engine {

// Where frame times come from.
class Clock {
public:
    virtual ~Clock() = default;
    // Called once at the start of every frame, before Now() is read for it.
    virtual void BeginFrame() {}
    // Real seconds since the clock started (a stepped clock: the current frame's time).
    virtual double Now() const = 0;
    // Whether the runtime should sleep to pace frames (false for stepped clocks).
    virtual bool IsReal() const = 0;
};

// Real time (steady clock).
class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool IsReal() const override { return true; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Deterministic: every frame is `step` seconds after the previous one.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(double step = 1.0 / 60.0) : step_(step) {}
    void BeginFrame() override { now_ += step_; }
    double Now() const override { return now_; }
    bool IsReal() const override { return false; }
    void SetStep(double step) { step_ = step; }
    double Step() const { return step_; }

private:
    double step_;
    double now_ = 0.0;
};

struct TimeState {
    float deltaTime = 0.0f;          // scaled, seconds of the last frame
    float unscaledDeltaTime = 0.0f;  // real
    float timeScale = 1.0f;
    double time = 0.0;  // scaled time since start-up
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;          // frames begun, the current one included
    float maximumDeltaTime = 1.0f / 3.0f;  // longer real frames are clamped (scaled time only)
    float fixedDeltaTime = 0.02f;          // physics step
    int targetFrameRate = 60;              // <= 0: unpaced
    int vSyncCount = 0;  // > 0: paced at 60 / vSyncCount, overriding targetFrameRate
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
double TimeSinceStart();  // scaled
double RealtimeSinceStartup();
std::uint64_t FrameCount();
float FixedDeltaTime();
void SetFixedDeltaTime(float seconds);
int TargetFrameRate();
void SetTargetFrameRate(int fps);
int VSyncCount();
void SetVSyncCount(int count);
}  // namespace Time

}  // namespace Engine
