/*
 * Generates a scene with a chosen number of building stages and checks that the slider, the item's
 * building index and the two texts change together. A test that needs the item calls Build first,
 * which fills the fixture's pointers and runs the first frame. Changes then come in through the
 * slider's value or a tap: the title switches at once, the text is typed in, and both are cleared
 * 5.85 s after the latest change. Many waits are chosen to fall just before or after one of these
 * moments.
 */
#include <array>
#include <string>

#include "ExperiencePanelTestUtil.h"
#include "ar_items/ARItemRurodur.h"
#include "localization/Localization.h"
#include "platform/engine/Lookup.h"
#include "ui/ShowingPanelRurodur.h"

using namespace Engine;
using AugmentedReality::Items::ARItemRurodur;

namespace {

// Stage i uses entry i of both arrays, so a scene can have at most four stages. The texts must
// differ between stages, or the checks could not tell an old text from a new one.
const std::array<const char*, 4> kTitleKeys = {"morvel_kastell_excavation", "morvel_kastell_church",
                                               "morvel_loom_clock", "morvel_loom_living"};
const std::array<const char*, 4> kTextKeys = {"morvel_loom_loom", "morvel_loom_rapport",
                                              "morvel_webstuhl_paper", "morvel_webstuhl_keys"};

// A building-stages item with `stages` stages under its content.
std::string StagesScene(int stages) {
    std::string anchors, materials, titles, texts, children;
    for (int i = 0; i < stages; ++i) {
        const std::string n = std::to_string(i);
        // The first entry gets no comma. With two stages, anchors becomes "Item/Content/Stage0",
        // "Item/Content/Stage1".
        const char* sep = i == 0 ? "" : ", ";
        anchors += sep + std::string("\"Item/Content/Stage") + n + "\"";
        materials += sep + std::string("{\"name\": \"Ground") + n + "\"}";
        titles += sep + std::string("\"") + kTitleKeys[i] + "\"";
        texts += sep + std::string("\"") + kTextKeys[i] + "\"";
        // Here even the first entry starts with a comma, because the stages follow Ground and
        // Floor in the same JSON array.
        children +=
            ", {\"name\": \"Stage" + n + "\", \"components\": [{\"type\": \"MeshRenderer\"}]}";
    }
    return R"({"objects": [{"name": "Item", "components": [{"type": "ARItemRurodur", "scales": [1],
        "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator",
        "ground": "Item/Content/Ground", "groundMaterialNeutral": {"name": "Neutral"},
        "groundMaterials": [)" +
           materials + R"(], "buildingAnchors": [)" + anchors + R"(],
        "buildingTitleKeys": [)" +
           titles + R"(], "buildingTextKeys": [)" + texts + R"(]}],
      "children": [
        {"name": "Content", "children": [
          {"name": "Ground", "components": [{"type": "MeshRenderer"}]},
          {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]})" +
           children + R"(]},
        {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}]})";
}

class ShowingPanelRurodurTest : public PanelTest::ExperiencePanelFixture {
protected:
    // Can be called again within a test once the previous scenes are unloaded; each call points
    // the members at the new objects.
    void Build(int stages) {
        LoadItemScene("Stages", StagesScene(stages));
        item = FindObjectOfType<ARItemRurodur>();
        panel = MakePanel<UI::ShowingPanelRurodur>(
            "ShowingPanel", [&](UI::ShowingPanelRurodur& p, RectTransform* r) {
                AddShowingButtons(p, r);
                Slider* s = MakeRect("Timeslider", r)->sceneObject()->AddComponent<Slider>();
                // Deliberately wrong for the stage counts used here, so a later maximum of 3 shows
                // that the panel set the range itself.
                s->maxValue = 10.0f;
                // Attached before the panel's first frame. If the panel left it connected, stale
                // would rise with the first change of the slider.
                staleListener = s->onValueChanged.AddListener([this](float) { ++stale; });
                p.timeslider.Reset(s);
                p.timeSliderInfoTitle.Reset(MakeText("TimeSliderInfoTitle", r));
                p.timeSliderInfoText.Reset(MakeText("TimeSliderInfoText", r));
            });
        slider = panel->timeslider.get();
        title = panel->timeSliderInfoTitle.get();
        text = panel->timeSliderInfoText.get();
        runtime.Step();  // first frames of item and panel
    }
    static std::string Title(int stage) { return Localization::GetText(kTitleKeys[stage]); }
    static std::string Text_(int stage) { return Localization::GetText(kTextKeys[stage]); }

    ARItemRurodur* item = nullptr;
    UI::ShowingPanelRurodur* panel = nullptr;
    Slider* slider = nullptr;
    Text* title = nullptr;
    Text* text = nullptr;
    Connection staleListener;
    int stale = 0;
};

TEST_F(ShowingPanelRurodurTest, TheSliderTakesOneWholePositionPerStageAndStartsAtStageZero) {
    Build(4);
    EXPECT_TRUE(slider->wholeNumbers);
    EXPECT_EQ(slider->minValue, 0.0f);
    // Positions count from 0, so the maximum is the number of stages less one: four stages give 0
    // to 3.
    EXPECT_EQ(slider->maxValue, 3.0f);
    EXPECT_FALSE(panel->sceneObject()->activeSelf());  // hidden from the first frame
    // Stage 0 with its title at once; the text types in over 0.4 s from 0.1 s.
    EXPECT_EQ(item->CurrentBuildingIndex(), 0);
    EXPECT_EQ(title->text, Title(0));
    ASSERT_FALSE(Text_(0).empty());
    Seconds(0.5);
    EXPECT_EQ(text->text, Text_(0));
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);

    // A half position rounds to a whole stage; the listener the slider had is gone.
    slider->SetValue(1.6f);
    EXPECT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(item->CurrentBuildingIndex(), 2);
    EXPECT_EQ(title->text, Title(2));
    EXPECT_EQ(stale, 0);
}

TEST_F(ShowingPanelRurodurTest, ATapStepsToTheNextStageAndWrapsToTheFirst) {
    struct Case {
        int stages, from, to;
    };
    // The expected stage is (from + 1) % stages: 3 of 4 wraps to 0, and a single stage leads back
    // to itself, so the slider does not move.
    for (const Case c : {Case{4, 3, 0}, Case{4, 1, 2}, Case{4, 0, 1}, Case{1, 0, 0}}) {
        Build(c.stages);
        slider->SetValue(static_cast<float>(c.from));
        // Longer than the 5.85 s the texts last. A title left over from the setup could otherwise
        // pass for one shown by the tap, above all in the single-stage case, which expects none.
        Seconds(7.0);  // the texts of the last change are gone
        ASSERT_TRUE(title->text.empty());
        panel->Show();
        panel->TouchOnBlankScreen(Vector3(5, 5, 0));
        EXPECT_EQ(slider->Value(), static_cast<float>(c.to)) << c.stages << " " << c.from;
        EXPECT_EQ(item->CurrentBuildingIndex(), c.to);
        // A change punches the new stage's title; with one stage nothing happens.
        EXPECT_EQ(title->text, c.from == c.to ? std::string() : Title(c.to));
        // Unloading the scenes lets the next Build find its own item rather than the one from this
        // case. A new active scene and canvas then take their place; item, panel and the other
        // pointers are stale until Build runs again.
        runtime.scenes().UnloadAll();
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        Engine::SceneObject* canvasObject = Engine::SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
    }
}

TEST_F(ShowingPanelRurodurTest, ASecondChangeStopsTheFirstAnimationAndTypesOverItsText) {
    Build(4);
    // Lets the opening texts of stage 0 run out, so that only the two changes below are in play.
    Seconds(7.0);
    slider->SetValue(1.0f);
    Seconds(2.0);
    ASSERT_EQ(text->text, Text_(1));
    slider->SetValue(2.0f);
    EXPECT_EQ(title->text, Title(2));  // replaced at once
    EXPECT_EQ(text->text, Text_(1));   // the new text is typed over the old one
    // Typing runs from 0.1 s to 0.5 s after the change, so at 0.3 s the text is a mixture and
    // equals neither the old nor the new one. At 0.55 s it is complete.
    Seconds(0.3);
    EXPECT_NE(text->text, Text_(1));
    EXPECT_NE(text->text, Text_(2));
    Seconds(0.25);
    EXPECT_EQ(text->text, Text_(2));
    // The first change would have cleared at 5.85 s; the texts stay until 5.85 s after
    // the second.
    Seconds(3.5);  // 4.05 s after the second, 6.05 s after the first
    EXPECT_EQ(title->text, Title(2));
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    Seconds(1.5);  // 5.55 s: the text fades, the title still shows
    EXPECT_LT(text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    Seconds(0.2);  // 5.75 s
    // Though faded, the text still holds its whole string; it is emptied together with the title
    // at 5.85 s.
    EXPECT_EQ(text->text, Text_(2));
    Seconds(0.14);  // 5.89 s
    EXPECT_TRUE(title->text.empty());
    EXPECT_TRUE(text->text.empty());
    EXPECT_FLOAT_EQ(title->color.a, 0.0f);
}

TEST_F(ShowingPanelRurodurTest, AScreenshotLeavesOutTheSliderAndTextsWhileTheAnimationRuns) {
    Build(4);
    panel->Show();
    slider->SetValue(3.0f);
    // The capture starts while the text is still being typed and lasts until 0.2 + 0.3 = 0.5 s,
    // when typing ends.
    Seconds(0.2);
    panel->PreCaptureScreenshot();
    EXPECT_FALSE(Active(slider));
    EXPECT_FALSE(Active(title));
    EXPECT_FALSE(Active(text));
    EXPECT_FALSE(Active(panel->photoButton.get()));
    Seconds(0.3);
    panel->PostCaptureScreenshot();
    EXPECT_TRUE(Active(slider));
    EXPECT_TRUE(Active(title));
    EXPECT_TRUE(Active(text));
    EXPECT_TRUE(ShowingButtonsActive(*panel));
    // The sequence runs on until the texts are cleared, so it has to be alive still; hiding the
    // objects must not have stopped it.
    EXPECT_TRUE(panel->PunchTextTween().IsActive());
    EXPECT_EQ(text->text, Text_(3));  // typed on during the capture
}

TEST_F(ShowingPanelRurodurTest, WithoutItemOrSliderThePanelWarnsAndTapsDoNothing) {
    // Build is not called here, so the scene holds no item and the fixture's own item, panel and
    // slider stay null. Capturing starts before the panel is made, so warnings from its creation
    // and from its first frame are both caught.
    Log::ScopedCapture log;
    auto* bare = MakePanel<UI::ShowingPanelRurodur>(
        "BarePanel",
        [&](UI::ShowingPanelRurodur& p, RectTransform* r) { AddShowingButtons(p, r); });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ARItemRurodur"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no timeslider"));
    bare->Show();
    // There is no stage to step to and no slider to move; the tap and the capture calls have to
    // cope with the empty references.
    bare->TouchOnBlankScreen(Vector3(1, 1, 0));
    bare->PreCaptureScreenshot();
    bare->PostCaptureScreenshot();
    EXPECT_TRUE(ShowingButtonsActive(*bare));
}

}  // namespace
