#include "apps/vospera/HeadlessPage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace VosperaApp {
namespace {

constexpr std::string_view kLine1 = "document.dispatchEvent(";
constexpr std::string_view kLine2Start = "                new CustomEvent('";
constexpr std::string_view kLine2End = "', {";
constexpr std::string_view kLine3Start = "                    detail: '";
constexpr std::string_view kLine3End = "'";
constexpr std::string_view kLine4 = "                })";
constexpr std::string_view kLine5 = "            );";

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The inside of a single-quoted script string literal as the escaping writes it; nullopt
// for an unescaped quote or an escape the escaping never writes.
std::optional<std::string> Unquote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case '\'':
                out += '\'';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u': {
                if (i + 4 >= text.size()) return std::nullopt;
                std::uint32_t cp = 0;
                for (std::size_t k = 1; k <= 4; ++k) {
                    const int v = HexValue(text[i + k]);
                    if (v < 0) return std::nullopt;
                    cp = cp * 16 + static_cast<std::uint32_t>(v);
                }
                i += 4;
                AppendUtf8(out, cp);
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<BridgeEventText> ReadEventScript(std::string_view script) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = script.find('\n', start);
        lines.push_back(script.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (lines.size() != 5 || lines[0] != kLine1 || lines[3] != kLine4 || lines[4] != kLine5) {
        return std::nullopt;
    }
    auto inner = [](std::string_view line, std::string_view head,
                    std::string_view tail) -> std::optional<std::string> {
        if (line.size() < head.size() + tail.size() || !line.starts_with(head) ||
            !line.ends_with(tail)) {
            return std::nullopt;
        }
        return Unquote(line.substr(head.size(), line.size() - head.size() - tail.size()));
    };
    std::optional<std::string> name = inner(lines[1], kLine2Start, kLine2End);
    std::optional<std::string> detail = inner(lines[2], kLine3Start, kLine3End);
    if (!name || !detail) return std::nullopt;
    return BridgeEventText{std::move(*name), std::move(*detail)};
}

std::string BridgeEventLine(const BridgeEventText& event) {
    return "bridge-event " + JsonString(event.name) + " " + JsonString(event.detail);
}

void PrintingWebView::EvaluateJS(const std::string& script) {
    page_.EvaluateJS(script);
    std::string line;
    if (std::optional<BridgeEventText> event = ReadEventScript(script)) {
        line = BridgeEventLine(*event);
    } else {
        line = "page-script " + JsonString(script);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace VosperaApp
