#include "platform/tween/TextTween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/tween/Tween.h"

namespace Tween {

namespace {

// Length of the token at `i`: a whole tag (rich text) or one UTF-8 code point.
// Sets `letter` to whether the token is a letter.
std::size_t TokenLength(std::string_view text, std::size_t i, bool richText, bool& letter) {
    if (richText && text[i] == '<') {
        const std::size_t close = text.find('>', i + 1);
        if (close != std::string_view::npos) {
            letter = false;
            return close + 1 - i;
        }
    }
    letter = true;
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    // A cut-off or malformed sequence ends at the next lead byte.
    std::size_t n = 1;
    while (n < length && i + n < text.size() &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

// Byte offset at which letter `index` begins (the tags before it lie before the offset);
// text.size() when the text has no such letter.
std::size_t LetterStart(std::string_view text, std::size_t index, bool richText) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool letter = false;
        const std::size_t length = TokenLength(text, i, richText, letter);
        if (letter) {
            if (count == index) return i;
            ++count;
        }
        i += length;
    }
    return text.size();
}

// Byte offset just after the first `count` letters (before the tags that follow them);
// 0 for none, text.size() when the text has fewer letters.
std::size_t AfterLetters(std::string_view text, std::size_t count, bool richText) {
    if (count == 0) return 0;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool letter = false;
        const std::size_t length = TokenLength(text, i, richText, letter);
        i += length;
        if (letter && ++seen == count) return i;
    }
    return text.size();
}

void AppendTags(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        bool letter = false;
        const std::size_t length = TokenLength(text, i, true, letter);
        if (!letter) out.append(text.substr(i, length));
        i += length;
    }
}

std::size_t RoundToCount(double value) {
    return static_cast<std::size_t>(std::max(0.0, std::round(value)));
}

// What shows at progress t: the first `fresh` letters of the new text, then the old
// text's letters up to letter `shown` (none when shown == fresh). Distinct cuts give
// distinct texts.
struct Cut {
    std::size_t fresh;
    std::size_t shown;
};

Cut CutAt(std::size_t fromLetters, std::size_t toLetters, float t) {
    const std::size_t fresh = RoundToCount(static_cast<double>(t) * toLetters);
    const std::size_t total =
        RoundToCount(static_cast<double>(fromLetters) +
                     (static_cast<double>(toLetters) - static_cast<double>(fromLetters)) * t);
    return {fresh, std::max(fresh, std::min(total, fromLetters))};
}

class TextPlug final : public Plug {
public:
    TextPlug(Getter<std::string> getter, Setter<std::string> setter, std::string to, bool richText)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          to_(std::move(to)),
          richText_(richText),
          toLetters_(CountLetters(to_, richText)) {}
    void Capture() override {
        from_ = getter_();
        fromLetters_ = CountLetters(from_, richText_);
    }
    void Apply(float eased, float /*linear*/) override {
        const float t = std::clamp(eased, 0.0f, 1.0f);
        // The shown text depends only on the cut; skip the setter while it stays.
        const Cut cut = t >= 1.0f   ? Cut{toLetters_, toLetters_}
                        : t <= 0.0f ? Cut{0, fromLetters_}
                                    : CutAt(fromLetters_, toLetters_, t);
        if (cut.fresh == lastCut_.fresh && cut.shown == lastCut_.shown) return;
        lastCut_ = cut;
        TypeTextAt(from_, to_, t, richText_, buffer_);
        setter_(buffer_);
    }

private:
    Getter<std::string> getter_;
    Setter<std::string> setter_;
    std::string from_;
    std::string to_;
    std::string buffer_;
    bool richText_;
    std::size_t fromLetters_ = 0;
    std::size_t toLetters_;
    Cut lastCut_{static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
};

}  // namespace

std::size_t CountLetters(std::string_view text, bool richText) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool letter = false;
        i += TokenLength(text, i, richText, letter);
        if (letter) ++count;
    }
    return count;
}

void TypeTextAt(std::string_view from, std::string_view to, float t, bool richText,
                std::string& out) {
    if (!(t > 0.0f)) {
        out.assign(from);
        return;
    }
    if (t >= 1.0f) {
        out.assign(to);
        return;
    }
    const std::size_t fromLetters = CountLetters(from, richText);
    const std::size_t toLetters = CountLetters(to, richText);
    const auto [k, shown] = CutAt(fromLetters, toLetters, t);
    const std::size_t prefixEnd = k >= toLetters ? to.size() : LetterStart(to, k, richText);
    out.assign(to.substr(0, prefixEnd));
    if (shown > k) {
        const std::size_t begin = AfterLetters(from, k, richText);
        // Tags of the replaced part stay, so that the kept letters keep their mark-up.
        if (richText) AppendTags(from.substr(0, begin), out);
        const std::size_t end =
            shown >= fromLetters ? from.size() : AfterLetters(from, shown, richText);
        out.append(from.substr(begin, end - begin));
    }
}

std::string TypeTextAt(std::string_view from, std::string_view to, float t, bool richText) {
    std::string out;
    TypeTextAt(from, to, t, richText, out);
    return out;
}

Handle Manager::TypeText(Getter<std::string> getter, Setter<std::string> setter, std::string to,
                         float duration, bool richText, const void* target) {
    return Create(
        std::make_unique<TextPlug>(std::move(getter), std::move(setter), std::move(to), richText),
        duration, target);
}

}  // namespace Tween
