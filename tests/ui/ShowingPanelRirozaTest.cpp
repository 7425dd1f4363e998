/*
 * Runs the panel against an item loaded from a JSON scene and checks that its two round buttons
 * and two texts follow the item's step, 0 for dry and 1 for flooded. The fixture loads the scene,
 * builds the panel, runs one frame and shows the item, so a test starts dry with the panel still
 * hidden. Taps, button presses and TogglePlay flip the step; the test then moves time on with
 * Seconds and reads scales, texts and alpha. Waits add up within a test, so changing one shifts
 * the moment of the checks after it.
 */
#include <string>
#include <vector>

#include "ExperiencePanelTestUtil.h"
#include "ar_items/ARItemRiroza.h"
#include "localization/Localization.h"
#include "platform/engine/Lookup.h"
#include "ui/ShowingPanelRiroza.h"

using namespace Engine;
using AugmentedReality::Items::ARItemRiroza;
using UI::ShowingPanelRiroza;

namespace {

// The anchor and mesh fields refer to objects by their path in the hierarchy below, so renaming or
// moving a child means changing its path here too.
const char* kFloodScene = R"({"objects": [
  {"name": "Session", "components": [{"type": "ARDebugSessionController", "debugCamera": "Session/ARCamera"}],
   "children": [{"name": "ARCamera", "position": [0, 1, -1], "components": [{"type": "Camera"}]}]},
  {"name": "Item", "components": [{"type": "ARItemRiroza", "scales": [1],
      "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator",
      "_waterMesh": "Item/Content/Water",
      "_yourPositionJumpAnchor": "Item/Content/YourPosition/Jump",
      "_railwayBridgeJumpAnchor": "Item/Content/Bridge/Jump"}],
   "children": [
     {"name": "Content", "children": [
       {"name": "Water", "components": [{"type": "SkinnedMeshRenderer"}]},
       {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]},
       {"name": "YourPosition", "children": [{"name": "Jump"}]},
       {"name": "Bridge", "children": [{"name": "Jump"}]}]},
     {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}]})";

class ShowingPanelRirozaTest : public PanelTest::ExperiencePanelFixture {
protected:
    // The scene has to be loaded before the item can be looked up, and the panel's references are
    // filled in the callback before their raw pointers are copied into the fixture.
    ShowingPanelRirozaTest() {
        LoadItemScene("Flood", kFloodScene);
        item = FindObjectOfType<ARItemRiroza>();
        panel = MakePanel<ShowingPanelRiroza>(
            "ShowingPanel", [&](ShowingPanelRiroza& p, RectTransform* r) {
                AddShowingButtons(p, r);
                p.playButton.Reset(MakeRoundButton("PlayButton", r));
                p.rewindButton.Reset(MakeRoundButton("RewindButton", r));
                p.titleText.Reset(MakeText("TitleText", r));
                p.subtitleText.Reset(MakeText("SubtitleText", r));
                // With a text set here, the check that the title is empty later proves that the
                // panel cleared it; a title that began empty would pass either way.
                p.titleText->text = "scene text";
            });
        play = panel->playButton.get();
        rewind = panel->rewindButton.get();
        title = panel->titleText.get();
        subtitle = panel->subtitleText.get();
        runtime.Step();  // first frames: the item dry, the panel hidden
        item->ShowFullObject();
        Seconds(0.6);
    }
    // Expected texts are looked up by key, so rewording a translation does not break the tests.
    // The trailing underscore matters: a member named Text would hide the Engine type that title
    // and subtitle are declared with.
    static std::string Text_(const char* key) { return Localization::GetText(key); }

    ARItemRiroza* item = nullptr;
    ShowingPanelRiroza* panel = nullptr;
    UI::RoundButton* play = nullptr;
    UI::RoundButton* rewind = nullptr;
    Text* title = nullptr;
    Text* subtitle = nullptr;
};

TEST_F(ShowingPanelRirozaTest, ShowingWhileDryOffersPlayWithTheDryTexts) {
    EXPECT_TRUE(title->text.empty());  // emptied when the panel was created
    EXPECT_FALSE(panel->sceneObject()->activeSelf());
    ASSERT_EQ(item->ExperienceStep(), 0);
    panel->Show();
    Seconds(0.36);
    // The scales are compared exactly, so within 0.36 s the animation has to land on its end
    // values and not merely come near them.
    EXPECT_EQ(ScaleOf(play), 1.0f);
    EXPECT_EQ(ScaleOf(rewind), 0.0f);
    EXPECT_EQ(title->text, Text_(ShowingPanelRiroza::DRY_TITLE_KEY));
    EXPECT_EQ(subtitle->text, Text_(ShowingPanelRiroza::DRY_SUBTITLE_KEY));
    // Guards the comparison above: if the key gave an empty text, a title that was never typed
    // would match it too.
    ASSERT_FALSE(title->text.empty());
}

TEST_F(ShowingPanelRirozaTest, ATapFloodsSwapsTheButtonsAndTheTextsLeaveAfterEightSeconds) {
    panel->Show();
    Seconds(1.0);
    panel->TouchOnBlankScreen(Vector3(3, 3, 0));
    // No frame runs between the tap and this check, so the step has to change inside the call
    // itself.
    EXPECT_EQ(item->ExperienceStep(), 1);
    EXPECT_TRUE(item->IsAnimating());
    // The title is typed over the dry one from the same frame on; the subtitle 0.1 s later.
    Seconds(0.06);
    EXPECT_NE(title->text, Text_(ShowingPanelRiroza::DRY_TITLE_KEY));
    EXPECT_EQ(subtitle->text, Text_(ShowingPanelRiroza::DRY_SUBTITLE_KEY));
    Seconds(0.34);  // 0.4 s
    EXPECT_EQ(ScaleOf(play), 0.0f);
    EXPECT_EQ(ScaleOf(rewind), 1.0f);
    EXPECT_EQ(title->text, Text_(ShowingPanelRiroza::FLOODED_TITLE_KEY));
    EXPECT_EQ(subtitle->text, Text_(ShowingPanelRiroza::FLOODED_SUBTITLE_KEY));

    Seconds(7.48);  // 7.88 s: both still in full
    EXPECT_FLOAT_EQ(subtitle->color.a, 1.0f);
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    Seconds(0.1);  // 7.98 s: the subtitle goes first
    EXPECT_LT(subtitle->color.a, 1.0f);
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    Seconds(0.1);  // 8.08 s
    EXPECT_LT(title->color.a, 1.0f);
    // The fade lowers only the alpha at first; the string has to stay until the title is fully
    // transparent, or it would vanish in mid-fade.
    EXPECT_FALSE(title->text.empty());
    Seconds(0.2);  // 8.28 s
    EXPECT_TRUE(title->text.empty());
    EXPECT_TRUE(subtitle->text.empty());
    EXPECT_FLOAT_EQ(title->color.a, 0.0f);
}

TEST_F(ShowingPanelRirozaTest, ASecondTapDrainsAndRestartsTheTexts) {
    panel->Show();
    // No time has passed since Show, so this press interrupts the dry texts before they can
    // finish.
    play->button->Press();  // the play button toggles like a tap
    EXPECT_EQ(item->ExperienceStep(), 1);
    Seconds(1.0);
    rewind->button->Press();
    EXPECT_EQ(item->ExperienceStep(), 0);
    Seconds(0.4);
    EXPECT_EQ(ScaleOf(play), 1.0f);
    EXPECT_EQ(ScaleOf(rewind), 0.0f);
    EXPECT_EQ(title->text, Text_(ShowingPanelRiroza::DRY_TITLE_KEY));
    // The first tap's fade-out (at 7.9 s) does not come: the subtitle stays until 7.9 s
    // after the second.
    Seconds(7.46);  // 8.86 s after the first, 7.86 s after the second
    EXPECT_FLOAT_EQ(subtitle->color.a, 1.0f);
    EXPECT_EQ(subtitle->text, Text_(ShowingPanelRiroza::DRY_SUBTITLE_KEY));
    // This makes 0.4 + 7.46 + 0.44 = 8.3 s after the second press, past the end of its own fade.
    Seconds(0.44);
    EXPECT_TRUE(subtitle->text.empty());
}

TEST_F(ShowingPanelRirozaTest, AfterAResetTheNextShowRetypesTheDryTexts) {
    panel->Show();
    panel->TogglePlay();
    Seconds(0.5);
    ASSERT_EQ(title->text, Text_(ShowingPanelRiroza::FLOODED_TITLE_KEY));
    panel->Hide();  // the buttons shrink away rather than vanish
    EXPECT_GT(ScaleOf(rewind), 0.0f);
    Seconds(0.22);
    EXPECT_EQ(ScaleOf(rewind), 0.0f);
    // The item changes while the panel is hidden and without a tap, so the next Show has to read
    // the step afresh instead of going by the flooded state it last displayed.
    item->InitAndHide();  // a reset: dry at once
    ASSERT_EQ(item->ExperienceStep(), 0);
    panel->Show();
    Seconds(0.4);
    EXPECT_EQ(ScaleOf(play), 1.0f);
    EXPECT_EQ(ScaleOf(rewind), 0.0f);
    EXPECT_EQ(title->text, Text_(ShowingPanelRiroza::DRY_TITLE_KEY));
    EXPECT_EQ(subtitle->text, Text_(ShowingPanelRiroza::DRY_SUBTITLE_KEY));
}

TEST_F(ShowingPanelRirozaTest, AScreenshotLeavesOutButtonsAndTexts) {
    panel->Show();
    panel->TogglePlay();
    Seconds(0.1);
    panel->PreCaptureScreenshot();
    const std::vector<const Component*> own = {play, rewind, title, subtitle};
    for (const Component* c : own) EXPECT_FALSE(Active(c)) << c->objectName();
    EXPECT_FALSE(Active(panel->resetButton.get()));
    // The title was 0.1 s into its typing when the capture began. Another 0.3 s passes with the
    // objects inactive, and the full flooded title is expected afterwards, so the animation has to
    // keep running during a capture.
    Seconds(0.3);
    panel->PostCaptureScreenshot();
    for (const Component* c : own) EXPECT_TRUE(Active(c)) << c->objectName();
    EXPECT_TRUE(ShowingButtonsActive(*panel));
    EXPECT_EQ(title->text, Text_(ShowingPanelRiroza::FLOODED_TITLE_KEY));
}

TEST_F(ShowingPanelRirozaTest, WithoutTheItemTapsAndShowsDoNothing) {
    // The item goes before the second panel is made, so that panel cannot find one. The fixture's
    // item pointer is dangling from here on and must not be used.
    runtime.DestroyNow(*item->sceneObject());
    Log::ScopedCapture log;
    auto* bare = MakePanel<ShowingPanelRiroza>(
        "BarePanel", [&](ShowingPanelRiroza& p, RectTransform* r) { AddShowingButtons(p, r); });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ARItemRiroza"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no playButton"));
    // Only the shared buttons were added, so these calls run with neither an item nor the panel's
    // own buttons and texts. Getting through them is part of the test.
    bare->Show();
    bare->TouchOnBlankScreen(Vector3(1, 1, 0));
    bare->PreCaptureScreenshot();
    bare->PostCaptureScreenshot();
    bare->Hide();
    EXPECT_TRUE(ShowingButtonsActive(*bare));
}

}  // namespace
