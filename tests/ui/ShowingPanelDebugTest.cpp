/*
 * Checks the debug panel, which prints the screen's state to a text and changes screen and
 * lighting settings from four buttons. Screen is static state shared by the panel and the tests,
 * so a test sets the starting value itself or reads it first, presses a button and reads the
 * result back. The console is rebuilt while frames run and the panel is shown, so a change needs
 * one more step before it can be read there. The buttons act at once.
 */
#include <string>

#include "ExperiencePanelTestUtil.h"
#include "ar_session/LightEstimation.h"
#include "platform/device/Screen.h"
#include "ui/ShowingPanelDebug.h"

using namespace Engine;
using UI::ShowingPanelDebug;

namespace {

class ShowingPanelDebugTest : public PanelTest::ExperiencePanelFixture {
protected:
    ShowingPanelDebugTest() {
        light = SceneObject::Create("MainLight")->AddComponent<AugmentedReality::LightEstimation>();
        panel = MakePanel<ShowingPanelDebug>(
            "ShowingPanel", [&](ShowingPanelDebug& p, RectTransform* r) {
                AddShowingButtons(p, r);
                // The panel is given the light's object, not the component, and has to find the
                // LightEstimation on it.
                p.mainLightSource.Reset(light->sceneObject());
                p.console.Reset(MakeText("Console", r));
                p.orientationToggleBtn.Reset(MakeButton("OrientationToggleBtn", r));
                p.lightingToggleBtn.Reset(MakeButton("LightingToggleBtn", r));
                p.fullScreenModeToggleBtn.Reset(MakeButton("FullScreenModeToggleBtn", r));
                p.fullScreenToggleBtn.Reset(MakeButton("FullScreenToggleBtn", r));
            });
        runtime.Step();
    }
    AugmentedReality::LightEstimation* light = nullptr;
    ShowingPanelDebug* panel = nullptr;
};

TEST_F(ShowingPanelDebugTest, TheConsoleShowsTheScreenEveryFrameWhileShown) {
    // The setup has already run one frame, so the empty console shows that a hidden panel writes
    // nothing.
    EXPECT_FALSE(panel->sceneObject()->activeSelf());
    EXPECT_TRUE(panel->console->text.empty());  // no work while hidden
    Screen::SetSize(1080, 2280);
    // One value has a fraction so that the text covers both forms: 80.5 keeps its decimal, while 0
    // and 1080 print without one.
    Screen::SetSafeArea(Rect(0, 80.5f, 1080, 2200));
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetFullScreenMode(FullScreenMode::FullScreenWindow);
    panel->Show();
    // Show alone is not enough; the text is written when a frame runs.
    runtime.Step();
    EXPECT_EQ(panel->console->text,
              "-----------------------\n"
              "Safe Area X: 0\n"
              "Safe Area Y: 80.5\n"
              "Safe Area Width: 1080\n"
              "Safe Area Height: 2200\n"
              "-----------------------\n"
              "Screen W: 1080\n"
              "Screen H: 2280\n"
              "-----------------------\n"
              "-----------------------\n"
              "orientation: Portrait\n"
              "-----------------------\n"
              "fullScreenMode: FullScreenWindow\n");
    panel->fullScreenModeToggleBtn->Press();
    // The press has changed the mode already, but the console only catches up with this frame.
    runtime.Step();
    EXPECT_TRUE(panel->console->text.ends_with("fullScreenMode: MaximizedWindow\n"));
}

TEST_F(ShowingPanelDebugTest, TheLightingButtonGivesHalfThenNoEstimateAndNeverTheStartValue) {
    panel->Show();
    // The start value 1 is outside the button's cycle: the first press gives 0.5, the next 0, and
    // after that the two alternate, so full estimation cannot be reached again by pressing.
    ASSERT_EQ(light->mixEstimation, 1.0f);
    for (const float expected : {0.5f, 0.0f, 0.5f, 0.0f}) {
        panel->lightingToggleBtn->Press();
        EXPECT_EQ(light->mixEstimation, expected);
    }
}

TEST_F(ShowingPanelDebugTest, TheOrientationButtonTogglesBetweenPortraitAndAutomaticRotation) {
    panel->Show();
    // Portrait leads to automatic rotation and the other two lead to portrait, so from landscape
    // it takes two presses to get automatic rotation.
    struct Case {
        ScreenOrientation from, to;
    };
    for (const Case c : {Case{ScreenOrientation::LandscapeLeft, ScreenOrientation::Portrait},
                         Case{ScreenOrientation::Portrait, ScreenOrientation::AutoRotation},
                         Case{ScreenOrientation::AutoRotation, ScreenOrientation::Portrait}}) {
        // Set to true before each press, because otherwise the later check for false could pass
        // without the button having done anything.
        Screen::SetAutorotateToPortraitUpsideDown(true);
        Screen::SetOrientation(c.from);
        panel->orientationToggleBtn->Press();
        EXPECT_EQ(Screen::Orientation(), c.to) << ScreenOrientationName(c.from);
        EXPECT_FALSE(Screen::AutorotateToPortraitUpsideDown());
        EXPECT_TRUE(Screen::AutorotateToPortrait());
        // The three remaining directions must be allowed whichever orientation the press selects,
        // including a fixed portrait.
        EXPECT_TRUE(Screen::AutorotateToLandscapeLeft());
        EXPECT_TRUE(Screen::AutorotateToLandscapeRight());
    }
}

TEST_F(ShowingPanelDebugTest, TheFullScreenButtonsCycleTheModeAndFlipTheFlag) {
    panel->Show();
    // The four pairs form a closed ring, each target being the next start, so four presses return
    // to the first mode.
    struct Case {
        FullScreenMode from, to;
    };
    for (const Case c :
         {Case{FullScreenMode::ExclusiveFullScreen, FullScreenMode::FullScreenWindow},
          Case{FullScreenMode::FullScreenWindow, FullScreenMode::MaximizedWindow},
          Case{FullScreenMode::MaximizedWindow, FullScreenMode::Windowed},
          Case{FullScreenMode::Windowed, FullScreenMode::ExclusiveFullScreen}}) {
        Screen::SetFullScreenMode(c.from);
        panel->fullScreenModeToggleBtn->Press();
        EXPECT_EQ(Screen::GetFullScreenMode(), c.to) << FullScreenModeName(c.from);
    }
    // The flag is read rather than assumed, since its value depends on what ran before. The second
    // press has to bring it back.
    const bool before = Screen::FullScreen();
    panel->fullScreenToggleBtn->Press();
    EXPECT_EQ(Screen::FullScreen(), !before);
    panel->fullScreenToggleBtn->Press();
    EXPECT_EQ(Screen::FullScreen(), before);
}

TEST_F(ShowingPanelDebugTest, WithoutLightOrConsoleItWarnsAndKeepsWorking) {
    Log::ScopedCapture log;
    auto* bare =
        MakePanel<ShowingPanelDebug>("BarePanel", [&](ShowingPanelDebug& p, RectTransform* r) {
            // Only one button of the debug panel is wired. The fixture's light still exists, yet
            // the panel must warn that it has none, which shows that it goes by its own reference
            // and does not search the scene.
            AddShowingButtons(p, r);
            p.fullScreenToggleBtn.Reset(MakeButton("FullScreenToggleBtn", r));
        });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no LightEstimation"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no console"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no lightingToggleBtn"));
    bare->Show();
    runtime.Step();
    // Called directly as there is no button for it; it must cope with the missing light.
    bare->ToggleLightingSetup();
    const bool before = Screen::FullScreen();
    // The missing parts must not keep the one wired button from being connected.
    bare->fullScreenToggleBtn->Press();
    EXPECT_EQ(Screen::FullScreen(), !before);
}

}  // namespace
