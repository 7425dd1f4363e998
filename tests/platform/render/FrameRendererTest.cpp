// The CPU side of a frame, seen through a back end that records its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"

using namespace Engine;

namespace {

// Renders frames through a back end that draws nothing and appends a short string for each drawing
// call, so a test can compare a whole frame with an exact ordered list. The fixture owns the
// runtime, the back end and the renderer, and makes a scene active before a test creates objects.
// A test builds its scene, then calls Frame(), which empties the record, renders at 100 x 100 and
// returns the calls without the frame's begin and end. Because order is part of the comparison, an
// added, missing or swapped call fails the test.
class RecordingBackend final : public RenderBackend {
public:
    std::vector<std::string> calls;
    void BeginFrame(int, int) override { calls.push_back("begin"); }
    void EndFrame() override { calls.push_back("end"); }
    int surfaceWidth() const override { return 100; }
    int surfaceHeight() const override { return 100; }
    void SetTarget(RenderTexture* t) override {
        // A null target stands for the surface itself.
        calls.push_back(t ? "target:texture" : "target:surface");
    }
    void Clear(bool color, bool depth, const Color&) override {
        // Each letter is there only if its flag is set: both give "clear:cd", depth alone gives
        // "clear:d".
        calls.push_back(std::string("clear:") + (color ? "c" : "") + (depth ? "d" : ""));
    }
    void DrawSky(const Material& m, const DrawView&) override {
        calls.push_back("sky:" + m.name());
    }
    void DrawMesh(const MeshDraw& d, const DrawView&, const DrawLighting&) override {
        // The name is read without a null check, so every draw that reaches this back end must
        // carry a material. The number after # is the sub-mesh, as in "mesh:B#1".
        calls.push_back("mesh:" + d.material->name() + "#" + std::to_string(d.subMesh));
    }
    void DrawLineStrip(std::span<const LineVertex>, std::span<const std::uint32_t>,
                       const Material& m, const DrawView&) override {
        calls.push_back("line:" + m.name());
    }
    void DrawShadowCasters(RenderTexture&, std::span<const MeshDraw>, const Matrix4x4&,
                           const Color&) override {
        calls.push_back("shadow");
    }
    void Blit(Texture*, RenderTexture* d, Material*, int pass) override {
        // A null destination is recorded as "screen". The pass follows, so a copy into a texture
        // with pass 0 reads "blit:texture:0".
        calls.push_back(std::string("blit:") + (d ? "texture" : "screen") + ":" +
                        std::to_string(pass));
    }
    // This call and DrawUi leave no trace, so the expected lists cannot show whether they
    // happened.
    void SetScreenTarget(RenderTexture*) override {}
    void DrawUi(std::span<const UiVertex>, std::span<const UiBatch>) override {}
    std::vector<std::uint8_t> ReadSurfacePixels() override { return {}; }
    std::vector<std::uint8_t> ReadPixels(RenderTexture&) override { return {}; }
    // Nothing here updates these numbers; a test that needs counts reads them from the frame
    // renderer instead.
    const RenderStats& stats() const override { return stats_; }
    // The calls after `begin`, without the frame's own start and end.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c != "begin" && c != "end") out.push_back(c);
        return out;
    }

private:
    RenderStats stats_;
};

class FrameRendererTest : public ::testing::Test {
protected:
    FrameRendererTest() {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        // The same size as the back end's surface and the one Frame() passes on.
        Screen::SetSize(100, 100);
    }
    Camera* MakeCamera(const char* name, float depth, CameraClearFlags flags) {
        SceneObject* o = SceneObject::Create(name);
        // The camera keeps its default rotation and looks along +z, so an object at z has a view
        // depth of z + 10.
        o->transform().SetPosition({0, 0, -10});
        auto* c = o->AddComponent<Camera>();
        c->depth = depth;
        c->clearFlags = flags;
        return c;
    }
    // The name goes to both the object and its material, and the material's name is what the
    // record shows. An alpha below 1 picks the "Transparent" shader, which moves the box into the
    // group drawn after the opaque ones.
    MeshRenderer* Box(const char* material, const Vector3& at, float alpha = 1.0f) {
        SceneObject* o = SceneObject::Create(material);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "cube";
        r->SetSharedMaterial(std::make_shared<Material>(material, Color(1, 1, 1, alpha),
                                                        alpha < 1.0f ? "Transparent" : "Standard"));
        return r;
    }
    std::vector<std::string> Frame() {
        // Emptied first, so a test that renders several frames sees only the latest one in each
        // result.
        backend.calls.clear();
        frame.Render(backend, 100, 100);
        return backend.Drawn();
    }
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    RecordingBackend backend;
    FrameRenderer frame;
};

using Calls = std::vector<std::string>;

TEST_F(FrameRendererTest, CamerasInDepthOrderWithTheirClearFlagsAndMasks) {
    // Created before the camera of depth 0, so creation order alone would give the wrong list.
    Camera* overlay = MakeCamera("Overlay", 5, CameraClearFlags::Depth);
    MakeCamera("Main", 0, CameraClearFlags::SolidColor);
    Camera* none = MakeCamera("None", 9, CameraClearFlags::Nothing);
    none->cullingMask = LayerMask{0};
    // Bit 8 alone, so this camera sees layer 8 and skips the box left on its default layer.
    overlay->cullingMask = LayerMask{1u << 8};
    Box("Plain", {0, 0, 0});
    Box("Poi", {1, 0, 0})->sceneObject()->SetLayer(8);
    // Depth 0 clears both buffers and draws both boxes; depth 5 clears depth only and draws the
    // box on layer 8. Depth 9 has an empty mask and no clearing, so it leaves just its target
    // call. The last target call belongs to the end of the frame.
    EXPECT_EQ(Frame(),
              (Calls{"target:surface", "clear:cd", "mesh:Plain#0", "mesh:Poi#0", "target:surface",
                     "clear:d", "mesh:Poi#0", "target:surface", "target:surface"}));
}

TEST_F(FrameRendererTest, OpaqueFrontToBackThenTransparentBackToFront) {
    MakeCamera("Main", 0, CameraClearFlags::Nothing);
    Box("FarOpaque", {0, 0, 8});
    Box("NearOpaque", {0, 0, 1});
    Box("NearGlass", {0.5f, 0, 0}, 0.5f);
    Box("FarGlass", {0.5f, 0, 6}, 0.5f);
    Box("Behind", {0, 0, -20});  // behind the camera: culled
    Box("Hidden", {0, 0, 3})->SetEnabled(false);
    // View depths are 11 and 18 for the opaque boxes, drawn nearest first, then 16 and 10 for the
    // glass ones, drawn farthest first so that nearer glass blends over what is behind it.
    EXPECT_EQ(Frame(), (Calls{"target:surface", "mesh:NearOpaque#0", "mesh:FarOpaque#0",
                              "mesh:FarGlass#0", "mesh:NearGlass#0", "target:surface"}));
    // Only the box behind the camera counts; the disabled renderer is left out without being
    // counted as culled.
    EXPECT_EQ(frame.stats().culled, 1);
}

TEST_F(FrameRendererTest, OneDrawPerMaterialSlotThatHasASubMesh) {
    MakeCamera("Main", 0, CameraClearFlags::Nothing);
    SceneObject* o = SceneObject::Create("Two");
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
    mesh->SetTriangles(std::vector<int>{0, 2, 1}, 1);
    o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    // Three materials for two sub-meshes: slot 2 has no triangles to go with it, so "C" yields no
    // draw.
    r->SetSharedMaterials({std::make_shared<Material>("A"), std::make_shared<Material>("B"),
                           std::make_shared<Material>("C")});
    EXPECT_EQ(Frame(), (Calls{"target:surface", "mesh:A#0", "mesh:B#1", "target:surface"}));
}

TEST_F(FrameRendererTest, SkyOnlyWhenTheCameraClearsWithAnEnabledTexturedSky) {
    Camera* camera = MakeCamera("Main", 0, CameraClearFlags::Skybox);
    auto* sky = camera->sceneObject()->AddComponent<Skybox>();
    sky->material = std::make_shared<Material>("Sky", Color::White(), "Skybox/Panoramic");
    EXPECT_EQ(Frame(), (Calls{"target:surface", "clear:cd", "target:surface"}));  // no texture
    sky->material->SetMainTexture(std::make_shared<Texture2D>(4, 2));
    EXPECT_EQ(Frame(), (Calls{"target:surface", "clear:cd", "sky:Sky", "target:surface"}));
    camera->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Frame(), (Calls{"target:surface", "clear:cd", "target:surface"}));
}

// Writes "overlay" into the back end's record.
class RecordingOverlay final : public OverlayDrawer {
public:
    explicit RecordingOverlay(RecordingBackend& backend) : backend_(backend) {}
    // Writes through its own reference, since the RenderBackend it is handed has no record to
    // append to.
    void DrawOverlay(RenderBackend&, int, int) override { backend_.calls.push_back("overlay"); }

private:
    RecordingBackend& backend_;
};

// Without a camera that draws, the surface is cleared before the overlay is drawn, so the
// overlay never lands on the picture an earlier frame left there.
TEST_F(FrameRendererTest, WithoutAnActiveCameraTheSurfaceIsClearedUnderTheOverlay) {
    RecordingOverlay overlay(backend);
    frame.SetOverlay(&overlay);
    // With nothing to draw the scene, the renderer itself targets and clears the surface; the
    // overlay comes after the last target call.
    const Calls cleared{"target:surface", "clear:cd", "target:surface", "overlay"};
    EXPECT_EQ(Frame(), cleared) << "no camera";
    Camera* camera = MakeCamera("Main", 0, CameraClearFlags::Nothing);
    EXPECT_EQ(Frame(), (Calls{"target:surface", "target:surface", "overlay"}))
        << "the camera's clear flags hold";
    camera->sceneObject()->SetActive(false);
    EXPECT_EQ(Frame(), cleared) << "its object inactive";
    // Switched back on first, so the next frame tests the disabled component alone.
    camera->sceneObject()->SetActive(true);
    camera->SetEnabled(false);
    EXPECT_EQ(Frame(), cleared) << "the camera disabled";
    // The overlay is a local that dies before the fixture's renderer, which must not keep a
    // pointer to it.
    frame.SetOverlay(nullptr);
}

class Halve : public Component, public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        // A 100 x 100 source gives a 50 x 50 texture.
        RenderTexture* half = RenderTexture::GetTemporary(source.width() / 2, source.height() / 2);
        Graphics::Blit(&source, half, nullptr, 0);
        Graphics::Blit(half, destination, nullptr, 1);
        // Released only after the second copy has read it.
        RenderTexture::ReleaseTemporary(half);
    }
};

TEST_F(FrameRendererTest, ImageEffectsChainFromAPictureToTheScreen) {
    Camera* camera = MakeCamera("Main", 0, CameraClearFlags::SolidColor);
    camera->sceneObject()->AddComponent<Halve>();
    camera->sceneObject()->AddComponent<Halve>();
    Box("Plain", {0, 0, 0});
    // With effects present the camera draws into a texture. The first effect writes to another
    // texture and the last one gets a null destination, hence "blit:screen:1".
    EXPECT_EQ(Frame(), (Calls{"target:texture", "clear:cd", "mesh:Plain#0", "blit:texture:0",
                              "blit:texture:1", "blit:texture:0", "blit:screen:1", "target:surface",
                              "target:surface"}));
    // Two effects with two copies each; index 1 is the first effect's copy back to full size.
    EXPECT_EQ(Graphics::Blits().size(), 4u);
    EXPECT_EQ(Graphics::Blits()[1].destinationWidth, 100);  // the first effect's output
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
}

}  // namespace
