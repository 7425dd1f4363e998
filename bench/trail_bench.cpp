// The trail experience's costs:
//   BM_Simplify/5039     the fitted main route reduced at the trail scene's tolerance
//   BM_LineRebuild/5039  a full line rebuild (new element count) with its upload data
//   BM_LineRebuildFloor/5039  the floor beside it: a memcpy of the bytes one rebuild leaves
//                        in the mesh (positions, uv0, uv1, colours, indices)
//   BM_TrailFrame/20     one visible trail frame of a 20-point trail; counts allocations
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "line_rendering/XRLineRenderer.h"
#include "line_rendering/XRTrailRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/LineUtility.h"
#include "tests/support/AllocationCounter.h"
#include "trail/TrailTypes.h"
#include "trail/routes/MainTrackData.h"

namespace {

using Engine::Vector3;

// The marks and tolerance of scenes/Trail_Main.json (the item at the origin).
const Vector3 kStartMark(-0.36f, 0.02f, -0.53f);
const Vector3 kEndMark(0.4f, 0.02f, 0.25f);
constexpr float kSceneTolerance = 0.0005f;

// The main route fitted between the marks, as the route renderer fits it.
std::vector<Vector3> FittedMainRoute() {
    Experiences::E0_TalvenmarkWeg::MainTrackData route;
    auto p = route.Points();
    const Vector3 first = p.front(), last = p.back();
    float k =
        Engine::Math::Magnitude(kEndMark - kStartMark) / Engine::Math::Magnitude(last - first);
    auto m = Engine::Math::TRS(
        Vector3(0), Engine::Math::FromToRotation(last - first, kEndMark - kStartMark), Vector3(k));
    std::vector<Vector3> out;
    for (const Vector3& v : p)
        out.push_back(Engine::Math::MultiplyVector(m, v - first) + kStartMark);
    return out;
}

void BM_Simplify(benchmark::State& state) {
    std::vector<Vector3> fitted = FittedMainRoute();
    fitted.resize(static_cast<std::size_t>(state.range(0)));
    std::vector<Vector3> out;
    for (auto _ : state) {
        Engine::LineUtility::Simplify(fitted, kSceneTolerance, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["kept"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Simplify)->Arg(5039)->Unit(benchmark::kMicrosecond);

struct LineWorld {
    Engine::Runtime runtime{std::make_unique<Engine::SteppedClock>(1.0 / 60.0)};
    LineWorld() {
        Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Bench"));
    }
};

void BM_LineRebuild(benchmark::State& state) {
    LineWorld world;
    auto* line =
        Engine::SceneObject::Create("Route")->AddComponent<LineRendering::XRLineRenderer>();
    std::vector<Vector3> full = FittedMainRoute();
    full.resize(static_cast<std::size_t>(state.range(0)));
    std::vector<Vector3> shorter(full.begin(), full.end() - 1);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Vector3> next = flip ? shorter : full;
        flip = !flip;
        state.ResumeTiming();
        // Another count each time: the chain is regenerated, every element written, and the
        // after-frame upload sends every channel.
        line->SetPositions(std::move(next), true);
        world.runtime.Step();
    }
    state.counters["vertices"] = static_cast<double>(line->meshChain()->vertices().size());
}
BENCHMARK(BM_LineRebuild)->Arg(5039)->Unit(benchmark::kMicrosecond);

// The bytes one rebuild of an n-point line leaves in its mesh: 2n - 1 elements of four
// vertices (position, uv0, uv1, colour) and six 32-bit indices each.
std::size_t RebuildBytes(std::size_t points) {
    const std::size_t elements = 2 * points - 1;
    const std::size_t vertex =
        sizeof(Vector3) + 2 * sizeof(Engine::Vector4) + sizeof(Engine::Color32);
    return elements * (4 * vertex + 6 * sizeof(std::uint32_t));
}

void BM_LineRebuildFloor(benchmark::State& state) {
    const std::size_t bytes = RebuildBytes(static_cast<std::size_t>(state.range(0)));
    std::vector<std::byte> from(bytes, std::byte{1}), to(bytes, std::byte{0});
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LineRebuildFloor)->Arg(5039)->Unit(benchmark::kMicrosecond);

void BM_TrailFrame(benchmark::State& state) {
    LineWorld world;
    auto* o = Engine::SceneObject::Create("Mover");
    auto* trail = o->AddComponent<LineRendering::XRTrailRenderer>();
    trail->SetTime(1000.0f);  // points never run out: every frame is a visible one
    world.runtime.Step();
    const int points = static_cast<int>(state.range(0));
    float x = 0.0f;
    // Fill the ring, then keep stealing: the steady state of a long, moving trail.
    for (int i = 0; i < points + 2; ++i) {
        o->transform().SetPosition({x += 0.5f, 0, 0});
        trail->UpdateTrail();
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        o->transform().SetPosition({x += 0.5f, 0, 0});
        std::size_t before = TestSupport::AllocationCount();
        trail->UpdateTrail();
        allocations += TestSupport::AllocationCount() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["segments"] = trail->positionCount();
}
BENCHMARK(BM_TrailFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
