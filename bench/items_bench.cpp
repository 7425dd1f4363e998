// Cost of one preview-to-full-and-back cycle of a default item with N renderers: the full
// show (its sequence runs to its end: the content sinks, the own materials, floor and
// shadows come back at 0.3 s, the indicator goes at 0.6 s) and the reset to the hidden
// preview. The tween manager is advanced directly, so the figure is the item's work, not
// the rest of the frame. Reports the heap allocations per cycle, which should be none
// once the cycle has run a few times.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ar_items/ARItemDefault.h"
#include "ar_items/ArItemTypes.h"
#include "ar_session/ArSessionTypes.h"
#include "ar_session/ShadowProjectorController.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/tween/EngineTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/AllocationCounter.h"

namespace {

using AugmentedReality::Items::ARItemDefault;

void BM_ItemShowFull(benchmark::State& state) {
    const int renderers = static_cast<int>(state.range(0));
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(0.05));
    Tween::Manager& tweens = Tween::AttachToRuntime(runtime);
    Engine::RegisterRenderTypes(runtime.types());
    Engine::RegisterUiTypes(runtime.types());
    RegisterArSessionTypes(runtime.types());
    RegisterArItemTypes(runtime.types());
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Bench"));

    Engine::SceneObject* root = nullptr;
    ARItemDefault* item = nullptr;
    {
        Engine::Runtime::BuildGuard building(runtime);
        root = Engine::SceneObject::Create("Item");
        Engine::Transform* anchor =
            &Engine::SceneObject::Create("ItemAnchor", &root->transform())->transform();
        for (int i = 0; i < renderers; ++i) {
            Engine::SceneObject* o =
                Engine::SceneObject::Create("Part" + std::to_string(i), anchor);
            o->AddComponent<Engine::MeshRenderer>()->materialData.name = "Own" + std::to_string(i);
            if (i == 0) o->SetLayer(ARItemDefault::floorLayerMask);
        }
        Engine::SceneObject::Create("Shadow", anchor)
            ->AddComponent<AugmentedReality::ShadowProjectorController>();
        Engine::Transform* indicator =
            &Engine::SceneObject::Create("Indicator", &root->transform())->transform();
        Engine::SceneObject::Create("Marker", indicator)->AddComponent<Engine::CanvasGroup>();
        item = root->AddComponent<ARItemDefault>();
        item->itemAnchor = anchor;
        item->indicatorAnchor = indicator;
    }
    runtime.RunCreation(root->GetComponentsInChildren<Engine::Component>(true));
    runtime.Step();  // the first frame: hidden preview, indicator sequence built

    auto cycle = [&] {
        item->ShowFullObject();
        tweens.Update(0.3f, 0.3f);
        tweens.Update(0.3f, 0.3f);
        item->InitAndHide();
    };
    for (int i = 0; i < 8; ++i) cycle();  // warm: pools and buffers at their size
    const std::size_t before = TestSupport::AllocationCount();
    for (auto _ : state) cycle();
    const std::size_t allocations = TestSupport::AllocationCount() - before;
    state.counters["allocs_per_cycle"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * renderers);
    runtime.scenes().UnloadAll();
}
BENCHMARK(BM_ItemShowFull)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
