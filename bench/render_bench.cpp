// Cost of drawing a frame with N renderers (run: build/<preset>/bench/render_bench).
//
// BM_RenderSubmit/N: the CPU side of a frame through the GLES back end (culling, sorting,
//   state changes and draw submission), without waiting for the GPU; target under 1 ms
//   and no allocation per frame for 1000 renderers ("allocs/frame").
// BM_RenderSubmitCpu/N: the same frame handed to a back end that draws nothing, so the
//   frame renderer's own share is seen apart from the driver's.
// BM_RenderSubmitCubes/N: BM_RenderSubmit for a scene of opaque cubes only, the same
//   cubes BM_RenderFloor draws; target at most 1.3 times the floor.
// BM_RenderFloor/N: the floor for those cubes: a bare GLES loop that sets the per-frame
//   values once and three uniforms a draw (model, normal matrix, colour).
// BM_RenderFrame/N: a whole frame at 540 x 960 on the software rasteriser, waiting until
//   it is drawn.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "bench/HeadlessGl.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EglContext.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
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

enum class Mix {
    Mixed,  // cubes and spheres in eight materials, a tenth see-through
    Cubes,  // opaque cubes in seven materials
};

// A scene of `count` renderers in front of the camera, a tenth of them outside the view.
struct BenchScene {
    BenchScene(int count, Mix mix = Mix::Mixed) {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Bench"));
        Screen::SetSize(540, 960);
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 4, -14});
        eye->transform().LookAt(Vector3(0, 0, 6), Vector3(0, 1, 0));
        camera = eye->AddComponent<Camera>();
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
            const bool cube = mix == Mix::Cubes || i % 2 == 0;
            r->mesh = cube ? "cube" : "sphere";
            const std::size_t m = mix == Mix::Cubes
                                      ? static_cast<std::size_t>(i % 7)
                                      : static_cast<std::size_t>(i % 10 == 3 ? 7 : i % 7);
            r->SetSharedMaterial(materials[m]);
            if (cube) cubes.push_back(r);
        }
    }
    struct Cube {
        Matrix4x4 model;
        Color color;
    };
    // The cubes the camera sees (the frame renderer's culling).
    std::vector<Cube> VisibleCubes() const {
        std::vector<Cube> seen;
        const FrustumPlanes planes = camera->CalculateFrustumPlanes();
        for (MeshRenderer* r : cubes) {
            if (Frustum::TestPlanesAABB(planes, r->bounds()))
                seen.push_back({r->transform().LocalToWorldMatrix(), r->sharedMaterial()->color()});
        }
        return seen;
    }
    Runtime runtime{std::make_unique<SteppedClock>(1.0 / 60.0)};
    Camera* camera = nullptr;
    std::vector<MeshRenderer*> cubes;
};

using Gl = BenchSupport::HeadlessGl;

void Submit(benchmark::State& state, Mix mix) {
    BenchScene scene(static_cast<int>(state.range(0)), mix);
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
    state.counters["uniforms/draw"] = static_cast<double>(gl.backend->stats().uniformWrites) /
                                      std::max(1, frame.stats().drawItems);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_RenderSubmit(benchmark::State& state) {
    Submit(state, Mix::Mixed);
}
BENCHMARK(BM_RenderSubmit)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RenderSubmitCubes(benchmark::State& state) {
    Submit(state, Mix::Cubes);
}
BENCHMARK(BM_RenderSubmitCubes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: the cubes the frame renderer draws for the cubes scene, in a bare loop with
// the least a draw needs on the same driver: one program, one vertex array, the
// per-frame values once, then three uniforms and one draw call a cube.
const char* kFloorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";
const char* kFloorFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    fragColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
}
)";

void BM_RenderFloor(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), Mix::Cubes);
    Gl gl;
    if (!gl.backend) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    GlProgram program;
    std::string error;
    if (!program.Build(kFloorVertex, kFloorFragment, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::shared_ptr<Mesh> cube = CreateBuiltinMesh("cube");
    GLuint vao = 0, buffers[3] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(3, buffers);
    glBindVertexArray(vao);
    auto attribute = [&](GLuint location, GLuint buffer, const std::vector<Vector3>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vector3)),
                     data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    attribute(0, buffers[0], cube->vertices());
    attribute(1, buffers[1], cube->normals());
    std::vector<std::uint16_t> indices;
    for (std::uint32_t i : cube->GetTriangles(0)) indices.push_back(static_cast<std::uint16_t>(i));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto count = static_cast<GLsizei>(indices.size());
    const GLint model = program.Uniform("uModel");
    const GLint normalMatrix = program.Uniform("uNormalMatrix");
    const GLint color = program.Uniform("uColor");
    const std::vector<BenchScene::Cube> cubes = scene.VisibleCubes();
    const Matrix4x4 viewProjection =
        scene.camera->projectionMatrix() * scene.camera->worldToCameraMatrix();

    GLuint framebuffer = 0, renderbuffers[2] = {};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 114);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 64, 114);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers[1]);
    glViewport(0, 0, 64, 114);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);

    auto frame = [&] {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program.id());
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3f(program.Uniform("uLightDirection"), 0.3f, -0.8f, 0.5f);
        glUniform3f(program.Uniform("uLightColor"), 1.0f, 1.0f, 1.0f);
        glUniform3f(program.Uniform("uAmbient"), 0.2f, 0.2f, 0.2f);
        glBindVertexArray(vao);
        for (const BenchScene::Cube& c : cubes) {
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(c.model));
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(c.model)));
            glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(color, c.color.r, c.color.g, c.color.b, c.color.a);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        }
        glFlush();
    };
    for (int i = 0; i < 3; ++i) frame();
    glFinish();
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draws"] = static_cast<double>(cubes.size());
    state.counters["uniforms/draw"] = 3;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
}
BENCHMARK(BM_RenderFloor)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
