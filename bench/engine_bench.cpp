// Cost of the engine's frame and of unloading a scene.
//   BM_FrameLoop/N             one frame of a scene of N objects with one per-frame component
//                              each; "allocs/frame" counts heap allocations in steady frames
//   BM_SceneUnload/N           unloading a scene of N objects (each with two components)
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/AllocationCounter.h"

namespace {

class Spinner : public Engine::Component {
public:
    float angle = 0.0f;

protected:
    void OnFrame() override { angle += 90.0f * 0.016f; }
};

class Marker : public Engine::Component {};

void BM_FrameLoop(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    Engine::Scene* scene = runtime.scenes().CreateScene("Bench");
    runtime.scenes().SetActiveScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        Engine::SceneObject::Create("Object" + std::to_string(i))->AddComponent<Spinner>();
    }
    // Hooks in every phase, as the app has them.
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
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SceneUnload(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime =
            std::make_unique<Engine::Runtime>(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
        Engine::Scene* keep = runtime->scenes().CreateScene("Keep");
        Engine::Scene* scene = runtime->scenes().CreateScene("Bench");
        runtime->scenes().SetActiveScene(scene);
        for (int i = 0; i < state.range(0); ++i) {
            Engine::SceneObject* o = Engine::SceneObject::Create("Object" + std::to_string(i));
            o->AddComponent<Spinner>();
            o->AddComponent<Marker>();
        }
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
BENCHMARK(BM_SceneUnload)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
