#pragma once
// The web view of the runs that print what the app tells the page: it passes everything on
// to the web view it wraps (a headless one, or the window's browser-engine view), prints every
// bridge event it is asked to run as one line on standard output,
//   bridge-event NAME DETAIL
// with NAME and DETAIL each written as a JSON string, and a line "web-view shown" or
// "web-view hidden" whenever its visibility changes; and the page script's messages are sent
// from the page through it.
//
// Around a headless view the page is played by the page script alone: its messages are
// posted as the page's own. Around a real web engine the page script's messages are sent by
// the loaded page itself: a script run in the page's document calls `window.vospera.send`
// with the message's decoded text, so the message takes the way every page message takes,
// through the engine's bridge, with the origin of the document that really sent it (so the
// host's origin check holds for them as for the page's own), and the page keeps running as
// it would.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/BridgeProtocol.h"
#include "platform/webview/HeadlessWebView.h"

namespace VosperaApp {

// "bridge-event " + NAME + " " + DETAIL as JSON strings (ill-formed UTF-8 replaced).
std::string BridgeEventLine(const WebView::EventScript& event);

// The script that makes a page send `message` (URL-escaped, as a page hands it over):
// `window.vospera.send(decodeURIComponent("<message>"))`. A message with a malformed escape
// makes the script throw, which the web view reports as a script error.
std::string SendFromPageScript(std::string_view message);

class PrintingWebView final : public Engine::WebViewBackend {
public:
    // Around a headless web view.
    explicit PrintingWebView(std::FILE* out = stdout);
    // Around another web view (the window's).
    PrintingWebView(std::unique_ptr<Engine::WebViewBackend> view, std::FILE* out);

    void Init(Engine::WebViewCallbacks callbacks) override;
    void LoadURL(const std::string& url) override;
    void SetVisibility(bool visible) override;
    bool GetVisibility() const override { return view_->GetVisibility(); }
    // Prints the bridge event (or, for a script that is not one, "page-script <JSON>").
    void EvaluateJS(const std::string& script) override;
    bool CanGoBack() const override { return view_->CanGoBack(); }
    void GoBack() override;
    std::string CurrentUrl() const override { return view_->CurrentUrl(); }
    std::string CurrentOrigin() const override { return view_->CurrentOrigin(); }
    void Poll() override { view_->Poll(); }

    // Whether the page can send: headless, once a page was asked to load (what it sends
    // waits in the queue behind the load); around a real engine, once the latest load has
    // been reported finished (its page-loaded callback delivered).
    bool PageReady() const;
    // Sends `message` (URL-escaped, as the page hands it over) from the current page; see
    // the top of this file.
    void SendFromPage(const std::string& message);
    // The wrapped headless view, or none around another view.
    Engine::HeadlessWebView* headlessPage() { return headless_; }

private:
    std::FILE* out_;
    std::unique_ptr<Engine::WebViewBackend> view_;
    Engine::HeadlessWebView* headless_ = nullptr;  // view_, when it is headless
    bool loaded_ = false;                          // the latest load finished
};

}  // namespace VosperaApp
