#include "apps/vospera/HeadlessPage.h"

#include <nlohmann/json.hpp>

namespace VosperaApp {
namespace {

std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string BridgeEventLine(const WebView::EventScript& event) {
    return "bridge-event " + JsonString(event.eventType) + " " + JsonString(event.detail);
}

void PrintingWebView::SetVisibility(bool visible) {
    if (visible != page_.GetVisibility()) {
        std::fprintf(out_, "web-view %s\n", visible ? "shown" : "hidden");
        std::fflush(out_);
    }
    page_.SetVisibility(visible);
}

void PrintingWebView::EvaluateJS(const std::string& script) {
    page_.EvaluateJS(script);
    std::string line;
    if (std::optional<WebView::EventScript> event = WebView::ReadEventScript(script)) {
        line = BridgeEventLine(*event);
    } else {
        line = "page-script " + JsonString(script);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace VosperaApp
