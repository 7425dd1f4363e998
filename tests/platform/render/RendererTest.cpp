/*
 * Puts mesh renderers into a live Runtime and checks their bounds, visibility, materials and
 * loading from scene JSON. Bounds are worked out from the transform and follow it at once.
 * Visibility is the result of a frame, so the tests call runtime.Step() between a change and the
 * isVisible() it should affect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace Engine;

namespace {

class RendererTest : public ::testing::Test {
protected:
    // The active scene is set here because SceneObject::Create takes no scene. The component types
    // are registered before any test loads JSON that names them.
    RendererTest() {
        RegisterRenderTypes(runtime.types());
        Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
    }
    MeshRenderer* Box(const char* name, const Vector3& position,
                      const Vector3& size = Vector3(1.0f)) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<MeshRenderer>();
        r->boundsSize = size;
        return r;
    }
    // Declared after the constructor but initialised before its body runs, so the body can already
    // use it.
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
};

TEST_F(RendererTest, WorldBoundsFollowPositionRotationAndScale) {
    MeshRenderer* r = Box("Box", {1, 2, 3}, {2, 1, 4});
    r->boundsCenter = {0.5f, 0, 0};
    Transform& t = r->transform();
    // Center is position plus offset, 1 + 0.5 = 1.5; extents are half the size, so (2, 1, 4) gives
    // (1, 0.5, 2).
    EXPECT_EQ(r->bounds().center, Vector3(1.5f, 2, 3));
    EXPECT_EQ(r->bounds().extents, Vector3(1, 0.5f, 2));

    // Scale stretches the offset as well as the box: the center moves to 1 + 0.5 * 2 = 2 and the x
    // extent becomes 1 * 2 = 2.
    t.SetLocalScale({2, 1, 1});
    EXPECT_NEAR(r->bounds().center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(r->bounds().extents.x, 2.0f, 1e-5f);

    t.SetLocalScale({1, 1, 1});
    t.SetRotation(Math::Euler(0, 90, 0));  // x and z trade places
    EXPECT_NEAR(r->bounds().extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(r->bounds().extents.z, 1.0f, 1e-5f);
    t.SetRotation(Math::Euler(0, 45, 0));
    // World bounds stay axis-aligned, so they grow to enclose the turned box: 1 * cos 45 + 2 * sin
    // 45, about 2.12.
    EXPECT_NEAR(r->bounds().extents.x, (1.0f + 2.0f) * std::sqrt(0.5f), 1e-4f);

    // A parent's transform counts too.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    t.SetRotation(Math::Identity());
    // Passing true keeps the world position, so x = 1 becomes -9 relative to the parent at 10. The
    // parent's y scale then triples the 0.5 extent to 1.5 and leaves the center's x at 10 - 9 +
    // 0.5 = 1.5.
    t.SetParent(&parent->transform(), true);
    parent->transform().SetLocalScale({1, 3, 1});
    EXPECT_NEAR(r->bounds().extents.y, 1.5f, 1e-5f);
    EXPECT_NEAR(r->bounds().center.x, 1.5f, 1e-5f);
}

TEST_F(RendererTest, VisibilityComesFromTheLastRenderedFrame) {
    SceneObject* eye = SceneObject::Create("Eye");
    Camera* camera = eye->AddComponent<Camera>();
    camera->farClipPlane = 50.0f;
    MeshRenderer* front = Box("Front", {0, 0, 5});
    MeshRenderer* behind = Box("Behind", {0, 0, -5});
    MeshRenderer* farAway = Box("FarAway", {0, 0, 80});
    MeshRenderer* culled = Box("Culled", {0, 0, 6});
    culled->sceneObject()->SetLayer(8);
    // Clears only bit 8, the layer just given to this box, which otherwise stands in plain view.
    camera->cullingMask.value = ~(1u << 8);
    MeshRenderer* disabled = Box("Disabled", {0, 0, 7});
    disabled->SetEnabled(false);

    EXPECT_FALSE(front->isVisible());  // nothing has been rendered yet
    runtime.Step();
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(farAway->isVisible());
    EXPECT_FALSE(culled->isVisible());
    EXPECT_FALSE(disabled->isVisible());

    front->transform().SetPosition({0, 0, -5});
    EXPECT_TRUE(front->isVisible());  // until the next frame is rendered
    runtime.Step();
    EXPECT_FALSE(front->isVisible());

    // The camera's half turn would bring this box into view, so being inactive is the only thing
    // that keeps it invisible.
    behind->sceneObject()->SetActive(false);
    camera->transform().SetRotation(Math::Euler(0, 180, 0));
    runtime.Step();
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());

    // With no enabled camera the next frame must clear the flag, not keep the last answer.
    camera->SetEnabled(false);
    runtime.Step();
    EXPECT_FALSE(front->isVisible());
}

TEST_F(RendererTest, SharedMaterialsAreSharedAndOwnCopiesAreNot) {
    MeshRenderer* a = Box("A", {});
    MeshRenderer* b = Box("B", {});
    auto shared = std::make_shared<Material>("Plane", Color(1, 1, 1, 0.5f));
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    shared->SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 1, 0, 1));

    // The first material() call copies the shared material and puts the copy in this renderer's
    // slot, so sharedMaterial() returns the copy from then on while b keeps the original.
    Material& own = a->material();
    own.SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(&own, &a->material());  // made once
    EXPECT_EQ(own.name(), "Plane (Instance)");
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a->sharedMaterial().get(), &own);

    own.SetFloat("_BlurSize", 2.5f);
    EXPECT_TRUE(own.HasProperty("_BlurSize"));
    EXPECT_FLOAT_EQ(own.GetFloat("_BlurSize"), 2.5f);
    EXPECT_FALSE(shared->HasProperty("_BlurSize"));
    // The "_Color" property and color() are the same value, reached by name or directly.
    own.SetColor("_Color", Color(0, 0, 1, 1));
    EXPECT_EQ(own.color(), Color(0, 0, 1, 1));
}

TEST_F(RendererTest, SceneDataSetsBoundsAndMaterial) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vospera-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScene reads it.
    std::ofstream(folder / "R.json") << R"({"objects": [{"name": "Floor", "components": [
        {"type": "MeshRenderer", "mesh": "Plane", "boundsCenter": [0, 0.5, 0], "boundsSize": [10, 0, 10],
         "material": {"name": "FloorMat", "shader": "Unlit", "color": [0.2, 0.4, 0.6, 0.8]}}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    ASSERT_NE(runtime.scenes().LoadScene("R"), nullptr);
    std::filesystem::remove_all(folder);

    // Loading has made "R" the active scene in place of the fixture's empty "Main", so root 0 is
    // the Floor object.
    auto* r =
        runtime.scenes().GetActiveScene()->GetRootObjects().at(0)->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, "Plane");
    // A flat box is valid: the zero height stays a zero extent.
    EXPECT_EQ(r->localBounds().extents, Vector3(5, 0, 5));
    EXPECT_EQ(r->sharedMaterial()->name(), "FloorMat");
    EXPECT_EQ(r->sharedMaterial()->shader(), "Unlit");
    EXPECT_NEAR(r->sharedMaterial()->color().a, 0.8f, 1e-6f);
}

}  // namespace
