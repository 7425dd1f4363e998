// The WebKitGTK web view against pages from loopback HTTP servers. Needs a display; run
// under `xvfb-run -a`. Every wait pumps the GTK main loop with a time limit.
#include <arpa/inet.h>
#include <gtk/gtk.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeProtocol.h"
#include "platform/webview/GtkWebView.h"
#include "tests/support/PageEscaping.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

// Serves fixed pages on 127.0.0.1 and a free port, from a thread of its own.
class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: no idle connection holds stop() up.
        server_.set_keep_alive_max_count(1);
        // The handler runs on the server's own threads while a test may still add pages, hence the
        // lock around the map.
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The path comes without its query, so "/frame.html?sandboxed" is answered with the
            // page stored as "/frame.html".
            auto page = pages_.find(request.path);
            if (page == pages_.end()) {
                // The 404 carries a body, so the view has a document to show and the load still
                // completes.
                response.status = 404;
                response.set_content("<!doctype html><p>missing</p>", "text/html; charset=utf-8");
                return;
            }
            response.set_content(page->second, "text/html; charset=utf-8");
        });
        // The port is bound here, before the thread starts, so Origin() and Url() can be used as
        // soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // If binding failed there is no thread; Running() then stays false and SetUp stops the
        // test.
        if (port_ > 0) {
            thread_ = std::thread([this] { server_.listen_after_bind(); });
            // stop() only ends a server that is running.
            auto deadline = std::chrono::steady_clock::now() + 5s;
            // The wait ends after five seconds at the latest. Running() tells whether the server
            // came up.
            while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
        }
    }
    ~LoopbackServer() {
        // stop() must come before join(), since the thread stays in its listen loop until then. A
        // thread that is still joinable when destroyed would end the process.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // The thread and the request handler hold `this`, so the object must stay where it was built.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Running() const { return port_ > 0 && server_.is_running(); }
    void Page(const std::string& path, std::string html) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second page for the same path replaces the first.
        pages_[path] = std::move(html);
    }
    // There is no trailing slash, so the value compares directly with the origin a message
    // reports.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
};

// A loopback port that nothing listens on (bound, read and released again).
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        // The port arrives in network byte order. If either call fails, -1 is returned, and the
        // socket is closed in both cases.
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The body goes in as it is, so scripts and frames in it run. The charset lets non-ASCII page text
// be read as UTF-8.
std::string Html(const std::string& body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body +
           "</body></html>";
}

// One callback from the view, as Record() stored it. The text is the message, the error text or
// the URL, depending on the kind; the origin is filled in for messages only.
struct Event {
    std::string kind;  // "message", "error", "http", "started", "loaded"
    std::string text;
    std::string origin;
};

// Holds one view in an offscreen window and two page servers. A test registers its pages, calls
// Init() and starts a load or a script, then pumps until the events it waits for have been
// recorded. Since events are only ever appended, an index taken before an action marks where its
// results begin.
class GtkWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }
        // gtk_init_check reports failure instead of ending the process as gtk_init would, so the
        // test can be skipped.
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "GTK cannot open the display";
        ASSERT_TRUE(siteA.Running());
        ASSERT_TRUE(siteB.Running());

        window_ = gtk_offscreen_window_new();
        gtk_window_set_default_size(reinterpret_cast<GtkWindow*>(window_), 800, 600);
        GtkWebViewOptions options;
        options.ephemeral = true;
        // The view is made here and not as a plain member, because GTK has to be initialised first
        // and a skipped test must not create one.
        view = std::make_unique<GtkWebView>(options);
        gtk_container_add(reinterpret_cast<GtkContainer*>(window_), view->Widget());
        gtk_widget_show_all(window_);
    }

    void TearDown() override {
        // The view goes first, while the window that contains its widget still exists. TearDown
        // also runs after a skipped SetUp, when both pointers are still null.
        view.reset();
        if (window_) gtk_widget_destroy(window_);
    }

    // Each callback turns into one recorded event. The callbacks hold `this`, which is sound
    // because TearDown destroys the view before the fixture's members go.
    void Init(const std::string& userAgent = "") {
        WebViewCallbacks callbacks;
        callbacks.onPageMessage = [this](const std::string& message, const std::string& origin) {
            Record({"message", message, origin});
        };
        callbacks.onError = [this](const std::string& text) { Record({"error", text, ""}); };
        callbacks.onHttpError = [this](const std::string& text) { Record({"http", text, ""}); };
        callbacks.onPageLoaded = [this](const std::string& url) { Record({"loaded", url, ""}); };
        callbacks.onPageStarted = [this](const std::string& url) { Record({"started", url, ""}); };
        callbacks.userAgent = userAgent;
        view->Init(std::move(callbacks));
    }

    void Record(Event event) {
        // The view promises to call back only from within Poll(). A callback made straight from
        // the GTK loop finds polling_ false and fails the test.
        EXPECT_TRUE(polling_) << "callback outside Poll(): " << event.kind << " " << event.text;
        events.push_back(std::move(event));
    }

    // Runs the GTK main loop and Poll() until `done` holds or `limit` has passed.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        // A short repeating timer wakes the blocking loop iteration so the limit is kept.
        guint tick = g_timeout_add(
            5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        auto deadline = std::chrono::steady_clock::now() + limit;
        // A condition that already holds returns at once, without running the loop or Poll().
        bool met = done();
        while (!met && std::chrono::steady_clock::now() < deadline) {
            // TRUE makes the call block until some source is ready, so without the 5 ms timer a
            // quiet page could hold it past the deadline.
            g_main_context_iteration(nullptr, TRUE);
            // The flag is raised around Poll() alone, not around the loop iteration above, which
            // is how Record() tells the two apart.
            polling_ = true;
            view->Poll();
            polling_ = false;
            met = done();
        }
        // The timer's callback always asks to continue, so it would keep firing in later tests
        // unless removed here.
        g_source_remove(tick);
        return met;
    }

    // Counts events of a kind from index `from` on, so that results of earlier steps can be left
    // out.
    std::size_t Count(const std::string& kind, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < events.size(); ++i) n += events[i].kind == kind;
        return n;
    }
    bool Has(const std::string& kind, const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].kind == kind && events[i].text == text) return true;
        }
        return false;
    }
    std::vector<Event> Of(const std::string& kind, std::size_t from = 0) const {
        std::vector<Event> out;
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].kind == kind) out.push_back(events[i]);
        }
        return out;
    }
    // Loads `url` and waits for its page-loaded.
    ::testing::AssertionResult LoadAndWait(const std::string& url) {
        // The mark is taken before the load starts. The same URL may have been loaded before, and
        // its old event must not satisfy the wait.
        std::size_t mark = events.size();
        view->LoadURL(url);
        if (PumpUntil([&] { return Has("loaded", url, mark); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no page-loaded for " << url;
    }

    // The servers are members, so they outlive the view, which TearDown has already destroyed.
    LoopbackServer siteA;
    LoopbackServer siteB;  // another origin: same host, another port
    std::unique_ptr<GtkWebView> view;
    std::vector<Event> events;

private:
    GtkWidget* window_ = nullptr;
    bool polling_ = false;
};

TEST_F(GtkWebViewTest, PageMessagesArriveEscapedWithTheSendersOrigin) {
    struct Sent {
        std::string text;
        std::string escaped;  // what encodeURIComponent makes of it
    };
    // Non-ASCII text is escaped byte by byte in UTF-8, so "ü" becomes %C3%BC. A percent sign is
    // escaped too: "100%20" travels as "100%2520" and comes back as "100%20", not as "100 ". The
    // empty text must still arrive as a message.
    const std::vector<Sent> sent = {
        {"pwaIsReady", "pwaIsReady"},
        {"launchArScene AR_I01_Duduv_Schloss", "launchArScene%20AR_I01_Duduv_Schloss"},
        {"backupDatabase {\"a\": \"b c\"}", "backupDatabase%20%7B%22a%22%3A%20%22b%20c%22%7D"},
        {"a+b", "a%2Bb"},
        {"100%20", "100%2520"},
        {"%25", "%2525"},
        {"Grüße aus Ōsaka 日本 😀",
         "Gr%C3%BC%C3%9Fe%20aus%20%C5%8Csaka%20%E6%97%A5%E6%9C%AC%20%F0%9F%98%80"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"", ""},
    };
    std::string script;
    for (const Sent& s : sent) {
        // Each text becomes a single-quoted script literal. Without the escaping, the quote in the
        // punctuation case would end the literal early.
        script += "window.vospera.send('" + WebView::EscapeJsString(s.text) + "');\n";
    }
    siteA.Page("/send.html", Html("<script>\n" + script + "</script>"));
    Init();
    ASSERT_TRUE(LoadAndWait(siteA.Url("/send.html")));
    // Page-loaded says nothing about the messages, so they get a wait of their own.
    ASSERT_TRUE(PumpUntil([&] { return Count("message") >= sent.size(); }))
        << Count("message") << " of " << sent.size() << " messages";

    std::vector<Event> messages = Of("message");
    ASSERT_EQ(messages.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].text);
        // Messages must come in the order they were sent, since they are compared by index.
        EXPECT_EQ(messages[i].text, sent[i].escaped);
        EXPECT_EQ(messages[i].origin, siteA.Origin());
        EXPECT_EQ(WebView::Unescape(messages[i].text), sent[i].text) << "as the host reads it";
    }
    EXPECT_EQ(view->CurrentUrl(), siteA.Url("/send.html"));
    EXPECT_EQ(view->CurrentOrigin(), siteA.Origin());
    EXPECT_EQ(OriginOf(view->CurrentUrl()), view->CurrentOrigin());
    EXPECT_EQ(Count("error"), 0u);
}

TEST_F(GtkWebViewTest, EventScriptsDeliverHardDetailsUnchanged) {
    siteA.Page("/echo.html", Html("<script>document.addEventListener('echo', function (event) {"
                                  " window.vospera.send(event.detail); });</script>"));
    struct Detail {
        const char* name;
        std::string text;
    };
    // Repeats quotes, line breaks, separators, control characters and multi-byte text until the
    // string holds at least 2^20 bytes; the last round may go a little over.
    std::string big;
    while (big.size() < (1u << 20)) big += "ab'\"\\\r\n\u2028\u2029\x01\x7f ü日😀 %20+ ";
    // The texts with control characters and NUL give their length explicitly. "before\0after" has
    // 6 + 1 + 5 = 12 bytes and would otherwise be cut at the NUL.
    const std::vector<Detail> details = {
        {"empty", ""},
        {"json", R"({"restored": true, "items": [1, 2], "name": "Trail"})"},
        {"single quotes", "it's 'quoted'"},
        {"double quotes", "say \"hi\""},
        {"backslashes", "C:\\trail\\n\\\\ \\' \\u2028"},
        {"line breaks", "line1\nline2\r\nline3\r"},
        {"separators", "a\u2028b\u2029c"},
        {"control characters", std::string("\x01\x02\x08\t\x0b\x0c\x1b\x1f\x7f", 9)},
        {"nul", std::string("before\0after", 12)},
        {"script end", "</script><script>alert(1)</script>"},
        {"escapes", "%20 + %25 %zz"},
        {"non-ASCII", "Grüße, Ōsaka 日本語 😀 é"},
        {"1 MB", big},
    };
    Init();
    ASSERT_TRUE(LoadAndWait(siteA.Url("/echo.html")));

    for (const Detail& detail : details) {
        SCOPED_TRACE(detail.name);
        std::size_t mark = events.size();
        view->EvaluateJS(WebView::BuildEventScript("echo", detail.text));
        // Waiting for an error as well lets a broken script fail at once with its text, instead of
        // after the ten-second limit.
        ASSERT_TRUE(PumpUntil([&] { return Count("message", mark) + Count("error", mark) > 0; }));
        std::vector<Event> echoed = Of("message", mark);
        ASSERT_EQ(echoed.size(), 1u)
            << (Of("error", mark).empty() ? "" : Of("error", mark)[0].text);
        EXPECT_EQ(echoed[0].text.size(), TestSupport::EncodeUriComponent(detail.text).size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a megabyte or
        // more; the size check above gives the first hint instead.
        EXPECT_TRUE(echoed[0].text == TestSupport::EncodeUriComponent(detail.text));
        EXPECT_TRUE(WebView::Unescape(echoed[0].text) == detail.text);
        EXPECT_EQ(echoed[0].origin, siteA.Origin());
    }
}

TEST_F(GtkWebViewTest, EachDocumentReportsItsOwnOrigin) {
    // The frame adds its query to the message, so the two frames showing this page can be told
    // apart.
    siteB.Page("/frame.html",
               Html("<script>window.vospera.send('from-frame' + location.search);</script>"));
    // The page tries to pass for another origin and to tamper with the escaping; neither
    // reaches the bridge. It also checks that it cannot reach the message handler itself.
    siteA.Page("/frames.html", Html("<script>"
                                    "window.origin = 'https://evil.example';"
                                    "encodeURIComponent = function () { return 'forged'; };"
                                    "var raw = !!(window.webkit && window.webkit.messageHandlers &&"
                                    "             window.webkit.messageHandlers.vospera);"
                                    "window.vospera.send('from-top raw-handler=' + raw);"
                                    "</script>"
                                    "<iframe src=\"" +
                                    siteB.Url("/frame.html") +
                                    "\"></iframe>"
                                    "<iframe sandbox=\"allow-scripts\" src=\"" +
                                    siteB.Url("/frame.html?sandboxed") + "\"></iframe>"));
    Init();
    view->LoadURL(siteA.Url("/frames.html"));
    // The frames load on their own schedule, so the test waits for the three messages and not for
    // page-loaded.
    ASSERT_TRUE(PumpUntil([&] { return Count("message") >= 3; }));

    std::map<std::string, std::string> originOf;
    // Keyed by text, because the order in which the documents report is not fixed.
    for (const Event& message : Of("message")) originOf[message.text] = message.origin;
    // The top page's text arrives properly escaped and not as "forged", although the page replaced
    // encodeURIComponent. A frame sandboxed without allow-same-origin has an opaque origin, which
    // is written "null".
    EXPECT_EQ(originOf, (std::map<std::string, std::string>{
                            {"from-top%20raw-handler%3Dfalse", siteA.Origin()},
                            {"from-frame", siteB.Origin()},
                            {"from-frame%3Fsandboxed", "null"},
                        }));
    // The view's current origin is that of the top document, whatever its frames contain.
    EXPECT_EQ(view->CurrentOrigin(), siteA.Origin());

    std::size_t mark = events.size();
    view->LoadURL(siteB.Url("/frame.html"));
    ASSERT_TRUE(PumpUntil([&] { return Count("message", mark) >= 1; }));
    EXPECT_EQ(Of("message", mark)[0].text, "from-frame");
    // The same page that was a frame before is now the top document, and both origins follow it.
    EXPECT_EQ(Of("message", mark)[0].origin, siteB.Origin());
    EXPECT_EQ(view->CurrentOrigin(), siteB.Origin());
    EXPECT_NE(siteA.Origin(), siteB.Origin());
}

// The relay hands a message of more than 2^20 code units on in pieces; the host joins them
// into the one text, whatever falls on a piece's edge.
TEST_F(GtkWebViewTest, LongMessagesArriveWhole) {
    // Counted in UTF-16 code units, the unit of script strings, and not in UTF-8 bytes.
    constexpr std::size_t kPiece = 1 << 20;
    // Four bytes in UTF-8 but two code units in script, which is what lets a piece's edge fall
    // inside it.
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in script text
    // "send" takes the usual way through window.vospera.send, which escapes the text. "raw"
    // dispatches the bridge's own event, so the text reaches the relay unescaped and its length in
    // units is exactly what the case chose.
    siteA.Page("/long.html", Html("<script>document.addEventListener('send', function (event) {"
                                  " window.vospera.send(event.detail); });"
                                  "document.addEventListener('raw', function (event) {"
                                  " window.dispatchEvent(new CustomEvent('vospera:bridge-message',"
                                  " {detail: event.detail})); });</script>"));
    struct Case {
        const char* name;
        const char* how;  // "send": escaped by window.vospera.send; "raw": as the page put it
        std::string text;
    };
    // In the first case "ü" grows to six characters and the space to three, so the escaped text is
    // three pieces plus 9 units. In the second, 2^20 - 1 letters put the first half of a pair on
    // the last unit of piece one; its other half and 2^20 - 2 letters bring the next pair to the
    // same place in piece two.
    const std::vector<Case> cases = {
        {"escaped, three pieces and a bit", "send",
         std::string(kPiece, 'a') + "\xC3\xBC " + std::string(2 * kPiece, 'b')},
        // a surrogate pair across the first edge, another at the second
        {"raw, pairs on the edges", "raw",
         std::string(kPiece - 1, 'c') + emoji + std::string(kPiece - 2, 'd') + emoji + "e"},
        {"raw, exactly one piece", "raw", std::string(kPiece, 'f')},
        {"raw, one piece and one unit", "raw", std::string(kPiece, 'g') + "h"},
        // the host reads a script text up to its first NUL, in one piece or in several
        {"raw, NUL in the second piece", "raw",
         std::string(kPiece + 3, 'i') + std::string(1, '\0') + std::string(kPiece, 'j')},
    };
    Init();
    ASSERT_TRUE(LoadAndWait(siteA.Url("/long.html")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t mark = events.size();
        view->EvaluateJS(WebView::BuildEventScript(c.how, c.text));
        ASSERT_TRUE(PumpUntil([&] { return Count("message", mark) + Count("error", mark) > 0; }));
        std::vector<Event> received = Of("message", mark);
        // The pieces must have been joined before the callback, so exactly one message is seen.
        ASSERT_EQ(received.size(), 1u)
            << (Of("error", mark).empty() ? "" : Of("error", mark)[0].text);
        // For raw texts the expectation ends before the first NUL: the last case leaves 2^20 + 3
        // letters. Without a NUL, find gives npos and substr keeps the whole text.
        const std::string expected = std::string_view(c.how) == "send"
                                         ? TestSupport::EncodeUriComponent(c.text)
                                         : c.text.substr(0, c.text.find('\0'));
        EXPECT_EQ(received[0].text.size(), expected.size());
        EXPECT_TRUE(received[0].text == expected);
        EXPECT_EQ(received[0].origin, siteA.Origin());
    }
}

TEST_F(GtkWebViewTest, GoesBackWithinTheSite) {
    siteA.Page("/page1.html", Html("<a href=\"page2.html\">next</a>"));
    siteA.Page("/page2.html", Html("<p>second</p>"));
    Init();
    ASSERT_TRUE(LoadAndWait(siteA.Url("/page1.html")));
    EXPECT_FALSE(view->CanGoBack());
    // With no earlier page in the history, going back must leave the view where it is.
    view->GoBack();
    EXPECT_EQ(view->CurrentUrl(), siteA.Url("/page1.html"));

    std::size_t mark = events.size();
    // The navigation comes from the page's own script and not from LoadURL, and it must enter the
    // history all the same.
    view->EvaluateJS("location.href = 'page2.html';");  // the page navigates itself
    ASSERT_TRUE(PumpUntil([&] { return Has("loaded", siteA.Url("/page2.html"), mark); }));
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_EQ(view->CurrentUrl(), siteA.Url("/page2.html"));

    // A new mark is needed because page1 was already loaded once; its first event would end the
    // wait at once.
    mark = events.size();
    view->GoBack();
    ASSERT_TRUE(PumpUntil([&] { return Has("loaded", siteA.Url("/page1.html"), mark); }));
    EXPECT_EQ(view->CurrentUrl(), siteA.Url("/page1.html"));
    // Back on the first entry, there is nothing before it again.
    EXPECT_FALSE(view->CanGoBack());
}

TEST_F(GtkWebViewTest, ReportsLoadsErrorsAndHttpErrorsThroughPoll) {
    siteA.Page("/page1.html", Html("<p>one</p>"));
    Init();
    const std::string page1 = siteA.Url("/page1.html");
    ASSERT_TRUE(LoadAndWait(page1));
    // A plain load gives exactly two events, and nothing may have been recorded before it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind + " " + events[0].text, "started " + page1);
    EXPECT_EQ(events[1].kind + " " + events[1].text, "loaded " + page1);

    // A missing page: the page loads, with an HTTP error in between.
    std::size_t mark = events.size();
    // No page is stored under this path, so the server answers with its 404 page.
    const std::string missing = siteA.Url("/missing.html");
    ASSERT_TRUE(LoadAndWait(missing));
    std::vector<std::string> seen;
    for (std::size_t i = mark; i < events.size(); ++i)
        seen.push_back(events[i].kind + " " + events[i].text);
    // The whole sequence is compared, which fixes the order as well: the HTTP error comes after
    // the start and before the loaded event.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"started " + missing, "http 404", "loaded " + missing}));

    // Nothing listens: an error naming the address, and no page-loaded for it.
    int port = ClosedPort();
    // ClosedPort() gives -1 when no port could be had.
    ASSERT_GT(port, 0);
    const std::string refused = "http://127.0.0.1:" + std::to_string(port) + "/";
    mark = events.size();
    view->LoadURL(refused);
    ASSERT_TRUE(PumpUntil([&] { return Count("error", mark) > 0; }));
    // Only the address is looked for, as the rest of the text may vary.
    EXPECT_NE(Of("error", mark)[0].text.find(refused), std::string::npos)
        << Of("error", mark)[0].text;
    // A second, successful load gives a late page-loaded for the refused address time to show up
    // before its absence is checked. It also shows that the view still works after a failed load.
    ASSERT_TRUE(LoadAndWait(page1));
    EXPECT_FALSE(Has("loaded", refused, mark));

    // A throwing script.
    mark = events.size();
    view->EvaluateJS("throw new Error('boom in script');");
    // The script's failure is not returned by EvaluateJS; it arrives as an error event through
    // Poll().
    ASSERT_TRUE(PumpUntil([&] { return Count("error", mark) > 0; }));
    const std::string scriptError = Of("error", mark)[0].text;
    // rfind with position 0 can only match at the very start, so this checks the prefix.
    EXPECT_EQ(scriptError.rfind("Script error: ", 0), 0u) << scriptError;
    EXPECT_NE(scriptError.find("boom in script"), std::string::npos) << scriptError;
}

TEST_F(GtkWebViewTest, HiddenViewKeepsRunningAndUsesTheUserAgent) {
    siteA.Page("/agent.html", Html("<script>document.addEventListener('ask', function () {"
                                   " window.vospera.send(navigator.userAgent); });</script>"));
    // The user agent is handed over with the callbacks, before the first load.
    Init("VosperaTest/1.0 (desktop)");
    EXPECT_TRUE(view->GetVisibility());
    // Hidden before the page is loaded, so the load, the script and the reply all have to work
    // without the widget being shown.
    view->SetVisibility(false);
    EXPECT_FALSE(view->GetVisibility());
    EXPECT_FALSE(gtk_widget_get_visible(view->Widget()));

    ASSERT_TRUE(LoadAndWait(siteA.Url("/agent.html")));
    // The page's listener ignores the detail, so an empty one will do.
    view->EvaluateJS(WebView::BuildEventScript("ask", ""));
    ASSERT_TRUE(PumpUntil([&] { return Count("message") > 0; }));
    // The space and the slash arrive escaped, so the text is unescaped before the comparison.
    EXPECT_EQ(WebView::Unescape(Of("message")[0].text), "VosperaTest/1.0 (desktop)");

    view->SetVisibility(true);
    EXPECT_TRUE(view->GetVisibility());
    EXPECT_TRUE(gtk_widget_get_visible(view->Widget()));
}

}  // namespace
}  // namespace Engine
