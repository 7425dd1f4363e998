/*
 * Checks the panel for building with bricks against a real ARItemBuilder loaded from a small JSON
 * scene. A test turns the camera, steps time and then reads which round buttons stand at full
 * scale. The aim and the item's place or delete mode together decide that set, and a press or a
 * tap on the blank screen acts on the item. The mode lives in the item, so it outlasts hiding the
 * panel. The item has to be loaded before the panel's first frame, when the panel warns about what
 * it lacks.
 */
#include <string>
#include <vector>

#include "ExperiencePanelTestUtil.h"
#include "ar_items/ARItemBuilder.h"
#include "platform/engine/Lookup.h"
#include "ui/ShowingPanelBuilder.h"

using namespace Engine;
using AugmentedReality::Items::ARItemBuilder;
using UI::ShowingPanelBuilder;

namespace {

// The camera stands at (0, 2, -0.5) above a 2 x 2 plate (layer POI, top at y 0.05) with
// one brick B at x 0.5 (layer ShadowCaster). Templates "Stud" and "Flat".
const char* kBuilderScene = R"({
  "objects": [
    {"name": "Session", "components": [{"type": "ARDebugSessionController", "debugCamera": "Session/ARCamera"}],
     "children": [{"name": "ARCamera", "position": [0, 2, -0.5], "components": [{"type": "Camera"}]}]},
    {"name": "Item", "components": [{"type": "ARItemBuilder", "scales": [1],
        "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator",
        "partsAnchor": "Item/Content/Parts", "basePlate": "Item/Content/Plate",
        "buildPrefabs": ["Stud", "Flat"],
        "itemTransparentMaterial": {"name": "Preview"}, "deleteMaterial": {"name": "Delete"}}],
     "children": [
       {"name": "Content", "children": [
         {"name": "Plate", "layer": "POI", "components": [
           {"type": "BoxCollider", "size": [2, 0.1, 2]},
           {"type": "MeshRenderer", "material": {"name": "PlateOwn"}}]},
         {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]},
         {"name": "Parts", "children": [
           {"name": "B", "layer": "ShadowCaster", "position": [0.5, 0.05, 0], "components": [
             {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
             {"type": "MeshRenderer", "material": {"name": "BOwn"}}]}]}]},
       {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}
  ],
  "templates": {
    "Stud": {"layer": "ShadowCaster", "components": [
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
        {"type": "MeshRenderer", "material": {"name": "StudOwn"}}]},
    "Flat": {"layer": "ShadowCaster", "components": [
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.2, 0.1, 0.2]},
        {"type": "MeshRenderer", "material": {"name": "FlatOwn"}}]}
  }
})";

class ShowingPanelBuilderTest : public PanelTest::ExperiencePanelFixture {
protected:
    ShowingPanelBuilderTest() {
        LoadItemScene("Builder", kBuilderScene);
        // The scene must be loaded by now, as item and camera are found by type among its objects.
        // Both pointers belong to the scene and dangle once their object is destroyed.
        item = FindObjectOfType<ARItemBuilder>();
        camera = &FindObjectOfType<Camera>()->transform();
        panel = MakePanel<ShowingPanelBuilder>(
            "ShowingPanel", [&](ShowingPanelBuilder& p, RectTransform* r) {
                AddShowingButtons(p, r);
                p.placeButton.Reset(MakeRoundButton("PlaceButton", r));
                p.deleteButton.Reset(MakeRoundButton("DeleteButton", r));
                p.modePaintButton.Reset(MakeRoundButton("ModePaintButton", r));
                p.modeDeleteButton.Reset(MakeRoundButton("ModeDeleteButton", r));
                p.brickSelectionButton.Reset(MakeRoundButton("BrickSelectionButton", r));
                // A listener from before the panel's first frame is dropped.
                staleListener = p.placeButton->OnClick().AddListener([this] { ++stale; });
            });
        runtime.Step();
        // Placed and shown in full, aiming away from everything.
        Aim({0, 5, 0});
        // The item goes through its two stages, indicator first and then the full object, and each
        // wait lets the change finish so that the tests start from a settled item.
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
    }
    // Turns the camera without moving it, so what is aimed at depends only on the line from (0, 2,
    // -0.5) through the target.
    void Aim(const Vector3& target) { camera->LookAt(target); }
    // The path is relative to the item, for example "Content/Parts/B".
    Transform* At(const char* path) const { return item->transform().Find(path); }
    // The buttons at full scale, by name.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const UI::RoundButton* b :
             {panel->placeButton.get(), panel->deleteButton.get(), panel->modePaintButton.get(),
              panel->modeDeleteButton.get(), panel->brickSelectionButton.get()}) {
            // The exact comparison leaves out a button that is still growing or shrinking, so
            // tests wait about 0.3 s before they compare. The names come in the order of the list
            // above, whatever order the buttons appeared in, and the expected lists must follow
            // it.
            if (ScaleOf(b) == 1.0f) out.push_back(b->objectName());
        }
        return out;
    }
    using Names = std::vector<std::string>;

    ARItemBuilder* item = nullptr;
    Transform* camera = nullptr;
    ShowingPanelBuilder* panel = nullptr;
    Connection staleListener;
    int stale = 0;
};

TEST_F(ShowingPanelBuilderTest, InPlaceModeThePlaceButtonFollowsTheAim) {
    panel->Show();
    Seconds(0.3);
    EXPECT_EQ(Shown(), (Names{"ModeDeleteButton", "BrickSelectionButton"}));
    // The plate is 0.1 high around y 0, so this is the middle of its top face. The earlier target
    // at y 5 lies above the camera and the line to it never meets the plate.
    Aim({0, 0.05f, 0});
    Seconds(0.3);
    EXPECT_TRUE(item->CanPlaceObject());
    EXPECT_EQ(Shown(), (Names{"PlaceButton", "ModeDeleteButton", "BrickSelectionButton"}));
    Aim({0, 5, 0});
    Seconds(0.3);
    EXPECT_EQ(Shown(), (Names{"ModeDeleteButton", "BrickSelectionButton"}));
    EXPECT_FALSE(panel->ActionButtonIsShown());
}

TEST_F(ShowingPanelBuilderTest, ATapInPlaceModePlacesTheBrickAndTheButtonsReachTheItem) {
    panel->Show();
    Aim({0, 0.05f, 0});
    Seconds(0.6);
    Transform* brick = item->TemporaryBrick();
    ASSERT_NE(brick, nullptr);
    // Counted while the temporary brick exists. The count grows by one when that brick is placed,
    // so the preview itself is not part of it.
    const std::size_t renderers = item->ItemRenderers().size();
    panel->TouchOnBlankScreen(Vector3(10, 10, 0));
    EXPECT_EQ(item->TemporaryBrick(), nullptr);  // left where it stands
    EXPECT_EQ(item->ItemRenderers().size(), renderers + 1);
    // Placing leaves no temporary brick behind, and the next one appears only when a frame runs.
    runtime.Step();
    ASSERT_NE(item->TemporaryBrick(), nullptr);  // the next one of the same template
    EXPECT_EQ(item->TemporaryBrick()->sceneObject()->name(), "Stud");

    panel->brickSelectionButton->button->Press();
    // The index moves from 0, "Stud", to 1, "Flat".
    EXPECT_EQ(item->BuildPrefabIndex(), 1);
    // Time for a preview of the new template to be ready before the button places it.
    Seconds(0.3);
    panel->placeButton->button->Press();
    EXPECT_EQ(item->ItemRenderers().size(), renderers + 2);
    // The real press above would have raised this count if the listener added before the first
    // frame were still connected.
    EXPECT_EQ(stale, 0);
}

TEST_F(ShowingPanelBuilderTest, DeleteModeSwapsTheButtonsAndDeletesTheAimedBrick) {
    panel->Show();
    Aim({0, 0.05f, 0});
    Seconds(0.3);
    ASSERT_EQ(Shown(), (Names{"PlaceButton", "ModeDeleteButton", "BrickSelectionButton"}));
    panel->modeDeleteButton->button->Press();
    EXPECT_FALSE(item->IsInPlaceMode());
    // After a single frame the scale must lie strictly between 0 and 1, which shows that a mode
    // change animates the buttons instead of switching them off.
    runtime.Step();  // the hides animate
    EXPECT_GT(ScaleOf(panel->placeButton.get()), 0.0f);
    EXPECT_LT(ScaleOf(panel->placeButton.get()), 1.0f);
    Seconds(0.3);
    // The camera still aims at the bare plate, where there is no brick to delete, so the delete
    // button stays away.
    EXPECT_EQ(Shown(), (Names{"ModePaintButton"}));

    // Brick selection does nothing in delete mode.
    panel->BrickSelectionButtonClicked();
    EXPECT_EQ(item->BuildPrefabIndex(), 0);

    Transform* b = At("Content/Parts/B");
    const Engine::Ref<Engine::SceneObject> brick(b->sceneObject());
    // B stands at y 0.05 and its box reaches from there to y 0.15, so the added 0.05 aims at the
    // middle of the brick.
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    Seconds(0.3);
    EXPECT_EQ(Shown(), (Names{"DeleteButton", "ModePaintButton"}));
    panel->TouchOnBlankScreen(Vector3(10, 10, 0));
    Seconds(0.4);
    // The brick is gone (or going): read it through the reference, never the freed transform.
    EXPECT_TRUE(brick.get() == nullptr || brick->IsDestroyPending());
    EXPECT_EQ(Shown(), (Names{"ModePaintButton"}));

    // And back to place mode, aiming at the plate where B stood.
    panel->modePaintButton->button->Press();
    EXPECT_TRUE(item->IsInPlaceMode());
    Seconds(0.3);
    // The camera has not turned since. With B gone its line runs on and meets the plate top near x
    // 0.51, z 0.01, well inside the plate's edge at 1.
    EXPECT_EQ(Shown(), (Names{"PlaceButton", "ModeDeleteButton", "BrickSelectionButton"}));
}

TEST_F(ShowingPanelBuilderTest, HidingTakesEveryButtonAwayAtOnceAndTheModeSurvives) {
    panel->Show();
    panel->ModeButtonClicked();
    Transform* b = At("Content/Parts/B");
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    Seconds(0.3);
    ASSERT_EQ(Shown(), (Names{"DeleteButton", "ModePaintButton"}));
    panel->Hide();
    // No frame runs between Hide and these checks, so the buttons must vanish in the call itself.
    EXPECT_TRUE(Shown().empty());
    // An empty list only says that no button is at exactly 1; a scale of 0 rules out one that is
    // still shrinking.
    EXPECT_EQ(ScaleOf(panel->deleteButton.get()), 0.0f);
    EXPECT_EQ(ScaleOf(panel->modePaintButton.get()), 0.0f);
    panel->Show();
    Seconds(0.3);
    EXPECT_FALSE(item->IsInPlaceMode());
    EXPECT_EQ(Shown(), (Names{"DeleteButton", "ModePaintButton"}));
}

TEST_F(ShowingPanelBuilderTest, AScreenshotLeavesOutTheButtonsAndThePlateButNotTheMark) {
    panel->Show();
    panel->ModeButtonClicked();
    Transform* b = At("Content/Parts/B");
    Aim(b->Position() + Vector3(0, 0.05f, 0));
    Seconds(0.3);
    // The mark must be on the brick beforehand, or the material check during the capture would
    // prove nothing.
    ASSERT_EQ(item->BrickToDelete(), b);
    panel->PreCaptureScreenshot();
    for (const UI::RoundButton* r :
         {panel->placeButton.get(), panel->deleteButton.get(), panel->modePaintButton.get(),
          panel->modeDeleteButton.get(), panel->brickSelectionButton.get()}) {
        EXPECT_FALSE(Active(r)) << r->objectName();
    }
    // The plate is switched off as a whole object and must be switched on again by
    // PostCaptureScreenshot, so the two calls belong together.
    EXPECT_FALSE(item->BasePlate()->activeSelf());
    EXPECT_FALSE(Active(panel->photoButton.get()));
    // The picture keeps the delete material on the aimed brick instead of its own "BOwn".
    EXPECT_EQ(b->sceneObject()->GetComponent<Renderer>()->sharedMaterial()->name(), "Delete");
    panel->PostCaptureScreenshot();
    EXPECT_TRUE(item->BasePlate()->activeSelf());
    EXPECT_TRUE(Active(panel->deleteButton.get()));
    EXPECT_TRUE(ShowingButtonsActive(*panel));
}

TEST_F(ShowingPanelBuilderTest, WithoutTheItemButtonsAndTapsDoNothing) {
    // From here on the fixture's item pointer dangles and must not be used.
    runtime.DestroyNow(*item->sceneObject());
    // The capture has to start before the new panel's first frame, which is when the warnings are
    // logged.
    Log::ScopedCapture log;
    auto* bare =
        MakePanel<ShowingPanelBuilder>("BarePanel", [&](ShowingPanelBuilder& p, RectTransform* r) {
            AddShowingButtons(p, r);
            // The other four round buttons are left unset, so the calls below also meet empty
            // references.
            p.placeButton.Reset(MakeRoundButton("PlaceButton", r));
        });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ARItemBuilder"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no deleteButton"));
    // The handlers are run one after the other with no item to act on; they must return without
    // failing, and the capture pair must still restore the ordinary buttons.
    bare->Show();
    runtime.Step();
    bare->TouchOnBlankScreen(Vector3(1, 1, 0));
    bare->placeButton->button->Press();
    bare->ModeButtonClicked();
    bare->PreCaptureScreenshot();
    bare->PostCaptureScreenshot();
    EXPECT_TRUE(ShowingButtonsActive(*bare));
}

}  // namespace
