#pragma once
// The headless run's web view: a headless web view that prints every bridge event it is
// asked to run as one line on standard output,
//   bridge-event NAME DETAIL
// with NAME and DETAIL each written as a JSON string, and a line "web-view shown" or
// "web-view hidden" whenever its visibility changes, and through which the page script's
// messages are posted as the page would send them.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/BridgeProtocol.h"
#include "platform/webview/HeadlessWebView.h"

namespace VosperaApp {

// "bridge-event " + NAME + " " + DETAIL as JSON strings (ill-formed UTF-8 replaced).
std::string BridgeEventLine(const WebView::EventScript& event);

class PrintingWebView final : public Engine::WebViewBackend {
public:
    explicit PrintingWebView(std::FILE* out = stdout) : out_(out) {}

    void Init(Engine::WebViewCallbacks callbacks) override { page_.Init(std::move(callbacks)); }
    void LoadURL(const std::string& url) override { page_.LoadURL(url); }
    void SetVisibility(bool visible) override;
    bool GetVisibility() const override { return page_.GetVisibility(); }
    // Prints the bridge event (or, for a script that is not one, "page-script <JSON>").
    void EvaluateJS(const std::string& script) override;
    bool CanGoBack() const override { return page_.CanGoBack(); }
    void GoBack() override { page_.GoBack(); }
    std::string CurrentUrl() const override { return page_.CurrentUrl(); }
    std::string CurrentOrigin() const override { return page_.CurrentOrigin(); }
    void Poll() override { page_.Poll(); }

    // The page's side (posting messages) and what the view was asked to do.
    Engine::HeadlessWebView& page() { return page_; }

private:
    std::FILE* out_;
    Engine::HeadlessWebView page_;
};

}  // namespace VosperaApp
