// The vospera app in its window, played by scripts: a page script has the bundled demo page
// launch the AR test scene, an input script places the item and closes the scene, and the
// web view returns. Needs a display; run under `xvfb-run -a`.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/desktop/AppRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DesktopTest::AppRun;

// Where each of `lines` is first found in `log`, in turn after the one before; npos for the
// first that is not there in that order.
std::size_t FindInOrder(const std::string& log, const std::vector<std::string>& lines,
                        std::string* missing) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) {
            *missing = line;
            return at;
        }
        at += line.size();
    }
    return at;
}

TEST(VosperaWindowScriptsTest, PageAndInputScriptsLaunchPlaceAndCloseTheTestScene) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    const fs::path base = TestSupport::FreshTestFolder("vospera-window-scripts");
    fs::create_directories(base / "data");
    // A message due before the page has loaded waits for the load: sent earlier, no trusted
    // page could send it. The page sends a message's decoded text, quotes, backslashes and
    // all, and the host gets it escaped as every page message. The launch comes once the
    // splash has given way to the page.
    std::ofstream(base / "page.pagescript") << "0 windowScriptCheck%20early\n"
                                               "0 windowScriptCheck \"q\" \\ \xC3\xA9%21\n"
                                               "6.0 launchArScene%20AR_Test\n";
    std::ofstream(base / "user.inputscript") << "14.0 press PlaceButton\n"
                                                "18.0 press CloseButton\n";
    AppRun run({"--window", "--page-script", (base / "page.pagescript").string(), "--input-script",
                (base / "user.inputscript").string(), "--data-dir", (base / "data").string(),
                "--seconds", "60"},
               base / "run.log");
    ASSERT_TRUE(run.Started());
    const std::vector<std::string> expected = {
        "CallFromJS[windowScriptCheck%20early]",
        "CallFromJS[windowScriptCheck%20%22q%22%20%5C%20%C3%A9!]",
        "CallFromJS[launchArScene%20AR_Test]",
        "web-view hidden",
        "ArDirector: STATE_CHECKING_AVAILABILITY -> STATE_SCANNING",
        "ArDirector: STATE_SCANNING -> STATE_PLACING",
        "ArDirector: STATE_PLACING -> STATE_PLACING_POSSIBLE",
        "input script line 1: press PlaceButton",
        "ArDirector: STATE_PLACING_POSSIBLE -> STATE_SHOWING",
        "input script line 2: press CloseButton",
        "web-view shown",
    };
    std::string missing;
    const bool done = run.WaitFor(
        [&] { return FindInOrder(run.Log(), expected, &missing) != std::string::npos; }, 60s);
    const int status = run.Stop();
    const std::string log = run.Log();
    ASSERT_TRUE(done) << "missing (in order) \"" << missing << "\"\n" << log;
    EXPECT_EQ(status, 0) << log;
    // The page script's messages came from the page through the engine's bridge, with the
    // page's origin: none was refused, and the page itself reported ready as it loaded.
    EXPECT_NE(log.find("CallFromJS[pwaIsReady]"), std::string::npos) << log;
    EXPECT_EQ(log.find("Page message dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[exception]"), std::string::npos) << log;
    if (!HasFailure()) fs::remove_all(base);
}

}  // namespace
