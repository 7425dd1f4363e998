/*
 * Turns a UTF-8 string into positioned, coloured glyph quads. LayoutText decodes the text, lets
 * ParseRichText strip the tags into parallel lists of characters and colours, breaks the
 * characters into lines, decides how many lines fit, and then places their glyphs from the top
 * line down. The counts it leaves in the result (dropped lines, broken words, widest line) are
 * what BestFitFontSize uses to judge a size, by running the whole layout again at each one.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine {
namespace {

bool StartsWith(std::u32string_view s, std::u32string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

std::string Narrow(std::u32string_view s) {
    std::string out;
    // A character outside ASCII becomes '?', which is in no colour name and is no hex digit, so
    // such a value is rejected later.
    for (char32_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// Leaves `out` untouched when it returns false. For example, #ff8000 has three bytes, so alpha
// keeps its preset 255 and the result is about (1, 0.5, 0, 1).
bool ParseColor(const std::string& value, Color& out) {
    static const std::pair<const char*, Color> named[] = {
        {"red", Color(1, 0, 0, 1)},           {"green", Color(0, 0.5f, 0, 1)},
        {"blue", Color(0, 0, 1, 1)},          {"white", Color(1, 1, 1, 1)},
        {"black", Color(0, 0, 0, 1)},         {"yellow", Color(1, 1, 0, 1)},
        {"grey", Color(0.5f, 0.5f, 0.5f, 1)}, {"gray", Color(0.5f, 0.5f, 0.5f, 1)}};
    for (const auto& [name, c] : named) {
        if (value == name) {
            out = c;
            return true;
        }
    }
    if (value.size() != 7 && value.size() != 9) return false;
    if (value[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    const std::size_t bytes = (value.size() - 1) / 2;  // 3 or 4
    for (std::size_t b = 0; b < bytes; ++b) {
        const char hi = value[1 + 2 * b], lo = value[2 + 2 * b];
        // Checked first because std::stoul throws when it finds no digits and would accept a sign,
        // as in "+f".
        if (!std::isxdigit(static_cast<unsigned char>(hi)) ||
            !std::isxdigit(static_cast<unsigned char>(lo)))
            return false;
        v[b] = static_cast<unsigned>(std::stoul(std::string{hi, lo}, nullptr, 16));
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

}  // namespace

void ParseRichText(std::u32string_view text, const Color& base, std::u32string& out,
                   std::vector<Color>& colors) {
    out.clear();
    colors.clear();
    // The innermost open colour is on top. The base colour at the bottom is never popped, so
    // back() is valid even after a surplus </color>, which is simply dropped.
    std::vector<Color> stack{base};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'<') {
            const std::size_t end = text.find(U'>', i);
            if (end != std::u32string_view::npos) {
                const std::u32string_view tag = text.substr(i + 1, end - i - 1);
                bool known = true;
                if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" ||
                    StartsWith(tag, U"size=") || tag == U"/size") {
                } else if (StartsWith(tag, U"color=")) {
                    std::string value = Narrow(tag.substr(6));
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (ParseColor(value, c)) {
                        stack.push_back(c);
                    } else {
                        // A colour that cannot be read leaves its whole tag in the text, starting
                        // with the '<' pushed below.
                        known = false;
                    }
                } else if (tag == U"/color") {
                    if (stack.size() > 1) stack.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // Lands on the '>', and the loop's increment steps past it.
                    i = end;
                    continue;
                }
            }
        }
        // Both lists grow together, so colors[i] belongs to out[i]; LayoutText indexes them that
        // way.
        out.push_back(text[i]);
        colors.push_back(stack.back());
    }
}

void LayoutText(const FontAtlas& font, std::string_view text, const TextSettings& s,
                float unitsPerPixel, TextLayoutResult& out) {
    out.Clear();
    const std::u32string decoded = DecodeUtf8(text);
    std::u32string chars;
    std::vector<Color> colors;
    if (s.richText) {
        ParseRichText(decoded, s.color, chars, colors);
    } else {
        chars = decoded;
        colors.assign(chars.size(), s.color);
    }
    const float k = unitsPerPixel;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    // Break into lines: [first, last) ranges of chars, with their widths.
    struct Line {
        std::size_t first, last;
        float width;
    };
    std::vector<Line> lines;
    auto widthOf = [&](std::size_t a, std::size_t b) {
        float w = 0.0f;
        for (std::size_t i = a; i < b; ++i) w += font.Find(chars[i]).advance * k;
        return w;
    };
    std::size_t start = 0;
    // The <= gives an empty text, or one ending in a line break, a last empty line.
    while (start <= chars.size()) {
        std::size_t i = start;
        float width = 0.0f;
        std::size_t lastSpace = std::u32string::npos;
        bool broke = false;
        for (; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (c == U'\n') break;
            const float advance = font.Find(c).advance * k;
            // The test i > start puts at least one character on a line, so the loop advances even
            // in a rectangle of zero width. A space never forces a break; it may hang over the
            // edge.
            if (wrap && i > start && width + advance > s.width + 1e-3f && c != U' ') {
                if (lastSpace != std::u32string::npos && lastSpace > start) {
                    // Measured afresh, as `width` already includes the space and part of the next
                    // word. With width 50 and advances of 10, "abc defg" overflows at 'e': the
                    // line is "abc", 30 wide, and the next starts at 'd', the space being dropped.
                    lines.push_back({start, lastSpace, widthOf(start, lastSpace)});
                    start = lastSpace + 1;
                } else {
                    // No usable space on this line, so the word is split before character i, which
                    // opens the next line.
                    ++out.brokenWords;
                    lines.push_back({start, i, width});
                    start = i;
                }
                broke = true;
                break;
            }
            if (c == U' ') lastSpace = i;
            width += advance;
        }
        if (broke) continue;
        // Trailing spaces do not count for alignment.
        std::size_t last = i;
        float w = width;
        while (last > start && chars[last - 1] == U' ') {
            --last;
            w -= font.Find(U' ').advance * k;
        }
        lines.push_back({start, last, w});
        if (i >= chars.size()) break;
        start = i + 1;  // past the line break
    }

    const float lineHeight = font.lineHeight() * k * s.lineSpacing;
    const float glyphHeight = (font.ascent() - font.descent()) * k;
    std::size_t shown = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        shown = 0;
        // The last line needs only its glyph height, not a full line step. With a step of 12, a
        // glyph height of 10 and a height of 34, three lines fit (24 + 10) and a fourth does not.
        while (shown < lines.size() &&
               static_cast<float>(shown) * lineHeight + glyphHeight <= s.height + 0.5f)
            ++shown;
    }
    out.lineCount = static_cast<int>(shown);
    out.droppedLines = static_cast<int>(lines.size() - shown);
    if (shown == 0) return;

    const int anchor = static_cast<int>(s.alignment);
    // Relies on TextAnchor being numbered row by row: MiddleRight is 5, so 5 % 3 = 2 gives 1
    // (right) and 5 / 3 = 1 gives middle.
    const float horizontal = (anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const int vertical = anchor / 3;               // 0 upper, 1 middle, 2 lower
    const float block = static_cast<float>(shown - 1) * lineHeight + glyphHeight;
    // The y of the block's top edge, with y up. For a height of 100 and a block of 40, it is 100
    // for upper, 70 for middle and 40 for lower.
    float top = s.height;
    if (vertical == 1) top = s.height - (s.height - block) * 0.5f;
    if (vertical == 2) top = block;

    for (std::size_t l = 0; l < shown; ++l) {
        const Line& line = lines[l];
        out.widestLine = std::max(out.widestLine, line.width);
        // Negative for a centred or right-aligned line wider than the rectangle, which then sticks
        // out on both sides or on the left.
        float pen = (s.width - line.width) * horizontal;
        const float baseline = top - font.ascent() * k - static_cast<float>(l) * lineHeight;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Glyph& g = font.Find(chars[i]);
            if (g.visible) {
                // The result keeps a pointer to the glyph, not a copy, so the glyph must outlive
                // it.
                out.glyphs.push_back({pen + g.x0 * k, baseline + g.y0 * k, pen + g.x1 * k,
                                      baseline + g.y1 * k, &g, colors[i]});
            }
            // Invisible glyphs such as spaces draw nothing but still move the pen.
            pen += g.advance * k;
        }
    }
}

int BestFitFontSize(const FontAtlas& font, std::string_view text, const TextSettings& settings,
                    int minSize, int maxSize) {
    if (font.pixelSize() <= 0) return minSize;
    TextLayoutResult layout;
    // Going down from the top makes the first size that fits the largest. minSize itself is never
    // measured, as it is the answer either way.
    for (int size = maxSize; size > minSize; --size) {
        LayoutText(font, text, settings,
                   static_cast<float>(size) / static_cast<float>(font.pixelSize()), layout);
        // With horizontal Overflow no word is ever broken, so the width test does the work; with
        // vertical Overflow no line is dropped, so height does not limit the size.
        if (layout.droppedLines == 0 && layout.brokenWords == 0 &&
            layout.widestLine <= settings.width + 1e-3f)
            return size;
    }
    return minSize;
}

}  // namespace Engine
