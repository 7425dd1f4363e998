// The desktop window's share of a frame (run under a display, e.g.
// `xvfb-run -a -s "-screen 0 1280x2048x24" build/<preset>/bench/window_bench`).
//
// BM_WindowPresent/W/H: one shown frame of a small scene in a W x H window, on the main
//   thread: the frame (drawing, reading it back, handing it over) and the window's paint of
//   it, frames 10 ms apart (untimed) as at 60 fps. "allocs/frame" counts heap allocations
//   in steady frames; "view_ms" is the engine view's part (drawing, read-back, hand-over)
//   and "paint_ms" the window's paint; the CPU column is the main thread's own CPU time.
// BM_WindowPacing: the rate the window's frame loop keeps at a 60 frames a second target
//   with that scene at 405 x 720 ("fps", and "short_%", how far below the target).
#include <gtk/gtk.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WindowSurface.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/EngineView.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A window of the given size showing a camera over a few dozen lit cubes.
struct WindowScene {
    WindowScene(int width, int height, std::unique_ptr<Engine::Clock> clock)
        : runtime(std::move(clock)) {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Bench"));
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 3, -9});
        eye->transform().LookAt(Vector3(0, 0, 2), Vector3(0, 1, 0));
        auto* camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.3f, 0.5f, 0.7f, 1);
        SceneObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 30, 0});
        auto clay = std::make_shared<Material>("Clay", Color(0.9f, 0.45f, 0.1f, 1), "Standard");
        for (int i = 0; i < 40; ++i) {
            SceneObject* o = SceneObject::Create("Cube");
            o->transform().SetPosition(
                {static_cast<float>(i % 8) - 3.5f, 0, static_cast<float>(i / 8)});
            o->transform().SetLocalScale(Vector3(0.5f));
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = "cube";
            r->SetSharedMaterial(clay);
        }
        DesktopWindowOptions options;
        options.width = width;
        options.height = height;
        options.followDevice = false;
        window = std::make_unique<DesktopWindow>(runtime, options);
        window->Show();
        surface = WindowSurface::Create(*window, &error);
        // Render hooks run in the order they were added: these two bracket the view's.
        runtime.AddHook(FramePhase::Render, [this] { viewStart = Clock::now(); });
        if (surface) view = EngineView::Create(runtime, surface.get(), &error);
        runtime.AddHook(FramePhase::Render, [this] { viewEnd = Clock::now(); });
        if (view) {
            // Lets the window map and take its size.
            const auto end = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < end && !(surface->IsShown() && surface->pixelWidth() == width &&
                                           surface->pixelHeight() == height)) {
                g_main_context_iteration(nullptr, FALSE);
            }
            if (!surface->IsShown() || surface->pixelWidth() != width ||
                surface->pixelHeight() != height) {
                error = "the window did not map at " + std::to_string(width) + "x" +
                        std::to_string(height) + " (is the screen big enough?)";
                view.reset();
            }
        }
    }
    ~WindowScene() {
        view.reset();
        surface.reset();
        window.reset();
    }
    Runtime runtime;
    std::string error;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<WindowSurface> surface;
    std::unique_ptr<EngineView> view;
    Clock::time_point viewStart{}, viewEnd{};
};

bool NoDisplay(benchmark::State& state) {
    if ((!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ||
        !gtk_init_check(nullptr, nullptr)) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return true;
    }
    return false;
}

void BM_WindowPresent(benchmark::State& state) {
    if (NoDisplay(state)) return;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    WindowScene scene(width, height, std::make_unique<SteppedClock>(1.0 / 60.0));
    if (!scene.view) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // The paint the window system asks for, done at once into an image of the view's size.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(target);
    GtkWidget* area = scene.window->EngineView();
    double viewMs = 0.0, paintMs = 0.0;
    auto frame = [&] {
        scene.runtime.Step();
        const Clock::time_point paint = Clock::now();
        gtk_widget_draw(area, cr);
        paintMs += Ms(Clock::now() - paint);
        viewMs += Ms(scene.viewEnd - scene.viewStart);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    };
    for (int i = 0; i < 5; ++i) frame();
    viewMs = paintMs = 0.0;
    const std::size_t before = TestSupport::AllocationCount();
    for (auto _ : state) {
        frame();
        // The rest of a 60 fps frame interval, untimed: the rasteriser's threads may finish
        // in it what the main thread does not wait for.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(TestSupport::AllocationCount() - before) / frames;
    state.counters["view_ms"] = viewMs / frames;
    state.counters["paint_ms"] = paintMs / frames;
    state.counters["presented"] = scene.surface->framesPresented();
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_WindowPresent)->Args({405, 720})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_WindowPacing(benchmark::State& state) {
    if (NoDisplay(state)) return;
    WindowScene scene(405, 720, std::make_unique<RealClock>());
    if (!scene.view) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    scene.runtime.time().targetFrameRate = 60;
    std::vector<double> starts;
    starts.reserve(1024);
    scene.runtime.AddHook(FramePhase::EarlyFrame,
                          [&] { starts.push_back(Time::RealtimeSinceStartup()); });
    scene.window->Start();
    const double seconds = 4.0;
    for (auto _ : state) {
        starts.clear();
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    }
    scene.window->Close();
    while (!scene.window->IsFinished()) g_main_context_iteration(nullptr, TRUE);
    // The rate between the stretch's first and last frame.
    const double rate = starts.size() > 2 ? static_cast<double>(starts.size() - 1) /
                                                (starts.back() - starts.front())
                                          : 0.0;
    state.counters["fps"] = rate;
    state.counters["short_%"] = 100.0 * (60.0 - rate) / 60.0;
}
BENCHMARK(BM_WindowPacing)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
