/*
 * Checks address parsing and the headless web view's callback queue without a real browser. Two
 * table tests compare text in with text out. The rest drive a view through loads, posted messages,
 * errors and scripts, then look at what reaches the callbacks. Page events pass through a queue: a
 * load or post adds to it, and Poll() hands the contents to the functions given to Init(). The
 * fixture turns those callbacks into lines of text, so a test can compare the whole delivery,
 * order included, with a list. Most tests poll once after loading a page to drain its start and
 * load events before the part they check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/webview/HeadlessWebView.h"
#include "platform/webview/WebView.h"

namespace Engine {
namespace {

TEST(OriginOfTest, SerialisesLikeTheWebEngine) {
    struct Case {
        const char* url;
        const char* origin;
    };
    const Case cases[] = {
        {"https://app.example.org/", "https://app.example.org"},
        {"https://App.Example.ORG/Path?q=1#frag", "https://app.example.org"},
        {"HTTPS://example.org", "https://example.org"},
        {"https://example.org:443/", "https://example.org"},
        {"https://example.org:8443/x", "https://example.org:8443"},
        {"http://example.org:80/", "http://example.org"},
        {"http://example.org:0443/", "http://example.org:443"},
        {"http://127.0.0.1:8080/index.html", "http://127.0.0.1:8080"},
        {"http://example.org:/", "http://example.org"},
        {"ws://example.org:80/", "ws://example.org"},
        {"wss://example.org:443/", "wss://example.org"},
        {"https://user:pw@example.org:444/", "https://example.org:444"},
        {"https://example.org?x=a@b", "https://example.org"},
        {"http://[::1]:8080/", "http://[::1]:8080"},
        {"http://[::1]/", "http://[::1]"},
        {"custom+app://host:80/", "custom+app://host:80"},
        {"blob:https://example.org/0b1c", "https://example.org"},
        {"file:///home/user/index.html", "file://"},
        {"about:blank", "null"},
        {"data:text/html,<p>hi</p>", "null"},
        {"javascript:alert(1)", "null"},
        {"", "null"},
        {"index.html", "null"},
        {"//example.org/", "null"},
        {"1http://example.org/", "null"},
        {"https://", "null"},
        {"https://:443/", "null"},
        {"https://example.org:65536/", "null"},
        {"https://example.org:99999999999999999999/", "null"},
        {"https://example.org:8a/", "null"},
        {"http://[::1/", "null"},
    };
    for (const Case& c : cases) {
        // The address is added to the failure text because the loop shares one line; EXPECT rather
        // than ASSERT lets the remaining rows still run.
        EXPECT_EQ(OriginOf(c.url), c.origin) << c.url;
    }
}

// Only http and https addresses with a host are web addresses; a scheme that merely starts
// with "http" is not.
TEST(OriginOfTest, OnlyHttpAndHttpsAreWebAddresses) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"http://127.0.0.1:8123/app/", true},
        {"HTTPS://Example.org", true},
        {"httpx://127.0.0.1/", false},
        {"https+x://host/", false},
        {"http:/relative", false},
        {"https:///nohost", false},
        {"file:///srv/app/index.html", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

// Records every callback, and whether it came from inside Poll().
class HeadlessWebViewTest : public ::testing::Test {
protected:
    // The callbacks capture this, so they are valid only while the fixture lives; the view is a
    // member and goes with it.
    void SetUp() override { view.Init(Callbacks()); }

    // Returns a fresh set on each call, so a test can replace one function and pass the result to
    // Init() again while the others keep recording.
    WebViewCallbacks Callbacks() {
        WebViewCallbacks callbacks;
        callbacks.onPageMessage = [this](const std::string& message, const std::string& origin) {
            Record("message " + message + " from " + origin);
        };
        callbacks.onError = [this](const std::string& text) { Record("error " + text); };
        callbacks.onHttpError = [this](const std::string& text) { Record("http " + text); };
        callbacks.onPageLoaded = [this](const std::string& url) { Record("loaded " + url); };
        callbacks.onPageStarted = [this](const std::string& url) { Record("started " + url); };
        return callbacks;
    }

    void Record(std::string event) {
        // The copy has to be made before the move below, which leaves event without its text.
        if (!polling_) outsidePoll.push_back(event);
        events.push_back(std::move(event));
    }

    // The events one Poll() delivers.
    std::vector<std::string> Poll() {
        // Clearing first means the result holds this delivery alone. Something recorded earlier,
        // outside a poll, disappears from here but stays in outsidePoll.
        events.clear();
        polling_ = true;
        view.Poll();
        polling_ = false;
        return events;
    }

    HeadlessWebView view;
    std::vector<std::string> events;
    std::vector<std::string> outsidePoll;

private:
    bool polling_ = false;
};

using Events = std::vector<std::string>;

TEST_F(HeadlessWebViewTest, LoadsQueueStartAndLoadUntilPoll) {
    EXPECT_EQ(view.CurrentUrl(), "");
    EXPECT_EQ(view.CurrentOrigin(), "");

    view.LoadURL("https://app.example.org/");
    view.PostPageMessage("pwaIsReady");
    // Loading changes the current address and origin at once; only the callbacks wait, as the next
    // checks show.
    EXPECT_TRUE(events.empty()) << "nothing is delivered before Poll";
    EXPECT_EQ(view.CurrentUrl(), "https://app.example.org/");
    EXPECT_EQ(view.CurrentOrigin(), "https://app.example.org");

    // The message was posted without an origin, so it carries that of the current page.
    EXPECT_EQ(Poll(), (Events{"started https://app.example.org/", "loaded https://app.example.org/",
                              "message pwaIsReady from https://app.example.org"}));
    // A delivered event leaves the queue, so a second poll finds nothing.
    EXPECT_EQ(Poll(), Events{});
    EXPECT_TRUE(outsidePoll.empty());
}

TEST_F(HeadlessWebViewTest, MessagesKeepTheirTextAndOrderAndMayNameAnotherOrigin) {
    view.LoadURL("https://app.example.org/index.html");
    Poll();
    // The escapes and the plus sign must come out exactly as posted: the view does not decode,
    // that is left to whoever receives the message.
    view.PostPageMessage("backupDatabase%20%7B%22a%22%3A1%7D+x");
    view.PostPageMessage("launchArScene AR_I01", "https://other.example.net:8443");
    view.PostError("boom");
    view.PostHttpError("404");
    EXPECT_EQ(view.PendingCallbacks(), 4u);
    EXPECT_EQ(Poll(), (Events{"message backupDatabase%20%7B%22a%22%3A1%7D+x from "
                              "https://app.example.org",
                              "message launchArScene AR_I01 from https://other.example.net:8443",
                              "error boom", "http 404"}));
}

TEST(HeadlessWebViewMessages, AMovedInMessageReachesTheCallbackWithoutACopy) {
    HeadlessWebView view;
    const char* received = nullptr;
    std::string kept;
    WebViewCallbacks callbacks;
    // The text is taken by value so that it can be moved on into kept. A copy anywhere on the way
    // would have a different buffer address.
    callbacks.onPageMessage = [&](std::string message, const std::string&) {
        received = message.data();
        kept = std::move(message);
    };
    view.Init(std::move(callbacks));
    view.LoadURL("https://app.example.org/");
    // The length matters: 17 + 65536 characters are far too many for a string's built-in small
    // buffer, so a move passes on the heap block and data() stays the same. A short text would be
    // copied in place and its address would change.
    std::string message = "backupDatabase%20" + std::string(1 << 16, 'x');
    // Taken before the move and used only as an address to compare, since message no longer owns
    // the buffer afterwards.
    const char* const storage = message.data();
    view.PostPageMessage(std::move(message));
    view.Poll();
    EXPECT_EQ(received, storage);
    EXPECT_EQ(kept.data(), storage);
    EXPECT_EQ(kept, "backupDatabase%20" + std::string(1 << 16, 'x'));
}

TEST_F(HeadlessWebViewTest, HistoryGoesBackToThePreviousPage) {
    EXPECT_FALSE(view.CanGoBack());
    view.GoBack();  // nothing to go back to
    EXPECT_EQ(view.PendingCallbacks(), 0u);

    view.LoadURL("https://app.example.org/");
    EXPECT_FALSE(view.CanGoBack());
    view.LoadURL("https://app.example.org/trail");
    view.LoadURL("https://app.example.org/trail/station-3");
    // Drains the six events of the three loads, so the next comparison sees only what going back
    // queues.
    Poll();
    ASSERT_TRUE(view.CanGoBack());

    view.GoBack();
    EXPECT_EQ(view.CurrentUrl(), "https://app.example.org/trail");
    // Going back reports a start and a load, just like a new address.
    EXPECT_EQ(Poll(), (Events{"started https://app.example.org/trail",
                              "loaded https://app.example.org/trail"}));
    EXPECT_TRUE(view.CanGoBack());

    view.GoBack();
    EXPECT_EQ(view.CurrentUrl(), "https://app.example.org/");
    EXPECT_FALSE(view.CanGoBack());
    Poll();
    view.GoBack();
    EXPECT_EQ(view.CurrentUrl(), "https://app.example.org/");
    EXPECT_EQ(Poll(), Events{});
    // Going back removes the page that was left: three entries have become one after two steps,
    // and the extra call at the first page removed nothing.
    EXPECT_EQ(view.History(), std::vector<std::string>{"https://app.example.org/"});
}

TEST_F(HeadlessWebViewTest, RecordsEveryScriptInOrder) {
    const std::string big(1 << 20, 'x');
    view.EvaluateJS("document.dispatchEvent(new CustomEvent('a'))");
    view.EvaluateJS("");
    view.EvaluateJS(big);
    // The length of 8 (four letters, the zero byte, three letters) must be given, or the string
    // would end at the zero byte. The script has to be stored whole, not cut there.
    view.EvaluateJS(std::string("with\0nul", 8));
    // ASSERT stops the test here on a wrong count, before the indexing below could read past the
    // end.
    ASSERT_EQ(view.ExecutedScripts().size(), 4u);
    EXPECT_EQ(view.ExecutedScripts()[0], "document.dispatchEvent(new CustomEvent('a'))");
    EXPECT_EQ(view.ExecutedScripts()[1], "");
    EXPECT_EQ(view.ExecutedScripts()[2], big);
    EXPECT_EQ(view.ExecutedScripts()[3], std::string("with\0nul", 8));
    EXPECT_EQ(view.PendingCallbacks(), 0u) << "running a script reports nothing";
    view.ClearExecutedScripts();
    EXPECT_TRUE(view.ExecutedScripts().empty());
}

TEST_F(HeadlessWebViewTest, EventsQueuedByACallbackWaitForTheNextPoll) {
    WebViewCallbacks callbacks = Callbacks();
    callbacks.onPageLoaded = [this](const std::string& url) {
        Record("loaded " + url);
        // The condition ends the chain: loading the second address queues nothing further, so the
        // third poll is empty.
        if (url == "https://a.example/") view.LoadURL("https://b.example/");
    };
    view.Init(callbacks);
    view.LoadURL("https://a.example/");
    // A poll delivers only what was queued when it began. The load made inside the callback adds
    // two events, and they appear in the next poll, not this one.
    EXPECT_EQ(Poll(), (Events{"started https://a.example/", "loaded https://a.example/"}));
    EXPECT_EQ(Poll(), (Events{"started https://b.example/", "loaded https://b.example/"}));
    EXPECT_EQ(Poll(), Events{});
}

TEST_F(HeadlessWebViewTest, AThrowingCallbackLeavesTheRestQueuedInOrder) {
    WebViewCallbacks callbacks = Callbacks();
    callbacks.onPageMessage = [this](const std::string& message, const std::string&) {
        Record("message " + message);
        if (message == "bad") throw std::runtime_error("listener failed");
    };
    view.Init(callbacks);
    view.LoadURL("https://a.example/");
    // Drains the page's start and load, so the counts below cover only the four posted events.
    Poll();
    view.PostPageMessage("first");
    view.PostPageMessage("bad");
    view.PostPageMessage("after");
    view.PostError("late");
    // Calls the view directly rather than the fixture's Poll(), since the exception is what is
    // checked here and no list is returned.
    EXPECT_THROW(view.Poll(), std::runtime_error);
    // Of four events, "first" was delivered and "bad" was used up although its callback threw,
    // leaving "after" and "late". The failed event is not tried again.
    EXPECT_EQ(view.PendingCallbacks(), 2u);
    view.PostPageMessage("newest");
    // What was left over goes before what was posted later.
    EXPECT_EQ(Poll(), (Events{"message after", "error late", "message newest"}));
}

TEST_F(HeadlessWebViewTest, EventsWithoutACallbackAreDropped) {
    HeadlessWebView bare;
    WebViewCallbacks callbacks;
    int loaded = 0;
    callbacks.onPageLoaded = [&loaded](const std::string&) { ++loaded; };
    bare.Init(callbacks);  // no HTTP-error callback, as the host leaves it
    bare.LoadURL("https://a.example/");
    bare.PostHttpError("500");
    bare.PostPageMessage("x");
    bare.Poll();
    EXPECT_EQ(loaded, 1);
    // Four events were queued (start, load, HTTP error, message) but only the load had a function.
    // The other three leave the queue too, rather than waiting or failing.
    EXPECT_EQ(bare.PendingCallbacks(), 0u);
}

TEST_F(HeadlessWebViewTest, PageScriptFilePostsOneMessagePerLine) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("webview_page_script_" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    {
        // Binary mode keeps the line ends as written, so the file really mixes CR LF with LF on
        // any platform. The enclosing block closes the stream, and so flushes it, before the view
        // reads the file.
        std::ofstream out(path, std::ios::binary);
        out << "# start-up\n"
               "pwaIsReady\r\n"
               "\n"
               "setLanguage%20en\n"
               "launchArScene AR_I01_Duduv_Schloss";  // no final line feed
    }
    view.LoadURL("https://app.example.org/");
    Poll();
    // Five lines give three messages: the one starting with # and the empty one are skipped, the
    // carriage return is stripped, and the last line counts without a line feed.
    EXPECT_EQ(view.PostPageScriptFile(path.string()), 3u);
    EXPECT_EQ(Poll(), (Events{"message pwaIsReady from https://app.example.org",
                              "message setLanguage%20en from https://app.example.org",
                              "message launchArScene AR_I01_Duduv_Schloss from "
                              "https://app.example.org"}));
    std::filesystem::remove(path);
    // A file that cannot be found gives no value, which a caller can tell apart from a count of 0.
    EXPECT_EQ(view.PostPageScriptFile(path.string()), std::nullopt);
}

TEST_F(HeadlessWebViewTest, HidingKeepsThePage) {
    view.LoadURL("https://app.example.org/");
    EXPECT_TRUE(view.GetVisibility());
    view.SetVisibility(false);
    EXPECT_FALSE(view.GetVisibility());
    view.PostPageMessage("pwaIsReady");
    // The three are the start, the load and the message, the first two queued before the view was
    // hidden.
    EXPECT_EQ(Poll().size(), 3u) << "a hidden page keeps loading and sending";
    view.SetVisibility(true);
    EXPECT_TRUE(view.GetVisibility());
    EXPECT_EQ(view.CurrentUrl(), "https://app.example.org/");
}

}  // namespace
}  // namespace Engine
