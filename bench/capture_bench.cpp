// Cost of a screen capture (run: build/<preset>/bench/capture_bench).
//
// BM_CaptureFrame/WxH: a frame of a scene at W x H that takes a capture (drawn, read back,
//   the pixels handed to the capture), against the same frame without one (drawn and
//   waited for), and the capture's whole cost until its file is in place, against zlib's
//   compress2 on the same rows at the capture's level, all in the same run:
//     frame_ms  the frame that takes the capture      plain_ms  a frame without one
//     total_ms  the capture's cost: its frame beyond a plain one, plus the wait for its file
//     zlib_ms   compress2 on the captured rows        frame_x, total_x  the two ratios
//     shown_ms  a frame drawn and read back as the window's frames are, shown_x = frame /
//               shown (what a capture adds to a frame that is shown in the window)
//   Goals: frame_x <= 1.5, total_x <= 1.5.
// BM_PngEncode/level/filter: the encoder alone on a captured frame's pixels, per level and
//   row filter (0 none, 1 sub, 2 up, 4 Paeth, 5 libpng's choice per row), with the size it
//   gives ("kB") and compress2 on the raw rows at that level beside it; the capture's level
//   and filter were chosen from it.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeadlessGl.h"
#include "platform/device/Device.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EglContext.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/Light.h"
#include "platform/render/PngEncode.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An AR view's worth of picture: a plain background (the simulated camera's), a ground
// plate and a few dozen lit shapes in a handful of materials.
struct CaptureScene {
    CaptureScene(int width, int height) {
        Device::ResetForTests();
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Capture"));
        Screen::SetSize(width, height);
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 4, -10});
        eye->transform().LookAt(Vector3(0, 0, 2), Vector3(0, 1, 0));
        auto* camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.2f, 0.3f, 0.48f, 1.0f);
        SceneObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 30, 0});
        SceneObject* plate = SceneObject::Create("Plate");
        plate->transform().SetLocalScale(Vector3(8.0f, 0.1f, 8.0f));
        auto* plateRenderer = plate->AddComponent<MeshRenderer>();
        plateRenderer->mesh = "cube";
        plateRenderer->SetSharedMaterial(
            std::make_shared<Material>("Plate", Color(0.4f, 0.36f, 0.27f, 1.0f), "Standard"));
        std::vector<std::shared_ptr<Material>> materials;
        for (int m = 0; m < 5; ++m) {
            materials.push_back(std::make_shared<Material>(
                "M" + std::to_string(m), Color(0.2f * m, 0.5f, 1.0f - 0.2f * m, 1.0f), "Standard"));
        }
        for (int i = 0; i < 36; ++i) {
            SceneObject* o = SceneObject::Create("R" + std::to_string(i));
            o->transform().SetPosition(
                {static_cast<float>(i % 6) - 2.5f, 0.5f, static_cast<float>(i / 6) - 1.0f});
            o->transform().SetLocalScale(Vector3(0.5f));
            o->transform().SetEulerAngles({0, 17.0f * i, 0});
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = i % 2 == 0 ? "cube" : "sphere";
            r->SetSharedMaterial(materials[static_cast<std::size_t>(i % 5)]);
        }
    }
    Runtime runtime{std::make_unique<SteppedClock>(1.0 / 60.0)};
};

using Gl = BenchSupport::HeadlessGl;

// PNG rows as zlib sees them in a file without row filters: a filter byte, then the row.
std::vector<std::uint8_t> RawPngRows(int width, int height, const std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = height - 1; y >= 0; --y) {
        raw.push_back(0);
        const auto* begin = rgba.data() + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), begin, begin + row);
    }
    return raw;
}

double ZlibMs(const std::vector<std::uint8_t>& raw, int level, uLongf* size) {
    std::vector<Bytef> out(compressBound(static_cast<uLong>(raw.size())));
    uLongf length = static_cast<uLongf>(out.size());
    const auto start = Clock::now();
    compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), level);
    const double ms = MsSince(start);
    benchmark::DoNotOptimize(out.data());
    if (size) *size = length;
    return ms;
}

void BM_CaptureFrame(benchmark::State& state, int width, int height) {
    CaptureScene scene(width, height);
    Gl gl;
    if (!gl.backend) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    ScreenCapture::ServerRegistration serving;
    FrameRenderer frame;
    // A folder of its own, as the data folder is: the writer looks through the target's
    // folder for leftovers before each write.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vospera-capture-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "shot.png";
    auto drawPlain = [&] {
        frame.Render(*gl.backend, width, height);
        gl.backend->Finish();
    };
    // The frame that takes a capture, as the engine's view draws it.
    std::vector<std::uint8_t> pixels;
    auto drawCapture = [&] {
        frame.Render(*gl.backend, width, height);
        pixels = gl.backend->ReadSurfacePixels();
        ScreenCapture::ServePending(width, height, pixels);
    };
    for (int i = 0; i < 3; ++i) drawPlain();

    double plainMs = 0, shownMs = 0, frameMs = 0, totalMs = 0, zlibMs = 0;
    std::size_t fileBytes = 0;
    uLongf zlibBytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        drawPlain();
        const double plain = MsSince(start);

        start = Clock::now();
        frame.Render(*gl.backend, width, height);
        benchmark::DoNotOptimize(gl.backend->ReadSurfacePixels().data());
        shownMs += MsSince(start);

        bool done = false;
        ScreenCapture::CaptureToFile(path, [&](bool ok, const std::filesystem::path&) {
            done = true;
            if (!ok) state.SkipWithError("the capture failed");
        });
        start = Clock::now();
        drawCapture();
        const double inFrame = MsSince(start);
        ScreenCapture::WaitForWrites();
        const double whole = MsSince(start);
        if (!done) state.SkipWithError("no completion after the wait");

        state.SetIterationTime(inFrame / 1000.0);
        plainMs += plain;
        frameMs += inFrame;
        totalMs += whole - plain;
        zlibMs += ZlibMs(RawPngRows(width, height, pixels), ScreenCapture::kPngLevel, &zlibBytes);
        std::error_code ec;
        fileBytes = std::filesystem::file_size(path, ec);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plainMs / n;
    state.counters["frame_ms"] = frameMs / n;
    state.counters["total_ms"] = totalMs / n;
    state.counters["zlib_ms"] = zlibMs / n;
    state.counters["frame_x"] = frameMs / plainMs;
    state.counters["total_x"] = totalMs / zlibMs;
    state.counters["shown_ms"] = shownMs / n;
    state.counters["shown_x"] = frameMs / shownMs;
    state.counters["file_kB"] = static_cast<double>(fileBytes) / 1024.0;
    state.counters["zlib_kB"] = static_cast<double>(zlibBytes) / 1024.0;
}
BENCHMARK_CAPTURE(BM_CaptureFrame, 1080x1920, 1080, 1920)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// One drawn frame's pixels at 1080 x 1920, shared by the encoder benchmarks.
const std::vector<std::uint8_t>& CapturedPixels() {
    static const std::vector<std::uint8_t> pixels = [] {
        CaptureScene scene(1080, 1920);
        Gl gl;
        if (!gl.backend) return std::vector<std::uint8_t>();
        FrameRenderer frame;
        frame.Render(*gl.backend, 1080, 1920);
        return gl.backend->ReadSurfacePixels();
    }();
    return pixels;
}

void BM_PngEncode(benchmark::State& state) {
    const std::vector<std::uint8_t>& pixels = CapturedPixels();
    if (pixels.empty()) {
        state.SkipWithError("no GL context");
        return;
    }
    Png::EncodeOptions options;
    options.level = static_cast<int>(state.range(0));
    options.filter = static_cast<Png::RowFilter>(state.range(1));
    std::size_t bytes = 0;
    double zlibMs = 0;
    const std::vector<std::uint8_t> raw = RawPngRows(1080, 1920, pixels);
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = Png::Encode(1080, 1920, pixels, options);
        bytes = png.size();
        state.PauseTiming();
        zlibMs += ZlibMs(raw, options.level, nullptr);
        state.ResumeTiming();
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["zlib_ms"] = zlibMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PngEncode)
    ->ArgsProduct({{1, 2, 3, 6},
                   {static_cast<int>(Png::RowFilter::None), static_cast<int>(Png::RowFilter::Sub),
                    static_cast<int>(Png::RowFilter::Up), static_cast<int>(Png::RowFilter::Paeth),
                    static_cast<int>(Png::RowFilter::Adaptive)}})
    ->ArgNames({"level", "filter"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
