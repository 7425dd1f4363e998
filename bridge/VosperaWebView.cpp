/*
 * Carries messages both ways between the web page and the app. A page message passes the origin
 * check, is parsed and logged, and raises the one event of its command; an outgoing event passes
 * the same check on the current page, becomes a script and is run by the view. Both directions
 * compute the expected origin afresh from the base address setting, so a change of that setting
 * takes effect at the next message. Until the first frame has found the view component, sends are
 * dropped with a warning and the visibility and back calls do nothing.
 */
#include "bridge/VosperaWebView.h"

#include <utility>

#include "bridge/WebViewComponent.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/engine/SceneObject.h"

#ifndef VOSPERA_WEB_APP_URL
#define VOSPERA_WEB_APP_URL "https://app.vospera.invalid/"
#endif

namespace WebView {
namespace {

// One per run (see platform/core/Services.h).
struct BaseUrlService {
    std::string url = VOSPERA_WEB_APP_URL;
};
std::string& BaseUrlSetting() {
    return Engine::CurrentService<BaseUrlService>().url;
}

// An origin that a document can have and that we can compare: not empty and not opaque.
bool IsComparableOrigin(std::string_view origin) {
    // Opaque origins are written as "null", so two unrelated documents would compare equal. The
    // empty text is refused for the same reason: a view without a back end reports an empty
    // origin, which would match an empty `AppOrigin()`.
    return !origin.empty() && origin != "null";
}

// Keeps the size for diagnosis without the content: 12 bytes give "<database text: 12 bytes>".
std::string DatabaseTextPlaceholder(std::size_t bytes) {
    return Engine::Format("<database text: {0} bytes>", bytes);
}

}  // namespace

const std::string& VosperaWebView::BaseUrl() {
    return BaseUrlSetting();
}
// Loads nothing: a page that is already open stays, and is no longer trusted if the new address
// has another origin.
void VosperaWebView::SetBaseUrl(std::string url) {
    BaseUrlSetting() = std::move(url);
}
void VosperaWebView::ResetBaseUrl() {
    BaseUrlSetting() = VOSPERA_WEB_APP_URL;
}
std::string VosperaWebView::AppOrigin() {
    // Only a web application that the host loads (an http or https address) is trusted.
    return Engine::IsWebAddress(BaseUrl()) ? Engine::OriginOf(BaseUrl()) : std::string();
}

VoWebViewEvent& VosperaWebView::EventOf(BridgeCommand command) {
    // The pointer table and the event members expand from the same command list, so `CommandIndex`
    // must number the commands in that list's order.
    return this->*kEvents[CommandIndex(command)];
}

void VosperaWebView::OnFirstFrame() {
    _webViewObject = GetComponent<WebViewComponent>();
    WebViewComponent* view = _webViewObject.get();
    if (view == nullptr) {
        Engine::Log::Warning("VosperaWebView: no web view component on '" + objectName() +
                                 "'; the web application cannot be shown",
                             this);
        return;
    }

    // The view keeps the callback and may outlive this host, so the lambda holds a `Ref` and tests
    // it on each message instead of capturing `this`.
    Engine::Ref<VosperaWebView> self(this);
    Engine::WebViewCallbacks callbacks;
    callbacks.onPageMessage = [self](std::string message, const std::string& origin) {
        if (VosperaWebView* host = self.get()) host->OnPageMessage(std::move(message), origin);
    };
    callbacks.transparent = false;
    callbacks.userAgent.clear();
    callbacks.onError = [](const std::string& text) { Engine::Log::Info("Error: " + text); };
    // HTTP errors are not observed.
    callbacks.onPageLoaded = [](const std::string& url) { Engine::Log::Info("Loaded: " + url); };
    callbacks.useModernEngine = true;
    callbacks.onPageStarted = [](const std::string& url) { Engine::Log::Info("Started " + url); };
    // Comes before the load, so that the callbacks are in place when the page starts to report.
    view->Init(std::move(callbacks));

    // With any other address the view is initialised but stays without a page, and `AppOrigin()`
    // is empty, so no message passes either way.
    if (Engine::IsWebAddress(BaseUrl())) view->LoadURL(BaseUrl());
}

void VosperaWebView::Show() {
    if (WebViewComponent* view = _webViewObject.get()) view->SetVisibility(true);
}

void VosperaWebView::Hide() {
    if (WebViewComponent* view = _webViewObject.get()) view->SetVisibility(false);
}

bool VosperaWebView::SendGoBack() {
    WebViewComponent* view = _webViewObject.get();
    if (view == nullptr || !view->CanGoBack()) return false;
    view->GoBack();
    return true;
}

bool VosperaWebView::PageIsTrusted() const {
    const WebViewComponent* view = _webViewObject.get();
    if (view == nullptr) return false;
    const std::string appOrigin = AppOrigin();
    // The whole origin must be equal: another path on the same host passes, http in place of https
    // does not.
    return IsComparableOrigin(appOrigin) && view->CurrentOrigin() == appOrigin;
}

void VosperaWebView::SendMessage(std::string_view eventType, const std::string& jsonData) {
    WebViewComponent* view = _webViewObject.get();
    if (view == nullptr) {
        Engine::Log::Warning("Bridge event '" + std::string(eventType) + "' dropped: no web view",
                             this);
        return;
    }
    // Tested at each send, because the user may have navigated since the last one. The view is
    // known to exist here, which the warning below relies on.
    if (!PageIsTrusted()) {
        Engine::Log::Warning("Bridge event '" + std::string(eventType) +
                                 "' dropped: the current page (" + view->CurrentUrl() +
                                 ") is not on the web application's origin (" + AppOrigin() + ")",
                             this);
        return;
    }
    std::string script = BuildEventScript(eventType, jsonData);
    // Logs a script built separately for the log, not `script`, which holds the whole database
    // when the event is "restoredDB".
    Engine::Log::Info(EventScriptLogText(eventType, jsonData), this);
    view->EvaluateJS(script);
}

void VosperaWebView::OnPageMessage(std::string message, const std::string& senderOrigin) {
    const std::string appOrigin = AppOrigin();
    // The three tests cover different cases: no usable app origin, a sender such as a foreign
    // frame inside the app's page, and a view that has moved to another page by the time the
    // queued message is delivered.
    if (!IsComparableOrigin(appOrigin) || senderOrigin != appOrigin || !PageIsTrusted()) {
        const WebViewComponent* view = _webViewObject.get();
        Engine::Log::Warning(
            "Page message dropped (" + std::to_string(message.size()) + " bytes): sent from '" +
                senderOrigin + "' while the current page is '" +
                (view ? view->CurrentUrl() : std::string()) +
                "'; only the web application's origin (" + appOrigin + ") is trusted",
            this);
        return;
    }
    Handle(std::move(message));
}

void VosperaWebView::Handle(std::string message) {
    // The log shows a message as it came, except a backup's, whose text it leaves out: only
    // the escaped text of the other commands is kept for it.
    std::string escaped;
    // The copy has to be taken before the parse consumes `message`. A backup is not copied, so
    // `escaped` stays empty for it; this relies on the peek and the parse agreeing on the command.
    if (PeekCommand(message) != BridgeCommand::BackupDatabase) escaped = message;
    const PageMessage parsed = ParsePageMessage(std::move(message));
    Engine::Log::Info("CallFromJS[" + PageMessageLogText(escaped, parsed) + "]", this);
    // An unknown command word is logged and raises no event.
    if (!parsed.command) {
        Engine::Log::Info("Unhandled message type: " + parsed.commandWord, this);
        return;
    }
    EventOf(*parsed.command).Invoke(parsed.argument);
}

std::string PageMessageLogText(const std::string& message, const PageMessage& parsed) {
    if (parsed.command == BridgeCommand::BackupDatabase) {
        // Counts the decoded argument, not the raw message: a database text of "{}" is shown as 2
        // bytes.
        return parsed.commandWord + " " + DatabaseTextPlaceholder(parsed.argument.size());
    }
    return message;
}

std::string EventScriptLogText(std::string_view eventType, std::string_view detail) {
    if (eventType == kRestoredDbEvent) {
        return BuildEventScript(eventType, DatabaseTextPlaceholder(detail.size()));
    }
    return BuildEventScript(eventType, detail);
}

}  // namespace WebView

void RegisterBridgeHostTypes(Engine::TypeRegistry& registry) {
    registry.Register<WebView::WebViewComponent>("WebViewComponent",
                                                 WebView::kWebViewComponentExecutionOrder);
    registry.Register<WebView::VosperaWebView>("VosperaWebView",
                                               WebView::kVosperaWebViewExecutionOrder);
}
