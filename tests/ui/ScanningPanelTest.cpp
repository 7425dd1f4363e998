/*
 * Drives a scanning panel through simulated seconds and checks its icon sweep, its cycling tips
 * and its 15 s watch on the AR session. The fixture builds the panel from code, lets it run one
 * frame and keeps pointers to the parts that the tests read. Nothing moves unless a test steps the
 * runtime, so the moments in the checks are sums of the steps since Show. The fake session
 * supplies the state that the watch reads, and a test sets it by hand.
 */
#include <gmock/gmock.h>

#include "PanelTestUtil.h"
#include "localization/Localization.h"
#include "ui/ScanningPanel.h"

using namespace Engine;
using AugmentedReality::ARSystemState;

namespace {

class ScanningPanelTest : public PanelTest::PanelFixture {
protected:
    ScanningPanelTest() {
        // The callback fills the panel's references before the first frame is stepped below. The
        // title text set here is the value that later tests compare with to see whether the watch
        // has replaced it.
        panel = MakePanel<UI::ScanningPanel>(
            "ScanningPanel", [&](UI::ScanningPanel& p, RectTransform* r) {
                RectTransform* title = MakeRect("Title", r);
                title->SetAnchorMin({0, 0.8f});
                p.titleText.Reset(title->sceneObject()->AddComponent<Text>());
                p.titleText->text = "Scan the floor";
                p.movingIcon.Reset(MakeRect("Phone", r)->sceneObject()->AddComponent<Image>());
                p.tipTextRect.Reset(MakeRect("TipBox", r));
                MakeRect("TipText", p.tipTextRect.get())->sceneObject()->AddComponent<Text>();
                p.closeButton.Reset(MakeButton("CloseButton", r));
            });
        runtime.Step();
        tipBox = panel->tipTextRect.get();
        // The panel holds only the box, so the text inside it is looked up by component.
        tipText = tipBox->GetComponentInChildren<Text>(true);
        icon = panel->movingIcon.get();
    }
    // Height of the tip box: 0 when a tip is fully up, TipTextYOffset() when it is parked below
    // the screen.
    float TipY() const { return tipBox->AnchoredPosition().y; }

    UI::ScanningPanel* panel = nullptr;
    RectTransform* tipBox = nullptr;
    Text* tipText = nullptr;
    Image* icon = nullptr;
    PanelTest::FakeSession session;
};

TEST_F(ScanningPanelTest, TheIconSweepsAndTheTipsCycle) {
    const float down = panel->TipTextYOffset();
    EXPECT_EQ(down, -1920.0f);  // minus the screen height
    panel->Show();
    runtime.StepSeconds(0.5);
    EXPECT_GT(icon->transform().LocalPosition().x, 0.0f);  // sweeping right
    EXPECT_GT(icon->color.a, 0.9f);
    runtime.StepSeconds(2.0);  // 2.5 s: sweeping left
    EXPECT_LT(icon->transform().LocalPosition().x, 0.0f);

    // Nothing of the tips for 3 s, then tip 0 rises in 0.3 s, stays 5 s, sinks in 0.3 s.
    EXPECT_TRUE(tipText->text.empty());
    runtime.StepSeconds(0.9);  // 3.4 s
    EXPECT_EQ(tipText->text, Localization::GetText("morvel_scanning_tip_0"));
    EXPECT_NEAR(TipY(), 0.0f, 1e-3f);
    runtime.StepSeconds(5.0);  // 8.4 s: sinking since 8.3 s
    // 0.1 s into the 0.3 s descent, so the box has left 0.
    EXPECT_LT(TipY(), 0.0f);
    runtime.StepSeconds(0.3);  // 8.7 s: tip 1 rising (0.5 s)
    EXPECT_EQ(tipText->text, Localization::GetText("morvel_scanning_tip_1"));
    runtime.StepSeconds(5.8);  // 14.5 s: tip 2
    EXPECT_EQ(tipText->text, Localization::GetText("morvel_scanning_tip_2"));
    // The second cycle starts at 3 + 17.2 = 20.2 s, so this moment is 0.1 s into it.
    runtime.StepSeconds(5.8);  // 20.3 s: the cycle (17.2 s from 3 s) began again
    EXPECT_EQ(tipText->text, Localization::GetText("morvel_scanning_tip_0"));
}

TEST_F(ScanningPanelTest, HidingStopsEverythingAndNoTipComesLater) {
    panel->Show();
    runtime.StepSeconds(3.1);  // tip 0 rising
    // Without this the check after Hide could pass on a box that had never left its parking place.
    ASSERT_GT(TipY(), panel->TipTextYOffset());
    panel->Hide();
    EXPECT_EQ(TipY(), panel->TipTextYOffset());
    EXPECT_EQ(icon->color.a, 0.0f);
    panel->Show();
    panel->Hide();  // the pending 3 s call is killed too
    // The text is remembered rather than expected empty, because tip 0 was already written before
    // the first Hide.
    const std::string shown = tipText->text;
    runtime.StepSeconds(10.0);
    EXPECT_EQ(TipY(), panel->TipTextYOffset());
    EXPECT_EQ(tipText->text, shown);

    // Showing again restarts the tip delay from the beginning.
    panel->Show();
    // The two waits add up to 4 s, more than the 3 s delay. A delay still counting from the first
    // Show would have raised a tip by the end, while the restarted one is only 2 s old.
    runtime.StepSeconds(2.0);
    panel->Show();
    runtime.StepSeconds(2.0);
    EXPECT_EQ(TipY(), panel->TipTextYOffset());
}

TEST_F(ScanningPanelTest, TheSessionWatchReportsASessionThatIsNotTrackingAfter15Seconds) {
    // The state at the start decides whether a watch runs at all, and the state at 15 s decides
    // whether it reports. The third case shows the difference: it ends in initializing, yet
    // nothing is reported because it began in tracking.
    struct Case {
        const char* what;
        ARSystemState atStart;
        ARSystemState at15;
        bool watched;
        bool reported;
    };
    const Case cases[] = {
        {"stays initializing", ARSystemState::SessionInitializing,
         ARSystemState::SessionInitializing, true, true},
        {"reaches tracking", ARSystemState::SessionInitializing, ARSystemState::SessionTracking,
         true, false},
        {"already tracking", ARSystemState::SessionTracking, ARSystemState::SessionInitializing,
         false, false},
        {"ready, then initializing", ARSystemState::Ready, ARSystemState::SessionInitializing, true,
         true},
    };
    const std::string failure = Localization::GetText("morvel_ar_initialization_failed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* title = panel->titleText.get();
        // One panel serves all the cases, and a reported failure stays in the title even across
        // Hide and Show, so text and alignment are put back before each run.
        title->text = "Scan the floor";
        title->alignment = TextAnchor::UpperLeft;
        panel->Show();
        session.state = c.atStart;
        panel->StartSessionCheck(&session);
        EXPECT_EQ(panel->SessionCheckRunning(), c.watched);
        // 14.9 s and then 0.2 s put the deadline between two checks: the title must be untouched
        // before 15 s and settled at 15.1 s.
        runtime.StepSeconds(14.9);
        EXPECT_EQ(title->text, "Scan the floor");
        session.state = c.at15;
        runtime.StepSeconds(0.2);
        EXPECT_EQ(title->text == failure, c.reported);
        if (c.reported) {
            EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
            EXPECT_EQ(title->verticalOverflow, VerticalWrapMode::Overflow);
            EXPECT_EQ(title->GetComponent<RectTransform>()->AnchorMin(), Vector2(0, 0));
            EXPECT_EQ(TipY(), panel->TipTextYOffset());
            runtime.StepSeconds(0.3);
            EXPECT_EQ(icon->color.a, 0.0f);  // faded out
            // This is more than 25 s after Show, long past the 3 s at which tips normally start.
            runtime.StepSeconds(10.0);
            EXPECT_EQ(TipY(), panel->TipTextYOffset());  // no tips any more
            // Hiding and showing again keeps the failure title.
            panel->Hide();
            panel->Show();
            EXPECT_EQ(title->text, failure);
        }
        // Hiding ends the watch, so none is left to run into the next case.
        panel->Hide();
        EXPECT_FALSE(panel->SessionCheckRunning());
    }
}

TEST_F(ScanningPanelTest, HidingCancelsAPendingWatch) {
    panel->Show();
    panel->StartSessionCheck(&session);
    runtime.StepSeconds(10.0);
    panel->Hide();
    panel->Show();
    // 20 s have passed since the watch began and it was not started again after the second Show,
    // so one that survived Hide would have met its deadline here.
    runtime.StepSeconds(10.0);
    EXPECT_EQ(panel->titleText->text, "Scan the floor");
}

}  // namespace
