#pragma once
// The desktop web view: a browser-engine view (WebKitGTK 4.1) inside a GTK 3 widget.
//
// GTK must be initialised (gtk_init) before a `GtkWebView` is made, and every call,
// construction and destruction included, belongs on the GTK main thread. The engine's
// frame loop runs inside the GTK main loop and calls `Poll()` once per frame; the view's
// own events arrive while the GTK main loop runs and wait in the queue until then.
//
// The view is a widget of its own; the desktop window places `Widget()` over the
// engine's view (for example in a GtkOverlay). Visibility is the widget's. The view
// starts visible.
//
// Bridge to the page: in every frame of every page a script that runs before the page's
// own scripts defines `window.vospera.send(text)`. It sends `encodeURIComponent(text)` as
// one page message (it throws a URIError for text with unpaired surrogates). The message
// is relayed by a companion script in an isolated script world that the page cannot
// reach; it adds the origin of the document it runs in (`window.origin` there: the
// document's security origin, "null" for sandboxed frames and data: pages), so a frame
// of another site inside the page reports its own origin, not the page's. The script
// message handler lives only in that isolated world, so the page cannot post to it
// directly; the two scripts talk through a "vospera:bridge-message" DOM event on the
// frame's window, an internal detail that web applications do not use. A long message
// (a database backup) crosses from the relay in pieces that the view appends to one
// string, so the view holds it once, not also as a converted copy of the whole.
//
// Other behaviour:
// - Load events: page-started when a load starts, page-loaded when it finishes without
//   failing. A failed load reports "<reason> (<address>)" through the error callback
//   and shows no error page; a load that is cancelled (by a newer load) reports nothing.
//   A main document with an HTTP status of 400 or more reports the status code through
//   the HTTP-error callback (the page still loads).
// - A script passed to `EvaluateJS` that throws reports "Script error: <message>".
// - A crashed web process reports "Web process terminated: <reason>".
// - New windows (window.open, target="_blank") are not opened.
#include <memory>
#include <string>

#include "platform/webview/WebView.h"

typedef struct _GtkWidget GtkWidget;

namespace Engine {

struct GtkWebViewOptions {
    // Keep cookies, local storage, IndexedDB and cache in memory only (tests).
    bool ephemeral = false;
    // Base folders for the site data and the cache of a persistent view; empty selects the
    // engine's defaults under the user's data and cache folders.
    std::string dataDirectory;
    std::string cacheDirectory;
};

class GtkWebView final : public WebViewBackend {
public:
    explicit GtkWebView(const GtkWebViewOptions& options = {});
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

    void Init(WebViewCallbacks callbacks) override;
    void LoadURL(const std::string& url) override;
    void SetVisibility(bool visible) override;
    bool GetVisibility() const override;
    void EvaluateJS(const std::string& script) override;
    bool CanGoBack() const override;
    void GoBack() override;
    std::string CurrentUrl() const override;
    std::string CurrentOrigin() const override;
    void Poll() override;

    // The view's widget, owned by this object; a container may hold it meanwhile.
    GtkWidget* Widget() const;

    // The script message handler's name and the isolated world the bridge relay runs in
    // (the relay script and the signal name in GtkWebView.cpp spell them out).
    static constexpr const char* kMessageHandlerName = "vospera";
    static constexpr const char* kBridgeWorldName = "vospera";

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace Engine
