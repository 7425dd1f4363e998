#include "ItemTestUtil.h"
#include "ar_items/ARItemBuilder.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/engine/Lookup.h"

using namespace Engine;
using AugmentedReality::Items::ARItemBuilder;
using ItemTest::ExpectVec;

namespace {

// The camera stands at (0, 2, -0.5). The plate is a 2 x 2 box on layer POI with its top at
// y = 0.05. Two bricks stand on it already: A at x = -0.5 (two parts, each with its
// collider) and B at x = 0.5; a statue on layer ShadowCaster stands outside the parts.
// Templates: "Stud" (takes bricks on its top), "Flat", "Tall" (two parts).
const char* kScene = R"({
  "objects": [
    {"name": "ARCamera", "position": [0, 2, -0.5],
     "components": [{"type": "Camera"}, {"type": "ClipPlaneOptimizer"}]},
    {"name": "Session", "components": [{"type": "ARDebugSessionController", "debugCamera": "ARCamera"}]},
    {"name": "Item", "components": [{"type": "ARItemBuilder", "scales": [1],
        "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator",
        "partsAnchor": "Item/Content/Parts", "basePlate": "Item/Content/Plate",
        "buildPrefabs": ["Stud", "Flat", "Tall"],
        "itemTransparentMaterial": {"name": "Preview"}, "deleteMaterial": {"name": "Delete"}}],
     "children": [
       {"name": "Content", "children": [
         {"name": "Plate", "layer": "POI", "components": [
           {"type": "BoxCollider", "size": [2, 0.1, 2]},
           {"type": "MeshRenderer", "material": {"name": "PlateOwn"}}]},
         {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]},
         {"name": "Shadow", "components": [{"type": "ShadowProjectorController"}]},
         {"name": "Statue", "layer": "ShadowCaster", "position": [0, 0.5, 0.9], "components": [
           {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
           {"type": "MeshRenderer", "material": {"name": "StatueOwn"}}]},
         {"name": "Parts", "children": [
           {"name": "A", "position": [-0.5, 0.05, 0], "children": [
             {"name": "Lower", "layer": "ShadowCaster", "components": [
               {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
               {"type": "MeshRenderer", "material": {"name": "LowerOwn"}}]},
             {"name": "Upper", "layer": "ShadowCaster", "position": [0, 0.1, 0], "components": [
               {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
               {"type": "MeshRenderer", "material": {"name": "UpperOwn"}}]}]},
           {"name": "B", "layer": "ShadowCaster", "position": [0.5, 0.05, 0], "components": [
             {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
             {"type": "MeshRenderer", "material": {"name": "BOwn"}}]}]}]},
       {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}
  ],
  "templates": {
    "Stud": {"layer": "ShadowCaster", "position": [0, 0, 0.5], "components": [
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
        {"type": "MeshRenderer", "material": {"name": "StudOwn"}}],
      "children": [{"name": "Top", "layer": "POI", "components": [
        {"type": "BoxCollider", "center": [0, 0.11, 0], "size": [0.2, 0.02, 0.2]}]}]},
    "Flat": {"layer": "ShadowCaster", "components": [
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
        {"type": "MeshRenderer", "material": {"name": "FlatOwn"}}]},
    "Tall": {"children": [
        {"name": "Lower", "layer": "ShadowCaster", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
        {"name": "Upper", "layer": "ShadowCaster", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]}]}
  }
})";

class ARItemBuilderTest : public ItemTest::ItemFixture {
protected:
    ARItemBuilderTest() {
        LoadScene("Builder", kScene);
        item = FindObjectOfType<ARItemBuilder>();
        camera = &FindObjectOfType<Camera>()->transform();
        runtime.Step();  // first frame: the hidden preview
    }
    // The shadow projector (on inactive objects while the preview shows).
    AugmentedReality::ShadowProjectorController* Shadow() const {
        return At("Content/Shadow")
            ->sceneObject()
            ->GetComponent<AugmentedReality::ShadowProjectorController>();
    }
    Transform* At(const char* path) const { return item->transform().Find(path); }
    static std::string MaterialOf(const Transform* t) {
        return t->sceneObject()->GetComponent<Renderer>()->sharedMaterial()->name();
    }
    void Aim(const Vector3& target) { camera->LookAt(target); }
    // Preview in, then the full show; aiming away from everything.
    void Place() {
        Aim({0, 5, 0});
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
    }
    bool ShadowDirty() const { return Shadow()->IsDirty(); }

    ARItemBuilder* item = nullptr;
    Transform* camera = nullptr;
};

TEST_F(ARItemBuilderTest, SceneDataGivesTheBuilderItsParts) {
    EXPECT_EQ(item->buildPrefabs.size(), 3u);
    EXPECT_EQ(item->BasePlate()->name(), "Plate");
    EXPECT_TRUE(item->IsInPlaceMode());
    EXPECT_TRUE(item->IsIndicator());
    EXPECT_EQ(item->TemporaryBrick(), nullptr);
}

TEST_F(ARItemBuilderTest, TemporaryBrickFollowsTheAimAndPlacesOnThePlateAndOnBricks) {
    Place();
    EXPECT_EQ(item->TemporaryBrick(), nullptr);
    EXPECT_FALSE(item->CanPlaceObject());
    item->PlaceBrick();  // nothing aimed at: nothing
    EXPECT_EQ(item->TemporaryBrick(), nullptr);

    const Vector3 aimed(0, 0.05f, 0);
    Aim(aimed);
    runtime.Step();
    Transform* brick = item->TemporaryBrick();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->Parent(), At("Content/Parts"));
    EXPECT_EQ(brick->sceneObject()->name(), "Stud");
    // Made at scale 0 and growing from this frame on.
    EXPECT_GT(brick->LocalScale().x, 0.0f);
    EXPECT_LT(brick->LocalScale().x, 0.5f);
    ExpectVec(brick->Position(), (Vector3(0, 0, 0.5f) + aimed) * 0.5f);  // half-way from its pose
    EXPECT_TRUE(item->CanPlaceObject());
    runtime.Step();
    ExpectVec(brick->Position(), Vector3(0, 0.0375f, 0.125f));  // half the rest again
    Seconds(0.15);
    ExpectVec(brick->LocalScale(), Vector3(1.0f));  // 0.25 s after it was made
    Seconds(0.3);
    ExpectVec(brick->Position(), aimed, 1e-3f);

    const std::size_t before = item->ItemRenderers().size();
    EXPECT_FALSE(ShadowDirty());
    item->PlaceBrick();
    EXPECT_EQ(item->TemporaryBrick(), nullptr);
    EXPECT_FALSE(item->CanPlaceObject());
    EXPECT_EQ(item->ItemRenderers().size(), before + 1);
    EXPECT_EQ(item->ItemRenderers().back()->sceneObject(), brick->sceneObject());
    EXPECT_TRUE(ShadowDirty());

    // The next one comes from the same template and lands on the placed brick's top,
    // passing through its own top on the way.
    Seconds(1.0);
    Transform* second = item->TemporaryBrick();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, brick);
    EXPECT_EQ(second->sceneObject()->name(), "Stud");
    EXPECT_NEAR(second->Position().y, 0.17f, 0.02f);
    item->PlaceBrick();
    Seconds(0.5);
    EXPECT_NEAR(item->TemporaryBrick()->Position().y, 0.29f, 0.02f);  // and on that one

    // Losing the plate shrinks the temporary brick away.
    Aim({0, 5, 0});
    runtime.Step();
    EXPECT_FALSE(item->CanPlaceObject());
    Seconds(0.25);
    ExpectVec(item->TemporaryBrick()->LocalScale(), Vector3(0.0f));
}

TEST_F(ARItemBuilderTest, NextBrickWrapsAndRemakesTheTemporaryBrick) {
    Place();
    Aim({0, 0.05f, 0});
    runtime.Step();
    Transform* first = item->TemporaryBrick();
    ASSERT_NE(first, nullptr);
    const Ref<SceneObject> firstObject(first->sceneObject());
    item->NextBrick();
    EXPECT_EQ(item->BuildPrefabIndex(), 1);
    ASSERT_NE(item->TemporaryBrick(), nullptr);
    EXPECT_EQ(item->TemporaryBrick()->sceneObject()->name(), "Flat");
    EXPECT_FALSE(item->CanPlaceObject());
    EXPECT_EQ(first->sceneObject()->layer(), 0);  // the old one goes away
    item->NextBrick();
    item->NextBrick();
    EXPECT_EQ(item->BuildPrefabIndex(), 0);
    // The clip-plane fitting knows every brick from the moment it is made.
    auto* clip = FindObjectOfType<CameraHelper::ClipPlaneOptimizer>();
    Renderer* made = item->TemporaryBrick()->sceneObject()->GetComponent<Renderer>();
    EXPECT_TRUE(std::any_of(clip->Renderers.begin(), clip->Renderers.end(),
                            [made](const Ref<Renderer>& r) { return r.get() == made; }));
    Seconds(0.3);
    EXPECT_FALSE(firstObject);  // shrunk away and destroyed
}

TEST_F(ARItemBuilderTest, DeleteModeMarksTheAimedBrickAndDeletesItWhole) {
    Place();
    item->SwitchMode();
    EXPECT_FALSE(item->IsInPlaceMode());
    Transform* lower = At("Content/Parts/A/Lower");
    Transform* upper = At("Content/Parts/A/Upper");
    Transform* b = At("Content/Parts/B");

    Aim(upper->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();
    EXPECT_TRUE(item->CanDeleteObject());
    EXPECT_EQ(MaterialOf(lower), "Delete");  // the whole brick below the anchor
    EXPECT_EQ(MaterialOf(upper), "Delete");

    Aim(b->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();  // A back and B marked in the same frame
    EXPECT_EQ(MaterialOf(lower), "LowerOwn");
    EXPECT_EQ(MaterialOf(upper), "UpperOwn");
    EXPECT_EQ(MaterialOf(b), "Delete");

    Aim({0, 5, 0});
    runtime.Step();
    EXPECT_FALSE(item->CanDeleteObject());
    EXPECT_EQ(MaterialOf(b), "BOwn");
    item->DeleteBrick();  // nothing marked: nothing
    EXPECT_FALSE(b->sceneObject()->IsDestroyPending());

    // Marked, unmarked and marked again: the material recorded first comes back.
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();
    Aim({0, 5, 0});
    runtime.Step();
    b->sceneObject()->GetComponent<Renderer>()->SetSharedMaterial(std::make_shared<Material>("X"));
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();
    Aim({0, 5, 0});
    runtime.Step();
    EXPECT_EQ(MaterialOf(b), "BOwn");

    // Deleting A through its upper part: from the call on, rays pass through it.
    Aim(upper->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();
    const std::size_t records = item->RecordedMaterialCount();
    const std::size_t listed = item->ItemRenderers().size();
    Transform* a = At("Content/Parts/A");
    item->DeleteBrick();
    EXPECT_EQ(item->BrickToDelete(), nullptr);
    EXPECT_EQ(lower->sceneObject()->layer(), 0);
    EXPECT_EQ(upper->sceneObject()->layer(), 0);
    EXPECT_EQ(item->ItemRenderers().size(), listed - 2);
    EXPECT_EQ(item->RecordedMaterialCount(), records - 2);
    runtime.Step();
    EXPECT_FALSE(item->CanDeleteObject());
    Ref<SceneObject> gone(a->sceneObject());
    Seconds(0.15);  // 0.2 s
    ASSERT_TRUE(gone);
    EXPECT_LT(a->LocalScale().x, 1.0f);
    EXPECT_GT(a->LocalScale().x, 0.0f);
    EXPECT_FALSE(ShadowDirty());
    Seconds(0.05);  // 0.25 s: shrunk, destroyed, shadows asked to redraw
    EXPECT_FALSE(gone);
    EXPECT_TRUE(ShadowDirty());
}

TEST_F(ARItemBuilderTest, OnlyPartsBelowTheAnchorCountAsBricks) {
    Place();
    item->SwitchMode();
    Transform* statue = At("Content/Statue");
    Aim(statue->Position());
    runtime.Step();
    EXPECT_FALSE(item->CanDeleteObject());
    EXPECT_EQ(item->BrickToDelete(), nullptr);
    EXPECT_EQ(MaterialOf(statue), "StatueOwn");
    item->DeleteBrick();
    Seconds(0.5);
    EXPECT_FALSE(statue->sceneObject()->IsDestroyPending());
    EXPECT_FALSE(item->sceneObject()->IsDestroyPending());
}

TEST_F(ARItemBuilderTest, ResetAndModeChangeLeaveNoMarkAndNothingToPlace) {
    Place();
    Aim({0, 0.05f, 0});
    runtime.Step();
    ASSERT_TRUE(item->CanPlaceObject());
    item->SwitchMode();  // the temporary brick goes, and with it the chance to place
    EXPECT_FALSE(item->CanPlaceObject());
    EXPECT_EQ(item->TemporaryBrick(), nullptr);

    Transform* b = At("Content/Parts/B");
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    runtime.Step();
    ASSERT_EQ(MaterialOf(b), "Delete");
    item->InitAndHide();  // the reset unmarks: the brick wears the preview, not the mark
    EXPECT_EQ(item->BrickToDelete(), nullptr);
    EXPECT_FALSE(item->CanDeleteObject());
    EXPECT_EQ(MaterialOf(b), "Preview");
    EXPECT_FALSE(item->IsInPlaceMode());  // the mode stays

    // Marked while the full show still wears the preview: its own material is recorded.
    item->ShowIndicator();
    Seconds(0.25);
    item->ShowFullObject();
    runtime.Step();
    ASSERT_EQ(MaterialOf(b), "Delete");
    Aim({0, 5, 0});
    runtime.Step();
    EXPECT_EQ(MaterialOf(b), "BOwn");
    Seconds(0.6);
    EXPECT_EQ(MaterialOf(b), "BOwn");
}

TEST_F(ARItemBuilderTest, LookingStraightDownKeepsTheBricksHeading) {
    Place();
    camera->SetRotation(Math::Euler(0, 30, 0));
    Aim({0.3f, 0.05f, 0.3f});
    runtime.Step();
    Transform* brick = item->TemporaryBrick();
    ASSERT_NE(brick, nullptr);
    Seconds(0.5);
    const Quaternion heading = brick->Rotation();
    camera->SetPosition({0.3f, 1.0f, 0.3f});
    camera->SetRotation(Math::Euler(90, 0, 0));  // forward is straight down
    Seconds(0.5);
    EXPECT_TRUE(Math::Approximately(brick->Rotation(), heading, 0.01f));
    ExpectVec(brick->Position(), {0.3f, 0.05f, 0.3f}, 2e-3f);
}

TEST_F(ARItemBuilderTest, WithoutTemplatesNothingIsMade) {
    Log::ScopedCapture log;
    item->buildPrefabs.clear();
    Place();
    Aim({0, 0.05f, 0});
    Seconds(0.2);
    item->NextBrick();
    EXPECT_EQ(item->TemporaryBrick(), nullptr);
    EXPECT_FALSE(item->CanPlaceObject());
    EXPECT_EQ(log->Count("no brick templates"), 1u);
}

}  // namespace
