// The vospera app in its window: the engine's view under the web view shows the start-up
// splash, and later the AR scene the page launches, not just a colour. The frames are the
// ones the window's surface draws, saved with --capture-at. Needs a display; run under
// `xvfb-run -a`.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "platform/desktop/LocalServer.h"
#include "platform/render/ImageDecode.h"
#include "tests/platform/desktop/AppRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using DesktopTest::AppRun;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool Has(int r, int g, int b, int tolerance) const {
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
                std::abs(rgba[i + 2] - b) <= tolerance)
                return true;
        }
        return false;
    }
    // Distinct colours, each channel in steps of 32.
    std::size_t Colours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert((rgba[i] / 32) * 64 + (rgba[i + 1] / 32) * 8 + rgba[i + 2] / 32);
        return seen.size();
    }
};

bool Load(const fs::path& file, Picture& p) {
    auto bytes = Engine::Files::ReadAll(file);
    if (!bytes) return false;
    Engine::DecodedImage image;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (!Engine::DecodeImage({data, bytes->size()}, image)) return false;
    p = {image.width, image.height, std::move(image.rgba)};
    return true;
}

TEST(EngineViewWindowTest, ShowsTheSplashAndThenTheLaunchedScene) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    const fs::path base = TestSupport::FreshTestFolder("vospera-window-view");
    fs::create_directories(base / "site");
    fs::create_directories(base / "data");
    // A page that reports it is ready at once and launches the check scene 4 s later.
    std::ofstream(base / "site" / "index.html") << R"(<!doctype html><html><body>
<script>
  function send(text) { if (window.vospera) window.vospera.send(text); }
  window.addEventListener("load", function () {
    send("pwaIsReady");
    setTimeout(function () { send("launchArScene RenderCheck"); }, 4000);
  });
</script></body></html>)";
    Engine::LocalServer site(base / "site");
    ASSERT_TRUE(site.Start());

    const fs::path splash = base / "splash.png";
    const fs::path scene = base / "scene.png";
    AppRun run({"--window", "--url", site.Url("/index.html"), "--data-dir",
                (base / "data").string(), "--seconds", "40", "--capture-at", "1.6", splash.string(),
                "--capture-at", "13", scene.string()},
               base / "run.log");
    ASSERT_TRUE(run.Started());
    const bool captured = run.WaitFor(
        [&] {
            return fs::exists(scene) && run.Log().find("Captured the engine's view to " +
                                                       scene.string()) != std::string::npos;
        },
        40s);
    run.Stop();
    ASSERT_TRUE(captured) << run.Log();

    // The splash: the paper background, the mountains' blues and reds, many colours.
    Picture p;
    ASSERT_TRUE(Load(splash, p));
    EXPECT_GT(p.width, 100);
    EXPECT_TRUE(p.Has(0xF4, 0xF1, 0xEA, 6)) << "no splash background";
    EXPECT_TRUE(p.Has(0x8F, 0xB3, 0xD9, 12) || p.Has(0x41, 0x70, 0x9F, 12)) << "no blue mountains";
    EXPECT_GT(p.Colours(), 8u);
    // The check scene: its orange cube and its sky, under the hidden web view.
    ASSERT_TRUE(Load(scene, p));
    EXPECT_TRUE(p.Has(0xF0, 0x70, 0x20, 40)) << "no lit orange cube";
    EXPECT_GT(p.Colours(), 20u);
    EXPECT_NE(run.Log().find("CallFromJS[launchArScene%20RenderCheck]"), std::string::npos)
        << run.Log();
}

}  // namespace
