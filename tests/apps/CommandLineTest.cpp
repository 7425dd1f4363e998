// The vospera program's command line: values it cannot use end the run at once with an
// error naming them and exit status 2 (never a hang, never a run on a value it ignored).
// Runs the built program, each run bounded by `timeout`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/vospera/ScriptFile.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestFolder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() : folder(TestSupport::FreshTestFolder("vospera-command-line")) {}
    ~CommandLineTest() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }

    // A short headless run with `extra` after the common options; a hung run is ended after
    // 60 s (exit status 124).
    TestSupport::CommandRun Run(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"60",   VOSPERA_APP_BINARY, "--headless", "--fixed-dt",
                                         "0.05", "--seconds",        "0.2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return TestSupport::RunCommand("timeout", args);
    }

    static std::string Output(const TestSupport::CommandRun& run) {
        std::string all;
        for (const std::string& line : run.lines) all += line + "\n";
        return all;
    }

    fs::path folder;
};

TEST_F(CommandLineTest, ValuesItCannotUseAreRefusedNamingThem) {
    const std::string file = Write("file", "not a folder");
    const std::string bigScript =
        Write("big.script", std::string(VosperaApp::ScriptFile::kMaxBytes + 1, '#'));
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string hugeMove = Write("huge-move.inputscript", "1 move 1e39 0 0\n");
    const std::string hugeLook = Write("huge-look.inputscript", "1 look 0 -1e300\n");
    const std::string png = (folder / "frame.png").string();

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;  // in the error, besides the value
    };
    const std::vector<Case> cases = {
        // Script files: only regular files, and only up to the stated size.
        {{"--page-script", "/dev/zero"}, {"/dev/zero", "not a regular file"}},
        {{"--input-script", "/dev/zero"}, {"/dev/zero", "not a regular file"}},
        {{"--page-script", pipe}, {pipe, "not a regular file"}},
        {{"--input-script", pipe}, {pipe, "not a regular file"}},
        {{"--page-script", bigScript}, {bigScript, "larger than 1048576 bytes"}},
        {{"--input-script", bigScript}, {bigScript, "larger than 1048576 bytes"}},
        // Input-script numbers are floats.
        {{"--input-script", hugeMove}, {"1e39", "outside the range of a float"}},
        {{"--input-script", hugeLook}, {"-1e300", "outside the range of a float"}},
        // The data folder.
        {{"--data-dir", ""}, {"--data-dir", "empty"}},
        {{"--data-dir", file}, {file, "not a folder"}},
        {{"--data-dir", file + "/data"}, {file + "/data", "cannot create"}},
        {{"--data-dir", "/proc/vospera-data"}, {"/proc/vospera-data", "cannot create"}},
        // Captures.
        {{"--capture-at", "inf", png}, {"inf", "finite time"}},
        {{"--capture-at", "nan", png}, {"nan", "finite time"}},
        {{"--capture-at", "-1", png}, {"-1", "0 or more"}},
        {{"--capture-at", "1", (folder / "missing" / "frame.png").string()},
         {(folder / "missing").string(), "no folder"}},
        {{"--capture-at", "1", file + "/frame.png"}, {file, "no folder"}},
        {{"--capture-at", "1", "/proc/frame.png"}, {"/proc/frame.png", "cannot write"}},
        {{"--capture-at", "1", folder.string()}, {folder.string(), "a folder"}},
        // The safe area.
        {{"--safe-area", "nan,0,100,100"}, {"nan,0,100,100"}},
        {{"--safe-area", "0,inf,100,100"}, {"0,inf,100,100"}},
        {{"--safe-area", "0,0,1e39,100"}, {"0,0,1e39,100"}},
        {{"--safe-area", "-1,0,100,100"}, {"-1,0,100,100"}},
        {{"--safe-area", "0,-5,100,100"}, {"0,-5,100,100"}},
        {{"--safe-area", "0,0,100,0"}, {"0,0,100,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const TestSupport::CommandRun run = Run(c.args);
        const std::string output = Output(run);
        EXPECT_EQ(run.exitCode, 2) << output;
        for (const std::string& text : c.says) EXPECT_THAT(output, HasSubstr(text));
        EXPECT_THAT(output, ::testing::Not(HasSubstr("Local server: serving"))) << "it ran";
    }
    EXPECT_FALSE(fs::exists(png));
}

// The limits' edges and a new data folder are accepted: the run goes on and ends well.
TEST_F(CommandLineTest, ValuesAtTheLimitsAreAccepted) {
    const std::string fullScript =
        Write("full.pagescript",
              "0.1 pwaIsReady\n" + std::string(VosperaApp::ScriptFile::kMaxBytes - 16, '#') + "\n");
    ASSERT_EQ(fs::file_size(fullScript), VosperaApp::ScriptFile::kMaxBytes);
    const std::string input = Write("input.inputscript", "0.1 move 3e38 0 -3e38\n0.1 back\n");
    const fs::path data = folder / "new" / "data";
    const TestSupport::CommandRun run =
        Run({"--page-script", fullScript, "--input-script", input, "--data-dir", data.string(),
             "--safe-area", "0,0,100.5,200"});
    const std::string output = Output(run);
    EXPECT_EQ(run.exitCode, 0) << output;
    EXPECT_THAT(output, HasSubstr("CallFromJS[pwaIsReady]"));  // the page script played
    EXPECT_THAT(output, HasSubstr("input script line 2: back"));
    EXPECT_TRUE(fs::is_directory(data));
}

}  // namespace
