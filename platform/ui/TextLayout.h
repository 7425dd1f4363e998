#pragma once
// Lays out a user-interface text in its rectangle: rich-text colour tags, line breaks,
// wrapping at the rectangle's width (Wrap) or not (Overflow), lines that do not fit in
// the rectangle's height dropped (Truncate) or kept (Overflow), and the alignment's
// horizontal and vertical placement. Units are the rectangle's (canvas units); the font
// atlas gives glyphs in its pixels, `unitsPerPixel` converts.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace Engine {

struct TextSettings {
    float width = 0.0f;
    float height = 0.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    Color color = Color::White();
};

struct PlacedGlyph {
    // The glyph's quad, origin at the rectangle's bottom-left corner, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const Glyph* glyph = nullptr;
    Color color;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;     // lines shown
    int droppedLines = 0;  // lines left out by Truncate
    int brokenWords = 0;   // words wrapping broke inside (longer than the rectangle is wide)
    float widestLine = 0.0f;
    void Clear() {
        glyphs.clear();
        lineCount = droppedLines = brokenWords = 0;
        widestLine = 0.0f;
    }
};

// The text without its rich-text tags, and the colour of each code point (`base` where
// no colour tag applies). Tags: <b>, <i>, <size=n> (dropped), <color=#rrggbb[aa]> or a
// colour name (red, green, blue, white, black, yellow, grey). Anything else stays text.
void ParseRichText(std::u32string_view text, const Color& base, std::u32string& out,
                   std::vector<Color>& colors);

void LayoutText(const FontAtlas& font, std::string_view text, const TextSettings& settings,
                float unitsPerPixel, TextLayoutResult& out);

// The largest font size (canvas units) from maxSize down to minSize at which the text, laid
// out with `settings`, keeps every line (none dropped), no line wider than the rectangle
// and no word broken; minSize when none does (also when minSize > maxSize). `font` is the
// atlas of any pixel size: sizes are measured by scaling its glyphs.
int BestFitFontSize(const FontAtlas& font, std::string_view text, const TextSettings& settings,
                    int minSize, int maxSize);

}  // namespace Engine
