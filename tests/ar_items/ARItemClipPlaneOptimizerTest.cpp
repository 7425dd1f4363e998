/*
 * Checks which renderers the optimizer on an AR camera lists and when it moves the camera's clip
 * planes. The fixture supplies a camera with planes at 0.1 and 100 and an optimizer that is still
 * disabled. Each test lays out part of a scene, enables the optimizer and compares the listed
 * names, in order, with what should be there. Frames are stepped where the test is about the work
 * the optimizer does per frame rather than at the moment it is enabled.
 */
#include <algorithm>

#include "ItemTestUtil.h"
#include "ar_items/ARItemClipPlaneOptimizer.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

using namespace Engine;
using CameraHelper::ARItemClipPlaneOptimizer;

namespace {

class ARItemClipPlaneOptimizerTest : public ItemTest::ItemFixture {
protected:
    ARItemClipPlaneOptimizerTest() {
        SceneObject* eye = SceneObject::Create("ARCamera");
        camera = eye->AddComponent<Camera>();
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 100.0f;
        optimizer = eye->AddComponent<ARItemClipPlaneOptimizer>();
        // Enabling fills the list at once, so it stays off here until the test has placed its
        // objects.
        optimizer->SetEnabled(false);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        // An empty entry shows up as "-", so it fails the name comparison instead of being
        // dereferenced.
        for (const auto& r : optimizer->Renderers) names.push_back(r ? r->objectName() : "-");
        return names;
    }
    // A renderer at distance z in front of the camera, under `parent`.
    template <class R = MeshRenderer>
    R* At(const char* name, Transform* parent, float z) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform().SetPosition({0, 0, z});
        auto* r = o->AddComponent<R>();
        r->boundsSize = Vector3(0.2f);
        return r;
    }

    Camera* camera = nullptr;
    ARItemClipPlaneOptimizer* optimizer = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ARItemClipPlaneOptimizerTest, ListsTheItemsRenderersWithoutLineRenderers) {
    BuildItem<AugmentedReality::Items::ARItemDefault>(true, true, [&](auto*) {
        At<LineRenderer>("Stalk", anchor, 2.0f);
        At("House", anchor, 3.0f);
        At<LineRenderer>("Track", anchor, 4.0f);
        // The name still has to appear below: an inactive object counts, while Stalk and Track
        // drop out because of their type.
        At<SkinnedMeshRenderer>("Figure", anchor, 5.0f)->sceneObject()->SetActive(false);
    });
    At("Elsewhere", nullptr, 1.0f);  // not the item's
    optimizer->SetEnabled(true);
    // Hierarchy order, inactive ones included: Body and Floor come from the fixture.
    EXPECT_EQ(Listed(), (Names{"Body", "Floor", "House", "Figure"}));
}

TEST_F(ARItemClipPlaneOptimizerTest, OnlyLineRenderersLeaveTheWakePlanesAndTheItemIsLookedUpAgain) {
    SceneObject* item = nullptr;
    {
        Runtime::BuildGuard building(runtime);
        item = SceneObject::Create("LineItem");
        auto* i = item->AddComponent<AugmentedReality::Items::ARItemDefault>();
        i->itemAnchor = &item->transform();
        At<LineRenderer>("Route", &item->transform(), 3.0f);
    }
    Log::ScopedCapture log;  // the bare item warns about its missing parts
    Create(item);
    optimizer->SetEnabled(true);
    runtime.StepFrames(2);
    // Route is the item's only renderer and it is a line, so the list stays empty and the planes
    // must keep the fixture's values.
    EXPECT_TRUE(optimizer->Renderers.empty());
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 100.0f);
    // Looked up again before the next fit: a renderer that appears under the item counts.
    At("Sign", &item->transform(), 3.0f);
    runtime.StepFrames(2);
    EXPECT_EQ(Listed(), (Names{"Sign"}));
    // Sign stands at distance 3, which leaves room for the near plane to move out from 0.1.
    EXPECT_GT(camera->nearClipPlane, 0.1f);
}

TEST_F(ARItemClipPlaneOptimizerTest, AddedBricksStayUntilTheListIsRebuilt) {
    BuildItem();
    optimizer->SetEnabled(true);
    // Without a parent it lies outside the item, so only TryToAdd can bring it into the list.
    MeshRenderer* brick = At("Brick", nullptr, 2.0f);
    optimizer->TryToAdd(brick);
    runtime.Step();
    EXPECT_EQ(Listed(), (Names{"Body", "Floor", "Brick"}));
    // Brick now belongs to the item and survives the rebuild by itself; Loose was only added by
    // hand and is dropped.
    brick->transform().SetParent(anchor);
    MeshRenderer* loose = At("Loose", nullptr, 2.0f);
    optimizer->TryToAdd(loose);
    optimizer->SetEnabled(false);
    optimizer->SetEnabled(true);  // rebuilt from what lies under the item now
    EXPECT_EQ(Listed(), (Names{"Body", "Floor", "Brick"}));
}

TEST_F(ARItemClipPlaneOptimizerTest, WithoutAnItemTheListIsEmptyUntilOneAppears) {
    // A renderer alone is not enough: with no item in the scene it must not be listed.
    At("Lonely", nullptr, 3.0f);
    optimizer->SetEnabled(true);
    runtime.StepFrames(2);
    EXPECT_TRUE(optimizer->Renderers.empty());
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
    BuildItem();
    // The optimizer is already enabled, so the frame's own lookup has to find the new item.
    runtime.Step();
    EXPECT_EQ(Listed(), (Names{"Body", "Floor"}));
}

}  // namespace
