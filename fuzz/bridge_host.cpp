// Page messages of arbitrary bytes (one a line) sent to the web-view host as the page sends
// them, through the headless web view, one frame each. A message from the web application
// raises exactly the event of the command its parse finds, and nothing else, with
// well-formed UTF-8 as its argument when the message had escapes (one without any is passed
// on as it came); one from another origin raises nothing. Each argument sent back
// to the page as a bridge event reads back from the event's script exactly.
//
// The first byte picks the sender of the messages: even, the web application's page; odd, a
// frame of another site.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/BridgeProtocol.h"
#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/webview/HeadlessWebView.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Drops the log: the host logs every message.
class NoLog final : public Engine::LogHandler {
public:
    void Write(const Engine::LogEntry&) override {}
};

constexpr std::size_t kMaxMessages = 64;

// A started shell object with the web view's component and the host, on a stepped clock;
// one for the whole run.
struct Host {
    Host() : runtime(std::make_unique<Engine::SteppedClock>(0.05)) {
        Engine::Log::SetHandler(std::make_shared<NoLog>());
        RegisterBridgeHostTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("PWA_Root"));
        Engine::SceneObject* shell = Engine::SceneObject::Create("Shell");
        component = shell->AddComponent<WebView::WebViewComponent>();
        host = shell->AddComponent<WebView::VosperaWebView>();
        for (std::size_t i = 0; i < WebView::kBridgeCommandCount; ++i) {
            const auto command = static_cast<WebView::BridgeCommand>(i);
            connections.push_back(
                host->EventOf(command).AddListener([this, command](const std::string& argument) {
                    raised.push_back({command, argument});
                    // Answers as the shell answers a restore: the text goes back to the page.
                    host->SendMessage("restoredDB", argument);
                }));
        }
        runtime.Step();
        Check(view() != nullptr && view()->IsInitialized());
    }
    Engine::HeadlessWebView* view() { return component->backendAs<Engine::HeadlessWebView>(); }

    struct Raised {
        WebView::BridgeCommand command;
        std::string argument;
    };
    Engine::Runtime runtime;
    WebView::WebViewComponent* component = nullptr;
    WebView::VosperaWebView* host = nullptr;
    std::vector<Engine::Connection> connections;
    std::vector<Raised> raised;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host* fixture = new Host();  // lives for the whole run
    Host& h = *fixture;
    if (size == 0) return 0;
    const bool foreign = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t sent = 0; sent < kMaxMessages && !rest.empty(); ++sent) {
        const std::size_t end = rest.find('\n');
        const std::string message(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

        h.raised.clear();
        h.view()->ClearExecutedScripts();
        if (foreign) {
            h.view()->PostPageMessage(message, std::string("https://evil.example"));
        } else {
            h.view()->PostPageMessage(message);
        }
        h.runtime.Step();

        const WebView::PageMessage parsed = WebView::ParsePageMessage(message);
        if (foreign || !parsed.command) {
            Check(h.raised.empty());
            Check(h.view()->ExecutedScripts().empty());
            continue;
        }
        Check(h.raised.size() == 1);
        Check(h.raised[0].command == *parsed.command);
        Check(h.raised[0].argument == parsed.argument);
        // A message with escapes is read as UTF-8 after decoding; one without any is passed
        // on as it came (a web view's text is always well-formed).
        const bool escaped = message.find_first_of("%+") != std::string::npos;
        Check(!escaped || WebView::IsValidUtf8(h.raised[0].argument));
        Check(escaped || h.raised[0].argument == WebView::SplitCommand(message).argument);
        Check(h.view()->ExecutedScripts().size() == 1);
        const std::optional<WebView::EventScript> back =
            WebView::ReadEventScript(h.view()->ExecutedScripts()[0]);
        Check(back.has_value());
        Check(back->eventType == "restoredDB");
        Check(back->detail == h.raised[0].argument);
    }
    return 0;
}
