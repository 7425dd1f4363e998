// The web-view host against the headless web view on a stepped clock: start-up, the 15
// commands, the sender check, bridge events and the log's handling of the database text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/BridgeProtocol.h"
#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/webview/HeadlessWebView.h"

namespace {

using Engine::LogLevel;
using WebView::BridgeCommand;
using WebView::VosperaWebView;
using WebView::WebViewComponent;

// One bridge event as a listener saw it. The command is kept as an index, the same number that
// selects its word in kBridgeCommandWords, and equality is defaulted so that ElementsAre can
// compare whole records.
struct Raised {
    std::size_t command;
    std::string argument;
    bool operator==(const Raised&) const = default;
};

// Lets the test framework print a failed comparison as the command's word and its argument instead
// of raw bytes. The index is used without a range check, so it must be below kBridgeCommandCount.
std::ostream& operator<<(std::ostream& os, const Raised& r) {
    return os << WebView::kBridgeCommandWords[r.command] << "(\"" << r.argument << "\")";
}

// A shell object with the web view's component and the host, started (one frame run).
class HostTest : public ::testing::Test {
protected:
    // The base URL is static and outlives a fixture, so it is reset here and again in the
    // destructor; otherwise an address set by one test would be loaded by the next. The types are
    // registered and a scene is active before any test creates an object.
    HostTest() : runtime(std::make_unique<Engine::SteppedClock>(0.1)) {
        VosperaWebView::ResetBaseUrl();
        RegisterBridgeHostTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("PWA_Root"));
    }
    ~HostTest() override { VosperaWebView::ResetBaseUrl(); }

    // Builds the object but runs no frame, so a test can look at the state before start-up. One
    // listener per command is attached, and each captures its own index by value. An event raised
    // for the wrong command therefore shows up in raised under that other index.
    void MakeShell(bool withView = true) {
        shell = Engine::SceneObject::Create("Shell");
        if (withView) component = shell->AddComponent<WebViewComponent>();
        host = shell->AddComponent<VosperaWebView>();
        for (std::size_t i = 0; i < WebView::kBridgeCommandCount; ++i) {
            connections.push_back(host->EventOf(static_cast<BridgeCommand>(i))
                                      .AddListener([this, i](const std::string& a) {
                                          raised.push_back({i, a});
                                      }));
        }
    }
    // The single step runs the host's first frame, in which it initialises the view and loads the
    // base URL. A test that needs another address must set it before this call. Clearing raised
    // leaves just the events a test causes itself.
    void Start(bool withView = true) {
        MakeShell(withView);
        runtime.Step();
        raised.clear();
    }
    // Dereferences both the component and its backend, so it must not be used after Start(false),
    // where component stays null, nor with a backend of another type.
    Engine::HeadlessWebView& View() { return *component->backendAs<Engine::HeadlessWebView>(); }
    // Posts `message` as the current page and runs the frame that delivers it.
    void Send(const std::string& message) {
        View().PostPageMessage(message);
        runtime.Step();
    }

    Engine::Runtime runtime;
    Engine::SceneObject* shell = nullptr;
    WebViewComponent* component = nullptr;
    VosperaWebView* host = nullptr;
    // Filled by the listeners in the order the events arrive. Send does not clear it, so a size
    // check covers the time since Start or the last explicit clear.
    std::vector<Raised> raised;
    std::vector<Engine::Connection> connections;
};

TEST_F(HostTest, StartUpInitialisesTheViewAndLoadsTheWebApplication) {
    Engine::Log::ScopedCapture log;
    MakeShell();
    ASSERT_NE(component->backendAs<Engine::HeadlessWebView>(), nullptr);
    EXPECT_FALSE(View().IsInitialized());  // nothing before the first frame
    runtime.Step();

    ASSERT_TRUE(View().IsInitialized());
    const Engine::WebViewCallbacks& settings = View().Settings();
    EXPECT_FALSE(settings.transparent);
    EXPECT_TRUE(settings.userAgent.empty());
    EXPECT_TRUE(settings.useModernEngine);
    // No HTTP error callback is installed, which is why the 404 posted further down must leave no
    // trace in the log, while the load error posted beside it is logged.
    EXPECT_FALSE(settings.onHttpError);
    EXPECT_THAT(View().History(), ::testing::ElementsAre("https://app.vospera.invalid/"));
    EXPECT_TRUE(View().GetVisibility());  // the host leaves visibility to the shell
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Started https://app.vospera.invalid/"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Loaded: https://app.vospera.invalid/"));

    View().PostError("net::ERR_NAME_NOT_RESOLVED");
    View().PostHttpError("404");
    // Posted view events are delivered by a frame, so the log is checked after this step.
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Error: net::ERR_NAME_NOT_RESOLVED"));
    EXPECT_FALSE(log->Contains("404"));
}

// Besides the load, this checks how the origin is derived: the path is cut off and the explicit
// port 8123 stays. A message from the loaded page then has to pass the sender check against that
// origin.
TEST_F(HostTest, BaseUrlIsASettingAndOnlyHttpAddressesAreLoaded) {
    VosperaWebView::SetBaseUrl("http://127.0.0.1:8123/app/");
    Start();
    EXPECT_THAT(View().History(), ::testing::ElementsAre("http://127.0.0.1:8123/app/"));
    EXPECT_EQ(VosperaWebView::AppOrigin(), "http://127.0.0.1:8123");
    Send("pwaIsReady");
    EXPECT_EQ(raised.size(), 1u);
}

// A file address fails twice over: the host does not load it at start-up, and a page that has that
// very address is still refused as a sender. The test loads the page itself, since otherwise there
// would be no current page to post from.
TEST_F(HostTest, NonHttpBaseUrlLoadsNothingAndTrustsNothing) {
    VosperaWebView::SetBaseUrl("file:///srv/app/index.html");
    Start();
    EXPECT_TRUE(View().History().empty());
    View().LoadURL("file:///srv/app/index.html");
    runtime.Step();
    // Capturing starts after the start-up and the manual load, so the warning found below belongs
    // to the message.
    Engine::Log::ScopedCapture log;
    Send("pwaIsReady");
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Page message dropped"));
}

// One row of the command table: the raw message, the event it must raise and the decoded argument
// the listener must receive.
struct CommandCase {
    const char* message;  // as the page hands it over (escaped)
    BridgeCommand command;
    const char* argument;
};

TEST_F(HostTest, EachCommandRaisesExactlyItsEventWithItsArgument) {
    // The word ends at the first separator, which may be a space, %20 or a plus sign. Later ones
    // belong to the argument: "backupDatabase+a+b" gives "a b", while an escaped plus, %2B, stays
    // a plus. A trailing separator, as in "getVersion ", gives an empty argument. The last
    // expected text is split into two literals because the b and e of "ber" are hex digits and
    // would otherwise be read as part of the \xBC escape.
    const CommandCase cases[] = {
        {"hideWebView", BridgeCommand::HideWebView, ""},
        {"setLanguage%20en-US", BridgeCommand::SetLanguage, "en-US"},
        {"requestLocationPermission", BridgeCommand::RequestLocationPermission, ""},
        {"launchArScene AR_I01_Duduv_Schloss", BridgeCommand::LaunchArScene,
         "AR_I01_Duduv_Schloss"},
        {"launchArScene%20AR_I01_Duduv_Schloss", BridgeCommand::LaunchArScene,
         "AR_I01_Duduv_Schloss"},
        {"launchArScene+AR_I01_Duduv_Schloss", BridgeCommand::LaunchArScene,
         "AR_I01_Duduv_Schloss"},
        {"restoreDatabase", BridgeCommand::RestoreDatabase, ""},
        {"backupDatabase%20%7B%22a%22%3A%201%2C%20%22b%22%3A%20%22x%2By%22%7D",
         BridgeCommand::BackupDatabase, "{\"a\": 1, \"b\": \"x+y\"}"},
        {"backupDatabase {\"a\":\"1 2\"}", BridgeCommand::BackupDatabase, "{\"a\":\"1 2\"}"},
        {"backupDatabase+a+b", BridgeCommand::BackupDatabase, "a b"},
        {"checkArAvailability", BridgeCommand::CheckArAvailability, ""},
        {"unlockOrientation", BridgeCommand::UnlockOrientation, ""},
        {"lockOrientation", BridgeCommand::LockOrientation, ""},
        {"screenPortrait", BridgeCommand::ScreenPortrait, ""},
        {"screenLandscape", BridgeCommand::ScreenLandscape, ""},
        {"appRate", BridgeCommand::AppRate, ""},
        {"appRecommend", BridgeCommand::AppRecommend, ""},
        {"getVersion ", BridgeCommand::GetVersion, ""},
        {"pwaIsReady", BridgeCommand::PwaIsReady, ""},
        {"setLanguage%20%C3%BCber%20%E2%80%A8", BridgeCommand::SetLanguage,
         "\xC3\xBC"
         "ber \xE2\x80\xA8"},
    };
    Start();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.message);
        raised.clear();
        Send(c.message);
        // Matching a list of exactly one element also proves that no other command's event was
        // raised, as all of them have a listener.
        EXPECT_THAT(raised,
                    ::testing::ElementsAre(Raised{WebView::CommandIndex(c.command), c.argument}));
    }
}

// Words are matched exactly. A different letter case is another word, and a leading space, raw or
// escaped, is not trimmed away to reach a valid command.
TEST_F(HostTest, UnknownWordsAreLoggedAndRaiseNothing) {
    Start();
    for (const char* message : {"PwaIsReady", "%20pwaIsReady", " pwaIsReady", "pwaisready",
                                "launcharscene AR_X", "openUrl https://x"}) {
        SCOPED_TRACE(message);
        Engine::Log::ScopedCapture log;
        Send(message);
        EXPECT_TRUE(raised.empty());
        // The expected word comes from the parser itself, so the test ties the log line to the
        // parser's result without fixing how each odd message is split.
        const std::string word = WebView::ParsePageMessage(message).commandWord;
        EXPECT_TRUE(log->Contains(LogLevel::Info, "Unhandled message type: " + word));
    }
}

// Covers both halves of the sender check: a foreign frame inside the right page, then a foreign
// page as a whole. Outgoing events are held to the current page as well, so data meant for the web
// application is not handed to another site.
TEST_F(HostTest, MessagesFromOtherOriginsOrOffSitePagesAreDropped) {
    Start();
    Engine::Log::ScopedCapture log;

    // A frame of another site inside the web application.
    for (const char* origin : {"https://evil.example", "http://app.vospera.invalid",
                               "https://app.vospera.invalid:8443", "null", ""}) {
        SCOPED_TRACE(origin);
        // The second argument replaces the sender's origin while the current page stays the web
        // application. The list differs from the expected origin in host, scheme and port in turn,
        // then tries the opaque "null" and an empty origin.
        View().PostPageMessage("backupDatabase%20{}", std::string(origin));
        runtime.Step();
        EXPECT_TRUE(raised.empty());
    }
    // One capture spans the loop, so the five origins must add up to five warnings. The missing
    // CallFromJS line shows that a refused message does not get as far as the normal message log.
    EXPECT_EQ(log->Count("Page message dropped"), 5u);
    EXPECT_FALSE(log->Contains("CallFromJS["));

    // The user followed a link off the web application: neither direction works there.
    View().LoadURL("https://elsewhere.example/page");
    runtime.Step();
    // Send names no origin, so the message counts as coming from the current page, which is now
    // the other site.
    Send("pwaIsReady");
    EXPECT_TRUE(raised.empty());
    // Removes scripts run earlier, so that the empty list below speaks for the dropped event
    // alone.
    View().ClearExecutedScripts();
    host->SendMessage("arStatus", "AVAILABLE");
    EXPECT_TRUE(View().ExecutedScripts().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Bridge event 'arStatus' dropped"));

    // Back on the web application everything works again.
    ASSERT_TRUE(host->SendGoBack());
    runtime.Step();
    Send("pwaIsReady");
    // Nothing has cleared raised since Start, so a count of one also shows that the messages
    // refused earlier were not kept and delivered late.
    EXPECT_EQ(raised.size(), 1u);
    host->SendMessage("arStatus", "AVAILABLE");
    EXPECT_EQ(View().ExecutedScripts().size(), 1u);
}

// The detail mixes both kinds of quote, a newline, a backslash and the line separator U+2028. The
// expected script comes from BuildEventScript, so this test checks that the host runs and logs
// that script unchanged, not that the escaping itself is right.
TEST_F(HostTest, SendMessageRunsTheEventScriptAndLogsIt) {
    Start();
    Engine::Log::ScopedCapture log;
    View().ClearExecutedScripts();
    const std::string detail = "it's \"1.0\"\n\\ \xE2\x80\xA8";
    host->SendMessage("morvelVersion", detail);
    ASSERT_EQ(View().ExecutedScripts().size(), 1u);
    EXPECT_EQ(View().ExecutedScripts()[0], WebView::BuildEventScript("morvelVersion", detail));
    EXPECT_TRUE(log->Contains(LogLevel::Info, View().ExecutedScripts()[0]));

    // An empty detail still has to run a script; it is not taken as nothing to send.
    host->SendMessage("arScreenshotShared", "");
    ASSERT_EQ(View().ExecutedScripts().size(), 2u);
    EXPECT_EQ(View().ExecutedScripts()[1], WebView::BuildEventScript("arScreenshotShared", ""));
}

// Database text is replaced by its length in the log in both directions, while the listener and
// the page still get it in full. The length is that of the decoded text: {"diary":"secret walk"}
// is 23 bytes, though its escaped form in the message is longer.
TEST_F(HostTest, TheDatabaseTextNeverReachesTheLog) {
    Start();
    Engine::Log::ScopedCapture log;
    Send("backupDatabase%20%7B%22diary%22%3A%22secret%20walk%22%7D");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].argument, "{\"diary\":\"secret walk\"}");
    EXPECT_TRUE(
        log->Contains(LogLevel::Info, "CallFromJS[backupDatabase <database text: 23 bytes>]"));

    View().ClearExecutedScripts();
    host->SendMessage("restoredDB", "{\"diary\":\"secret walk\"}");
    ASSERT_EQ(View().ExecutedScripts().size(), 1u);
    EXPECT_THAT(View().ExecutedScripts()[0], ::testing::HasSubstr("secret walk"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "detail: '<database text: 23 bytes>'"));
    // Goes through all captured entries whatever their level, so a leak in a warning or an
    // unrelated line would be found too.
    for (const Engine::LogEntry& e : log->entries) {
        EXPECT_THAT(e.text, ::testing::Not(::testing::HasSubstr("secret"))) << e.text;
    }

    // Other messages are logged as the page sent them.
    Send("setLanguage%20de");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "CallFromJS[setLanguage%20de]"));
    // The word must match as a whole. A longer word that merely begins with backupDatabase is not
    // a backup and is logged as it came.
    Send("backupDatabaseX%20%7B%7D");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "CallFromJS[backupDatabaseX%20%7B%7D]"));
    // A backup whose word the page escaped is still one.
    Send("%62ackupDatabase+%22hidden%22");
    // %62 is the letter b, so the decision to hide the text has to be made on the decoded word,
    // not on the raw message. The argument is "hidden" with its two quotes, which gives the 8
    // bytes expected below.
    EXPECT_EQ(raised.back().argument, "\"hidden\"");
    EXPECT_TRUE(
        log->Contains(LogLevel::Info, "CallFromJS[backupDatabase <database text: 8 bytes>]"));
    EXPECT_FALSE(log->Contains("hidden"));
}

TEST_F(HostTest, ShowHideAndGoBack) {
    Start();
    host->Hide();
    EXPECT_FALSE(View().GetVisibility());
    host->Show();
    EXPECT_TRUE(View().GetVisibility());

    // With one page in the history there is nothing to return to: the call reports false and the
    // page stays.
    EXPECT_FALSE(host->SendGoBack());
    EXPECT_EQ(View().History().size(), 1u);
    View().LoadURL("https://app.vospera.invalid/trail");
    // The second load makes two entries, and going back removes the newer one, so the start page
    // alone remains.
    EXPECT_TRUE(host->SendGoBack());
    EXPECT_THAT(View().History(), ::testing::ElementsAre("https://app.vospera.invalid/"));
}

TEST_F(HostTest, AThrowingListenerEndsOnlyItsOwnMessage) {
    Start();
    // This listener is added after the fixture's own one for the same event, which has thus
    // already recorded getVersion when the exception is thrown.
    auto listener = host->OnGetVersion.AddListener(
        [](const std::string&) { throw std::runtime_error("listener failed"); });
    Engine::Log::ScopedCapture log;
    View().PostPageMessage("getVersion");
    View().PostPageMessage("pwaIsReady");
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "listener failed"));
    // Both messages were queued before the first step. The second frame gives the later one time
    // to arrive, and the check after it holds whichever of the two frames delivers it.
    runtime.Step();
    EXPECT_THAT(raised, ::testing::ElementsAre(
                            Raised{WebView::CommandIndex(BridgeCommand::GetVersion), ""},
                            Raised{WebView::CommandIndex(BridgeCommand::PwaIsReady), ""}));
}

// The log is captured before Start because the first warning comes during start-up. After it, each
// call on the host must return quietly, and an outgoing event is reported as dropped. View()
// cannot be used here.
TEST_F(HostTest, WithoutTheWebViewComponentEverythingIsSkipped) {
    Engine::Log::ScopedCapture log;
    Start(false);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no web view component"));
    host->Show();
    host->Hide();
    EXPECT_FALSE(host->SendGoBack());
    host->SendMessage("arStatus", "AVAILABLE");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Bridge event 'arStatus' dropped"));
}

// The host's first-frame step runs before that of a component of the default order, even
// when that one was created first (the shell relies on it).
class OrderProbe : public Engine::Component {
public:
    bool sawInitialisedView = false;
    bool ran = false;

protected:
    // Records what a default-order component finds in its own first frame. The view counts as
    // initialised only if the host has already had its turn in that same frame.
    void OnFirstFrame() override {
        ran = true;
        auto* view = GetComponent<WebViewComponent>();
        sawInitialisedView = view != nullptr && view->IsInitialized();
    }
};

TEST_F(HostTest, HostStartsBeforeComponentsOfTheDefaultOrder) {
    // The probe is local to this file, so the fixture's registration does not cover it and it is
    // registered before being added.
    runtime.types().Register<OrderProbe>("OrderProbe");
    shell = Engine::SceneObject::Create("Shell");
    // Added before the view and the host, so running in creation order would put the probe first
    // and fail the test. MakeShell is not used because it would not allow this order.
    auto* probe = shell->AddComponent<OrderProbe>();
    component = shell->AddComponent<WebViewComponent>();
    host = shell->AddComponent<VosperaWebView>();
    runtime.Step();
    // Separates a probe that did not run from one that ran too early; both would leave
    // sawInitialisedView false.
    ASSERT_TRUE(probe->ran);
    EXPECT_TRUE(probe->sawInitialisedView);
}

TEST_F(HostTest, TheBackendFactoryChoosesTheBackend) {
    int made = 0;
    auto previous = WebViewComponent::SetBackendFactory([&made] {
        ++made;
        return std::make_unique<Engine::HeadlessWebView>();
    });
    Start();
    // The factory is static and the lambda refers to the local made, so the previous one is put
    // back before the test returns. It is needed no longer, as Start has already created the
    // component and its backend.
    WebViewComponent::SetBackendFactory(previous);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(View().IsInitialized());
}

}  // namespace
