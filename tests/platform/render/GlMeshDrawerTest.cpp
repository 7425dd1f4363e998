// The mesh drawer sends a uniform only when its value changed since the program last got
// it: these tests check that a frame sends the camera's and the light's values once, and
// that every kind of change still reaches the picture (a renderer that drew before and one
// that never drew must draw the same pixels).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/HeadlessFixture.h"

using namespace Engine;

namespace {

// Pixels whose colour differs.
int Differing(const TestSupport::Picture& a, const TestSupport::Picture& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
            a.rgba[i + 2] != b.rgba[i + 2])
            ++count;
    }
    return count;
}

constexpr int kWidth = 96;
constexpr int kHeight = 128;

// A camera, a sun, a lit and an unlit material, and cubes made on demand.
struct LitScene {
    LitScene() {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 2, -6});
        eye->transform().LookAt(Vector3(0, 0.3f, 0), Vector3(0, 1, 0));
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.1f, 0.1f, 0.15f, 1);
        SceneObject* sun = SceneObject::Create("Sun");
        sun->transform().SetEulerAngles({50, -30, 0});
        light = sun->AddComponent<Light>();
        clay = std::make_shared<Material>("Clay", Color(0.9f, 0.45f, 0.1f, 1), "Standard");
        glow = std::make_shared<Material>("Glow", Color(0.2f, 0.8f, 0.3f, 1), "Unlit/Color");
    }
    MeshRenderer* Cube(const Vector3& position, std::shared_ptr<Material> material,
                       float scale = 1.0f) {
        SceneObject* o = SceneObject::Create("Cube");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles({10, 35, 0});
        if (scale != 1.0f) o->transform().SetLocalScale(Vector3(scale));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "cube";
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    Camera* camera = nullptr;
    Light* light = nullptr;
    std::shared_ptr<Material> clay, glow;
};

class GlMeshDrawerTest : public ::testing::Test, protected LitScene {
protected:
    void SetUp() override {
        if (!warm.ok()) GTEST_SKIP() << warm.error();
    }
    MeshRenderer* MakeCube(const Vector3& position, std::shared_ptr<Material> material) {
        return Cube(position, std::move(material), 0.5f);
    }

    TestSupport::HeadlessRenderer warm;
};

TEST_F(GlMeshDrawerTest, AFrameSendsTheCameraAndLightValuesOnce) {
    constexpr int kCubes = 24;
    for (int i = 0; i < kCubes; ++i)
        MakeCube({static_cast<float>(i % 6) * 0.6f - 1.5f, static_cast<float>(i / 6) * 0.5f, 0},
                 clay);
    warm.Draw(kWidth, kHeight);
    warm.Draw(kWidth, kHeight);
    ASSERT_EQ(warm.frame().stats().drawItems, kCubes);
    // A cube's own values are its model and normal matrices; nothing else changed since the
    // frame before, so nothing else is sent.
    EXPECT_EQ(warm.backend().stats().uniformWrites, 2 * kCubes);

    // A new camera position: its view-projection once, not once a cube.
    camera->transform().SetPosition({0.5f, 2, -6});
    warm.Draw(kWidth, kHeight);
    EXPECT_EQ(warm.backend().stats().uniformWrites, 2 * kCubes + 1);
}

// A scene of its own (runtime, camera, light, a lit and an unlit cube) with its own
// renderer, so that two of them share no mesh or material.
struct SmallScene : LitScene {
    SmallScene() {
        left = Cube({-0.8f, 0.3f, 0}, clay);
        right = Cube({0.8f, 0.3f, 0}, glow);
    }
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
    TestSupport::HeadlessRenderer renderer;
};

// A renderer that drew the scene before a change must draw the changed scene as one that
// never drew it does.
TEST(GlMeshDrawerChangeTest, EveryChangeReachesThePicture) {
    struct Case {
        const char* name;
        std::function<void(SmallScene&)> change;
    };
    const std::vector<Case> cases = {
        {"camera moves",
         [](SmallScene& s) {
             s.camera->transform().SetPosition({1, 2.5f, -5});
         }},
        {"light turns",
         [](SmallScene& s) {
             s.light->transform().SetEulerAngles({20, 60, 0});
         }},
        {"light colour", [](SmallScene& s) { s.light->color = Color(0.3f, 0.3f, 1.0f, 1); }},
        {"light goes", [](SmallScene& s) { s.light->SetEnabled(false); }},
        {"ambient",
         [](SmallScene&) { RenderSettings::Current().ambientLight = Color(0.6f, 0.1f, 0.1f, 1); }},
        {"material colour", [](SmallScene& s) { s.clay->SetColor(Color(0.1f, 0.3f, 0.9f, 1)); }},
        {"lit becomes unlit", [](SmallScene& s) { s.left->SetSharedMaterial(s.glow); }},
        {"unlit becomes lit", [](SmallScene& s) { s.right->SetSharedMaterial(s.clay); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::Picture before, after, expected;
        {
            SmallScene warm;
            if (!warm.renderer.ok()) GTEST_SKIP() << warm.renderer.error();
            before = warm.renderer.Draw(kWidth, kHeight);
            c.change(warm);
            after = warm.renderer.Draw(kWidth, kHeight);
        }
        {
            SmallScene fresh;
            c.change(fresh);
            expected = fresh.renderer.Draw(kWidth, kHeight);
        }
        EXPECT_GT(Differing(before, expected), 0) << "the change is not seen at all";
        EXPECT_EQ(Differing(after, expected), 0);
    }
}

}  // namespace
