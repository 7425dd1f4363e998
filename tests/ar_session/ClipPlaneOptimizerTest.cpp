#include "SessionTestUtil.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/render/Camera.h"

using namespace Engine;
using CameraHelper::ClipPlaneOptimizer;

namespace {

class ClipPlaneOptimizerTest : public SessionTest::SessionFixture {
protected:
    ClipPlaneOptimizerTest() {
        EmptyScene();
        SceneObject* eye = SceneObject::Create("ARCamera");
        camera = eye->AddComponent<Camera>();
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 100.0f;
        optimizer = eye->AddComponent<ClipPlaneOptimizer>();
        optimizer->SetEnabled(false);
    }
    // A thin box on the view axis from `nearZ` to `farZ` in front of the camera.
    MeshRenderer* Slab(const char* name, float nearZ, float farZ, float x = 0.0f) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition({x, 0, (nearZ + farZ) * 0.5f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->boundsSize = {0.2f, 0.2f, farZ - nearZ};
        return r;
    }
    // Enables the optimizer and runs frames until the renderers' visibility is known and fitted.
    void Fit() {
        optimizer->SetEnabled(true);
        runtime.StepFrames(2);
    }
    float Near() const { return camera->nearClipPlane; }
    float Far() const { return camera->farClipPlane; }

    Camera* camera = nullptr;
    ClipPlaneOptimizer* optimizer = nullptr;
};

TEST_F(ClipPlaneOptimizerTest, FitsRoundedPlanesAroundVisibleContent) {
    struct Case {
        float nearest, farthest;
        float wakeNear, wakeFar;
        float expectNear, expectFar;
        float x = 0.0f;  // sideways offset of the content from the view axis
    };
    const Case cases[] = {
        {0.57f, 2.3f, 0.1f, 100.0f, 0.5f, 2.4f},
        {1.8f, 7.9f, 0.1f, 100.0f, 1.6f, 8.0f},
        {0.3f, 0.6f, 0.1f, 100.0f, 0.2f, 0.7f},
        {2.0f, 9.0f, 0.1f, 5.0f, 1.8f, 5.0f},        // far cut to the wake far plane
        {10.0f, 10.2f, 0.1f, 100.0f, 9.8f, 12.74f},  // far raised to 1.3 x near
        {0.57f, 2.3f, 0.8f, 100.0f, 0.8f, 2.4f},     // near raised to the wake near plane
        // Off the axis: distances along the view, not straight to the camera.
        {1.8f, 7.9f, 0.1f, 100.0f, 1.6f, 8.0f, 0.8f},
        {0.57f, 2.3f, 0.1f, 100.0f, 0.5f, 2.4f, -0.4f},
    };
    for (const Case& c : cases) {
        camera->nearClipPlane = c.wakeNear;
        camera->farClipPlane = c.wakeFar;
        SceneObject* o = camera->sceneObject();
        runtime.DestroyNow(*o);  // a new optimizer takes the planes as its wake planes
        o = SceneObject::Create("ARCamera");
        camera = o->AddComponent<Camera>();
        camera->nearClipPlane = c.wakeNear;
        camera->farClipPlane = c.wakeFar;
        optimizer = o->AddComponent<ClipPlaneOptimizer>();
        MeshRenderer* slab = Slab("Slab", c.nearest, c.farthest, c.x);
        runtime.StepFrames(2);
        EXPECT_NEAR(Near(), c.expectNear, 1e-5f)
            << c.nearest << ".." << c.farthest << " at x " << c.x;
        EXPECT_NEAR(Far(), c.expectFar, 1e-4f)
            << c.nearest << ".." << c.farthest << " at x " << c.x;
        EXPECT_GE(Far(), 1.3f * Near() - 1e-5f);
        EXPECT_GE(Near(), c.wakeNear);
        runtime.DestroyNow(*slab->sceneObject());
    }
}

TEST_F(ClipPlaneOptimizerTest, ContentBehindOrOutOfViewLeavesTheWakePlanes) {
    Slab("Behind", -5.0f, -2.0f);
    MeshRenderer* hidden = Slab("Hidden", 2.0f, 3.0f);
    hidden->SetEnabled(false);
    MeshRenderer* culled = Slab("Culled", 3.0f, 4.0f);
    culled->sceneObject()->SetLayer(8);
    camera->cullingMask.value = ~(1u << 8);
    // Visible to another camera, but outside this one's frustum.
    SceneObject* side = SceneObject::Create("SideCamera");
    side->AddComponent<Camera>()->cullingMask.value = 0xFFFFFFFFu;
    side->transform().SetRotation(Math::Euler(0, -90, 0));
    MeshRenderer* beside = Slab("Beside", -0.5f, 0.5f, -10.0f);
    Fit();
    EXPECT_TRUE(beside->isVisible());
    EXPECT_FALSE(culled->isVisible());
    EXPECT_FLOAT_EQ(Near(), 0.1f);
    EXPECT_FLOAT_EQ(Far(), 100.0f);
}

TEST_F(ClipPlaneOptimizerTest, ContentAroundTheCameraKeepsTheWakeNearPlane) {
    Slab("Around", -1.0f, 3.0f);
    Fit();
    EXPECT_FLOAT_EQ(Near(), 0.1f);
    EXPECT_NEAR(Far(), 3.2f, 1e-5f);
}

TEST_F(ClipPlaneOptimizerTest, DisablingRestoresThePlanesFromCreation) {
    Slab("Slab", 1.8f, 7.9f);
    camera->nearClipPlane = 0.7f;  // changed after creation: not a wake plane
    camera->farClipPlane = 20.0f;
    Fit();
    EXPECT_NEAR(Near(), 1.6f, 1e-5f);
    optimizer->SetEnabled(false);
    EXPECT_FLOAT_EQ(Near(), 0.1f);
    EXPECT_FLOAT_EQ(Far(), 100.0f);
    EXPECT_FLOAT_EQ(optimizer->WakeNearClipPlane(), 0.1f);
}

TEST_F(ClipPlaneOptimizerTest, FitsOnlyEveryXthFrame) {
    MeshRenderer* slab = Slab("Slab", 1.8f, 7.9f);
    optimizer->everyXFrame = 3;
    optimizer->SetEnabled(true);
    std::vector<std::pair<std::uint64_t, float>> fars;
    for (int i = 0; i < 9; ++i) {
        runtime.Step();
        fars.emplace_back(runtime.frameCount(), Far());
        slab->transform().Translate({0, 0, 1});  // every frame a new far plane would fit
    }
    for (std::size_t i = 1; i < fars.size(); ++i) {
        const bool fitted = fars[i].first % 3 == 0;
        if (!fitted) {
            EXPECT_FLOAT_EQ(fars[i].second, fars[i - 1].second) << "frame " << fars[i].first;
        } else if (i >= 3) {
            EXPECT_GT(fars[i].second, fars[i - 1].second) << "frame " << fars[i].first;
        }
    }
}

TEST_F(ClipPlaneOptimizerTest, DestroyedRenderersAreDroppedAndAnEmptyListRefills) {
    MeshRenderer* nearSlab = Slab("Near", 0.57f, 1.0f);
    Slab("Far", 1.8f, 7.9f);
    Fit();
    EXPECT_NEAR(Near(), 0.5f, 1e-5f);
    ASSERT_EQ(optimizer->Renderers.size(), 2u);

    Destroy(nearSlab->sceneObject());
    runtime.StepFrames(2);
    EXPECT_EQ(optimizer->Renderers.size(), 1u);
    EXPECT_NEAR(Near(), 1.6f, 1e-5f);

    // Removing the last one: the next fitting frame refills the list from the active scene.
    optimizer->Remove(optimizer->Renderers.at(0).get());
    EXPECT_TRUE(optimizer->Renderers.empty());
    MeshRenderer* late = Slab("Late", 0.3f, 0.6f);
    runtime.StepFrames(2);
    ASSERT_EQ(optimizer->Renderers.size(), 2u);
    EXPECT_EQ(optimizer->Renderers[1].get(), late);
    // It appeared in front of the fitted near plane, so the last frame culled it and the
    // fit still follows the far slab alone.
    EXPECT_FALSE(late->isVisible());
    EXPECT_NEAR(Near(), 1.6f, 1e-5f);
    // Once the far slab goes, a fit finds nothing and keeps the wake planes for a frame;
    // the near slab is then seen and fitted.
    Destroy(FindObjectOfType<MeshRenderer>()->sceneObject());
    runtime.Step();
    EXPECT_FLOAT_EQ(Near(), 0.1f);
    runtime.Step();
    EXPECT_NEAR(Near(), 0.2f, 1e-5f);
    EXPECT_NEAR(Far(), 0.7f, 1e-5f);
}

TEST_F(ClipPlaneOptimizerTest, AddingAndRemovingWholeObjects) {
    optimizer->Renderers.clear();
    SceneObject* brick = SceneObject::Create("Brick");
    auto* top = brick->AddComponent<MeshRenderer>();
    SceneObject* part = SceneObject::Create("Part", &brick->transform());
    auto* inner = part->AddComponent<MeshRenderer>();
    part->SetActive(false);
    optimizer->TryToAdd(top);
    optimizer->TryToAdd(top);  // no duplicates
    optimizer->TryToAdd(nullptr);
    optimizer->Add(nullptr);
    ASSERT_EQ(optimizer->Renderers.size(), 2u);
    EXPECT_EQ(optimizer->Renderers[1].get(), inner);  // inactive ones included

    Log::ScopedCapture log;
    const ComponentType* type = runtime.types().Find("ClipPlaneOptimizer");
    ASSERT_NE(type, nullptr);
    type->methods.at("PrintRendererList").call(*optimizer, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "ClipRenderers:\nBrick\nPart\n"));

    optimizer->TryToRemove(inner);
    EXPECT_EQ(optimizer->Renderers.size(), 1u);
    optimizer->TryToRemove(nullptr);
    optimizer->Remove(nullptr);
    EXPECT_EQ(optimizer->Renderers.size(), 1u);

    // The editor command refills from the active scene's roots in order.
    type->methods.at("UpdateRendererList").call(*optimizer, nullptr);
    EXPECT_EQ(optimizer->Renderers.size(), 2u);
}

}  // namespace
