// Cost of the engine's frame and of unloading a scene.
//   BM_FrameLoop/N             one frame of a scene of N objects with one per-frame component
//                              each; "allocs/frame" counts heap allocations in steady frames
//   BM_FrameLoopMixed/N        the same with three more components on each object that have
//                              no per-frame step (as renderers and colliders), and one object
//                              in ten with an after-frame step
//   BM_SceneUnload/N           unloading a scene of N objects (each with two components)
//   BM_SceneUnloadTweens/N/T   the same while T tweens run on objects of another scene and
//                              one object in eight of the unloaded scene has a tween of its own
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/EngineTweens.h"
#include "platform/tween/TransformTweens.h"
#include "tests/support/AllocationCounter.h"

namespace {

class Spinner : public Engine::Component {
public:
    float angle = 0.0f;

protected:
    void OnFrame() override { angle += 90.0f * 0.016f; }
};

class Marker : public Engine::Component {};

class Follower : public Engine::Component {
public:
    float seen = 0.0f;

protected:
    void OnAfterFrame() override { seen += 1.0f; }
};

// Steps the runtime's frames with hooks in every phase, as the app has them, counting the
// allocations of the steady state.
void RunFrames(benchmark::State& state, Engine::Runtime& runtime) {
    for (auto phase : {Engine::FramePhase::FixedStep, Engine::FramePhase::EarlyFrame,
                       Engine::FramePhase::Animation, Engine::FramePhase::Render,
                       Engine::FramePhase::EndOfFrame}) {
        runtime.AddHook(phase, [] {});
    }
    runtime.Step();  // first-frame steps
    runtime.Step();  // reused storage reaches its size
    const std::size_t before = TestSupport::AllocationCount();
    for (auto _ : state) {
        runtime.Step();
    }
    const std::size_t allocations = TestSupport::AllocationCount() - before;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
}

void BM_FrameLoop(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    Engine::Scene* scene = runtime.scenes().CreateScene("Bench");
    runtime.scenes().SetActiveScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        Engine::SceneObject::Create("Object" + std::to_string(i))->AddComponent<Spinner>();
    }
    RunFrames(state, runtime);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Most components have no per-frame step; a few have an after-frame one.
void BM_FrameLoopMixed(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    Engine::Scene* scene = runtime.scenes().CreateScene("Bench");
    runtime.scenes().SetActiveScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        Engine::SceneObject* o = Engine::SceneObject::Create("Object" + std::to_string(i));
        o->AddComponent<Spinner>();
        for (int m = 0; m < 3; ++m) o->AddComponent<Marker>();
        if (i % 10 == 0) o->AddComponent<Follower>();
    }
    RunFrames(state, runtime);
}
BENCHMARK(BM_FrameLoopMixed)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Times the frame in which an unloaded scene of state.range(0) objects goes; `populate`
// fills the runtime first (the scene to unload is active, "Keep" stays).
template <typename Populate>
void TimeUnload(benchmark::State& state, Populate populate) {
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime =
            std::make_unique<Engine::Runtime>(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
        Engine::Scene* keep = runtime->scenes().CreateScene("Keep");
        Engine::Scene* scene = runtime->scenes().CreateScene("Bench");
        runtime->scenes().SetActiveScene(scene);
        populate(*runtime, keep, scene);
        runtime->Step();
        runtime->scenes().SetActiveScene(keep);
        runtime->scenes().UnloadSceneAsync(scene);
        state.ResumeTiming();
        runtime->Step();  // the unload completes in this frame
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SceneUnload(benchmark::State& state) {
    TimeUnload(state, [&](Engine::Runtime&, Engine::Scene*, Engine::Scene*) {
        for (int i = 0; i < state.range(0); ++i) {
            Engine::SceneObject* o = Engine::SceneObject::Create("Object" + std::to_string(i));
            o->AddComponent<Spinner>();
            o->AddComponent<Marker>();
        }
    });
}
BENCHMARK(BM_SceneUnload)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// As above, while state.range(1) tweens run on objects of the scene that stays.
void BM_SceneUnloadTweens(benchmark::State& state) {
    TimeUnload(state, [&](Engine::Runtime& runtime, Engine::Scene* keep, Engine::Scene* scene) {
        Tween::AttachToRuntime(runtime);
        runtime.scenes().SetActiveScene(keep);
        for (int i = 0; i < state.range(1); ++i) {
            Engine::SceneObject* o = Engine::SceneObject::Create("Moving" + std::to_string(i));
            Tween::LocalMove(o->transform(), Engine::Vector3(1.0f), 100.0f);
        }
        runtime.scenes().SetActiveScene(scene);
        for (int i = 0; i < state.range(0); ++i) {
            Engine::SceneObject* o = Engine::SceneObject::Create("Object" + std::to_string(i));
            o->AddComponent<Spinner>();
            o->AddComponent<Marker>();
            if (i % 8 == 0) Tween::Scale(o->transform(), 2.0f, 100.0f);
        }
    });
}
BENCHMARK(BM_SceneUnloadTweens)
    ->Args({1000, 16000})
    ->Args({4000, 16000})
    ->Args({16000, 16000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
