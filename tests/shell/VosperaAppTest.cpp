// End to end: runs the built `vospera` program headless on page scripts with a fixed time
// step and reads its standard output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/TestFolder.h"

namespace {

// The defaulted comparison checks name and detail, which lets the gmock matchers compare whole
// events.
struct BridgeEvent {
    std::string name;
    std::string detail;
    bool operator==(const BridgeEvent&) const = default;
};

// Used by GoogleTest in failure messages. Dumping the detail as JSON makes quotes and line breaks
// in it visible as escapes.
std::ostream& operator<<(std::ostream& os, const BridgeEvent& e) {
    return os << e.name << "(" << nlohmann::json(e.detail).dump() << ")";
}

// What one run of the program left behind. Events keep the order of the output lines, and the
// lines they came from stay in the full list too.
struct AppRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::vector<BridgeEvent> events;
    std::vector<std::string> badEventLines;  // "bridge-event" lines that do not parse
};

// "bridge-event NAME DETAIL" with both as JSON strings.
bool ParseEventLine(const std::string& line, BridgeEvent& out) {
    constexpr std::string_view prefix = "bridge-event ";
    if (!line.starts_with(prefix)) return false;
    const std::string rest = line.substr(prefix.size());
    // The first JSON string ends at its first unescaped quote; one space follows it.
    if (rest.empty() || rest[0] != '"') return false;
    // Zero means no closing quote was found; a real end is at least 2, because the scan starts
    // after the opening quote. For "a" "b" the quote at index 2 gives end 3, the space sits at 3
    // and the detail starts at 4.
    std::size_t end = 0;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '\\') {
            // Skips the character after a backslash, so an escaped quote inside the name does not
            // end it.
            ++i;
        } else if (rest[i] == '"') {
            end = i + 1;
            break;
        }
    }
    // Rejects an unclosed name, a line that stops after the name, and any separator other than a
    // space.
    if (end == 0 || end >= rest.size() || rest[end] != ' ') return false;
    try {
        // Both parse and get throw, on malformed JSON and on a value that is not a string. If the
        // detail fails, the name has already been written to the output, so callers must use it
        // only after a true result.
        out.name = nlohmann::json::parse(rest.substr(0, end)).get<std::string>();
        out.detail = nlohmann::json::parse(rest.substr(end + 1)).get<std::string>();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Gives each test a fresh folder with a data directory in it. Several runs within one test share
// that directory, so what one run stores is there for the next.
class VosperaAppTest : public ::testing::Test {
protected:
    VosperaAppTest() {
        folder = TestSupport::FreshTestFolder("vospera-app");
        std::filesystem::create_directories(folder / "data");
    }
    ~VosperaAppTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Binary mode writes the bytes unchanged, which matters for scripts that mix line endings.
    // Each call replaces the previous script, as the file name is fixed.
    std::string WriteScript(const std::string& text) {
        const std::filesystem::path path = folder / "page.pagescript";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    AppRun Start(const std::vector<std::string>& args) {
        TestSupport::CommandRun ran = TestSupport::RunCommand(VOSPERA_APP_BINARY, args);
        AppRun run;
        run.exitCode = ran.exitCode;
        run.lines = std::move(ran.lines);
        for (const std::string& l : run.lines) {
            // The prefix is tested without its trailing space, so a damaged event line still gets
            // here and lands in badEventLines instead of being passed over.
            if (!l.starts_with("bridge-event")) continue;
            BridgeEvent e;
            if (ParseEventLine(l, e)) {
                run.events.push_back(std::move(e));
            } else {
                run.badEventLines.push_back(l);
            }
        }
        return run;
    }

    // Runs a script for 10 s of app time in steps of 0.05 s, about 200 frames, so the times in a
    // script must lie below 10 to take effect.
    AppRun RunScript(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--page-script", WriteScript(script),
                                         "--fixed-dt", "0.05",          "--seconds",
                                         "10",         "--data-dir",    (folder / "data").string()};
        // Extra options go last so that they can replace the defaults above.
        args.insert(args.end(), extra.begin(), extra.end());
        return Start(args);
    }

    std::filesystem::path folder;
};

// Follows a database text from the page through the backup file and back, and checks that it comes
// out byte for byte the same. A hex escape in a literal runs on over every hex digit that follows,
// so the umlaut's bytes work here because the next letter is an h; a letter from a to f would need
// a split literal.
TEST_F(VosperaAppTest, AnswersThePageScriptWithBridgeEvents) {
    // The database text carries quotes, a backslash, a line break, U+2028 and an umlaut.
    const std::string db =
        "{\"note\":\"it's \\\"ok\\\"\\n\",\"sep\":\"\xE2\x80\xA8\",\"ort\":\"M\xC3\xBChle\"}";
    // The first restore runs before any backup and so answers with an empty object; the second,
    // after the backup at 1.2, returns the stored text. The backup line ends in a carriage return
    // and line feed, which must not become part of the data. PwaIsReady differs from the real
    // command in its first letter and must be reported as unhandled.
    const AppRun run = RunScript(
        "# comment lines and blank lines are skipped\n"
        "\n"
        "0.3 pwaIsReady\n"
        "1.0 restoreDatabase\n"
        "1.2 backupDatabase%20%7B%22note%22%3A%22it's%20%5C%22ok%5C%22%5Cn%22%2C%22sep%22%3A%22"
        "%E2%80%A8%22%2C%22ort%22%3A%22M%C3%BChle%22%7D\r\n"
        "1.4 restoreDatabase\n"
        "1.6 getVersion\n"
        "1.8 PwaIsReady\n"
        "4.5 checkArAvailability\n");
    ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
    EXPECT_THAT(run.badEventLines, ::testing::IsEmpty());
    // ElementsAre also fixes order and number: pwaIsReady, backupDatabase and the misspelt command
    // must produce no event.
    EXPECT_THAT(run.events, ::testing::ElementsAre(
                                BridgeEvent{"restoredDB", "{}"}, BridgeEvent{"restoredDB", db},
                                BridgeEvent{"morvelVersion", VOSPERA_EXPECTED_VERSION},
                                BridgeEvent{"arStatus", "AVAILABLE"}));

    // Reads the file in binary mode, so the comparison sees the stored bytes without any newline
    // translation.
    std::ifstream file(folder / "data" / "db.json", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, db);

    // The log's entry for an event holds its whole script, the script's further lines under
    // its first (the width of "[info] " further in), and the event's own line follows it.
    const std::string under(7, ' ');
    const std::vector<std::string> version = {
        "[info] document.dispatchEvent(",
        under + "                new CustomEvent('morvelVersion', {",
        under + "                    detail: '" VOSPERA_EXPECTED_VERSION "'",
        under + "                })",
        under + "            );",
        "bridge-event \"morvelVersion\" \"" VOSPERA_EXPECTED_VERSION "\""};
    // std::search finds the six lines only as one unbroken run, so a line logged between the
    // script and its event would fail the test.
    EXPECT_NE(std::search(run.lines.begin(), run.lines.end(), version.begin(), version.end()),
              run.lines.end())
        << ::testing::PrintToString(run.lines);

    // Log lines carry their level; the database text never reaches them.
    EXPECT_THAT(run.lines, ::testing::Contains("[info] CallFromJS[getVersion]"));
    EXPECT_THAT(run.lines, ::testing::Contains("[info] Unhandled message type: PwaIsReady"));
    EXPECT_THAT(run.lines, ::testing::Contains("[info] SlowDown Morvel"));
    for (const std::string& line : run.lines) {
        // Lines that open with a bracket are log entries. The bridge-event lines are left out
        // because the restored text rightly appears there.
        if (line.starts_with("[")) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("M\xC3\xBChle")));
        }
    }
}

// Runs the program with different simulated devices. A device that still needs the AR install
// counts as AVAILABLE, just like a supported one; only the unsupported setting changes the answer
// here.
TEST_F(VosperaAppTest, DeviceSettingsShapeTheAnswers) {
    const AppRun unsupported =
        RunScript("0.3 pwaIsReady\n4.5 checkArAvailability\n", {"--ar-device", "unsupported"});
    ASSERT_EQ(unsupported.exitCode, 0);
    EXPECT_THAT(unsupported.events,
                ::testing::ElementsAre(BridgeEvent{"arStatus", "NOT_AVAILABLE"}));

    const AppRun needsInstall =
        RunScript("0.3 pwaIsReady\n4.5 checkArAvailability\n", {"--ar-device", "needs-install"});
    ASSERT_EQ(needsInstall.exitCode, 0);
    EXPECT_THAT(needsInstall.events, ::testing::ElementsAre(BridgeEvent{"arStatus", "AVAILABLE"}));

    // A refused camera permission turns the launch into an unload: the root stays active.
    const AppRun denied = RunScript("0.3 pwaIsReady\n4.0 launchArScene%20AR_Empty\n",
                                    {"--camera-permission", "denied"});
    // A refused permission is an ordinary outcome for the program, so the exit code stays 0 and
    // the reason is found in the log.
    ASSERT_EQ(denied.exitCode, 0);
    EXPECT_THAT(denied.lines, ::testing::Contains(
                                  "[info] Scene launch of 'AR_Empty' ended: no camera permission"));
}

TEST_F(VosperaAppTest, TheWebApplicationAddressIsASetting) {
    const AppRun run =
        RunScript("0.3 pwaIsReady\n1.0 getVersion\n", {"--url", "http://127.0.0.1:8765/"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.lines, ::testing::Contains("[info] Loaded: http://127.0.0.1:8765/"));
    // The single event is the answer to getVersion; loading another address adds none.
    EXPECT_EQ(run.events.size(), 1u);
}

// Calls Start directly because the script already exists as a file and needs 12 s instead of the
// 10 that RunScript sets.
TEST_F(VosperaAppTest, TheBundledDemoScriptRunsThroughEveryCommand) {
    const AppRun run = Start({"--headless", "--page-script", VOSPERA_DEMO_SCRIPT, "--fixed-dt",
                              "0.05", "--seconds", "12", "--data-dir", (folder / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
    EXPECT_THAT(run.badEventLines, ::testing::IsEmpty());
    // The checks below index the events, so a wrong count must stop the test here.
    ASSERT_EQ(run.events.size(), 4u) << ::testing::PrintToString(run.events);
    EXPECT_EQ(run.events[0].name, "morvelVersion");
    EXPECT_EQ(run.events[1], (BridgeEvent{"restoredDB", "{}"}));
    EXPECT_EQ(run.events[2].name, "restoredDB");
    EXPECT_THAT(run.events[2].detail, ::testing::HasSubstr("D\xC3\xBCrnstein"));
    // The backup has the demo web application's format: visited stations, each an object
    // with its name, as the page reads them back.
    const nlohmann::json backup = nlohmann::json::parse(run.events[2].detail, nullptr, false);
    // With exceptions turned off, parse returns a discarded value for bad JSON, and is_object is
    // then false. The order of the conditions matters: on a const object, operator[] may be used
    // only with a key that is known to exist.
    ASSERT_TRUE(backup.is_object() && backup.contains("visited") && backup["visited"].is_array())
        << run.events[2].detail;
    // Without this an empty list would pass, since the loop below would check nothing.
    ASSERT_FALSE(backup["visited"].empty());
    for (const nlohmann::json& entry : backup["visited"]) {
        EXPECT_TRUE(entry.is_object() && entry.contains("station") && entry["station"].is_string())
            << entry.dump();
    }
    EXPECT_EQ(run.events[3], (BridgeEvent{"arStatus", "AVAILABLE"}));
    // One unhandled command in the demo script is enough to fail, whatever its name.
    std::size_t unhandled = 0;
    for (const std::string& line : run.lines) {
        if (line.find("Unhandled message type") != std::string::npos) ++unhandled;
    }
    EXPECT_EQ(unhandled, 0u);
    EXPECT_THAT(run.lines, ::testing::Contains("[info] SpeedUp Morvel"));
}

// Covers a time that is not a number, a line without a command, option values out of range, an
// unknown device name and a missing script file. Script errors must give exit code 2; for the
// option errors any code other than 0 will do.
TEST_F(VosperaAppTest, BadArgumentsAndScriptsAreRefused) {
    EXPECT_EQ(RunScript("soon pwaIsReady\n").exitCode, 2);
    EXPECT_EQ(RunScript("1.0\n").exitCode, 2);
    // Values that would run for ever or load what is not a web address. (Later options
    // override the table's "--seconds 10".)
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "nan"},
        {"--seconds", "-1"},
        {"--seconds", "inf"},
        {"--fixed-dt", "nan"},
        {"--fixed-dt", "1e-300"},
        {"--fixed-dt", "0"},
        {"--url", "httpx://127.0.0.1:8765/"},
        {"--url", "file:///srv/index.html"},
    };
    // Each pair is tried with a good script, so a failure can come only from the option. A step of
    // 1e-300 is positive, yet 10 s would take about 1e301 frames, so testing for more than zero is
    // not enough.
    for (const auto& extra : refused) {
        const AppRun run = RunScript("1.0 pwaIsReady\n", extra);
        EXPECT_NE(run.exitCode, 0) << extra[0] << " " << extra[1];
        EXPECT_TRUE(run.events.empty()) << extra[0] << " " << extra[1];
    }
    // A bad line is quoted, but not whole.
    const AppRun longLine = RunScript("soon " + std::string(100000, 'x') + "\n");
    EXPECT_EQ(longLine.exitCode, 2);
    // The bad line is over 100000 characters long, so every output line staying below 300 shows
    // that the quote was cut.
    for (const std::string& line : longLine.lines) EXPECT_LT(line.size(), 300u);
    EXPECT_NE(RunScript("1.0 pwaIsReady\n", {"--ar-device", "maybe"}).exitCode, 0);
    EXPECT_NE(
        Start({"--headless", "--page-script", (folder / "none.pagescript").string()}).exitCode, 0);
}

}  // namespace
