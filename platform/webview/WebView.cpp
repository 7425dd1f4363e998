/*
 * Reduces addresses to origin strings and holds web view events until they are drained. OriginOf
 * cuts an address into scheme, host and port in turn and answers "null" once a part does not fit;
 * IsWebAddress judges by that result. The Push methods append to one queue, from whose front Drain
 * takes entries for Deliver to match with a callback.
 */
#include "platform/webview/WebView.h"

#include <cstdint>

#include "platform/core/Text.h"

namespace Engine {
namespace {

using Text::ToLowerAscii;

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    // Lies outside 0 to 65535, so for other schemes a given port never counts as the default and
    // stays in the origin.
    return -1;
}

constexpr std::string_view kOpaqueOrigin = "null";

}  // namespace

bool IsWebAddress(std::string_view url) {
    const std::string origin = OriginOf(url);
    return origin.starts_with("http://") || origin.starts_with("https://");
}

std::string OriginOf(std::string_view url) {
    // Scheme: a letter, then letters, digits, '+', '-' or '.', up to the first ':'.
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) {
        return std::string(kOpaqueOrigin);
    }
    for (std::size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') {
            return std::string(kOpaqueOrigin);
        }
    }
    std::string scheme = ToLowerAscii(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    // The inner address decides the origin. Each round strips at least "blob:", so nested ones
    // come to an end.
    if (scheme == "blob") return OriginOf(rest);  // blob:https://host/uuid
    if (scheme == "file") return "file://";
    if (rest.substr(0, 2) != "//") return std::string(kOpaqueOrigin);

    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view host;
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::string(kOpaqueOrigin);
        // The brackets stay in the host and shield its colons from the port split: "[::1]:8080"
        // gives "[::1]" and "8080".
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::string(kOpaqueOrigin);
            portText = after.substr(1);
        }
    } else {
        std::size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) portText = authority.substr(portColon + 1);
    }
    if (host.empty()) return std::string(kOpaqueOrigin);

    std::string origin = scheme + "://" + ToLowerAscii(host);
    if (!portText.empty()) {
        std::uint32_t port = 0;
        for (char c : portText) {
            if (!IsDigit(c)) return std::string(kOpaqueOrigin);
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
            // Checked after every digit, so the value stays far below the 32-bit limit however
            // long the port text is.
            if (port > 65535) return std::string(kOpaqueOrigin);
        }
        if (static_cast<int>(port) != DefaultPort(scheme)) origin += ":" + std::to_string(port);
    }
    return origin;
}

void WebViewCallbackQueue::PushPageMessage(std::string message, std::string senderOrigin) {
    events_.push_back({Kind::PageMessage, std::move(message), std::move(senderOrigin)});
}
void WebViewCallbackQueue::PushError(std::string text) {
    events_.push_back({Kind::Error, std::move(text), {}});
}
void WebViewCallbackQueue::PushHttpError(std::string text) {
    events_.push_back({Kind::HttpError, std::move(text), {}});
}
void WebViewCallbackQueue::PushPageStarted(std::string url) {
    events_.push_back({Kind::PageStarted, std::move(url), {}});
}
void WebViewCallbackQueue::PushPageLoaded(std::string url) {
    events_.push_back({Kind::PageLoaded, std::move(url), {}});
}

std::size_t WebViewCallbackQueue::Drain() {
    // Only the events that are queued now: a callback that queues more (a page-loaded
    // handler that loads another page) does not keep this call going.
    std::size_t count = events_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The entry leaves the queue before its callback runs, so one that throws is not delivered
        // again by the next call.
        Entry entry = std::move(events_.front());
        events_.pop_front();
        Deliver(entry);  // may throw; the rest stays queued
    }
    return count;
}

// An event whose callback is not set is dropped here, though Drain still counts it.
void WebViewCallbackQueue::Deliver(Entry& entry) const {
    switch (entry.kind) {
        case Kind::PageMessage:
            if (callbacks_.onPageMessage) {
                callbacks_.onPageMessage(std::move(entry.text), entry.origin);
            }
            break;
        case Kind::Error:
            if (callbacks_.onError) callbacks_.onError(entry.text);
            break;
        case Kind::HttpError:
            if (callbacks_.onHttpError) callbacks_.onHttpError(entry.text);
            break;
        case Kind::PageStarted:
            if (callbacks_.onPageStarted) callbacks_.onPageStarted(entry.text);
            break;
        case Kind::PageLoaded:
            if (callbacks_.onPageLoaded) callbacks_.onPageLoaded(entry.text);
            break;
    }
}

}  // namespace Engine
