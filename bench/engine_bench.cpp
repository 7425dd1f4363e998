// Cost of one engine frame for a scene of N objects with one per-frame component each.
#include <benchmark/benchmark.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace {

class Spinner : public Engine::Component {
public:
    float angle = 0.0f;

protected:
    void OnFrame() override { angle += 90.0f * 0.016f; }
};

void BM_FrameLoop(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    Engine::Scene* scene = runtime.scenes().CreateScene("Bench");
    runtime.scenes().SetActiveScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        Engine::SceneObject::Create("Object" + std::to_string(i))->AddComponent<Spinner>();
    }
    runtime.Step();  // first-frame steps
    for (auto _ : state) {
        runtime.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
