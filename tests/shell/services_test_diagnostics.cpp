/*
 * Tests the frame rate counter, the version label and the copying log handler. The component tests
 * build objects in a small scene and advance a stepped clock, so the length of each frame is
 * chosen by the test and the expected text can be worked out by hand. The log handler test needs
 * no runtime and reads back what was passed on and what was kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Text.h"
#include "shell/FramesPerSecond.h"
#include "shell/MyLogHandler.h"
#include "shell/VersionNumber.h"

using namespace Engine;

namespace {

const Color kRed(1, 0, 0, 1);
const Color kYellow(1, 235.0f / 255.0f, 4.0f / 255.0f, 1);
const Color kGreen(0, 1, 0, 1);

// A runtime with one empty scene, made active before a test creates its objects.
struct Diagnostics {
    explicit Diagnostics(double firstFrame) : runtime(std::make_unique<SteppedClock>(firstFrame)) {
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    void StepWith(double frameTime) {
        // The cast is valid because the constructor gave the runtime a SteppedClock. The new step
        // is set before the frame runs and stays in force for later frames.
        static_cast<SteppedClock&>(runtime.clock()).SetStep(frameTime);
        runtime.Step();
    }
    Runtime runtime;
};

// Makes a counter; its object starts inactive so its fields are set before creation.
FramesPerSecond* MakeCounter(float interval, Text** label) {
    SceneObject* o = SceneObject::Create("Fps");
    o->SetActive(false);
    *label = o->AddComponent<Text>();
    auto* fps = o->AddComponent<FramesPerSecond>();
    fps->fpsText = *label;
    fps->updateInterval = interval;
    // Keeps the counter visible whichever kind of build the test runs in.
    fps->hideInReleaseBuild = false;
    o->SetActive(true);
    return fps;
}

// The figure is the mean of the single frame rates, not frames divided by time: frames of 1/64,
// 1/64 and 1/32 s give (64 + 64 + 32) / 3 = 53.3, while 3 frames in 1/16 s would give 48. Below 10
// is red, from 10 yellow, from 30 green.
TEST(FramesPerSecondTest, ShowsTheAverageRateOfEachWindowInItsColour) {
    struct Case {
        const char* name;
        float interval;
        std::vector<double> frames;  // the window ends with the last one
        const char* text;
        Color color;
    };
    const std::vector<double> eight = {0.125, 0.125, 0.125, 0.125};
    std::vector<double> thirty = {1.0 / 16};  // rates 16 and 7 x 32: average exactly 30
    thirty.insert(thirty.end(), 7, 1.0 / 32);
    // The frame times are sums of powers of two and so exact in floating point, which lets a
    // window end precisely on its interval: 0.25 + 0.0625 = 0.3125, with rates 4 and 16 averaging
    // 10. The "late end" row passes 0.3 at 0.375 instead.
    const Case cases[] = {
        {"below 10", 0.5f, eight, "8.0 FPS\n", kRed},
        {"exactly 10", 0.3125f, {0.25, 0.0625}, "10.0 FPS\n", kYellow},
        {"one decimal", 0.0625f, {1.0 / 64, 1.0 / 64, 1.0 / 32}, "53.3 FPS\n", kGreen},
        {"exactly 30", 0.28125f, thirty, "30.0 FPS\n", kGreen},
        {"between", 0.25f, {1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 16}, "16.0 FPS\n", kYellow},
        // A window ends with the first frame that reaches its length: 3 frames here.
        {"late end", 0.3f, {0.125, 0.125, 0.125}, "8.0 FPS\n", kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diagnostics d(c.frames.front());
        Text* label = nullptr;
        MakeCounter(c.interval, &label);
        label->text = "unset";
        // Runs all frames but the last, after which the label must still hold its preset text.
        for (std::size_t i = 0; i + 1 < c.frames.size(); ++i) d.StepWith(c.frames[i]);
        EXPECT_EQ(label->text, "unset") << "shown before the window ended";
        d.StepWith(c.frames.back());
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color);
    }
}

TEST(FramesPerSecondTest, WindowsStartAfresh) {
    Diagnostics d(0.125);
    Text* label = nullptr;
    MakeCounter(0.25f, &label);
    d.StepWith(0.125);
    d.StepWith(0.125);
    EXPECT_EQ(label->text, "8.0 FPS\n");
    // The next window averages only its own frames.
    d.StepWith(1.0 / 32);
    // With the frame before it this makes seven of 1/32 s, or 0.21875 s, still short of 0.25, so
    // the old text stays. The eighth completes the window. Had the two earlier frames been carried
    // over, the mean would be 272 / 10 = 27.2 instead of 32.
    for (int i = 0; i < 6; ++i) d.StepWith(1.0 / 32);
    EXPECT_EQ(label->text, "8.0 FPS\n");
    d.StepWith(1.0 / 32);
    EXPECT_EQ(label->text, "32.0 FPS\n");
    EXPECT_EQ(label->color, kGreen);
}

TEST(FramesPerSecondTest, HiddenInReleaseBuildsWhenAsked) {
    struct Case {
        bool release;
        bool hide;
        bool active;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    // The flag is static and shared by all counters, so it is saved here and put back after the
    // loop for the tests that follow.
    const bool saved = FramesPerSecond::releaseBuild;
    for (const Case& c : cases) {
        Diagnostics d(0.1);
        FramesPerSecond::releaseBuild = c.release;
        SceneObject* o = SceneObject::Create("Fps");
        o->SetActive(false);
        Text* label = o->AddComponent<Text>();
        auto* fps = o->AddComponent<FramesPerSecond>();
        fps->fpsText = label;
        fps->updateInterval = 0.1f;
        fps->hideInReleaseBuild = c.hide;
        o->SetActive(true);
        // Three frames of 0.1 s against an interval of 0.1 s are enough to fill a window, so an
        // active counter must have written its label, while a hidden one leaves it empty.
        d.runtime.StepFrames(3);
        EXPECT_EQ(o->activeSelf(), c.active) << c.release << c.hide;
        EXPECT_EQ(label->text.empty(), !c.active);
    }
    FramesPerSecond::releaseBuild = saved;
}

// One component sits beside a Text and one does not. Creating them works nothing out; the first
// step fills the labelled one, and the other stays empty until Version is called.
TEST(VersionNumberTest, LabelShowsTheCodeVersion) {
    Diagnostics d(0.1);
    SceneObject* labelled = SceneObject::Create("Version");
    Text* label = labelled->AddComponent<Text>();
    auto* version = labelled->AddComponent<VersionNumber>();
    auto* other = SceneObject::Create("Other")->AddComponent<VersionNumber>();
    EXPECT_TRUE(version->version.empty());
    d.runtime.Step();

    // The pattern checks for four numeric parts independently of the constant compared next.
    EXPECT_THAT(version->Version(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_EQ(version->Version(), VOSPERA_CODE_VERSION);
    EXPECT_EQ(label->text, "v" + version->Version());
    // Worked out once per component and kept.
    version->version = "7.7.7.7";
    EXPECT_EQ(version->Version(), "7.7.7.7");
    // A label without a text element does nothing and works it out only when asked.
    EXPECT_TRUE(other->version.empty());
    EXPECT_EQ(other->Version(), VOSPERA_CODE_VERSION);
}

// Three messages arrive through the global Log and two by direct calls on the handler, and both
// routes must reach the child and the copy.
TEST(MyLogHandlerTest, PassesEverythingOnAndKeepsACopy) {
    auto child = std::make_shared<CaptureLogHandler>();
    auto copier = std::make_shared<MyLogHandler>(child);
    {
        Log::ScopedCapture restore;  // puts the previous handler back afterwards
        Log::SetHandler(copier);
        Log::Info("first");
        Log::Warning(" second");
        Log::Exception(std::runtime_error("broken"));
    }
    copier->LogFormat(LogLevel::Error, nullptr, "{0}+{1}={2:F1}", 1, 2, 3.0);
    copier->LogException(std::runtime_error("again"), nullptr);

    // Plain messages are joined with nothing between them, and an exception's text is followed by
    // a line break. So " second" brings its own space, and the break after "broken" separates it
    // from the formatted line. F1 prints 3.0 with one decimal.
    EXPECT_EQ(copier->GetLog(), "first secondbroken\n1+2=3.0again\n");
    ASSERT_EQ(child->entries.size(), 5u);
    // Index 3 is the first of the direct calls, after the three sent through Log.
    EXPECT_EQ(child->entries[3].level, LogLevel::Error);
    EXPECT_EQ(child->entries[3].text, "1+2=3.0");
    EXPECT_EQ(child->entries[4].level, LogLevel::Exception);
    EXPECT_EQ(child->entries[4].text, "again");
}

}  // namespace
