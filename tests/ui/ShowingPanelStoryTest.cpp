#include <string>
#include <vector>

#include "ExperiencePanelTestUtil.h"
#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/HeadLookAt.h"
#include "ar_items/StoryPoi.h"
#include "ar_items/StoryTypes.h"
#include "localization/Localization.h"
#include "platform/engine/Lookup.h"
#include "ui/ShowingPanelJustice.h"
#include "ui/ShowingPanelStory.h"

using namespace Engine;
using AugmentedReality::Items::ARItemStoryDefault;
using AugmentedReality::Poi::StoryPoi;

namespace {

// A story item whose waiting the test sets; it records the picks it is handed.
class TestStoryItem : public ARItemStoryDefault {
public:
    static void DeclareFields(FieldSet<TestStoryItem>&) {}
    void SetWaiting(bool wait) { SetWaitForInput(wait); }
    Routine PlayScript() override { co_return; }
    void StoryPoiClicked(StoryPoi* storyPoi) override { picks.push_back(storyPoi->objectName()); }
    std::vector<std::string> picks;
};

std::string Object(const char* name, const char* at, const char* key) {
    return std::string(R"({"name": ")") + name + R"(", "layer": "POI", "position": )" + at +
           R"(, "components": [{"type": "SphereCollider", "radius": 0.1},
           {"type": "StoryPoi", "titleTextKey": ")" +
           key +
           R"("}], "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]})";
}

// The camera at the origin looks along +z at two story objects 2 units away, A left and
// B right; a character with a head stands behind them.
std::string StoryScene() {
    return R"({"objects": [
      {"name": "Session", "components": [{"type": "ARDebugSessionController", "debugCamera": "Session/ARCamera"}],
       "children": [{"name": "ARCamera", "components": [{"type": "Camera"}]}]},
      {"name": "Item", "components": [{"type": "TestStoryItem", "scales": [1],
          "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator"}],
       "children": [
         {"name": "Content", "children": [
           {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]},
           {"name": "Character", "position": [0, 0, 3], "components": [{"type": "HeadLookAt"}]}, )" +
           Object("A", "[-0.4, 0, 2]", "morvel_torfstecher_spade") + ", " +
           Object("B", "[0.4, 0, 2]", "morvel_torfstecher_string") + R"(]},
         {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}]})";
}

template <class P>
class StoryPanelFixture : public PanelTest::ExperiencePanelFixture {
protected:
    StoryPanelFixture() {
        RegisterStoryTypes(runtime.types());
        runtime.types().Register<TestStoryItem, ARItemStoryDefault>("TestStoryItem");
        LoadItemScene("Story", StoryScene());
        item = FindObjectOfType<TestStoryItem>();
        head = FindObjectOfType<CharacterHelper::HeadLookAt>();
        cameraObject = FindObjectOfType<Camera>();
        a = Find("A");
        b = Find("B");
        panel = MakePanel<P>("ShowingPanel", [&](P& p, RectTransform* r) {
            AddShowingButtons(p, r);
            p.actionButton.Reset(MakeRoundButton("ActionButton", r));
            p.titleText.Reset(MakeText("TitleText", r));
            p.subtitleText.Reset(MakeText("SubtitleText", r));
        });
        title = panel->titleText.get();
        Aim({0, -5, 2});
        runtime.Step();
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
        panel->Show();
    }
    StoryPoi* Find(const char* name) const {
        return item->transform()
            .Find(std::string("Content/") + name)
            ->sceneObject()
            ->template GetComponent<StoryPoi>();
    }
    void Aim(const Vector3& target) { cameraObject->transform().LookAt(target); }
    void AimAt(const StoryPoi* p) { Aim(p->transform().Position()); }
    static float Lift(const StoryPoi* p) { return p->ChildTransform()->LocalPosition().y; }
    Vector3 ScreenPointOf(const StoryPoi* p) const {
        Vector3 s = cameraObject->WorldToScreenPoint(p->transform().Position());
        s.z = 0.0f;
        return s;
    }
    std::string HeadTarget() const {
        Transform* t = head->overwriteTarget.get();
        return t ? t->Name() : "none";
    }
    std::string Gazed() const {
        StoryPoi* p = panel->lastClickableTarget.get();
        return p ? p->objectName() : "none";
    }
    static std::string Title(const StoryPoi* p) { return Localization::GetText(p->titleTextKey); }
    float ActionScale() const { return ScaleOf(panel->actionButton.get()); }

    TestStoryItem* item = nullptr;
    CharacterHelper::HeadLookAt* head = nullptr;
    Camera* cameraObject = nullptr;
    StoryPoi* a = nullptr;
    StoryPoi* b = nullptr;
    P* panel = nullptr;
    Text* title = nullptr;
};

using ShowingPanelStoryTest = StoryPanelFixture<UI::ShowingPanelStory>;
using ShowingPanelJusticeTest = StoryPanelFixture<UI::ShowingPanelJustice>;

TEST_F(ShowingPanelStoryTest, WhileTheStoryWaitsTheGazeLiftsTitlesAndTurnsTheHead) {
    item->SetWaiting(true);
    AimAt(a);
    runtime.Step();
    EXPECT_EQ(Gazed(), "A");
    EXPECT_EQ(title->text, Title(a));
    ASSERT_FALSE(title->text.empty());
    EXPECT_EQ(HeadTarget(), "A");
    Seconds(0.4);
    EXPECT_NEAR(Lift(a), StoryPoi::LIFT_HEIGHT, 1e-3f);
    EXPECT_EQ(ActionScale(), 1.0f);

    // From A to B: A settles, B lifts, the title switches at once, the head turns to B.
    Seconds(1.0);
    AimAt(b);
    runtime.Step();
    EXPECT_EQ(Gazed(), "B");
    EXPECT_EQ(title->text, Title(b));
    EXPECT_EQ(HeadTarget(), "B");
    Seconds(0.4);
    EXPECT_NEAR(Lift(a), 0.0f, 1e-3f);
    EXPECT_NEAR(Lift(b), StoryPoi::LIFT_HEIGHT, 1e-3f);

    // The head turns back 3 s after the last turn began (not after the first), while B
    // stays lifted and titled.
    Seconds(2.3);  // 2.72 s after B
    EXPECT_EQ(HeadTarget(), "B");
    Seconds(0.4);
    EXPECT_EQ(HeadTarget(), "none");
    EXPECT_EQ(Gazed(), "B");
    EXPECT_EQ(title->text, Title(b));
    EXPECT_NEAR(Lift(b), StoryPoi::LIFT_HEIGHT, 1e-3f);

    // Looking away lets B go.
    Aim({0, -5, 2});
    runtime.Step();
    EXPECT_EQ(Gazed(), "none");
    EXPECT_TRUE(title->text.empty());
    Seconds(0.3);
    EXPECT_EQ(ActionScale(), 0.0f);
    EXPECT_NEAR(Lift(b), 0.0f, 1e-3f);
    EXPECT_TRUE(item->picks.empty());
}

TEST_F(ShowingPanelStoryTest, PicksGoToTheItemByButtonAndByTap) {
    Log::ScopedCapture log;
    item->SetWaiting(true);
    AimAt(a);
    runtime.Step();
    panel->actionButton->button->Press();
    EXPECT_EQ(item->picks, std::vector<std::string>{"A"});
    // A tap while A is gazed picks A, wherever it falls; it is handled in the next frame.
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    EXPECT_TRUE(panel->HasPendingTap());
    runtime.Step();
    EXPECT_EQ(item->picks, (std::vector<std::string>{"A", "A"}));
    EXPECT_FALSE(panel->HasPendingTap());

    // With nothing gazed, a tap picks what it hits, with a punch and no title or head turn.
    Aim({0, -5, 2});
    Seconds(0.3);
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    runtime.Step();
    EXPECT_EQ(item->picks, (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_TRUE(b->GazeOnOffTween().IsActive());
    EXPECT_EQ(Gazed(), "none");
    EXPECT_TRUE(title->text.empty());
    EXPECT_EQ(HeadTarget(), "none");
    // A tap on nothing is dropped.
    panel->TouchOnBlankScreen(Vector3(2, 2, 0));
    runtime.Step();
    EXPECT_EQ(item->picks.size(), 3u);
    // Each pick handed over is logged once, naming the object.
    EXPECT_EQ(log->Count("ShowingPanelStory: picked A"), 2u);
    EXPECT_EQ(log->Count("ShowingPanelStory: picked B"), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "ShowingPanelStory: picked B"));
    EXPECT_EQ(log->Count("ShowingPanelStory: picked"), 3u);
}

TEST_F(ShowingPanelStoryTest, TapsAreDroppedWhileTheStoryDoesNotWaitAndWhenThePanelHides) {
    Log::ScopedCapture log;
    item->SetWaiting(true);
    AimAt(a);
    runtime.Step();
    ASSERT_EQ(Gazed(), "A");
    // The story stops waiting (a line plays): the gaze lets go in the next frame, and a
    // tap then, or one stored just before, picks nothing once it waits again.
    panel->TouchOnBlankScreen(ScreenPointOf(a));
    item->SetWaiting(false);
    runtime.Step();
    EXPECT_EQ(Gazed(), "none");
    EXPECT_TRUE(title->text.empty());
    EXPECT_FALSE(panel->HasPendingTap());
    panel->TouchOnBlankScreen(ScreenPointOf(a));
    EXPECT_FALSE(panel->HasPendingTap());
    Seconds(0.5);
    item->SetWaiting(true);
    Seconds(0.2);
    EXPECT_TRUE(item->picks.empty());
    EXPECT_EQ(Gazed(), "A");  // the gaze works again

    // Hiding with A gazed: A settles, the title empties, the button goes at once, and a
    // pending tap goes too; the head's pending turn back still comes at its time.
    Seconds(0.3);
    panel->TouchOnBlankScreen(ScreenPointOf(a));
    panel->Hide();
    EXPECT_EQ(Gazed(), "none");
    EXPECT_TRUE(title->text.empty());
    EXPECT_EQ(ActionScale(), 0.0f);
    EXPECT_FALSE(panel->HasPendingTap());
    EXPECT_EQ(HeadTarget(), "A");
    Seconds(0.3);
    EXPECT_NEAR(Lift(a), 0.0f, 1e-3f);
    Seconds(2.6);
    EXPECT_EQ(HeadTarget(), "none");
    panel->Show();
    runtime.Step();
    EXPECT_TRUE(item->picks.empty());
    EXPECT_FALSE(log->Contains("picked"));
}

TEST_F(ShowingPanelStoryTest, AScreenshotLeavesOutButtonTitleAndSubtitle) {
    item->SetWaiting(true);
    AimAt(a);
    runtime.Step();
    panel->PreCaptureScreenshot();
    EXPECT_FALSE(Active(panel->actionButton.get()));
    EXPECT_FALSE(Active(title));
    EXPECT_FALSE(Active(panel->subtitleText.get()));
    EXPECT_FALSE(Active(panel->closeButton.get()));
    panel->PostCaptureScreenshot();
    EXPECT_TRUE(Active(panel->actionButton.get()));
    EXPECT_TRUE(Active(title));
    EXPECT_TRUE(Active(panel->subtitleText.get()));
    EXPECT_TRUE(ShowingButtonsActive(*panel));
}

TEST_F(ShowingPanelStoryTest, WithoutItemHeadOrCameraItWarnsAndDoesNothing) {
    runtime.DestroyNow(*item->sceneObject());
    runtime.DestroyNow(*cameraObject->transform().Parent()->sceneObject());
    Log::ScopedCapture log;
    auto* bare = MakePanel<UI::ShowingPanelStory>(
        "BarePanel", [&](UI::ShowingPanelStory& p, RectTransform* r) { AddShowingButtons(p, r); });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ARItemStoryDefault"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no HeadLookAt"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no AR camera"));
    bare->Show();
    bare->TouchOnBlankScreen(Vector3(1, 1, 0));
    runtime.Step();
    bare->GazeOn(nullptr);
    bare->StartLookAt(nullptr);
    bare->ActionButtonClicked();
    bare->Hide();
    EXPECT_FALSE(bare->HasPendingTap());
}

TEST_F(ShowingPanelJusticeTest, TheTitleFollowsTheGazeAtAnyTimeWithoutPicking) {
    ASSERT_FALSE(item->WaitForInput());  // also while the story does not wait
    AimAt(a);
    runtime.Step();
    EXPECT_EQ(Gazed(), "A");
    Seconds(0.3);
    EXPECT_EQ(title->text, Title(a));
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);
    // Quick moves: each restarts the sequence from the text and alpha shown.
    Aim({0, -5, 2});
    Seconds(0.1);
    const std::string partly = title->text;
    EXPECT_NE(partly, Title(a));
    EXPECT_FALSE(partly.empty());
    const float alpha = title->color.a;
    EXPECT_LT(alpha, 1.0f);
    AimAt(b);
    runtime.Step();
    EXPECT_GE(title->color.a, alpha);  // fades up from where it stood
    Seconds(0.3);
    EXPECT_EQ(title->text, Title(b));
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);

    // Never a lift, the button, a head turn or a pick.
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    item->SetWaiting(true);
    Seconds(0.3);
    EXPECT_NEAR(Lift(b), 0.0f, 1e-4f);
    EXPECT_EQ(ActionScale(), 0.0f);
    EXPECT_EQ(HeadTarget(), "none");
    EXPECT_TRUE(item->picks.empty());

    // Hidden, it comes back with an empty, transparent title.
    panel->Hide();
    EXPECT_TRUE(title->text.empty());
    EXPECT_EQ(title->color.a, 0.0f);
    Seconds(0.3);
    EXPECT_TRUE(title->text.empty());
}

}  // namespace
