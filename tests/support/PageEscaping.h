#pragma once
// What the page's encodeURIComponent makes of UTF-8 text: every byte but A-Z a-z 0-9 and
// - _ . ! ~ * ' ( ) becomes "%XY". The page escapes each bridge message this way
// (window.vospera.send), so tests and benchmarks build their page messages with it.
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Text.h"

namespace TestSupport {

// `prefix` followed by the escaped `text`.
inline std::string EncodeUriComponent(std::string_view text, std::string prefix = {}) {
    constexpr std::string_view kUnreserved = "-_.!~*'()";
    std::string out = std::move(prefix);
    out.reserve(out.size() + text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') ||
                                kUnreserved.find(c) != std::string_view::npos;
        if (unreserved) {
            out += c;
        } else {
            Engine::Text::AppendPercentEscaped(out, byte);
        }
    }
    return out;
}

}  // namespace TestSupport
