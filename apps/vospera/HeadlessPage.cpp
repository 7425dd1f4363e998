/*
 * Wraps a web view, forwarding calls to it while printing scripts and visibility changes and
 * tracking whether a page is loaded. Init puts its own callbacks in front of the host's, and
 * PageReady reads the flag they keep when the wrapped view is not headless. SendFromPage posts
 * directly to a headless view and runs a script in any other.
 */
#include "apps/vospera/HeadlessPage.h"

#include <nlohmann/json.hpp>

namespace VosperaApp {
namespace {

std::string JsonString(std::string_view text, bool asciiOnly = false) {
    // An indent of -1 keeps the JSON on one line, and line breaks in the text become \n escapes,
    // so one event stays one output line. The replace handler substitutes ill-formed UTF-8 where
    // the default would throw.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', asciiOnly, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string BridgeEventLine(const WebView::EventScript& event) {
    return "bridge-event " + JsonString(event.eventType) + " " + JsonString(event.detail);
}

std::string SendFromPageScript(std::string_view message) {
    // A JSON string in ASCII is a script string literal too.
    return "window.vospera.send(decodeURIComponent(" + JsonString(message, true) + "));";
}

PrintingWebView::PrintingWebView(std::FILE* out)
    : PrintingWebView(std::make_unique<Engine::HeadlessWebView>(), out) {}

PrintingWebView::PrintingWebView(std::unique_ptr<Engine::WebViewBackend> view, std::FILE* out)
    : out_(out), view_(std::move(view)) {
    // Null for any other kind of view. The pointer does not own; view_ keeps the object alive.
    headless_ = dynamic_cast<Engine::HeadlessWebView*>(view_.get());
}

void PrintingWebView::Init(Engine::WebViewCallbacks callbacks) {
    // The load reports are watched on their way to the host, for PageReady().
    auto started = std::move(callbacks.onPageStarted);
    // Captures this, so the wrapper must stay where it is for as long as the view can call back.
    callbacks.onPageStarted = [this, started](const std::string& url) {
        loaded_ = false;
        if (started) started(url);
    };
    auto loaded = std::move(callbacks.onPageLoaded);
    callbacks.onPageLoaded = [this, loaded](const std::string& url) {
        loaded_ = true;
        if (loaded) loaded(url);
    };
    view_->Init(std::move(callbacks));
}

void PrintingWebView::LoadURL(const std::string& url) {
    // Cleared before the call, so the previous page no longer counts as ready, and a load reported
    // during the call is not overwritten.
    loaded_ = false;
    view_->LoadURL(url);
}

void PrintingWebView::GoBack() {
    // Without a page to go back to no load would follow, and a cleared flag would stay false.
    if (view_->CanGoBack()) loaded_ = false;
    view_->GoBack();
}

void PrintingWebView::SetVisibility(bool visible) {
    // Must compare before the change is passed on; afterwards both values could be equal and
    // nothing would be printed.
    if (visible != view_->GetVisibility()) {
        std::fprintf(out_, "web-view %s\n", visible ? "shown" : "hidden");
        std::fflush(out_);
    }
    view_->SetVisibility(visible);
}

void PrintingWebView::EvaluateJS(const std::string& script) {
    view_->EvaluateJS(script);
    std::string line;
    if (std::optional<WebView::EventScript> event = WebView::ReadEventScript(script)) {
        line = BridgeEventLine(*event);
    } else {
        line = "page-script " + JsonString(script);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
    // Flushed per line so that a program reading the output through a pipe sees each event at
    // once.
    std::fflush(out_);
}

bool PrintingWebView::PageReady() const {
    if (headless_ != nullptr) return !headless_->CurrentUrl().empty();
    return loaded_;
}

void PrintingWebView::SendFromPage(const std::string& message) {
    if (headless_ != nullptr) {
        headless_->PostPageMessage(message);
    } else {
        view_->EvaluateJS(SendFromPageScript(message));
    }
}

}  // namespace VosperaApp
