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
#include <set>
#include <string>
#include <vector>

#include "platform/core/Files.h"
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

class FlowAppRun : public ::testing::Test {
protected:
    FlowAppRun() : folder(TestSupport::FreshTestFolder("vospera-flow-app")) {
        std::filesystem::create_directories(folder / "data");
    }
    ~FlowAppRun() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    std::filesystem::path folder;
};

class FlowAppTest : public FlowAppRun, public ::testing::WithParamInterface<const char*> {};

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

// A page that launches before the shell's start-up has ended (at 2 s, in the splash's
// intro): the web view stays hidden over the scene until the scene is closed, and a
// launch after the close opens the scene again.
TEST_F(FlowAppRun, ALaunchDuringStartUpIsSeenUntilClosedAndALaterLaunchWorks) {
    const std::string page = Write("page.script",
                                   "0.5 pwaIsReady\n"
                                   "2.0 launchArScene%20AR_Test\n"
                                   "16.0 launchArScene%20AR_Test\n");
    const std::string input = Write("input.script", "10.0 press CloseButton\n");
    const AppRun run =
        Start({"--headless", "--page-script", page, "--input-script", input, "--fixed-dt", "0.05",
               "--seconds", "18", "--data-dir", (folder / "data").string()});
    ASSERT_EQ(run.exitCode, 0);
    const int launch = Find(run, "CallFromJS[launchArScene%20AR_Test]");
    ASSERT_GE(launch, 0);
    EXPECT_GE(Find(run, "ArDirector: STATE_CHECKING_AVAILABILITY -> STATE_SCANNING", launch), 0);
    const int close = Find(run, "press CloseButton", launch);
    ASSERT_GE(close, 0);
    for (int i = launch; i < close; ++i) {
        EXPECT_EQ(run.lines[i].find("web-view shown"), std::string::npos)
            << i << ": " << run.lines[i];
        EXPECT_EQ(run.lines[i].find("SlowDown Morvel"), std::string::npos)
            << i << ": " << run.lines[i];
    }
    const int shown = Find(run, "web-view shown", close);
    ASSERT_GE(shown, 0);
    const int again = Find(run, "CallFromJS[launchArScene%20AR_Test]", shown);
    ASSERT_GE(again, 0);
    EXPECT_GE(Find(run, "web-view hidden", again), 0);
    EXPECT_GE(Find(run, "ArDirector: STATE_CHECKING_AVAILABILITY", again), 0);
    EXPECT_EQ(Find(run, "dropped"), -1);
}

// The names the demo page offers as launch targets: the scene field's suggestions and the
// scene buttons.
std::set<std::string> OfferedScenes(const std::string& page) {
    std::set<std::string> offered;
    auto collect = [&](const std::string& marker, std::size_t from, std::size_t to) {
        for (std::size_t at = page.find(marker, from); at < to; at = page.find(marker, at)) {
            at += marker.size();
            offered.insert(page.substr(at, page.find('"', at) - at));
        }
    };
    const std::size_t list = page.find("<datalist id=\"scene-names\">");
    if (list != std::string::npos)
        collect("<option value=\"", list, page.find("</datalist>", list));
    collect("data-scene=\"", 0, page.size());
    return offered;
}

// The demo page offers exactly the AR scenes the user can leave: launched from the page,
// the back key brings the web view back. Test-only scenes without a way back stay off it.
TEST_F(FlowAppRun, TheDemoPageOffersExactlyTheScenesThatCanBeLeft) {
    const std::filesystem::path source(VOSPERA_TEST_SOURCE_DIR);
    const std::optional<std::string> page =
        Engine::Files::ReadAll(source / "webapp" / "index.html");
    ASSERT_TRUE(page);
    const std::set<std::string> offered = OfferedScenes(*page);
    ASSERT_FALSE(offered.empty());

    const std::string input = Write("input.script", "8.0 back\n");
    std::set<std::string> scenes;
    std::set<std::string> leavable;
    for (const auto& entry : std::filesystem::directory_iterator(source / "scenes")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || !name.starts_with("AR_")) continue;
        scenes.insert(name);
        SCOPED_TRACE(name);
        const std::string pageScript =
            Write("page.script", "0.5 pwaIsReady\n4.5 launchArScene%20" + name + "\n");
        std::filesystem::remove_all(folder / "data");
        const AppRun run =
            Start({"--headless", "--page-script", pageScript, "--input-script", input, "--fixed-dt",
                   "0.05", "--seconds", "9.5", "--data-dir", (folder / "data").string()});
        ASSERT_EQ(run.exitCode, 0);
        const int hidden = Find(run, "web-view hidden", Find(run, "CallFromJS[launchArScene"));
        ASSERT_GE(hidden, 0) << "the scene did not open";
        const int back = Find(run, "back", hidden);
        ASSERT_GE(back, 0);
        if (Find(run, "web-view shown", back) >= 0) leavable.insert(name);
    }
    EXPECT_THAT(scenes, ::testing::IsSupersetOf(offered));
    EXPECT_EQ(offered, leavable);
}

}  // namespace
