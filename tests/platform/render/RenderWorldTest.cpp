// Each runtime draws from its own render world: with two runtimes alive, neither sees,
// culls or frees the other's objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

using namespace Engine;

namespace {

// One runtime's camera (looking along +z from the origin), renderer in front of it, light
// and projector.
struct Cast {
    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
    Light* light = nullptr;
    Projector* projector = nullptr;

    static Cast Make(Runtime& runtime) {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        Cast c;
        SceneObject* eye = SceneObject::Create("Camera");
        eye->SetTag("MainCamera");
        c.camera = eye->AddComponent<Camera>();
        c.renderer = SceneObject::Create("Box")->AddComponent<MeshRenderer>();
        c.renderer->transform().SetPosition({0, 0, 5});
        c.light = SceneObject::Create("Sun")->AddComponent<Light>();
        c.projector = SceneObject::Create("Shadow")->AddComponent<Projector>();
        return c;
    }
};

// What the current runtime's accessors show.
struct Seen {
    std::vector<Camera*> cameras;
    Camera* main = nullptr;
    std::vector<Renderer*> renderers;
    Light* light = nullptr;
    std::vector<Projector*> projectors;

    static Seen Now() {
        return {Camera::allCameras(), Camera::main(), Renderer::AllEnabled(),
                Light::MainDirectional(), Projector::AllEnabled()};
    }
    void ExpectOnly(const Cast& c, const char* who) const {
        EXPECT_EQ(cameras, std::vector<Camera*>{c.camera}) << who;
        EXPECT_EQ(main, c.camera) << who;
        EXPECT_EQ(renderers, std::vector<Renderer*>{c.renderer}) << who;
        EXPECT_EQ(light, c.light) << who;
        EXPECT_EQ(projectors, std::vector<Projector*>{c.projector}) << who;
    }
};

TEST(RenderWorldTest, EachLiveRuntimeSeesAndCullsOnlyItsOwnObjects) {
    Runtime outer(std::make_unique<SteppedClock>(0.02));
    const Cast mine = Cast::Make(outer);
    // Out of the outer camera's view, in front of the inner one's.
    mine.renderer->transform().SetPosition({0, 0, -5});
    Seen outerSeen;
    outer.AddHook(FramePhase::EarlyFrame, [&] { outerSeen = Seen::Now(); });
    {
        Runtime inner(std::make_unique<SteppedClock>(0.02));
        const Cast theirs = Cast::Make(inner);
        theirs.camera->transform().SetRotation(Math::Euler(0, 180, 0));  // looks along -z
        theirs.renderer->transform().SetPosition({0, 0, -5});
        Seen::Now().ExpectOnly(theirs, "inner, current");

        inner.Step();  // its visibility pass
        EXPECT_TRUE(theirs.renderer->isVisible());
        EXPECT_FALSE(mine.renderer->isVisible()) << "culled by the other runtime's camera";

        outer.Step();
        outerSeen.ExpectOnly(mine, "outer, in its frame");
        EXPECT_FALSE(mine.renderer->isVisible()) << "behind its own camera";
        mine.renderer->transform().SetPosition({0, 0, 5});
        outer.Step();
        EXPECT_TRUE(mine.renderer->isVisible()) << "in front of its own camera";
        inner.Step();
        EXPECT_TRUE(mine.renderer->isVisible()) << "left alone by the other runtime's pass";

        // Disabled and enabled again while the inner runtime is current: it leaves and
        // rejoins the outer world.
        mine.light->SetEnabled(false);
        outer.Step();
        EXPECT_EQ(outerSeen.light, nullptr);
        EXPECT_EQ(Light::MainDirectional(), theirs.light);
        mine.light->SetEnabled(true);
        EXPECT_EQ(Light::MainDirectional(), theirs.light);
        outer.Step();
        EXPECT_EQ(outerSeen.light, mine.light);
    }
    // The inner runtime's objects left with it.
    Seen::Now().ExpectOnly(mine, "outer, after the inner runtime");
}

// A world that goes before its components (here: renewed within the run) leaves them
// nothing to point at; enabled again, they join the runtime's world of now.
TEST(RenderWorldTest, ComponentsOutlivingTheirWorldJoinTheNewOne) {
    Runtime runtime;
    RegisterRenderTypes(runtime.types());
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    Camera* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    RenderWorld& fresh = runtime.services().Renew<RenderWorld>();
    EXPECT_TRUE(fresh.cameras.empty());
    camera->SetEnabled(false);
    camera->SetEnabled(true);
    EXPECT_EQ(fresh.cameras, std::vector<Camera*>{camera});
    runtime.DestroyNow(*camera->sceneObject());
    EXPECT_TRUE(fresh.cameras.empty());
}

TEST(RenderWorldTest, GpuReleasesGoToTheQueueOfTheWorldThatUploaded) {
    Runtime outer;
    const std::shared_ptr<GpuReleaseQueue> outerQueue = RenderWorld::Current().releases;
    auto mesh = std::make_unique<Mesh>();
    auto texture = std::make_unique<Texture2D>(2, 2);
    mesh->MarkUploaded(outerQueue);
    texture->Uploaded(outerQueue);
    const std::uint64_t meshId = mesh->id();
    const std::uint64_t textureId = texture->id();
    {
        Runtime inner;
        const std::shared_ptr<GpuReleaseQueue> innerQueue = RenderWorld::Current().releases;
        ASSERT_NE(innerQueue, outerQueue);
        mesh.reset();
        texture->Destroy();
        EXPECT_TRUE(innerQueue->meshes.empty());
        EXPECT_TRUE(innerQueue->textures.empty());
    }
    EXPECT_EQ(outerQueue->meshes, std::vector<std::uint64_t>{meshId});
    EXPECT_EQ(outerQueue->textures, std::vector<std::uint64_t>{textureId});

    // A world that is gone hears of no release.
    auto orphan = std::make_unique<Mesh>();
    {
        Runtime gone;
        orphan->MarkUploaded(RenderWorld::Current().releases);
    }
    orphan.reset();
    EXPECT_EQ(outerQueue->meshes, std::vector<std::uint64_t>{meshId});
}

}  // namespace
