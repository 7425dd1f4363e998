/*
 * Tests the generic panel, the round button, the placing panel and the safe area rectangle on a
 * stepped clock, with fixtures that build the objects in code. Calls that act at once are checked
 * without a step in between, while animated ones are checked part of the way and again after their
 * end. The button animation takes 0.2 s, so waits of 0.22 or 0.25 s mean that it has finished. The
 * safe area tests change the simulated screen, run one frame and read the rectangle's offsets.
 */
#include <gmock/gmock.h>

#include "PanelTestUtil.h"
#include "platform/core/Log.h"
#include "ui/PlacingPanel.h"
#include "ui/SafeAreaRect.h"

using namespace Engine;
using PanelTest::PanelFixture;

namespace {

// One axis stands for the whole scale, which is enough for objects that are scaled evenly.
float ScaleOf(const Component* c) {
    return c->transform().LocalScale().x;
}

class GenericPanelTest : public PanelFixture {};

TEST_F(GenericPanelTest, StartsHiddenAndShowsAndHidesAtOnce) {
    Button* close = MakeButton("CloseButton", canvas);
    auto* panel = MakePanel<UI::GenericPanel>(
        "Panel", [&](UI::GenericPanel& p, RectTransform*) { p.closeButton.Reset(close); });
    auto* group = panel->GetComponent<CanvasGroup>();
    runtime.Step();  // first frame: hidden
    EXPECT_FALSE(panel->sceneObject()->activeSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);

    // No frame runs between this call and the checks: the active flag, the alpha and both input
    // flags change within Show() itself, and likewise within Hide().
    panel->Show();
    EXPECT_TRUE(panel->sceneObject()->activeSelf());
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);

    int closes = 0;
    Connection connection = panel->OnCloseClick().AddListener([&] { ++closes; });
    close->Press();
    EXPECT_EQ(closes, 1);

    panel->Hide();
    EXPECT_FALSE(panel->sceneObject()->activeSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(GenericPanelTest, MissingPartsAreWarnedAboutAndSkipped) {
    // The capture has to exist before the panel is made, because the missing canvas group is
    // reported during creation and checked before any frame runs.
    Log::ScopedCapture log;
    auto* panel = MakePanel<UI::GenericPanel>(
        "Bare", [](UI::GenericPanel&, RectTransform*) {}, false);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no canvas group"));
    panel->Show();
    EXPECT_TRUE(panel->sceneObject()->activeSelf());
    panel->Hide();
    EXPECT_FALSE(panel->sceneObject()->activeSelf());

    int closes = 0;
    // Even with no button set, the click event can be subscribed to; the caller gets a warning and
    // a listener that has not been called.
    Connection connection = panel->OnCloseClick().AddListener([&] { ++closes; });
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no closeButton set"));
    EXPECT_EQ(closes, 0);
}

class RoundButtonTest : public PanelFixture {
protected:
    RoundButtonTest() {
        button = MakeRoundButton("PlaceButton", canvas);
        shadow = button->shadow.get();
    }
    UI::RoundButton* button = nullptr;
    Image* shadow = nullptr;
};

// The shadow is a separate object with its own scale, so every stage checks that it matches the
// button.
TEST_F(RoundButtonTest, StartsHiddenAndScalesInAndOutTogetherWithItsShadow) {
    EXPECT_EQ(ScaleOf(button), 0.0f);
    EXPECT_EQ(ScaleOf(shadow), 0.0f);

    button->Show(0.0f);
    runtime.StepSeconds(0.1);
    const float mid = ScaleOf(button);
    EXPECT_GT(mid, 0.5f);  // ease-out: past half way at half time
    EXPECT_LT(mid, 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(shadow), mid);
    // This brings the total to 0.22 s, just past the 0.2 s animation, so the end value can be
    // compared exactly.
    runtime.StepSeconds(0.12);
    EXPECT_EQ(ScaleOf(button), 1.0f);
    EXPECT_EQ(ScaleOf(shadow), 1.0f);

    // Hiding animates with the same ease-out and leaves the object active.
    button->Hide(false);
    runtime.StepSeconds(0.1);
    // Ease-out covers more than half the change in half the time, so a hide is already below 0.5
    // here, the mirror image of the show above.
    EXPECT_LT(ScaleOf(button), 0.5f);
    EXPECT_TRUE(button->sceneObject()->activeSelf());
    runtime.StepSeconds(0.12);
    EXPECT_EQ(ScaleOf(button), 0.0f);
    EXPECT_EQ(ScaleOf(shadow), 0.0f);
}

TEST_F(RoundButtonTest, ANewShowOrHideReplacesTheRunningOneFromTheCurrentScale) {
    button->Show(0.0f);
    runtime.StepSeconds(0.22);
    button->Hide(false);
    runtime.StepSeconds(0.1);
    // The hide is stopped half way, which leaves a scale between 0 and 0.5 for the next show to
    // start from.
    const float reversedAt = ScaleOf(button);
    ASSERT_GT(reversedAt, 0.0f);
    button->Show(0.0f);
    runtime.Step();
    EXPECT_GE(ScaleOf(button), reversedAt);  // turns back up, no jump to zero
    runtime.StepSeconds(0.2);
    EXPECT_EQ(ScaleOf(button), 1.0f);

    // An immediate hide during a show stops it for good.
    button->Hide(true);
    button->Show(0.0f);
    runtime.StepSeconds(0.06);
    // The show is only 0.06 s old and still running. If the immediate hide merely set the scale to
    // 0, the old animation would raise it again during the 0.3 s that follow.
    button->Hide(true);
    EXPECT_EQ(ScaleOf(button), 0.0f);
    runtime.StepSeconds(0.3);
    EXPECT_EQ(ScaleOf(button), 0.0f);
    EXPECT_EQ(ScaleOf(shadow), 0.0f);
}

// At 0.4 s the delay of 0.5 s is still running; at 0.8 s both the delay and the 0.2 s animation,
// together 0.7 s, are over.
TEST_F(RoundButtonTest, ADelayHoldsTheShowBack) {
    button->Show(0.5f);
    runtime.StepSeconds(0.4);
    EXPECT_EQ(ScaleOf(button), 0.0f);
    runtime.StepSeconds(0.4);
    EXPECT_EQ(ScaleOf(button), 1.0f);
}

class PlacingPanelTest : public PanelFixture {
protected:
    PlacingPanelTest() {
        panel =
            MakePanel<UI::PlacingPanel>("PlacingPanel", [&](UI::PlacingPanel& p, RectTransform* r) {
                p.closeButton.Reset(MakeButton("CloseButton", r));
                p.placeButton.Reset(MakeRoundButton("PlaceButton", r));
                p.scaleButton.Reset(MakeRoundButton("ScaleButton", r));
            });
        // The first frame is when a panel gets hidden, as the generic panel's test checks, so it
        // is run before any test calls Show().
        runtime.Step();
    }
    UI::PlacingPanel* panel = nullptr;
};

TEST_F(PlacingPanelTest, ShowingKeepsTheButtonsHiddenUntilAskedFor) {
    panel->Show();
    panel->ShowButtons();
    runtime.StepSeconds(0.25);
    EXPECT_EQ(ScaleOf(panel->placeButton.get()), 1.0f);
    EXPECT_EQ(ScaleOf(panel->scaleButton.get()), 1.0f);

    // Hide takes the buttons away at once; Show brings the panel back without them.
    panel->Hide();
    EXPECT_EQ(ScaleOf(panel->placeButton.get()), 0.0f);
    EXPECT_EQ(ScaleOf(panel->scaleButton.get()), 0.0f);
    panel->Show();
    // The wait is longer than the animation, so the zero scales below prove that Show() did not
    // start one for the buttons.
    runtime.StepSeconds(0.25);
    EXPECT_TRUE(panel->sceneObject()->activeSelf());
    EXPECT_EQ(ScaleOf(panel->placeButton.get()), 0.0f);
    EXPECT_EQ(ScaleOf(panel->scaleButton.get()), 0.0f);

    panel->ShowButtons();
    runtime.StepSeconds(0.25);
    // False asks for the animated hide: the button is still partly visible after 0.1 s and gone
    // after 0.22 s, unlike the immediate removal by the panel's Hide().
    panel->HideButtons(false);
    runtime.StepSeconds(0.1);
    EXPECT_GT(ScaleOf(panel->placeButton.get()), 0.0f);
    runtime.StepSeconds(0.12);
    EXPECT_EQ(ScaleOf(panel->placeButton.get()), 0.0f);
    EXPECT_EQ(ScaleOf(panel->scaleButton.get()), 0.0f);
}

TEST_F(PlacingPanelTest, ATapOnTheBlankScreenIsAPlacePressEvenWithHiddenButtons) {
    int places = 0;
    int scales = 0;
    Connection a = panel->OnPlaceClick().AddListener([&] { ++places; });
    Connection b = panel->OnScaleClick().AddListener([&] { ++scales; });
    panel->Show();
    // ShowButtons() has not been called, yet the tap raises the same event as the place button:
    // places goes to 1 here and to 2 with the real press, while scales counts only its own button.
    panel->TouchOnBlankScreen(Vector3(10, 10, 0));
    EXPECT_EQ(places, 1);
    panel->placeButton->button->Press();
    panel->scaleButton->button->Press();
    EXPECT_EQ(places, 2);
    EXPECT_EQ(scales, 1);
}

class SafeAreaRectTest : public PanelFixture {
protected:
    // A rectangle stretched over a canvas laid out for 1080 x 1920, matching the width.
    SafeAreaRectTest() {
        auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        // Matching the width fixes the canvas at 1080 units wide, so one pixel is 1080 / screen
        // width units in both directions.
        scaler->matchWidthOrHeight = 0.0f;
        rect = MakeRect("SafeArea");
        // With the anchors at the canvas corners and no extra size, the offsets are the insets
        // themselves: the minimum holds left and bottom, the maximum holds right and top as
        // negative numbers.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
        safe = rect->sceneObject()->AddComponent<UI::SafeAreaRect>();
    }
    // All three values are set before the next step, so the component sees one complete change and
    // no mixture of old and new screen.
    void SetScreen(ScreenOrientation orientation, int w, int h, const Rect& area) {
        Screen::SetOrientation(orientation);
        Screen::SetSize(w, h);
        Screen::SetSafeArea(area);
    }
    RectTransform* rect = nullptr;
    UI::SafeAreaRect* safe = nullptr;
};

TEST_F(SafeAreaRectTest, InsetsEachEdgeByItsOwnScreenEdgeInCanvasUnits) {
    struct Case {
        const char* what;
        ScreenOrientation orientation;
        int w, h;
        Rect area;
        Vector2 offsetMin, offsetMax;
    };
    const float landscape = 1080.0f / 2280.0f;  // canvas units per pixel at 2280 wide
    // The expected right and top insets are what the area leaves over. In the last case, 1080 -
    // (10 + 1040) = 30 and 1920 - (20 + 1860) = 40. On the turned screen 1200 wide, 1200 - 1080 =
    // 120 pixels become 120 * 0.9 = 108 units.
    const Case cases[] = {
        {"portrait notch on top",
         ScreenOrientation::Portrait,
         1080,
         2280,
         Rect(0, 0, 1080, 2200),
         {0, 0},
         {0, -80}},
        {"landscape left, notch on the left",
         ScreenOrientation::LandscapeLeft,
         2280,
         1080,
         Rect(80, 0, 2200, 1080),
         {80 * landscape, 0},
         {0, 0}},
        {"landscape right, same area",
         ScreenOrientation::LandscapeRight,
         2280,
         1080,
         Rect(80, 0, 2200, 1080),
         {80 * landscape, 0},
         {0, 0}},
        {"landscape right, notch on the right",
         ScreenOrientation::LandscapeRight,
         2280,
         1080,
         Rect(0, 0, 2200, 1080),
         {0, 0},
         {-80 * landscape, 0}},
        // A nearly square screen turned with its safe area the same rectangle: only the
        // screen size tells that the notch's inset moved from the top to the right.
        {"nearly square, portrait",
         ScreenOrientation::Portrait,
         1080,
         1200,
         Rect(0, 0, 1080, 1080),
         {0, 0},
         {0, -120}},
        {"nearly square, turned, the same safe area",
         ScreenOrientation::LandscapeLeft,
         1200,
         1080,
         Rect(0, 0, 1080, 1080),
         {0, 0},
         {-120 * 1080.0f / 1200.0f, 0}},
        {"all four sides",
         ScreenOrientation::Portrait,
         1080,
         1920,
         Rect(10, 20, 1040, 1860),
         {10, 20},
         {-30, -40}},
    };
    // The order of the cases matters, since one component sees them in turn: the nearly square
    // pair only tests a changed size with an unchanged area while the two are neighbours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetScreen(c.orientation, c.w, c.h, c.area);
        runtime.Step();
        EXPECT_NEAR(rect->OffsetMin().x, c.offsetMin.x, 1e-3f);
        EXPECT_NEAR(rect->OffsetMin().y, c.offsetMin.y, 1e-3f);
        EXPECT_NEAR(rect->OffsetMax().x, c.offsetMax.x, 1e-3f);
        EXPECT_NEAR(rect->OffsetMax().y, c.offsetMax.y, 1e-3f);
        EXPECT_EQ(safe->LastSafeArea(), c.area);
    }
}

TEST_F(SafeAreaRectTest, AnUnchangedOrEmptyScreenLeavesTheRectangleAlone) {
    SetScreen(ScreenOrientation::Portrait, 1080, 1920, Rect(0, 0, 1080, 1800));
    runtime.Step();
    ASSERT_NEAR(rect->OffsetMax().y, -120, 1e-3f);
    // The value differs from the computed -120, so any rewrite by the component in the next frames
    // would show.
    rect->SetOffsetMax({-5, -5});  // someone else moved it
    runtime.StepFrames(3);
    EXPECT_NEAR(rect->OffsetMax().y, -5, 1e-3f);

    // A screen of size zero gives no usable scale, as 1080 / 0 has no finite value; the component
    // keeps both the offsets and the last area it applied.
    Screen::SetSize(0, 0);
    runtime.Step();
    EXPECT_NEAR(rect->OffsetMax().y, -5, 1e-3f);
    EXPECT_EQ(safe->LastSafeArea(), Rect(0, 0, 1080, 1800));
}

}  // namespace
