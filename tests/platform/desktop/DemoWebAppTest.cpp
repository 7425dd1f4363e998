// The bundled demo web application in a real web view inside the desktop window, with the
// test playing the app's side of the bridge: the page's messages arrive through the web
// view's page-message callback, and bridge events go in as the app's event scripts. The
// page's state is read back through the bridge itself (a probe message). Needs a display;
// run under `xvfb-run -a`.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/BridgeProtocol.h"
#include "tests/platform/desktop/DesktopTestUtil.h"

namespace DesktopTest {
namespace {

using nlohmann::json;

class DemoWebAppTest : public WindowFixture {
protected:
    // Opens the page and waits for its start-up messages: "pwaIsReady", then
    // "restoreDatabase" (a fresh page has no database of its own).
    ::testing::AssertionResult StartPage(const std::string& path = "/") {
        if (auto opened = OpenDemoPage(path); !opened) return opened;
        window->Start();
        if (!PumpUntil([&] { return Commands().size() >= 2; })) {
            return ::testing::AssertionFailure()
                   << "the page did not start" << (errors.empty() ? "" : ": " + errors[0]);
        }
        return ::testing::AssertionSuccess();
    }

    // The page messages from `from` on, decoded as the app reads them.
    std::vector<WebView::PageMessage> Commands(std::size_t from = 0) const {
        std::vector<WebView::PageMessage> out;
        for (std::size_t i = from; i < messages.size(); ++i) {
            WebView::PageMessage parsed = WebView::ParsePageMessage(messages[i].text);
            if (parsed.commandWord != "probe") out.push_back(std::move(parsed));
        }
        return out;
    }
    // Waits for the next message with `word` after `from`.
    std::optional<WebView::PageMessage> WaitForCommand(const std::string& word, std::size_t from) {
        std::optional<WebView::PageMessage> found;
        PumpUntil([&] {
            for (auto& command : Commands(from)) {
                if (command.commandWord == word) {
                    found = command;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Runs `script` in the page.
    void Run(const std::string& script) { view->EvaluateJS(script); }
    // Sends a bridge event as the app does.
    void SendEvent(const std::string& name, const std::string& detail) {
        view->EvaluateJS(WebView::BuildEventScript(name, detail));
    }

    // The value of a script expression in the page, read back as JSON through the bridge.
    json Probe(const std::string& expression) {
        std::size_t mark = messages.size();
        Run("window.vospera.send('probe ' + JSON.stringify(" + expression + "))");
        json value;
        bool got = PumpUntil([&] {
            for (std::size_t i = mark; i < messages.size(); ++i) {
                std::string text = WebView::Unescape(messages[i].text);
                if (text.rfind("probe ", 0) == 0) {
                    value = json::parse(text.substr(6));
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(got) << "no answer to the probe of " << expression
                         << (errors.empty() ? "" : ": " + errors.back());
        return value;
    }
    std::vector<std::string> Stations() {
        return Probe(
                   "[...document.querySelectorAll('#stations li[data-station]')]"
                   ".map((li) => li.dataset.station)")
            .get<std::vector<std::string>>();
    }
    // Waits until the page shows `expected` as its stations.
    bool StationsBecome(const std::vector<std::string>& expected) {
        return PumpUntil([&] { return Stations() == expected; }, 5s);
    }
    void AddStation(const std::string& name) {
        Run("document.querySelector('#station-name').value = '" + WebView::EscapeJsString(name) +
            "'; document.querySelector('#station-form').requestSubmit();");
    }
    static std::vector<std::string> StationsOf(const std::string& databaseText) {
        std::vector<std::string> out;
        const json database = json::parse(databaseText);
        for (const json& entry : database.at("visited")) {
            out.push_back(entry.at("station").get<std::string>());
        }
        return out;
    }
};

TEST_F(DemoWebAppTest, StartsWithReadyThenAsksForTheBackup) {
    ASSERT_TRUE(StartPage());
    std::vector<WebView::PageMessage> commands = Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].commandWord, "pwaIsReady");
    EXPECT_EQ(commands[0].argument, "");
    EXPECT_EQ(commands[1].commandWord, "restoreDatabase");
    for (const PageMessage& message : messages) EXPECT_EQ(message.origin, server.Origin());
    EXPECT_EQ(Probe("document.querySelector('#bridge-status').textContent"),
              "Connected to the app (window.vospera).");
}

TEST_F(DemoWebAppTest, OffersEveryBridgeCommand) {
    ASSERT_TRUE(StartPage());
    std::size_t mark = messages.size();
    Run("document.querySelectorAll('button[data-command]').forEach((b) => b.click())");
    ASSERT_TRUE(PumpUntil([&] { return Commands(mark).size() >= WebView::kBridgeCommandCount; }));

    std::set<std::string> words;
    for (const WebView::PageMessage& command : Commands(mark)) {
        EXPECT_TRUE(command.command.has_value()) << command.commandWord << " is no command";
        words.insert(command.commandWord);
        if (command.commandWord == "launchArScene") {
            EXPECT_EQ(command.argument, "AR_Test");
        }
        if (command.commandWord == "setLanguage") {
            EXPECT_EQ(command.argument, "de");
        }
        if (command.commandWord == "backupDatabase") {
            EXPECT_TRUE(StationsOf(command.argument).empty());
        }
    }
    EXPECT_EQ(words, std::set<std::string>(WebView::kBridgeCommandWords.begin(),
                                           WebView::kBridgeCommandWords.end()));

    // Arguments come from the page's fields.
    mark = messages.size();
    Run("document.querySelector('#language').value = 'en';"
        "document.querySelector('#scene-name').value = 'AR I02 50% + more';"
        "document.querySelector('[data-command=setLanguage]').click();"
        "document.querySelector('[data-command=launchArScene]').click();");
    ASSERT_TRUE(PumpUntil([&] { return Commands(mark).size() >= 2; }));
    EXPECT_EQ(Commands(mark)[0].commandWord, "setLanguage");
    EXPECT_EQ(Commands(mark)[0].argument, "en");
    EXPECT_EQ(Commands(mark)[1].commandWord, "launchArScene");
    EXPECT_EQ(Commands(mark)[1].argument, "AR I02 50% + more");
}

TEST_F(DemoWebAppTest, BacksUpEveryChangeAndRestoresTheBackup) {
    ASSERT_TRUE(StartPage());
    SendEvent("restoredDB", "{}");  // the app holds no backup yet
    ASSERT_TRUE(PumpUntil([&] {
        return Probe("document.querySelector('#db-status').textContent") ==
               "The app holds no backup.";
    }));

    // Names that need the escaping on the way: spaces, %, +, quotes, non-ASCII.
    const std::string first = "Schloss \"Duduv\" 100% + mehr";
    const std::string second = "Aussicht über's Tal 日本";
    std::size_t mark = messages.size();
    AddStation(first);
    auto backup = WaitForCommand("backupDatabase", mark);
    ASSERT_TRUE(backup) << "adding a station did not back up";
    EXPECT_EQ(StationsOf(backup->argument), std::vector<std::string>{first});
    mark = messages.size();
    AddStation(second);
    backup = WaitForCommand("backupDatabase", mark);
    ASSERT_TRUE(backup);
    EXPECT_EQ(StationsOf(backup->argument), (std::vector<std::string>{first, second}));
    EXPECT_EQ(Stations(), (std::vector<std::string>{first, second}));
    // The page keeps the same text in its own storage.
    EXPECT_EQ(StationsOf(Probe("localStorage.getItem('vospera-demo.database')")),
              (std::vector<std::string>{first, second}));

    // A restored backup replaces the list; texts with quotes and line breaks arrive whole.
    const std::string restored =
        R"({"visited":[{"station":"Burg 'Alt'\nTor","at":"2027-01-01T10:00:00.000Z"},)"
        R"({"station":"Brücke \\ Steg","at":"2027-01-01T11:00:00.000Z"}]})";
    mark = messages.size();
    SendEvent("restoredDB", restored);
    EXPECT_TRUE(StationsBecome({"Burg 'Alt'\nTor", "Brücke \\ Steg"}));
    PumpFor(300ms);
    for (const WebView::PageMessage& command : Commands(mark)) {
        EXPECT_NE(command.commandWord, "backupDatabase") << "a restore is not backed up again";
    }

    // No backup ("{}") and texts that are no database leave the list as it is.
    for (const std::string detail : {"{}", "not json", R"({"visited":"none"})", "[]"}) {
        SCOPED_TRACE(detail);
        SendEvent("restoredDB", detail);
        PumpFor(200ms);
        EXPECT_EQ(Stations(), (std::vector<std::string>{"Burg 'Alt'\nTor", "Brücke \\ Steg"}));
    }

    // The Restore button asks again; Clear empties and backs up the empty list.
    mark = messages.size();
    Run("document.querySelector('#restore').click(); document.querySelector('#clear-stations')"
        ".click();");
    ASSERT_TRUE(WaitForCommand("restoreDatabase", mark));
    backup = WaitForCommand("backupDatabase", mark);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(StationsOf(backup->argument).empty());
}

TEST_F(DemoWebAppTest, AVisitLinkLandsInTheRestoredList) {
    ASSERT_TRUE(StartPage("/index.html?visit=Turm&visit=Schloss"));
    PumpFor(300ms);
    for (const WebView::PageMessage& command : Commands()) {
        EXPECT_NE(command.commandWord, "backupDatabase") << "backed up before the restore";
    }
    std::size_t mark = messages.size();
    SendEvent("restoredDB", R"({"visited":[{"station":"Schloss","at":"2027-01-01T09:00:00Z"}]})");
    EXPECT_TRUE(StationsBecome({"Schloss", "Turm"}));
    auto backup = WaitForCommand("backupDatabase", mark);
    ASSERT_TRUE(backup);
    EXPECT_EQ(StationsOf(backup->argument), (std::vector<std::string>{"Schloss", "Turm"}));
    EXPECT_EQ(json::parse(backup->argument)["visited"][0]["at"], "2027-01-01T09:00:00Z");
}

TEST_F(DemoWebAppTest, ShowsEveryBridgeEvent) {
    ASSERT_TRUE(StartPage());
    struct Sent {
        std::string name;
        std::string detail;
    };
    const std::vector<Sent> sent = {
        {"restoredDB", "{}"},
        {"arStatus", "AVAILABLE"},
        {"morvelVersion", "1.0.0 'beta' \"x\"\n2"},
        {"arScreenshotShared", ""},
        {"arStatus", "NOT_AVAILABLE"},
    };
    for (const Sent& s : sent) SendEvent(s.name, s.detail);

    json shown;
    ASSERT_TRUE(PumpUntil([&] {
        shown = Probe(
            "[...document.querySelectorAll('#log li[data-event]')].reverse()"
            ".map((li) => [li.dataset.event, li.dataset.detail])");
        return shown.size() >= sent.size();
    }));
    ASSERT_EQ(shown.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(shown[i][0], sent[i].name);
        EXPECT_EQ(shown[i][1], sent[i].detail);
    }
    EXPECT_EQ(Probe("document.querySelector('#app-version').textContent"), sent[2].detail);
    EXPECT_EQ(Probe("document.querySelector('#ar-status').textContent"), "NOT_AVAILABLE");
    EXPECT_EQ(Probe("document.querySelector('#screenshots-shared').textContent"), "1");
}

}  // namespace
}  // namespace DesktopTest
