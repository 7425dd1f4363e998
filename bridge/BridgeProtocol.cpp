#include "bridge/BridgeProtocol.h"

#include <cstdint>
#include <cstring>

#include "platform/core/Text.h"

namespace WebView {
namespace {

// Word-at-a-time scanning: eight bytes are tested together, and only a word that may hold
// a byte of interest is looked at byte by byte. The tests below are exact as to whether a
// word holds such a byte, so no byte is missed.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::size_t kWord = sizeof(std::uint64_t);

inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t HasZeroByte(std::uint64_t v) {
    return (v - kOnes) & ~v & kHighBits;
}

inline std::uint64_t HasByte(std::uint64_t v, unsigned char c) {
    return HasZeroByte(v ^ (kOnes * c));
}

// A byte below `n` (n <= 128).
inline std::uint64_t HasByteBelow(std::uint64_t v, unsigned char n) {
    return (v - kOnes * n) & ~v & kHighBits;
}

inline unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

// Index of the first '%' or '+' at or after `from`, or `text.size()`.
std::size_t FindPercentOrPlus(std::string_view text, std::size_t from) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
    while (i + kWord <= size) {
        const std::uint64_t v = LoadWord(data + i);
        if (HasByte(v, '%') | HasByte(v, '+')) break;
        i += kWord;
    }
    for (; i < size; ++i) {
        if (data[i] == '%' || data[i] == '+') return i;
    }
    return size;
}

// Index of the first byte at or after `from` that escaping may change: a control byte, a
// backslash, a single quote or 0xE2 (the lead byte of U+2028 and U+2029); or `text.size()`.
std::size_t FindEscapeCandidate(std::string_view text, std::size_t from) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
    for (;;) {
        while (i + kWord <= size) {
            const std::uint64_t v = LoadWord(data + i);
            if (HasByteBelow(v, 0x20) | HasByte(v, '\\') | HasByte(v, '\'') | HasByte(v, 0xE2)) {
                break;
            }
            i += kWord;
        }
        const std::size_t stop = i + kWord <= size ? i + kWord : size;
        for (; i < stop; ++i) {
            const unsigned char c = Byte(data[i]);
            if (c < 0x20 || c == '\\' || c == '\'' || c == 0xE2) return i;
        }
        if (i >= size) return size;
    }
}

// Index of the first byte at or after `from` that is not ASCII, or `bytes.size()`.
std::size_t SkipAscii(std::string_view bytes, std::size_t from) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = from;
    for (;;) {
        while (i + kWord <= size && (LoadWord(data + i) & kHighBits) == 0) i += kWord;
        const std::size_t stop = i + kWord <= size ? i + kWord : size;
        for (; i < stop; ++i) {
            if (Byte(bytes[i]) >= 0x80) return i;
        }
        if (i >= size) return size;
    }
}

// Length of the well-formed UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes there are
// ill-formed; then `subpart` is the length of its maximal ill-formed subpart (at least 1).
std::size_t SequenceLength(std::string_view bytes, std::size_t pos, std::size_t& subpart) {
    const unsigned char lead = Byte(bytes[pos]);
    if (lead < 0x80) return 1;
    std::size_t trail;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
    } else if (lead == 0xE0) {
        trail = 2;
        lo = 0xA0;  // no overlong forms
    } else if (lead == 0xED) {
        trail = 2;
        hi = 0x9F;  // no surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        trail = 2;
    } else if (lead == 0xF0) {
        trail = 3;
        lo = 0x90;  // no overlong forms
    } else if (lead == 0xF4) {
        trail = 3;
        hi = 0x8F;  // nothing above U+10FFFF
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trail = 3;
    } else {
        subpart = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i <= trail; ++i) {
        if (pos + i >= bytes.size()) break;
        const unsigned char b = Byte(bytes[pos + i]);
        if (b < lo || b > hi) break;
        lo = 0x80;
        hi = 0xBF;
    }
    if (i == trail + 1) return trail + 1;
    subpart = i;
    return 0;
}

// Index of the first ill-formed sequence, or `bytes.size()`.
std::size_t FindInvalidUtf8(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
    while ((i = SkipAscii(bytes, i)) < bytes.size()) {
        std::size_t subpart = 0;
        const std::size_t length = SequenceLength(bytes, i, subpart);
        if (length == 0) return i;
        i += length;
    }
    return bytes.size();
}

using Engine::Text::HexValue;

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::optional<BridgeCommand> FindCommand(std::string_view word) {
    for (std::size_t i = 0; i < kBridgeCommandCount; ++i) {
        if (kBridgeCommandWords[i] == word) return static_cast<BridgeCommand>(i);
    }
    return std::nullopt;
}

bool IsValidUtf8(std::string_view bytes) {
    return FindInvalidUtf8(bytes, 0) == bytes.size();
}

std::string RepairUtf8(std::string_view bytes) {
    std::size_t bad = FindInvalidUtf8(bytes, 0);
    if (bad == bytes.size()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t pos = 0;
    while (bad < bytes.size()) {
        out.append(bytes.data() + pos, bad - pos);
        out.append(kReplacementCharacter);
        std::size_t subpart = 1;
        SequenceLength(bytes, bad, subpart);
        pos = bad + subpart;
        bad = FindInvalidUtf8(bytes, pos);
    }
    out.append(bytes.data() + pos, bytes.size() - pos);
    return out;
}

namespace {
// Decodes the escape at `hit` (a '%' or '+' of `message`): the byte it stands for, and the
// index after it.
struct Decoded {
    char byte;
    std::size_t next;
};
Decoded DecodeAt(std::string_view message, std::size_t hit) {
    if (message[hit] == '+') return {' ', hit + 1};
    const int high = hit + 2 < message.size() ? HexValue(message[hit + 1]) : -1;
    const int low = high >= 0 ? HexValue(message[hit + 2]) : -1;
    if (low >= 0) return {static_cast<char>(high * 16 + low), hit + 3};
    return {'%', hit + 1};
}

// Decodes `text` from `pos`, where its first '%' or '+' is at `hit`, into `sink`, which
// takes runs of copied bytes (`Copy`) and decoded bytes (`Put`).
template <class Sink>
void DecodeEscapes(std::string_view text, std::size_t pos, std::size_t hit, Sink& sink) {
    while (hit < text.size()) {
        sink.Copy(text.data() + pos, hit - pos);
        const Decoded decoded = DecodeAt(text, hit);
        sink.Put(decoded.byte);
        pos = decoded.next;
        hit = FindPercentOrPlus(text, pos);
    }
    sink.Copy(text.data() + pos, text.size() - pos);
}

// Appends to another string.
struct AppendSink {
    std::string& out;
    void Copy(const char* bytes, std::size_t count) { out.append(bytes, count); }
    void Put(char byte) { out.push_back(byte); }
};

// Writes over the text being decoded: every escape is at least as long as its byte, so the
// write position never passes the read position and no byte is overwritten before it is read.
struct InPlaceSink {
    char* data;
    std::size_t size;
    void Copy(const char* bytes, std::size_t count) {
        if (bytes != data + size) std::memmove(data + size, bytes, count);
        size += count;
    }
    void Put(char byte) { data[size++] = byte; }
};

// The longest command word.
constexpr std::size_t LongestCommandWord() {
    std::size_t longest = 0;
    for (const std::string_view word : kBridgeCommandWords) {
        longest = word.size() > longest ? word.size() : longest;
    }
    return longest;
}
}  // namespace

std::string Unescape(std::string_view message) {
    const std::size_t hit = FindPercentOrPlus(message, 0);
    if (hit == message.size()) return std::string(message);
    std::string out;
    out.reserve(message.size());  // decoding never lengthens the text
    AppendSink sink{out};
    DecodeEscapes(message, 0, hit, sink);
    if (FindInvalidUtf8(out, 0) == out.size()) return out;
    return RepairUtf8(out);
}

void UnescapeInPlace(std::string& message) {
    const std::size_t hit = FindPercentOrPlus(message, 0);
    if (hit == message.size()) return;
    // The bytes before the first escape stay where they are.
    InPlaceSink sink{message.data(), hit};
    DecodeEscapes(message, hit, hit, sink);
    message.resize(sink.size);
    if (FindInvalidUtf8(message, 0) != message.size()) message = RepairUtf8(message);
}

CommandLine SplitCommand(std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0) return {text, {}};
    return {text.substr(0, space), text.substr(space + 1)};
}

PageMessage ParsePageMessage(std::string message) {
    UnescapeInPlace(message);
    const CommandLine line = SplitCommand(message);
    PageMessage result;
    result.command = FindCommand(line.command);
    if (line.command.size() == message.size()) {
        result.commandWord = std::move(message);
        return result;
    }
    result.commandWord = std::string(line.command);
    message.erase(0, static_cast<std::size_t>(line.argument.data() - message.data()));
    result.argument = std::move(message);
    return result;
}

std::optional<BridgeCommand> PeekCommand(std::string_view message) {
    // Decodes up to one byte more than the longest word: a longer word is none of them.
    constexpr std::size_t kLimit = LongestCommandWord() + 1;
    char word[kLimit];
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < message.size()) {
        char byte = message[pos];
        if (byte == '%' || byte == '+') {
            const Decoded decoded = DecodeAt(message, pos);
            byte = decoded.byte;
            pos = decoded.next;
        } else {
            ++pos;
        }
        if (byte == ' ' && length > 0) break;  // the command word ends
        if (length == kLimit) return std::nullopt;
        word[length++] = byte;
    }
    return FindCommand(std::string_view(word, length));
}

void AppendEscapedJsString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + text.size() / 16 + 16);
    std::size_t pos = 0;
    std::size_t hit = FindEscapeCandidate(text, 0);
    while (hit < text.size()) {
        out.append(text.data() + pos, hit - pos);
        const unsigned char c = Byte(text[hit]);
        pos = hit + 1;
        switch (c) {
            case '\\':
                out.append("\\\\", 2);
                break;
            case '\'':
                out.append("\\'", 2);
                break;
            case '\n':
                out.append("\\n", 2);
                break;
            case '\r':
                out.append("\\r", 2);
                break;
            case 0xE2:
                // U+2028 is E2 80 A8, U+2029 is E2 80 A9; any other E2 sequence is copied.
                if (hit + 2 < text.size() && Byte(text[hit + 1]) == 0x80 &&
                    (Byte(text[hit + 2]) == 0xA8 || Byte(text[hit + 2]) == 0xA9)) {
                    out.append(Byte(text[hit + 2]) == 0xA8 ? "\\u2028" : "\\u2029", 6);
                    pos = hit + 3;
                } else {
                    out.push_back(text[hit]);
                }
                break;
            default: {  // the remaining control bytes
                const char escaped[6] = {
                    '\\', 'u', '0', '0', Engine::Text::HexDigit(c >> 4), Engine::Text::HexDigit(c)};
                out.append(escaped, sizeof escaped);
                break;
            }
        }
        hit = FindEscapeCandidate(text, pos);
    }
    out.append(text.data() + pos, text.size() - pos);
}

std::string EscapeJsString(std::string_view text) {
    std::string out;
    AppendEscapedJsString(out, text);
    return out;
}

namespace {
// The event script's fixed parts: line 1, line 2 around the event type, line 3 around the
// detail, lines 4 and 5.
constexpr std::string_view kLine1 = "document.dispatchEvent(\n";
constexpr std::string_view kLine2Start = "                new CustomEvent('";
constexpr std::string_view kLine2End = "', {\n";
constexpr std::string_view kLine3Start = "                    detail: '";
constexpr std::string_view kLine3End = "'\n";
constexpr std::string_view kLines45 =
    "                })\n"
    "            );";

}  // namespace

std::optional<std::string> UnescapeJsString(std::string_view text) {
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
                // Only control characters and the two line separators are written this way.
                if (cp >= 0x20 && cp != 0x2028 && cp != 0x2029) return std::nullopt;
                i += 4;
                Engine::Text::AppendUtf8(out, cp);
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<EventScript> ReadEventScript(std::string_view script) {
    auto take = [&script](std::string_view part) {
        if (!script.starts_with(part)) return false;
        script.remove_prefix(part.size());
        return true;
    };
    // An escaped text holds no line break, so each literal ends at its line's end.
    auto literal = [&script](std::string_view end) -> std::optional<std::string> {
        const std::size_t stop = script.find(end);
        if (stop == std::string_view::npos) return std::nullopt;
        const std::string_view inside = script.substr(0, stop);
        if (inside.find('\n') != std::string_view::npos) return std::nullopt;
        script.remove_prefix(stop + end.size());
        return UnescapeJsString(inside);
    };
    if (!take(kLine1) || !take(kLine2Start)) return std::nullopt;
    std::optional<std::string> eventType = literal(kLine2End);
    if (!eventType || !take(kLine3Start)) return std::nullopt;
    std::optional<std::string> detail = literal(kLine3End);
    if (!detail || script != kLines45) return std::nullopt;
    return EventScript{std::move(*eventType), std::move(*detail)};
}

std::string BuildEventScript(std::string_view eventType, std::string_view detail) {
    std::string script;
    script.reserve(kLine1.size() + kLine2Start.size() + kLine2End.size() + kLine3Start.size() +
                   kLine3End.size() + kLines45.size() + eventType.size() + detail.size() +
                   (eventType.size() + detail.size()) / 16 + 32);
    script.append(kLine1);
    script.append(kLine2Start);
    AppendEscapedJsString(script, eventType);
    script.append(kLine2End);
    script.append(kLine3Start);
    AppendEscapedJsString(script, detail);
    script.append(kLine3End);
    script.append(kLines45);
    return script;
}

}  // namespace WebView
