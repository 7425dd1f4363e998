/*
 * Checks input scripts from text to effect. The parser tests feed text to ParseInputScript and
 * look at the sorted entries or the error. The player tests run an Engine::Runtime with a scene
 * and a screen of 1000 x 2000, call InputScriptPlayer::Frame from an early-frame hook, and compare
 * what the runtime's input then reports. The hook must be added before StepSeconds, since the
 * stepping is what plays the script.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "apps/vospera/InputScript.h"
#include "platform/core/Log.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

using namespace VosperaApp;

namespace {

TEST(InputScriptTest, ParsesEveryActionSkippingBlankAndCommentLines) {
    // The carriage return after PlaceButton must not end up in the name, and the line of two
    // spaces counts as blank.
    const InputScript script = ParseInputScript(
        "# a run\n"
        "\n"
        "2.5 press PlaceButton\r\n"
        "1 tap 0.5 0.25\n"
        "3 back\n"
        "  \n"
        "0.5 look -30 15\n"
        "0.5 move 1 1.5 -2\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.entries.size(), 5u);
    const auto& e = script.entries;
    // Sorted by time, file order among equal times.
    EXPECT_EQ(e[0].action, InputAction::Look);
    EXPECT_EQ(e[0].values, Engine::Vector3(-30, 15, 0));
    // Skipped lines still count: the look is the fourth action in the text but stands on its
    // seventh line.
    EXPECT_EQ(e[0].line, 7u);
    EXPECT_EQ(e[1].action, InputAction::Move);
    EXPECT_EQ(e[1].values, Engine::Vector3(1, 1.5f, -2));
    EXPECT_EQ(e[2].action, InputAction::Tap);
    EXPECT_EQ(e[2].values, Engine::Vector3(0.5f, 0.25f, 0));
    EXPECT_EQ(e[3].action, InputAction::Press);
    EXPECT_EQ(e[3].name, "PlaceButton");
    EXPECT_EQ(e[3].time, 2.5);
    EXPECT_EQ(e[4].action, InputAction::Back);
}

TEST(InputScriptTest, ABadLineIsAnErrorNamingIt) {
    const char* bad[] = {
        "tap 0.5 0.5",      // no time
        "-1 back",          // negative time
        "1 tap 0.5",        // missing coordinate
        "1 tap 1.5 0.5",    // outside the viewport
        "1 tap x 0.5",      // not a number
        "1 press",          // no name
        "1 press A B",      // a name is one word
        "1 back now",       // back takes nothing
        "1 look 10",        // missing pitch
        "1 move 1 2",       // missing z
        "1 jump",           // unknown action
        "1",                // no action
        "1 look nan 0",     // not finite
        "1 move 1e39 0 0",  // beyond a float
        "1 look 0 -1e300",  // beyond a float
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const InputScript script = ParseInputScript(std::string("# ok\n1 back\n") + line + "\n");
        EXPECT_TRUE(script.entries.empty());
        EXPECT_THAT(script.error, ::testing::StartsWith("line 3: "));
    }
    // A huge word is quoted cut short, wherever it stands.
    const std::string huge(100000, 'x');
    // The huge word stands as a coordinate, as the action and inside a number's exponent; each
    // time the message must stay under 300 characters.
    for (const std::string& line :
         {"1 tap " + huge + " 0.5", "1 " + huge, "1 move 1 2 1e" + huge}) {
        const InputScript script = ParseInputScript(line);
        EXPECT_THAT(script.error, ::testing::StartsWith("line 1: "));
        EXPECT_LT(script.error.size(), 300u);
    }
    EXPECT_THAT(ReadInputScript("/nonexistent/input.script").error,
                ::testing::HasSubstr("cannot read"));
}

class InputScriptPlayerTest : public ::testing::Test {
protected:
    InputScriptPlayerTest() {
        Engine::RegisterUiTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        Engine::Screen::SetSize(1000, 2000);
    }
    Engine::Runtime runtime;
};

TEST_F(InputScriptPlayerTest, TapsPressesAndTheBackKeyReachTheInputOnTime) {
    Engine::SceneObject* canvas = Engine::SceneObject::Create("Canvas");
    canvas->AddComponent<Engine::RectTransform>();
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* button = Engine::SceneObject::Create("CloseButton", &canvas->transform());
    auto* rect = button->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({1, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({1, 1});
    rect->SetSizeDelta({100, 100});
    rect->SetAnchoredPosition({0, 0});  // pixels 900..1000 x 1900..2000

    // The tap is given in fractions of the screen, 0.25 x 1000 and 0.5 x 2000, hence (250, 1000);
    // the press lands in the button's middle, (950, 1950). The last line names no existing object,
    // so it must log an error and add no touch.
    InputScriptPlayer player(
        ParseInputScript("0.1 tap 0.25 0.5\n0.2 press CloseButton\n"
                         "0.3 back\n0.3 press Nothing\n"));
    std::vector<Engine::Vector2> began;
    bool backSeen = false;
    // The hooks refer to locals of this test, while runtime belongs to the fixture and outlives
    // them, so all stepping must happen inside the test body.
    runtime.AddHook(Engine::FramePhase::EarlyFrame, [&] { player.Frame(); });
    runtime.AddHook(Engine::FramePhase::Animation, [&] {
        for (const Engine::Touch& t : runtime.input().Touches())
            if (t.phase == Engine::TouchPhase::Began) began.push_back(t.position);
        backSeen = backSeen || runtime.input().GetBackKeyDown();
    });
    // Opened before stepping, so that the error logged at 0.3 s is caught.
    Engine::Log::ScopedCapture log;
    // Runs 0.2 s past the last entry, which leaves time for the back key to be released.
    runtime.StepSeconds(0.5);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0], Engine::Vector2(250, 1000));
    EXPECT_EQ(began[1], Engine::Vector2(950, 1950));
    EXPECT_TRUE(backSeen);
    EXPECT_FALSE(runtime.input().GetBackKey());  // released again
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error,
                              "line 4: no active user-interface object named \"Nothing\""));
    EXPECT_TRUE(player.Finished());
}

TEST_F(InputScriptPlayerTest, ALookTurnsTheGyroscopeToTheSameHeading) {
    InputScriptPlayer player(ParseInputScript("0.1 look -30 15\n"));
    runtime.AddHook(Engine::FramePhase::EarlyFrame, [&] { player.Frame(); });
    Engine::Log::ScopedCapture log;  // no AR camera here: that is logged, the gyroscope still turns
    runtime.StepSeconds(0.3);
    Engine::SimulatedAttitude expected;
    expected.Set(-30.0f, 15.0f);
    const Engine::Quaternion got = runtime.input().GyroAttitude();
    // A quaternion and its negative describe the same rotation, so the dot product may be near 1
    // or -1; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(got, expected.Attitude())), 1.0f, 1e-5f);
}

}  // namespace
