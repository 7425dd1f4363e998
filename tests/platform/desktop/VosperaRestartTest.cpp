// The vospera app in its window with the demo web application: a database backup made by
// the page survives a restart of the app and is restored into the page. Each run is its own
// process, stopped with SIGTERM once it has done its part. Needs a display; run under
// `xvfb-run -a`.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "platform/desktop/LocalServer.h"
#include "tests/platform/desktop/AppRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string WebAppDir() {
    if (const char* source = std::getenv("VOSPERA_SOURCE_DIR")) {
        return std::string(source) + "/webapp";
    }
    return VOSPERA_WEBAPP_DIR;
}

using DesktopTest::AppRun;

// The stations in the app's backup, or nullopt while there is none (or it is being
// replaced).
std::optional<std::vector<std::string>> BackedUpStations(const fs::path& dataDir) {
    auto text = Engine::Files::ReadAll(dataDir / "db.json");
    if (!text) return std::nullopt;
    auto database = nlohmann::json::parse(*text, nullptr, false);
    if (database.is_discarded() || !database.contains("visited")) return std::nullopt;
    std::vector<std::string> stations;
    for (const auto& entry : database["visited"]) stations.push_back(entry.value("station", ""));
    return stations;
}

class VosperaRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }
        base = TestSupport::FreshTestFolder("vospera-restart");
        dataDir = base / "data";
        fs::create_directories(dataDir);
    }
    void TearDown() override {
        if (!base.empty() && !HasFailure()) fs::remove_all(base);
    }
    std::vector<std::string> WindowArguments() const {
        return {"--window", "--data-dir", dataDir.string(), "--seconds", "60"};
    }

    fs::path base;
    fs::path dataDir;
};

TEST_F(VosperaRestartTest, BackupFromThePageSurvivesARestartAndIsRestoredIntoThePage) {
    // Run 1: the page visits "Schloss" and backs its database up.
    Engine::LocalServer site(WebAppDir());
    ASSERT_TRUE(site.Start());
    const int firstPort = site.Port();
    {
        auto arguments = WindowArguments();
        arguments.insert(arguments.end(), {"--url", site.Url("/index.html?visit=Schloss")});
        AppRun run(arguments, base / "run1.log");
        ASSERT_TRUE(run.Started());
        bool backedUp = run.WaitFor(
            [&] { return BackedUpStations(dataDir) == std::vector<std::string>{"Schloss"}; });
        int status = run.Stop();
        ASSERT_TRUE(backedUp) << run.Log();
        EXPECT_EQ(status, 0) << run.Log();
    }

    // Run 2, a restart on another origin: the page's own storage is empty there, so only the
    // app's backup can bring "Schloss" back. The page visits "Turm" after its start-up
    // restore, and its next backup holds both.
    site.Stop();
    ASSERT_TRUE(site.Start());
    if (site.Port() == firstPort) {
        site.Stop();
        ASSERT_TRUE(site.Start());
    }
    ASSERT_NE(site.Port(), firstPort);
    {
        auto arguments = WindowArguments();
        arguments.insert(arguments.end(), {"--url", site.Url("/index.html?visit=Turm")});
        AppRun run(arguments, base / "run2.log");
        ASSERT_TRUE(run.Started());
        bool restored = run.WaitFor([&] {
            auto stations = BackedUpStations(dataDir);
            return stations && stations->size() >= 2;
        });
        int status = run.Stop();
        ASSERT_TRUE(restored) << run.Log();
        EXPECT_EQ(BackedUpStations(dataDir), (std::vector<std::string>{"Schloss", "Turm"}))
            << run.Log();
        EXPECT_EQ(status, 0) << run.Log();
        EXPECT_NE(run.Log().find("CallFromJS[restoreDatabase]"), std::string::npos);
    }

    // Run 3, the bundled web application served by the app itself: it starts, loads from
    // the loopback server and restores the backup.
    {
        AppRun run(WindowArguments(), base / "run3.log");
        ASSERT_TRUE(run.Started());
        auto size = Engine::Files::ReadAll(dataDir / "db.json").value_or("").size();
        std::string restoredEvent = "<database text: " + std::to_string(size) + " bytes>";
        bool ready = run.WaitFor([&] {
            std::string log = run.Log();
            // The page's load can finish after it has reported ready: wait for both.
            return log.find("CallFromJS[pwaIsReady]") != std::string::npos &&
                   log.find(restoredEvent) != std::string::npos &&
                   log.find("Loaded: http://127.0.0.1:") != std::string::npos;
        });
        int status = run.Stop();
        std::string log = run.Log();
        EXPECT_TRUE(ready) << log;
        EXPECT_NE(log.find("Loaded: http://127.0.0.1:"), std::string::npos) << log;
        EXPECT_EQ(status, 0) << log;
    }
}

}  // namespace
