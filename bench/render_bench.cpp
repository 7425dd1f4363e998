// Cost of drawing a frame with N renderers (run: build/<preset>/bench/render_bench).
//
// BM_RenderSubmit/N: the CPU side of a frame through the GLES back end (culling, sorting,
//   state changes and draw submission), without waiting for the GPU; target under 1 ms
//   and no allocation per frame for 1000 renderers ("allocs/frame").
// BM_RenderSubmitCpu/N: the same frame handed to a back end that draws nothing, so the
//   frame renderer's own share is seen apart from the driver's.
// BM_RenderFrame/N: a whole frame at 540 x 960 on the software rasteriser, waiting until
//   it is drawn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EglContext.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the process (the benchmarks read the difference per frame).
// GCC takes the replaced pair for a mismatch once they are inlined; they are not one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;

// A back end that takes the calls and draws nothing.
class NullBackend final : public RenderBackend {
public:
    void BeginFrame(int w, int h) override {
        width_ = w;
        height_ = h;
    }
    void EndFrame() override {}
    int surfaceWidth() const override { return width_; }
    int surfaceHeight() const override { return height_; }
    void SetTarget(RenderTexture*) override {}
    void Clear(bool, bool, const Color&) override {}
    void DrawSky(const Material&, const DrawView&) override {}
    void DrawMesh(const MeshDraw& d, const DrawView&, const DrawLighting&) override {
        benchmark::DoNotOptimize(d.mesh);
        ++stats_.drawCalls;
    }
    void DrawLineStrip(std::span<const LineVertex>, std::span<const std::uint32_t>, const Material&,
                       const DrawView&) override {}
    void DrawShadowCasters(RenderTexture&, std::span<const MeshDraw>, const Matrix4x4&,
                           const Color&) override {}
    void Blit(Texture*, RenderTexture*, Material*, int) override {}
    void SetScreenTarget(RenderTexture*) override {}
    void DrawUi(std::span<const UiVertex>, std::span<const UiBatch>) override {}
    std::vector<std::uint8_t> ReadSurfacePixels() override { return {}; }
    std::vector<std::uint8_t> ReadPixels(RenderTexture&) override { return {}; }
    const RenderStats& stats() const override { return stats_; }

private:
    int width_ = 0, height_ = 0;
    RenderStats stats_;
};

// A scene of `count` renderers in front of the camera: cubes and spheres in eight
// materials, a tenth of them see-through, a tenth outside the view.
struct BenchScene {
    explicit BenchScene(int count) {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Bench"));
        Screen::SetSize(540, 960);
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 4, -14});
        eye->transform().LookAt(Vector3(0, 0, 6), Vector3(0, 1, 0));
        auto* camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->farClipPlane = 100.0f;
        SceneObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 30, 0});
        std::vector<std::shared_ptr<Material>> materials;
        for (int m = 0; m < 8; ++m) {
            const bool clear = m == 7;
            materials.push_back(std::make_shared<Material>(
                "M" + std::to_string(m),
                Color(0.1f * m, 0.5f, 1.0f - 0.1f * m, clear ? 0.5f : 1.0f),
                clear ? "Transparent" : "Standard"));
        }
        for (int i = 0; i < count; ++i) {
            SceneObject* o = SceneObject::Create("R" + std::to_string(i));
            const float x = static_cast<float>(i % 25) * 0.6f - 7.2f;
            const float z = static_cast<float>(i / 25) * 0.6f;
            o->transform().SetPosition({i % 10 == 9 ? x + 80.0f : x, (i % 3) * 0.3f, z});
            o->transform().SetLocalScale(Vector3(0.4f));
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = i % 2 == 0 ? "cube" : "sphere";
            r->SetSharedMaterial(materials[static_cast<std::size_t>(i % 10 == 3 ? 7 : i % 7)]);
        }
    }
    Runtime runtime{std::make_unique<SteppedClock>(1.0 / 60.0)};
};

struct Gl {
    Gl() {
        context = EglContext::Create(&error);
        if (context) backend = GlesBackend::Create(&error);
    }
    std::string error;
    std::unique_ptr<EglContext> context;
    std::unique_ptr<GlesBackend> backend;
};

void BM_RenderSubmit(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    Gl gl;
    if (!gl.backend) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    FrameRenderer frame;
    // Small surface: the rasteriser's share stays small; the submission is the same.
    for (int i = 0; i < 3; ++i) frame.Render(*gl.backend, 64, 114);  // uploads, list growth
    gl.backend->Finish();
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        frame.Render(*gl.backend, 64, 114);
        allocations += g_allocations - before;
        state.PauseTiming();
        gl.backend->Finish();  // the GPU's work stays out of the timing
        state.ResumeTiming();
    }
    state.counters["draws"] = frame.stats().drawItems;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderSubmit)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RenderSubmitCpu(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    NullBackend backend;
    FrameRenderer frame;
    for (int i = 0; i < 3; ++i) frame.Render(backend, 540, 960);
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        frame.Render(backend, 540, 960);
        allocations += g_allocations - before;
    }
    state.counters["draws"] = frame.stats().drawItems;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderSubmitCpu)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    Gl gl;
    if (!gl.backend) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    FrameRenderer frame;
    frame.Render(*gl.backend, 540, 960);
    gl.backend->Finish();
    for (auto _ : state) {
        frame.Render(*gl.backend, 540, 960);
        gl.backend->Finish();
    }
    state.counters["draws"] = frame.stats().drawItems;
}
BENCHMARK(BM_RenderFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
