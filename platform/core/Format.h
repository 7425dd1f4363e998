#pragma once
// Composite formatting with numbered placeholders: "{0}", "{1}", "{0:F1}", "{{" and "}}".
// Independent of the process locale: '.' is always the decimal separator.
//   bool       -> "True" / "False"
//   integers   -> decimal; "{0:D3}" pads with zeros
//   float/double -> shortest text that reads back exactly; "{0:F2}" fixed decimals;
//                   "{0:N0}" not supported (treated as F)
//   strings, string_view, const char* -> verbatim
//   anything with `std::string ToString() const` -> that text
//   "{0,5}" / "{0,-5}" pad to at least 5 characters, right / left aligned
// A placeholder without an argument stays in the text as written, as does any
// malformed one; an unknown specifier gives the default text.
// Shortest text is plain for 1e-5 <= |v| < 1e15 and "1.5E+20" style outside.
// Fixed decimals round the shortest round-trip digits half away from zero
// (2.25f -> "2.3", -2.25 -> "-2.3"); a result of only zeros carries no sign.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

// One argument, already turned into a formatter that knows its type.
class FormatArg {
public:
    FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : kind_(std::is_signed_v<T> ? Kind::Int : Kind::UInt), i_(static_cast<long long>(v)) {}
    FormatArg(char c) : kind_(Kind::Text), s_(1, c) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}
    template <class T>
    requires requires(const T& t) {
        { t.ToString() } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& v) : kind_(Kind::Text), s_(v.ToString()) {}

    // Text of the argument for a format specifier such as "" or "F1".
    std::string Render(std::string_view spec) const;

private:
    enum class Kind { Bool, Int, UInt, Float, Double, Text };
    Kind kind_;
    long long i_ = 0;
    double d_ = 0;
    std::string s_;
};

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

// Invariant-culture number text, as used by the formatter.
std::string ToInvariantString(float v);  // shortest round-trip
std::string ToInvariantString(double v);
std::string ToFixed(double v, int decimals);
}  // namespace Engine
