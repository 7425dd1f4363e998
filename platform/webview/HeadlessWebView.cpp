/*
 * Plays a page load without fetching anything: an address goes into the history and its started
 * and loaded events go straight into the queue, to wait for a drain. The last history entry serves
 * as the current page and supplies the default sender of posted messages.
 */
#include "platform/webview/HeadlessWebView.h"

#include <fstream>
#include <utility>

namespace Engine {

void HeadlessWebView::Init(WebViewCallbacks callbacks) {
    queue_.SetCallbacks(std::move(callbacks));
    initialized_ = true;
}

void HeadlessWebView::LoadURL(const std::string& url) {
    history_.push_back(url);
    QueueLoad(url);
}

void HeadlessWebView::GoBack() {
    // Needs two entries, so that one is left for back() after the pop: [a, b] becomes [a] and a is
    // queued again.
    if (!CanGoBack()) return;
    history_.pop_back();
    QueueLoad(history_.back());
}

std::string HeadlessWebView::CurrentUrl() const {
    return history_.empty() ? std::string() : history_.back();
}

std::string HeadlessWebView::CurrentOrigin() const {
    return history_.empty() ? std::string() : OriginOf(history_.back());
}

void HeadlessWebView::PostPageMessage(std::string message,
                                      std::optional<std::string> senderOrigin) {
    queue_.PushPageMessage(std::move(message),
                           senderOrigin ? std::move(*senderOrigin) : CurrentOrigin());
}

std::optional<std::size_t> HeadlessWebView::PostPageScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::size_t posted = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Done before the blank test, so a line holding just a CR is skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // The moved-from string can be reused because getline clears it before reading.
        PostPageMessage(std::move(line));
        ++posted;
    }
    return posted;
}

void HeadlessWebView::QueueLoad(const std::string& url) {
    queue_.PushPageStarted(url);
    queue_.PushPageLoaded(url);
}

}  // namespace Engine
