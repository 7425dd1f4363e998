#include "platform/webview/GtkWebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/webview/GtkSupport.h"

namespace Engine {
namespace {

using Gtk::AsWidget;
using Gtk::Connect;

// Runs in the page's own script world, in every frame, before the page's scripts. It takes
// the functions it needs while they are still the originals, so a page that replaces
// them later does not change what `send` does.
constexpr const char* kPageHelperScript = R"js((function () {
  if (Object.prototype.hasOwnProperty.call(window, "vospera")) return;
  var encode = encodeURIComponent;
  var toText = String;
  var Custom = CustomEvent;
  var apply = Reflect.apply;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var target = window;
  var send = function (text) {
    var event = new Custom("vospera:bridge-message", {detail: encode(toText(text))});
    apply(dispatch, target, [event]);
  };
  Object.defineProperty(window, "vospera", {value: Object.freeze({send: send})});
})();)js";

// Runs in the isolated bridge world of every frame: the only script that can reach the
// message handler. `window.origin` here is the document's security origin as the engine
// holds it; the page's world cannot change what this world sees. A message longer than a
// piece (2^20 code units) goes as an array of pieces, never cut inside a surrogate pair,
// with its length, so that the host can read it into one buffer instead of through a
// converted copy of the whole.
constexpr const char* kRelayScript = R"js((function () {
  var pieceLength = 1048576;
  window.addEventListener("vospera:bridge-message", function (event) {
    var text = event.detail;
    if (typeof text !== "string") return;
    var message = text.length > pieceLength ? toPieces(text) : text;
    window.webkit.messageHandlers.vospera.postMessage(
        {origin: toOrigin(), message: message, length: text.length});
  }, true);
  function toOrigin() { return String(window.origin); }
  function toPieces(text) {
    var pieces = [];
    for (var start = 0, end; start < text.length; start = end) {
      end = Math.min(start + pieceLength, text.length);
      var last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xD800 && last <= 0xDBFF) end -= 1;
      pieces.push(text.slice(start, end));
    }
    return pieces;
  }
})();)js";

std::string TakeString(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// A string property of a script object; false when it is missing or not a string.
bool ReadStringProperty(JSCValue* object, const char* name, std::string& out) {
    JSCValue* property = jsc_value_object_get_property(object, name);
    if (!property) return false;
    bool ok = jsc_value_is_string(property);
    if (ok) out = TakeString(jsc_value_to_string(property));
    g_object_unref(property);
    return ok;
}

// The relay's message: one string, or an array of string pieces (a long message, see
// `kRelayScript`) appended one by one to a buffer reserved for the whole, so that the
// message is never held twice; false when it is neither.
bool ReadMessage(JSCValue* object, std::string& out) {
    JSCValue* property = jsc_value_object_get_property(object, "message");
    if (!property) return false;
    bool ok = jsc_value_is_string(property);
    if (ok) {
        out = TakeString(jsc_value_to_string(property));
    } else if (jsc_value_is_array(property)) {
        // The length is in UTF-16 code units: the bytes of an escaped (ASCII) message.
        JSCValue* length = jsc_value_object_get_property(object, "length");
        if (length && jsc_value_is_number(length)) {
            out.reserve(static_cast<std::size_t>(std::max(0, jsc_value_to_int32(length))));
        }
        if (length) g_object_unref(length);
        JSCValue* count = jsc_value_object_get_property(property, "length");
        const int pieces = count ? jsc_value_to_int32(count) : 0;
        if (count) g_object_unref(count);
        // As with one string, the text ends at its first NUL.
        ok = true;
        bool ended = false;
        for (int i = 0; ok && !ended && i < pieces; ++i) {
            JSCValue* piece =
                jsc_value_object_get_property_at_index(property, static_cast<guint>(i));
            ok = piece && jsc_value_is_string(piece);
            if (ok) {
                GBytes* bytes = jsc_value_to_string_as_bytes(piece);
                gsize size = 0;
                const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                const std::string_view text = data ? std::string_view(data, size) : "";
                const std::size_t nul = text.find('\0');
                ended = nul != std::string_view::npos;
                out.append(text.substr(0, nul));
                g_bytes_unref(bytes);
            }
            if (piece) g_object_unref(piece);
        }
    }
    g_object_unref(property);
    return ok;
}

}  // namespace

struct GtkWebView::State {
    WebKitWebView* view = nullptr;                // our reference
    WebKitUserContentManager* content = nullptr;  // our reference
    GCancellable* cancellable = nullptr;          // cancels pending script runs at the end
    // Shared with pending script runs, which may finish after this object is gone.
    std::shared_ptr<WebViewCallbackQueue> queue = std::make_shared<WebViewCallbackQueue>();
    bool widgetDestroyed = false;  // the widget's container destroyed it
    bool loadFailed = false;       // the current load failed or was cancelled

    bool Alive() const { return !widgetDestroyed; }
    std::string Uri() const {
        const gchar* uri = Alive() ? webkit_web_view_get_uri(view) : nullptr;
        return uri ? uri : "";
    }

    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data) {
        auto* state = static_cast<State*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_object(value)) return;
        std::string origin;
        std::string message;
        if (!ReadStringProperty(value, "origin", origin) || !ReadMessage(value, message)) {
            return;
        }
        state->queue->PushPageMessage(std::move(message), std::move(origin));
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* state = static_cast<State*>(data);
        switch (event) {
            case WEBKIT_LOAD_STARTED:
                state->loadFailed = false;
                state->queue->PushPageStarted(state->Uri());
                break;
            case WEBKIT_LOAD_REDIRECTED:
                break;
            case WEBKIT_LOAD_COMMITTED: {
                WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
                WebKitURIResponse* response =
                    resource ? webkit_web_resource_get_response(resource) : nullptr;
                guint status = response ? webkit_uri_response_get_status_code(response) : 0;
                if (status >= 400) state->queue->PushHttpError(std::to_string(status));
                break;
            }
            case WEBKIT_LOAD_FINISHED:
                if (!state->loadFailed) state->queue->PushPageLoaded(state->Uri());
                break;
        }
    }

    // Returning TRUE keeps the engine from showing its own error page.
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                 gpointer data) {
        auto* state = static_cast<State*>(data);
        state->loadFailed = true;
        bool cancelled =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (!cancelled) {
            std::string text = error && error->message ? error->message : "Load failed";
            text += " (";
            text += failingUri ? failingUri : "";
            text += ")";
            state->queue->PushError(std::move(text));
        }
        return TRUE;
    }

    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer data) {
        auto* state = static_cast<State*>(data);
        const char* why = "unknown reason";
        switch (reason) {
            case WEBKIT_WEB_PROCESS_CRASHED:
                why = "crashed";
                break;
            case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
                why = "exceeded the memory limit";
                break;
            case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
                why = "terminated by the application";
                break;
        }
        state->queue->PushError(std::string("Web process terminated: ") + why);
    }

    static void OnWidgetDestroy(GtkWidget*, gpointer data) {
        static_cast<State*>(data)->widgetDestroyed = true;
    }

    static void OnScriptFinished(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<WebViewCallbackQueue>> weakQueue(
            static_cast<std::weak_ptr<WebViewCallbackQueue>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(
            reinterpret_cast<WebKitWebView*>(source), result, &error);
        if (value) g_object_unref(value);
        if (!error) return;
        // Only a thrown exception is the page's error; a result that cannot be handed back
        // (a function, a DOM node) is of no interest since results are not read.
        if (g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                            WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED)) {
            if (auto queue = weakQueue->lock()) {
                queue->PushError(std::string("Script error: ") +
                                 (error->message ? error->message : ""));
            }
        }
        g_error_free(error);
    }
};

GtkWebView::GtkWebView(const GtkWebViewOptions& options) : state_(std::make_unique<State>()) {
    WebKitWebsiteDataManager* data = nullptr;
    if (options.ephemeral) {
        data = webkit_website_data_manager_new_ephemeral();
    } else if (!options.dataDirectory.empty() || !options.cacheDirectory.empty()) {
        data = webkit_website_data_manager_new(
            "base-data-directory",
            options.dataDirectory.empty() ? nullptr : options.dataDirectory.c_str(),
            "base-cache-directory",
            options.cacheDirectory.empty() ? nullptr : options.cacheDirectory.c_str(), nullptr);
    }
    WebKitWebContext* context = data ? webkit_web_context_new_with_website_data_manager(data)
                                     : webkit_web_context_get_default();

    state_->content = webkit_user_content_manager_new();
    Connect(state_->content, "script-message-received::vospera", &State::OnScriptMessage,
            state_.get());
    webkit_user_content_manager_register_script_message_handler_in_world(
        state_->content, kMessageHandlerName, kBridgeWorldName);
    WebKitUserScript* helper =
        webkit_user_script_new(kPageHelperScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        kRelayScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorldName, nullptr, nullptr);
    webkit_user_content_manager_add_script(state_->content, relay);
    webkit_user_content_manager_add_script(state_->content, helper);
    webkit_user_script_unref(relay);
    webkit_user_script_unref(helper);

    state_->view =
        static_cast<WebKitWebView*>(g_object_new(webkit_web_view_get_type(), "web-context", context,
                                                 "user-content-manager", state_->content, nullptr));
    g_object_ref_sink(state_->view);
    if (data) {
        g_object_unref(context);
        g_object_unref(data);
    }

    Connect(state_->view, "load-changed", &State::OnLoadChanged, state_.get());
    Connect(state_->view, "load-failed", &State::OnLoadFailed, state_.get());
    Connect(state_->view, "web-process-terminated", &State::OnWebProcessTerminated, state_.get());
    Connect(state_->view, "destroy", &State::OnWidgetDestroy, state_.get());

    state_->cancellable = g_cancellable_new();
    gtk_widget_show(AsWidget(state_->view));
}

GtkWebView::~GtkWebView() {
    g_cancellable_cancel(state_->cancellable);
    g_object_unref(state_->cancellable);
    g_signal_handlers_disconnect_matched(state_->view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         state_.get());
    g_signal_handlers_disconnect_matched(state_->content, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                         nullptr, state_.get());
    webkit_user_content_manager_unregister_script_message_handler_in_world(
        state_->content, kMessageHandlerName, kBridgeWorldName);
    if (state_->Alive()) gtk_widget_destroy(AsWidget(state_->view));
    g_object_unref(state_->view);
    g_object_unref(state_->content);
}

void GtkWebView::Init(WebViewCallbacks callbacks) {
    state_->queue->SetCallbacks(std::move(callbacks));
    const WebViewCallbacks& settings = state_->queue->Callbacks();
    if (!state_->Alive()) return;
    if (!settings.userAgent.empty()) {
        webkit_settings_set_user_agent(webkit_web_view_get_settings(state_->view),
                                       settings.userAgent.c_str());
    }
    if (settings.transparent) {
        GdkRGBA clear{0.0, 0.0, 0.0, 0.0};
        webkit_web_view_set_background_color(state_->view, &clear);
    }
    // settings.useModernEngine: this platform has one engine.
}

void GtkWebView::LoadURL(const std::string& url) {
    if (state_->Alive()) webkit_web_view_load_uri(state_->view, url.c_str());
}

void GtkWebView::SetVisibility(bool visible) {
    if (state_->Alive()) gtk_widget_set_visible(AsWidget(state_->view), visible ? TRUE : FALSE);
}

bool GtkWebView::GetVisibility() const {
    return state_->Alive() && gtk_widget_get_visible(AsWidget(state_->view));
}

void GtkWebView::EvaluateJS(const std::string& script) {
    if (!state_->Alive()) return;
    webkit_web_view_evaluate_javascript(state_->view, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        state_->cancellable, &State::OnScriptFinished,
                                        new std::weak_ptr<WebViewCallbackQueue>(state_->queue));
}

bool GtkWebView::CanGoBack() const {
    return state_->Alive() && webkit_web_view_can_go_back(state_->view);
}

void GtkWebView::GoBack() {
    if (CanGoBack()) webkit_web_view_go_back(state_->view);
}

std::string GtkWebView::CurrentUrl() const {
    return state_->Uri();
}

std::string GtkWebView::CurrentOrigin() const {
    std::string uri = state_->Uri();
    if (uri.empty()) return {};
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri.c_str());
    if (!origin) return "null";
    std::string text = TakeString(webkit_security_origin_to_string(origin));
    webkit_security_origin_unref(origin);
    return text.empty() ? "null" : text;
}

void GtkWebView::Poll() {
    state_->queue->Drain();
}

GtkWidget* GtkWebView::Widget() const {
    return AsWidget(state_->view);
}

}  // namespace Engine
