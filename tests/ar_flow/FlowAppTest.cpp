// End to end: the built program, headless, on AR_Test with each AR stack. A page script
// launches the scene, an input script places the item, shares a photo and closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestFolder.h"

namespace {

using AppRun = TestSupport::CommandRun;

AppRun Start(const std::vector<std::string>& args) {
    return TestSupport::RunCommand(VOSPERA_APP_BINARY, args);
}

// The index of the first line at or after `from` that contains `text`, or -1.
int Find(const AppRun& run, const std::string& text, int from = 0) {
    for (int i = std::max(0, from); i < static_cast<int>(run.lines.size()); ++i)
        if (run.lines[i].find(text) != std::string::npos) return i;
    return -1;
}

class FlowAppTest : public ::testing::TestWithParam<const char*> {
protected:
    FlowAppTest() : folder(TestSupport::FreshTestFolder("vospera-flow-app")) {
        std::filesystem::create_directories(folder / "data");
    }
    ~FlowAppTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    std::filesystem::path folder;
};

TEST_P(FlowAppTest, LaunchPlaceShareAndClose) {
    const std::string page = Write("page.script", "0.5 pwaIsReady\n3.0 launchArScene%20AR_Test\n");
    const std::string input = Write("input.script",
                                    "# aim at the floor and place with a tap\n"
                                    "6.0 look 0 35\n"
                                    "7.0 tap 0.5 0.4\n"
                                    "8.0 press PhotoButton\n"
                                    "10.0 press CloseButton\n");
    const std::string shown = (folder / "showing.png").string();
    const AppRun run =
        Start({"--headless", "--ar-stack", GetParam(), "--page-script", page, "--input-script",
               input, "--fixed-dt", "0.05", "--seconds", "13", "--data-dir",
               (folder / "data").string(), "--capture-at", "7.5", shown});
    ASSERT_EQ(run.exitCode, 0);

    // The director's states in order.
    int at = 0;
    for (const char* state :
         {"ArDirector: STATE_CHECKING_AVAILABILITY", "-> STATE_SCANNING", "-> STATE_PLACING",
          "-> STATE_PLACING_POSSIBLE", "-> STATE_SHOWING"}) {
        at = Find(run, state, at);
        ASSERT_GE(at, 0) << state;
    }
    // The share: a whole PNG, announced to the page; then the close brings the web view back.
    const int taking = Find(run, "TAKING SCREENSHOT", at);
    ASSERT_GE(taking, 0);
    const int shared = Find(run, "bridge-event \"arScreenshotShared\" \"\"", taking);
    ASSERT_GE(shared, 0);
    const int close = Find(run, "press CloseButton", shared);
    ASSERT_GE(close, 0);
    EXPECT_GE(Find(run, "web-view shown", close), 0);

    // The photo button's blue (23, 92, 168) shows in the frame captured while showing, and
    // nowhere in the shared screenshot.
    auto photoBlue = [](const Engine::Texture2D& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Engine::Color32 c = image.GetPixel(x, y);
                count +=
                    std::abs(c.r - 23) < 6 && std::abs(c.g - 92) < 6 && std::abs(c.b - 168) < 6;
            }
        return count;
    };
    auto showing = Engine::Texture2D::LoadFromFile(shown);
    ASSERT_TRUE(showing);
    EXPECT_GT(photoBlue(*showing), 1000);
    const std::filesystem::path record = folder / "data" / "share" / "0001";
    auto shot = Engine::Texture2D::LoadFromFile(record / "vospera_screenshot.png");
    ASSERT_TRUE(shot) << "no decodable screenshot in " << record;
    EXPECT_EQ(shot->width(), showing->width());
    EXPECT_EQ(photoBlue(*shot), 0);
}

// Without --capture-at a headless run draws nothing until the share asks for its photo:
// drawing starts then, and the photo is written and shared without the share's 10 s wait.
TEST_P(FlowAppTest, AHeadlessShareWithoutScheduledCapturesGetsItsPhoto) {
    const std::string page = Write("page.script", "0.5 pwaIsReady\n3.0 launchArScene%20AR_Test\n");
    const std::string input = Write("input.script",
                                    "6.0 look 0 35\n"
                                    "7.0 tap 0.5 0.4\n"
                                    "8.0 press PhotoButton\n");
    const AppRun run = Start({"--headless", "--ar-stack", GetParam(), "--page-script", page,
                              "--input-script", input, "--fixed-dt", "0.05", "--seconds", "11",
                              "--data-dir", (folder / "data").string()});
    ASSERT_EQ(run.exitCode, 0);
    const int taking = Find(run, "TAKING SCREENSHOT");
    ASSERT_GE(taking, 0);
    EXPECT_GE(Find(run, "Drawing the engine's view with", taking), 0);
    EXPECT_EQ(Find(run, "file not found"), -1);
    EXPECT_EQ(Find(run, "Screen capture failed"), -1);
    // The share came right after the photo (well before the 10 s limit would have run out).
    EXPECT_GE(Find(run, "bridge-event \"arScreenshotShared\" \"\"", taking), 0);
    auto shot = Engine::Texture2D::LoadFromFile(folder / "data" / "share" / "0001" /
                                                "vospera_screenshot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1080);
    EXPECT_EQ(shot->height(), 1920);
}

INSTANTIATE_TEST_SUITE_P(Stacks, FlowAppTest, ::testing::Values("editor", "device"));

}  // namespace
