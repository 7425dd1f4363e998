#include "platform/core/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Engine {
namespace {

// Plain notation for decimal exponents in [kMinPlainExponent, kMaxPlainExponent),
// scientific ("1.5E+20") outside.
constexpr int kMinPlainExponent = -5;
constexpr int kMaxPlainExponent = 15;
constexpr int kMaxDecimals = 100;

// A finite number as a decimal digit string: value = 0.digits * 10^point, so the
// first digit's place is 10^(point - 1). No leading zeros except for zero itself.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

std::optional<std::string> NonFinite(double v) {
    if (std::isnan(v)) return std::string("NaN");
    if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    return std::nullopt;
}

// The shortest digits that read back as `v` (to_chars never looks at the locale).
template <class T>
Decimal ShortestDecimal(T v) {
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    for (char c : mantissa) {
        if (c != '.') d.digits += c;
    }
    d.point = exponent + 1;
    return d;
}

Decimal IntegerDecimal(bool negative, unsigned long long magnitude) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
    Decimal d;
    d.negative = negative;
    d.digits.assign(buf.data(), res.ptr);
    d.point = static_cast<int>(d.digits.size());
    return d;
}

unsigned long long Magnitude(long long v) {
    return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

// Fixed notation with `decimals` digits after the point. The decimal digits are
// rounded half away from zero, so 2.25 gives "2.3" and -2.25 gives "-2.3"; a
// result that shows only zeros has no sign.
std::string FixedText(Decimal d, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const int keep = d.point + decimals;  // digits that stay
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
                d.digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[static_cast<std::size_t>(i)];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
    }
    auto digitAt = [&d](int index) {
        return index >= 0 && index < static_cast<int>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    std::string out;
    if (d.point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.point; ++i) out += digitAt(i);
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += digitAt(d.point + i);
    }
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (d.negative && !allZero) out.insert(out.begin(), '-');
    return out;
}

// Shortest round-trip text: plain for moderate exponents, "1.5E+20" otherwise.
std::string ShortestText(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    const int exponent = d.point - 1;
    const int n = static_cast<int>(d.digits.size());
    if (exponent >= kMinPlainExponent && exponent < kMaxPlainExponent) {
        if (d.point <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.point), '0');
            out += d.digits;
        } else if (d.point >= n) {
            out += d.digits;
            out.append(static_cast<std::size_t>(d.point - n), '0');
        } else {
            out.append(d.digits, 0, static_cast<std::size_t>(d.point));
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(d.point));
        }
        return out;
    }
    out += d.digits[0];
    if (n > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int absExp = std::abs(exponent);
    if (absExp < 10) out += '0';
    out += std::to_string(absExp);
    return out;
}

template <class T>
std::string FloatText(T v, char kind, int precision) {
    if (auto special = NonFinite(static_cast<double>(v))) return *special;
    if (kind == 'F') return FixedText(ShortestDecimal(v), precision < 0 ? 2 : precision);
    return ShortestText(ShortestDecimal(v));
}

// A parsed format specifier: a letter (upper case) and an optional precision.
// Unknown or malformed specifiers come back as kind 0 (default rendering).
struct Spec {
    char kind = 0;
    int precision = -1;
};

Spec ParseSpec(std::string_view spec) {
    Spec s;
    if (spec.empty()) return s;
    char letter = spec.front();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter == 'N') letter = 'F';  // no group separators: N is F
    if (letter != 'F' && letter != 'D' && letter != 'G' && letter != 'R') return s;
    const std::string_view digits = spec.substr(1);
    if (!digits.empty()) {
        int p = 0;
        const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), p);
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || p > kMaxDecimals) {
            return s;
        }
        s.precision = p;
    }
    s.kind = letter;
    return s;
}

// "{index[,alignment][:spec]}" starting at format[open] == '{'. On success returns
// the position just past the closing brace.
struct Placeholder {
    std::size_t index = 0;
    int alignment = 0;
    std::string_view spec;
    std::size_t end = 0;
};

std::optional<Placeholder> ParsePlaceholder(std::string_view format, std::size_t open) {
    const std::size_t close = format.find('}', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = format.substr(open + 1, close - open - 1);
    if (body.find('{') != std::string_view::npos) return std::nullopt;
    Placeholder p;
    p.end = close + 1;
    const std::size_t colon = body.find(':');
    if (colon != std::string_view::npos) {
        p.spec = body.substr(colon + 1);
        body = body.substr(0, colon);
    }
    std::string_view alignText;
    const std::size_t comma = body.find(',');
    if (comma != std::string_view::npos) {
        alignText = body.substr(comma + 1);
        body = body.substr(0, comma);
        while (!alignText.empty() && alignText.front() == ' ') alignText.remove_prefix(1);
        while (!alignText.empty() && alignText.back() == ' ') alignText.remove_suffix(1);
        const auto res =
            std::from_chars(alignText.data(), alignText.data() + alignText.size(), p.alignment);
        if (alignText.empty() || res.ec != std::errc() ||
            res.ptr != alignText.data() + alignText.size() || std::abs(p.alignment) > 10000) {
            return std::nullopt;
        }
    }
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    if (body.empty() || body.size() > 6) return std::nullopt;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), p.index);
    if (res.ec != std::errc() || res.ptr != body.data() + body.size()) return std::nullopt;
    return p;
}

}  // namespace

std::string FormatArg::Render(std::string_view specText) const {
    const Spec spec = ParseSpec(specText);
    switch (kind_) {
        case Kind::Bool:
            return i_ != 0 ? "True" : "False";
        case Kind::Text:
            return s_;
        case Kind::Float:
            return FloatText(static_cast<float>(d_), spec.kind, spec.precision);
        case Kind::Double:
            return FloatText(d_, spec.kind, spec.precision);
        case Kind::Int:
        case Kind::UInt: {
            const bool negative = kind_ == Kind::Int && i_ < 0;
            const unsigned long long magnitude =
                kind_ == Kind::Int ? Magnitude(i_) : static_cast<unsigned long long>(i_);
            Decimal d = IntegerDecimal(negative, magnitude);
            if (spec.kind == 'F') return FixedText(d, spec.precision < 0 ? 2 : spec.precision);
            std::string digits = d.digits;
            if (spec.kind == 'D' && spec.precision > static_cast<int>(digits.size())) {
                digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
            }
            return negative ? "-" + digits : digits;
        }
    }
    return s_;
}

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            out += '}';
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::optional<Placeholder> p = ParsePlaceholder(format, i);
        if (!p) {
            out += '{';
            ++i;
            continue;
        }
        if (p->index >= args.size()) {
            out.append(format, i, p->end - i);  // no such argument: keep as written
        } else {
            const std::string text = args[p->index].Render(p->spec);
            const std::size_t width = static_cast<std::size_t>(std::abs(p->alignment));
            const std::size_t pad = width > text.size() ? width - text.size() : 0;
            if (p->alignment > 0) out.append(pad, ' ');
            out += text;
            if (p->alignment < 0) out.append(pad, ' ');
        }
        i = p->end;
    }
    return out;
}

std::string ToInvariantString(float v) {
    return FloatText(v, 0, -1);
}

std::string ToInvariantString(double v) {
    return FloatText(v, 0, -1);
}

std::string ToFixed(double v, int decimals) {
    return FloatText(v, 'F', decimals);
}

}  // namespace Engine
