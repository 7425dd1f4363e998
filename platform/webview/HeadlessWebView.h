#pragma once
// A web view without a window or a browser engine: it keeps the current address and a
// history, records the scripts it is asked to run, and lets a test or a page-script file
// play the page's side by posting page messages. Loading a page queues page-started and
// page-loaded for it at once (nothing is fetched); `Poll()` delivers them.
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/WebView.h"

namespace Engine {

class HeadlessWebView final : public WebViewBackend {
public:
    HeadlessWebView() = default;

    void Init(WebViewCallbacks callbacks) override;
    // Pushes `url` onto the history and queues page-started and page-loaded for it.
    void LoadURL(const std::string& url) override;
    // The view starts visible.
    void SetVisibility(bool visible) override { visible_ = visible; }
    bool GetVisibility() const override { return visible_; }
    // Records the script; nothing runs it.
    void EvaluateJS(const std::string& script) override { scripts_.push_back(script); }
    bool CanGoBack() const override { return history_.size() > 1; }
    // Pops the current page and queues page-started and page-loaded for the one before.
    void GoBack() override;
    std::string CurrentUrl() const override;
    // `OriginOf(CurrentUrl())`, or empty before the first load.
    std::string CurrentOrigin() const override;
    void Poll() override { queue_.Drain(); }

    // The page's side --------------------------------------------------------------------
    // Queues a page message as if the page had sent `message` (already URL-escaped, as a
    // page sends it; moved in, it is queued and delivered without a copy); `senderOrigin`
    // defaults to the current page's origin.
    void PostPageMessage(std::string message,
                         std::optional<std::string> senderOrigin = std::nullopt);
    // Reads a page-script file and posts each of its lines as one page message from the
    // current page; blank lines and lines starting with '#' are skipped and a trailing CR
    // is dropped. Returns the number of messages posted, or nullopt when the file cannot
    // be read.
    std::optional<std::size_t> PostPageScriptFile(const std::string& path);
    // Queue an error or an HTTP error as the page would report them.
    void PostError(const std::string& text) { queue_.PushError(text); }
    void PostHttpError(const std::string& text) { queue_.PushHttpError(text); }

    // Inspection -------------------------------------------------------------------------
    bool IsInitialized() const { return initialized_; }
    const WebViewCallbacks& Settings() const { return queue_.Callbacks(); }
    // Every script passed to `EvaluateJS`, oldest first.
    const std::vector<std::string>& ExecutedScripts() const { return scripts_; }
    void ClearExecutedScripts() { scripts_.clear(); }
    // The history, oldest first; the last entry is the current page.
    const std::vector<std::string>& History() const { return history_; }
    std::size_t PendingCallbacks() const { return queue_.Pending(); }

private:
    void QueueLoad(const std::string& url);

    WebViewCallbackQueue queue_;
    bool initialized_ = false;
    bool visible_ = true;
    std::vector<std::string> history_;
    std::vector<std::string> scripts_;
};

}  // namespace Engine
