#pragma once
// The web view that shows the hosted web application: an engine-independent interface,
// implemented by `HeadlessWebView` (no window, for tests and headless runs) and
// `GtkWebView` (a real browser engine inside a GTK widget).
//
// Callbacks and threading
// -----------------------
// Everything happens on the engine's main thread. A back end never calls a callback from
// inside one of its own operations (`LoadURL`, `EvaluateJS`, `GoBack`, ...) nor from
// another thread: it queues what the page reports (page messages, errors, page start,
// page load), in the order it happened, and the engine delivers the queue by calling
// `Poll()` once per frame. `Poll()` delivers the events that were queued when it was
// called; events queued by the callbacks themselves wait for the next `Poll()`. When a
// callback throws, the exception leaves `Poll()` and the events after it stay queued, in
// order, for the next `Poll()`.
//
// Page messages
// -------------
// A page sends a bridge message by calling `window.vospera.send(text)`, which both back
// ends define in every page. The message that reaches the page-message callback is
// `encodeURIComponent(text)` (UTF-8, "%XX" with upper-case hex), exactly as the page
// sent it: decoding it is the host's job. With it comes the sender's origin, as the web
// engine knows it for the document that sent the message (not what the page claims), so
// that the host can refuse messages from documents it does not trust, such as a frame of
// another site. Origins are serialised as `OriginOf` describes.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

struct WebViewCallbacks {
    // (message, senderOrigin): one page message, still URL-escaped, and the origin of the
    // document that sent it. The message is the queue's own, handed over: a callback may
    // keep it by moving from it (a database backup can be tens of megabytes).
    std::function<void(std::string message, const std::string& senderOrigin)> onPageMessage;
    // A failed page load or a script error, as one readable text.
    std::function<void(const std::string& text)> onError;
    // Optional: the main document came with an HTTP error status (400 or more); the text
    // is the status code in decimal, e.g. "404".
    std::function<void(const std::string& text)> onHttpError;
    // A page finished loading; the text is its address.
    std::function<void(const std::string& url)> onPageLoaded;
    // A page started loading; the text is its address.
    std::function<void(const std::string& url)> onPageStarted;

    // Draw the page over what is behind the view where the page leaves it transparent.
    bool transparent = false;
    // The user-agent text; empty keeps the engine's default agent.
    std::string userAgent;
    // Select the platform's modern web engine where a platform offers two; ignored where
    // there is only one.
    bool useModernEngine = true;
};

// A full-screen web view. All operations are for the engine's main thread.
class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;

    // Sets the callbacks and flags. Call once, before the first `LoadURL`.
    virtual void Init(WebViewCallbacks callbacks) = 0;
    // Starts loading `url` as the new current page (a new history entry).
    virtual void LoadURL(const std::string& url) = 0;
    // Shows or hides the view; a hidden page stays loaded and keeps running.
    virtual void SetVisibility(bool visible) = 0;
    virtual bool GetVisibility() const = 0;
    // Runs `script` in the current page's document. The result is not reported; a script
    // that throws is reported through the error callback.
    virtual void EvaluateJS(const std::string& script) = 0;
    // Whether the history holds a page before the current one.
    virtual bool CanGoBack() const = 0;
    // Goes back one page in the history; does nothing when `CanGoBack()` is false.
    virtual void GoBack() = 0;
    // The address of the current page; empty before the first load.
    virtual std::string CurrentUrl() const = 0;
    // The origin of the current page, "scheme://host[:port]"; empty before the first load.
    virtual std::string CurrentOrigin() const = 0;
    // Delivers the queued callbacks (see the top of this file). Call once per frame.
    virtual void Poll() = 0;
};

// The origin of `url` as web engines serialise it: "scheme://host" plus ":port" when the
// port is not the scheme's default (80 for http and ws, 443 for https and wss, 21 for ftp);
// scheme and host in lower case; user info, path, query and fragment dropped. "file" URLs
// give "file://". Everything without a host (about:, data:, javascript:, a relative or
// malformed address, a port that is not a number up to 65535) gives "null", the opaque
// origin, which matches no other origin.
std::string OriginOf(std::string_view url);

// True for an http or https address with a host (scheme in any case), the only addresses
// the app loads as its web application.
bool IsWebAddress(std::string_view url);

// The queue both back ends keep between the page and `Poll()`.
class WebViewCallbackQueue {
public:
    void SetCallbacks(WebViewCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    const WebViewCallbacks& Callbacks() const { return callbacks_; }

    void PushPageMessage(std::string message, std::string senderOrigin);
    void PushError(std::string text);
    void PushHttpError(std::string text);
    void PushPageStarted(std::string url);
    void PushPageLoaded(std::string url);

    // Delivers the events queued before the call, oldest first, to the callbacks that are
    // set (an event without a callback is dropped); returns how many were taken off.
    std::size_t Drain();
    std::size_t Pending() const { return events_.size(); }
    void Clear() { events_.clear(); }

private:
    enum class Kind { PageMessage, Error, HttpError, PageStarted, PageLoaded };
    struct Entry {
        Kind kind;
        std::string text;
        std::string origin;  // page messages only
    };
    void Deliver(Entry& entry) const;

    WebViewCallbacks callbacks_;
    std::deque<Entry> events_;
};

}  // namespace Engine
