// Cost of one Tween::Manager::Update with N running float tweens (and with sequences),
// plus the heap allocations per update, which should be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/tween/Tween.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above takes its memory from malloc, so free is right here;
// GCC cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// N float tweens on their own values, endless back-and-forth loops of 1 to 2 s so that
// none ends during the run, eases spread over the common ones.
void BM_TweenUpdate(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Tween::Manager manager;
    std::vector<float> values(count, 0.0f);
    const Tween::Ease eases[] = {Tween::Ease::OutQuad, Tween::Ease::Linear, Tween::Ease::InOutCubic,
                                 Tween::Ease::OutBack, Tween::Ease::OutElastic};
    for (std::size_t i = 0; i < count; ++i) {
        float* value = &values[i];
        manager
            .To<float>([value] { return *value; }, [value](const float& v) { *value = v; }, 1.0f,
                       1.0f + static_cast<float>(i % 100) / 100.0f, value)
            .SetEase(eases[i % 5])
            .SetLoops(-1, Tween::LoopType::Yoyo);
    }
    manager.Update(kFrame, kFrame);  // starts them all (reads start values)
    const std::size_t before = g_allocations.load();
    std::size_t updates = 0;
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        ++updates;
    }
    benchmark::DoNotOptimize(values.data());
    state.counters["allocs_per_update"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(updates);
    state.SetItemsProcessed(static_cast<std::int64_t>(updates * count));
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N/10 endless sequences of ten float tweens, two callbacks and an interval each.
void BM_SequenceUpdate(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Tween::Manager manager;
    std::vector<float> values(count, 0.0f);
    std::size_t callbacks = 0;
    for (std::size_t s = 0; s < count / 10; ++s) {
        Tween::Sequence sequence = manager.CreateSequence();
        for (std::size_t j = 0; j < 10; ++j) {
            float* value = &values[s * 10 + j];
            sequence.Insert(static_cast<float>(j) * 0.1f,
                            manager.To<float>([value] { return *value; },
                                              [value](const float& v) { *value = v; }, 1.0f, 0.5f));
        }
        sequence.InsertCallback(0.25f, [&callbacks] { ++callbacks; });
        sequence.AppendCallback([&callbacks] { ++callbacks; });
        sequence.AppendInterval(0.5f);
        sequence.SetLoops(-1);
    }
    manager.Update(kFrame, kFrame);
    const std::size_t before = g_allocations.load();
    std::size_t updates = 0;
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        ++updates;
    }
    benchmark::DoNotOptimize(callbacks);
    state.counters["allocs_per_update"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(updates);
    state.SetItemsProcessed(static_cast<std::int64_t>(updates * count));
}
BENCHMARK(BM_SequenceUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
