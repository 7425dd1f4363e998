// GPU copies are freed by the back end of the runtime that drew them: with two runtimes
// alive, a mesh of one that goes is not taken by the other's back end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/HeadlessFixture.h"

using namespace Engine;

namespace {

// A camera and a cube in front of it, drawn from `mesh`.
MeshFilter* Stage(Runtime& runtime, std::shared_ptr<Mesh> mesh) {
    RegisterRenderTypes(runtime.types());
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    SceneObject::Create("Camera")->AddComponent<Camera>();
    SceneObject* box = SceneObject::Create("Box");
    box->transform().SetPosition({0, 0, 5});
    box->AddComponent<MeshRenderer>();
    MeshFilter* filter = box->AddComponent<MeshFilter>();
    filter->SetSharedMesh(std::move(mesh));
    return filter;
}

TEST(GpuReleaseTest, EachBackEndFreesOnlyTheCopiesOfItsOwnRuntime) {
    Runtime outer;
    const std::shared_ptr<GpuReleaseQueue> outerQueue = RenderWorld::Current().releases;
    std::shared_ptr<Mesh> mesh = CreateBuiltinMesh("cube");
    const std::uint64_t id = mesh->id();
    MeshFilter* filter = Stage(outer, mesh);
    TestSupport::HeadlessRenderer outerView;
    if (!outerView.ok()) GTEST_SKIP() << outerView.error();
    outerView.Draw(16, 16);
    ASSERT_EQ(mesh->gpuUploads(), 1);
    {
        Runtime inner;
        Stage(inner, CreateBuiltinMesh("cube"));
        TestSupport::HeadlessRenderer innerView;
        ASSERT_TRUE(innerView.ok()) << innerView.error();
        innerView.Draw(16, 16);
        const std::shared_ptr<GpuReleaseQueue> innerQueue = RenderWorld::Current().releases;

        filter->SetSharedMesh(nullptr);
        mesh.reset();  // while the inner runtime is current
        EXPECT_EQ(outerQueue->meshes, std::vector<std::uint64_t>{id});
        EXPECT_TRUE(innerQueue->meshes.empty());
        innerView.Draw(16, 16);
        EXPECT_EQ(outerQueue->meshes, std::vector<std::uint64_t>{id})
            << "not the inner back end's to free";
    }
    outerView.Draw(16, 16);
    EXPECT_TRUE(outerQueue->meshes.empty()) << "freed by the outer back end";
}

}  // namespace
