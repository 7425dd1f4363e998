// Pictures of known scenes drawn headless, compared with reference pictures (see
// HeadlessFixture.h for the tolerance).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadowTargetDrawer.h"
#include "platform/render/Skybox.h"
#include "tests/platform/render/HeadlessFixture.h"

using namespace Engine;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

class GoldenTest : public ::testing::Test {
protected:
    GoldenTest() {
        RegisterRenderTypes(runtime.types());
        runtime.layers().SetLayerName(10, "ShadowCaster");
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    void SetUp() override {
        if (!renderer.ok()) GTEST_SKIP() << renderer.error();
    }
    Camera* MakeCamera(const Vector3& position, const Vector3& lookAt, Color background) {
        SceneObject* o = SceneObject::Create("Camera");
        o->SetTag("MainCamera");
        o->transform().SetPosition(position);
        o->transform().LookAt(lookAt, Vector3(0, 1, 0));
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        c->nearClipPlane = 0.1f;
        c->farClipPlane = 50.0f;
        return c;
    }
    Light* MakeLight(const Vector3& euler) {
        SceneObject* o = SceneObject::Create("Sun");
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Light>();
    }
    MeshRenderer* MakeMesh(const char* name, const char* mesh, const Vector3& position,
                           std::shared_ptr<Material> material) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    // A light floor plane 3 x 3 at the origin, where the shadow tests look for darkening.
    MeshRenderer* MakeFloor() {
        MeshRenderer* floor =
            MakeMesh("Floor", "plane", {0, 0, 0},
                     std::make_shared<Material>("Floor", Color(0.8f, 0.8f, 0.75f, 1), "Standard"));
        floor->transform().SetLocalScale(Vector3(0.3f));
        return floor;
    }
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    TestSupport::HeadlessRenderer renderer;
};

TEST_F(GoldenTest, LitCubeWithTransparentPreviewOverOpaque) {
    MakeCamera({0, 2, -5}, {0, 0.3f, 0}, Color(0.85f, 0.88f, 0.92f, 1));
    MakeLight({50, -30, 0});
    MakeMesh("Cube", "cube", {-0.6f, 0.5f, 0.5f},
             std::make_shared<Material>("Clay", Color(0.9f, 0.45f, 0.1f, 1), "Standard"))
        ->transform()
        .SetEulerAngles({0, 30, 0});
    // The see-through preview in front of the cube and of a green ball behind it.
    MakeMesh("Ball", "sphere", {1.0f, 0.5f, 1.5f},
             std::make_shared<Material>("Grass", Color(0.2f, 0.7f, 0.3f, 1), "Standard"));
    auto* preview = MakeMesh(
        "Preview", "sphere", {0.2f, 0.6f, -0.4f},
        std::make_shared<Material>("Preview", Color(0.2f, 0.4f, 1.0f, 0.5f), "Transparent"));
    preview->transform().SetLocalScale(Vector3(1.4f));
    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "lit_cube_transparent_preview"));

    // Opaque first, front to back; the transparent preview last.
    const auto& order = renderer.frame().lastCameraOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->objectName(), "Cube");
    EXPECT_EQ(order[1]->objectName(), "Ball");
    EXPECT_EQ(order[2]->objectName(), "Preview");
}

TEST_F(GoldenTest, ProjectedShadowDarkensTheFloorUnderTheCaster) {
    MakeCamera({0, 3, -4}, {0, 0, 0.3f}, Color(0.85f, 0.88f, 0.92f, 1));
    MakeLight({60, -150, 0});
    MakeFloor();
    auto* caster =
        MakeMesh("Box", "cube", {0, 0.6f, 0},
                 std::make_shared<Material>("Box", Color(0.3f, 0.5f, 0.9f, 1), "Standard"));
    caster->sceneObject()->SetLayer(10);
    caster->transform().SetEulerAngles({0, 35, 0});

    // The projector looks down at the caster along the sun's direction (towards the camera
    // and to the left), so the shadow falls in view beside the box.
    SceneObject* shadow = SceneObject::Create("Shadow");
    shadow->transform().SetEulerAngles({60, -150, 0});
    shadow->transform().SetPosition(Vector3(0, 0.6f, 0) - shadow->transform().Forward() * 2.5f);
    auto* projector = shadow->AddComponent<Projector>();
    projector->orthographicSize = 1.5f;
    projector->nearClipPlane = 0.0f;
    projector->farClipPlane = 4.0f;
    auto* drawer = shadow->AddComponent<ShadowTargetDrawer>();
    drawer->textureSize = 128;

    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "projected_shadow"));
    EXPECT_EQ(drawer->redrawCount(), 1);
    EXPECT_FALSE(drawer->IsDirty());

    // Without a request the texture is not drawn again; requests before a frame give one.
    renderer.Draw(kWidth, kHeight);
    EXPECT_EQ(drawer->redrawCount(), 1);
    drawer->SetDirty();
    drawer->SetDirty();
    renderer.Draw(kWidth, kHeight);
    EXPECT_EQ(drawer->redrawCount(), 2);
}

TEST_F(GoldenTest, CasterAboveTheProjectorStillShadowsTheFloor) {
    // As an item sets it up: the projector just over the floor, looking down, reaching a
    // little below the floor; the item stands well above it, outside near..far.
    MakeCamera({0, 3, -2}, {0, 0, 0}, Color(0.85f, 0.88f, 0.92f, 1));
    MakeLight({60, -150, 0});
    MakeFloor();
    auto* caster =
        MakeMesh("Item", "cube", {0, 0.8f, 0},
                 std::make_shared<Material>("Item", Color(0.3f, 0.5f, 0.9f, 1), "Standard"));
    caster->transform().SetLocalScale(Vector3(0.3f));
    caster->sceneObject()->SetLayer(10);

    SceneObject* shadow = SceneObject::Create("Shadow");
    shadow->transform().SetEulerAngles({90, 0, 0});
    shadow->transform().SetPosition({0, 0.1f, 0});
    auto* projector = shadow->AddComponent<Projector>();
    projector->orthographicSize = 0.5f;
    projector->nearClipPlane = 0.0f;
    projector->farClipPlane = 0.105f;
    auto* drawer = shadow->AddComponent<ShadowTargetDrawer>();
    drawer->textureSize = 128;
    ASSERT_LT(shadow->transform().Forward().y, -0.99f);

    // The camera sees the floor straight under the item past its front edge.
    const auto shadowed = renderer.Draw(kWidth, kHeight).At(kWidth / 2, kHeight / 2);
    caster->sceneObject()->SetLayer(0);
    drawer->SetDirty();
    const auto lit = renderer.Draw(kWidth, kHeight).At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(drawer->redrawCount(), 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(shadowed[static_cast<std::size_t>(c)], lit[static_cast<std::size_t>(c)] - 40)
            << "channel " << c;
}

// An equirectangular image: sky above the horizon, ground below, a red stripe from 20 to
// 30 degrees of longitude (0 is +z, 90 is +x) and a yellow one from 60 to 70.
std::shared_ptr<Texture2D> Panorama() {
    constexpr int w = 128, h = 64;
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = (y + 0.5f) / h;
            Color32 c = v > 0.5f ? Color32{static_cast<std::uint8_t>(60 + 100 * (v - 0.5f) * 2),
                                           140, 230, 255}
                                 : Color32{70, 120, 50, 255};
            const float longitude = (x + 0.5f) / w * 360.0f - 180.0f;
            if (longitude >= 20 && longitude <= 30) c = {220, 30, 30, 255};
            if (longitude >= 60 && longitude <= 70) c = {240, 220, 40, 255};
            t->SetPixel(x, y, c);
        }
    }
    t->Apply();
    return t;
}

TEST_F(GoldenTest, SkyFromAnEquirectangularImage) {
    // Looking 45 degrees to the right and a little up: red left of the centre, yellow right.
    Camera* camera = MakeCamera({0, 0, 0}, {1, 0.2f, 1}, Color::Black());
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->fieldOfView = 90.0f;
    auto* sky = camera->sceneObject()->AddComponent<Skybox>();
    sky->material = std::make_shared<Material>("Sky", Color::White(), "Skybox/Panoramic");
    sky->material->SetMainTexture(Panorama());
    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "sky_panorama"));

    // Without the sky component the camera clears to its background colour.
    sky->SetEnabled(false);
    const auto plain = renderer.Draw(8, 8);
    EXPECT_EQ(plain.At(4, 4), (std::array<int, 4>{0, 0, 0, 255}));
}

// The blur of the collision effect: the picture down to a small image with pass 0, back
// to the screen with pass 1.
class TestBlur : public Component, public ImageEffect {
public:
    std::shared_ptr<Material> material =
        std::make_shared<Material>("Blur", Color::White(), "Hidden/Blur");
    int divisor = 8;
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        material->SetFloat("_BlurSize", 0.01f);
        RenderTexture* small =
            RenderTexture::GetTemporary(source.width() / divisor, source.height() / divisor);
        Graphics::Blit(&source, small, material.get(), 0);
        Graphics::Blit(small, destination, material.get(), 1);
        RenderTexture::ReleaseTemporary(small);
    }
};

TEST_F(GoldenTest, BlurEffectThroughASmallImage) {
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0}, Color(0.1f, 0.1f, 0.1f, 1));
    MakeMesh("Quad", "quad", {0, 0, 0},
             std::make_shared<Material>("White", Color(1, 1, 1, 1), "Unlit"))
        ->transform()
        .SetLocalScale(Vector3(1.2f));
    MakeMesh("Cube", "cube", {0.5f, 0.5f, -0.6f},
             std::make_shared<Material>("Red", Color(0.9f, 0.1f, 0.1f, 1), "Unlit"))
        ->transform()
        .SetLocalScale(Vector3(0.4f));
    auto* blur = camera->sceneObject()->AddComponent<TestBlur>();
    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "blur_effect"));

    const auto& blits = Graphics::Blits();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].sourceWidth, kWidth);
    EXPECT_EQ(blits[0].destinationWidth, kWidth / 8);
    EXPECT_EQ(blits[0].pass, 0);
    EXPECT_EQ(blits[1].sourceHeight, kHeight / 8);
    EXPECT_TRUE(blits[1].toScreen);
    EXPECT_EQ(blits[1].destinationHeight, kHeight);
    EXPECT_EQ(blits[1].materialName, "Blur");
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);  // every temporary texture went back

    // A disabled effect is not called: the picture is sharp again.
    blur->SetEnabled(false);
    renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(Graphics::Blits().empty());
}

TEST_F(GoldenTest, LinesAsCameraFacingStripsAndMeshChains) {
    MakeCamera({0, 1, -4}, {0, 0.5f, 0}, Color(0.95f, 0.95f, 0.95f, 1));
    auto* line = SceneObject::Create("Zigzag")->AddComponent<LineRenderer>();
    line->SetPositions(
        std::vector<Vector3>{{-1.2f, 0, 0}, {-0.4f, 1, 0}, {0.4f, 0, 0}, {1.2f, 1, 0}});
    line->startWidth = 0.05f;
    line->endWidth = 0.25f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 0.6f);
    line->SetSharedMaterial(
        std::make_shared<Material>("LineMat", Color::White(), "Unlit/Transparent"));

    // A mesh chain: a pipe from A to B and round points on both ends.
    const Vector3 a(-1.0f, 1.6f, 0.0f), b(1.0f, 1.3f, 0.5f);
    auto chain = std::make_shared<Mesh>("Chain");
    std::vector<Vector3> positions{a, a, b, b, a, a, a, a, b, b, b, b};
    std::vector<Vector4> shape{{0, 0, 0.1f, 0.2f}, {1, 0, 0.1f, 0.2f}, {1, 1, 0.2f, 0.1f},
                               {0, 1, 0.2f, 0.1f}, {0, 0, 0.3f, 0.3f}, {1, 0, 0.3f, 0.3f},
                               {1, 1, 0.3f, 0.3f}, {0, 1, 0.3f, 0.3f}, {0, 0, 0.3f, 0.3f},
                               {1, 0, 0.3f, 0.3f}, {1, 1, 0.3f, 0.3f}, {0, 1, 0.3f, 0.3f}};
    std::vector<Vector4> other{Vector4(b, 0), Vector4(b, 0), Vector4(a, 0), Vector4(a, 0),
                               Vector4(a, 0), Vector4(a, 0), Vector4(a, 0), Vector4(a, 0),
                               Vector4(b, 0), Vector4(b, 0), Vector4(b, 0), Vector4(b, 0)};
    std::vector<Color32> colors(12, Color32{30, 160, 60, 255});
    chain->MarkDynamic();
    chain->SetVertices(positions);
    chain->SetUVs(0, std::span<const Vector4>(shape));
    chain->SetUVs(1, std::span<const Vector4>(other));
    chain->SetColors(std::span<const Color32>(colors));
    chain->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11});
    SceneObject* chainObject = SceneObject::Create("Chain");
    chainObject->AddComponent<MeshFilter>()->SetSharedMesh(chain);
    auto* chainRenderer = chainObject->AddComponent<MeshRenderer>();
    auto lineMaterial = std::make_shared<Material>("Track", Color::White(), "Line");
    lineMaterial->SetFloat("_WorldData", 1.0f);
    chainRenderer->SetSharedMaterial(lineMaterial);

    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "lines"));
}

}  // namespace
