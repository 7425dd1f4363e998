#pragma once
// The host of the web application: the scene component on the shell object that starts the
// full-screen web view, turns page messages into one of 15 events and sends bridge events
// (DOM `CustomEvent`s) back to the page.
//
// Trust: page messages are handled, and bridge events sent, only while the web view's
// current page is on the web application's origin (the origin of `BaseUrl()`), and a
// message must also come from a document of that origin. Everything else is logged and
// dropped, so a page the user navigated to, or a frame of another site inside the web
// application, can neither drive the app nor read what the app sends.
//
// The database text is user data: it never reaches the log. The "CallFromJS[...]" line of a
// "backupDatabase" message and the logged script of a "restoredDB" event show its length.
#include <array>
#include <string>
#include <string_view>

#include "bridge/BridgeProtocol.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneData.h"

namespace WebView {

class WebViewComponent;

// The event of one bridge command; its argument is the command's argument.
using VoWebViewEvent = Engine::Event<std::string>;

// Execution orders: the web view's component polls first, then the host, and both run
// before the shell (`MainController`, order 0), whose start-up needs the host started.
inline constexpr int kWebViewComponentExecutionOrder = -200;
inline constexpr int kVosperaWebViewExecutionOrder = -100;

class VosperaWebView : public Engine::Component {
public:
    // The address of the web application: the build's setting (VOSPERA_WEB_APP_URL) unless
    // the app replaced it. Read when the host starts; the trusted origin follows it.
    static const std::string& BaseUrl();
    static void SetBaseUrl(std::string url);
    static void ResetBaseUrl();
    // The origin that page messages must come from and the current page must be on:
    // `Engine::OriginOf(BaseUrl())` for an http or https address, none (nothing trusted)
    // for any other.
    static std::string AppOrigin();

private:
    Engine::Ref<WebViewComponent> _webViewObject;

public:
    // One event per bridge command (BridgeCommands.h): OnHideWebViewRequest, OnSetLanguage,
    // OnUserLocationPermissionRequest, OnLaunchArSceneRequest, OnRestoreDatabaseRequest,
    // OnBackupDatabaseRequest, OnCheckARAvailability, OnUnlockOrientation, OnLockOrientation,
    // OnScreenPortrait, OnScreenLandscape, OnAppRate, OnAppRecommend, OnGetVersion and
    // OnWebViewLoaded.
#define VOSPERA_BRIDGE_EVENT(command, word, event) VoWebViewEvent event;
    VOSPERA_BRIDGE_COMMANDS(VOSPERA_BRIDGE_EVENT)
#undef VOSPERA_BRIDGE_EVENT

    // The event of `command`.
    VoWebViewEvent& EventOf(BridgeCommand command);

    // Visibility of the web view; the page stays loaded while hidden.
    void Show();
    void Hide();
    // Goes back one page when the web view's history allows it; false otherwise.
    bool SendGoBack();
    // Sends the bridge event `eventType` with `jsonData` as its detail to the current page
    // (only while it is on the web application's origin).
    void SendMessage(std::string_view eventType, const std::string& jsonData);

    // Whether the current page is on the web application's origin.
    bool PageIsTrusted() const;

protected:
    // Starts the web view and loads `BaseUrl()`.
    void OnFirstFrame() override;

private:
    void OnPageMessage(std::string message, const std::string& senderOrigin);
    // Decodes one page message, logs it and raises its command's event. The message is
    // decoded in its own storage, which becomes the event's argument: a database backup is
    // never copied on its way to the shell.
    void Handle(std::string message);

    // The events' places, indexed by `CommandIndex`.
    static constexpr VoWebViewEvent VosperaWebView::*kEvents[] = {
#define VOSPERA_BRIDGE_EVENT_MEMBER(command, word, event) &VosperaWebView::event,
        VOSPERA_BRIDGE_COMMANDS(VOSPERA_BRIDGE_EVENT_MEMBER)
#undef VOSPERA_BRIDGE_EVENT_MEMBER
    };
};

// The text of the "CallFromJS[...]" log line for `message` and its parse: `message` itself,
// but for a "backupDatabase" message its word and the database text's length (`message` is
// not read then).
std::string PageMessageLogText(const std::string& message, const PageMessage& parsed);
// The script of a bridge event as the log shows it (the detail of "restoredDB" replaced by
// its length).
std::string EventScriptLogText(std::string_view eventType, std::string_view detail);

}  // namespace WebView

// Registers the web view's component ("WebViewComponent") and the host ("VosperaWebView")
// with their execution orders.
void RegisterBridgeHostTypes(Engine::TypeRegistry& registry);
