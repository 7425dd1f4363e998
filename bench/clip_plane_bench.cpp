// Cost of one clip-plane fit over a list of visible renderers (target: under 100 us for 500).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace {

// The scene is built and checked once, outside the timed loop, so the figure covers FitClipPlanes
// alone.
void BM_ClipPlaneFit(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    Engine::Scene* scene = runtime.scenes().CreateScene("Bench");
    runtime.scenes().SetActiveScene(scene);

    Engine::SceneObject* eye = Engine::SceneObject::Create("ARCamera");
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 100.0f;
    auto* optimizer = eye->AddComponent<CameraHelper::ClipPlaneOptimizer>();
    // The fits measured are the direct calls below, so the component itself stays disabled.
    optimizer->SetEnabled(false);

    // Renderers spread over the view, some of them nested, a tenth of them off screen.
    const int count = static_cast<int>(state.range(0));
    Engine::SceneObject* group = Engine::SceneObject::Create("Item");
    group->transform().SetPositionAndRotation({0, -0.5f, 3}, Engine::Math::Euler(0, 20, 0));
    for (int i = 0; i < count; ++i) {
        // Two in three renderers are children of the moved and turned group, so their positions
        // below are local to it.
        Engine::Transform* parent = i % 3 == 0 ? nullptr : &group->transform();
        Engine::SceneObject* o = Engine::SceneObject::Create("Brick" + std::to_string(i), parent);
        const float x = static_cast<float>(i % 20) * 0.1f - 1.0f;
        // Rows of 20, 0.1 apart: i = 47 gives x = -0.3, z = 0.2 under the group; i = 480 has no
        // parent and gets z = 2.4 + 2.
        const float z = static_cast<float>(i / 20) * 0.1f + (parent ? 0.0f : 2.0f);
        o->transform().SetLocalPosition({i % 10 == 9 ? -40.0f : x, 0.0f, z});
        auto* r = o->AddComponent<Engine::MeshRenderer>();
        r->boundsSize = {0.08f, 0.08f, 0.08f};
        optimizer->Add(r);
    }
    runtime.Step();  // the visibility pass
    optimizer->FitClipPlanes();
    // A far plane equal to the wake value counts as a fit that found nothing; timing it would give
    // a misleadingly low cost.
    if (camera->farClipPlane == optimizer->WakeFarClipPlane()) {
        state.SkipWithError("the fit found no visible renderer");
        return;
    }

    // No frame is stepped in here, so each pass fits the same unmoved renderers.
    for (auto _ : state) {
        optimizer->FitClipPlanes();
        benchmark::DoNotOptimize(camera->nearClipPlane);
        benchmark::DoNotOptimize(camera->farClipPlane);
    }
    // Off-screen renderers count as items too.
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_ClipPlaneFit)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
