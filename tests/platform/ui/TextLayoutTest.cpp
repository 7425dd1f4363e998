#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

using namespace Engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Fonts::Get("", false, 20);
        if (!font) GTEST_SKIP() << "no DejaVu Sans at " << Fonts::DefaultFontFile(false);
    }
    TextLayoutResult Lay(const std::string& text, float width, float height,
                         TextAnchor alignment = TextAnchor::UpperLeft,
                         HorizontalWrapMode h = HorizontalWrapMode::Wrap,
                         VerticalWrapMode v = VerticalWrapMode::Truncate) {
        TextSettings s;
        s.width = width;
        s.height = height;
        s.alignment = alignment;
        s.horizontalOverflow = h;
        s.verticalOverflow = v;
        TextLayoutResult r;
        LayoutText(*font, text, s, 1.0f, r);
        return r;
    }
    std::shared_ptr<FontAtlas> font;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    const float line = font->lineHeight();
    // Room for the widest word but not for two words on a line.
    const float word =
        std::max({Lay("alpha", 1e4f, 1e4f).widestLine, Lay("beta", 1e4f, 1e4f).widestLine,
                  Lay("gamma", 1e4f, 1e4f).widestLine});
    auto r = Lay("alpha beta gamma", word + 2, 1000);
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_LE(r.widestLine, word + 2);
    EXPECT_EQ(r.glyphs.size(), 14u);  // spaces draw nothing

    // Overflow keeps one line, however long.
    r = Lay("alpha beta gamma", word + 2, 1000, TextAnchor::UpperLeft,
            HorizontalWrapMode::Overflow);
    EXPECT_EQ(r.lineCount, 1);
    EXPECT_GT(r.widestLine, 2 * word);

    // A word longer than the line is broken between letters.
    r = Lay("abcdefghijklmnopqrstuvwxyz", 60, 1000);
    EXPECT_GT(r.lineCount, 2);
    EXPECT_LE(r.widestLine, 60.0f);

    // Explicit line breaks, an empty line included.
    r = Lay("a\n\nb", 500, 1000);
    EXPECT_EQ(r.lineCount, 3);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_NEAR(r.glyphs[0].y0 - r.glyphs[1].y0, 2 * line, 2.0f);
}

// Best fit: the largest size whose layout keeps every line, within the width, with no word
// broken. The font atlas is at 20 px; sizes are measured by scaling it.
TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    const std::string title = "Erster m\xC3\xB6glicher Kirchenbau";
    TextSettings one;  // what one line of the title needs at 20 units
    one.width = one.height = 1e4f;
    TextLayoutResult r;
    LayoutText(*font, title, one, 1.0f, r);
    const float width20 = r.widestLine;
    const float line20 = font->lineHeight();
    const float glyph20 = font->ascent() - font->descent();
    struct Case {
        const char* what;
        float width, height;
        int minSize, maxSize;
        int expectAtLeast, expectAtMost;
    };
    const Case cases[] = {
        {"room to spare keeps the largest size", width20 * 4, line20 * 4, 8, 40, 40, 40},
        {"one line at twice the width is size 40 or just below", width20 * 2.02f, glyph20 * 2.05f,
         8, 60, 39, 40},
        {"a narrow, one-line box shrinks it by the width", width20 * 0.75f, glyph20 * 1.2f, 8, 40,
         14, 15},
        {"two lines fit in a tall box at a size one line could not", width20 * 0.6f, line20 * 3.0f,
         8, 40, 13, 40},
        {"nothing fits: the smallest size", 5.0f, 5.0f, 8, 40, 8, 8},
        {"min above max: the min", width20 * 4, line20 * 4, 30, 20, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextSettings s;
        s.width = c.width;
        s.height = c.height;
        const int size = BestFitFontSize(*font, title, s, c.minSize, c.maxSize);
        EXPECT_GE(size, c.expectAtLeast);
        EXPECT_LE(size, c.expectAtMost);
        if (size == c.minSize) continue;
        // The chosen size fits and one size larger (when allowed) does not.
        LayoutText(*font, title, s, static_cast<float>(size) / 20.0f, r);
        EXPECT_EQ(r.droppedLines, 0);
        EXPECT_EQ(r.brokenWords, 0);
        EXPECT_LE(r.widestLine, c.width);
        if (size < c.maxSize) {
            LayoutText(*font, title, s, static_cast<float>(size + 1) / 20.0f, r);
            EXPECT_TRUE(r.droppedLines > 0 || r.brokenWords > 0 || r.widestLine > c.width);
        }
    }
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFit) {
    const float line = font->lineHeight();
    const std::string three = "one\ntwo\nthree";
    EXPECT_EQ(Lay(three, 500, line * 2.2f).lineCount, 2);
    EXPECT_EQ(Lay(three, 500, line * 2.2f).droppedLines, 1);
    EXPECT_EQ(Lay(three, 500, line * 0.5f).lineCount, 0);
    EXPECT_EQ(Lay(three, 500, line * 0.5f, TextAnchor::UpperLeft, HorizontalWrapMode::Wrap,
                  VerticalWrapMode::Overflow)
                  .lineCount,
              3);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlock) {
    struct Case {
        TextAnchor anchor;
        float left;  // expected left of the first glyph, as a share of the free width
        float top;   // expected gap above the block, as a share of the free height
    };
    const float w = 300, h = 200;
    for (const Case& c :
         {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
          Case{TextAnchor::LowerRight, 1, 1}, Case{TextAnchor::UpperRight, 1, 0},
          Case{TextAnchor::LowerLeft, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const auto r = Lay("HH", w, h, c.anchor);
        ASSERT_EQ(r.glyphs.size(), 2u);
        const float freeWidth = w - r.widestLine;
        const float blockHeight = font->ascent() - font->descent();
        const float freeHeight = h - blockHeight;
        const float baseline = h - c.top * freeHeight - font->ascent();
        EXPECT_NEAR(r.glyphs[0].x0 - font->Find(U'H').x0, c.left * freeWidth, 1.0f);
        EXPECT_NEAR(r.glyphs[0].y0 - font->Find(U'H').y0, baseline, 1.0f);
    }
}

TEST_F(TextLayoutTest, RichTextColoursAndUnknownTags) {
    std::u32string out;
    std::vector<Color> colors;
    ParseRichText(U"a<color=#FF000080>b<b>c</b></color>d<unknown>", Color::White(), out, colors);
    EXPECT_EQ(out, U"abcd<unknown>");
    ASSERT_EQ(colors.size(), out.size());
    EXPECT_EQ(colors[0], Color::White());
    EXPECT_NEAR(colors[1].a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(colors[2], colors[1]);
    EXPECT_EQ(colors[3], Color::White());
    // A malformed colour stays text; an unclosed tag does too.
    ParseRichText(U"<color=#XYZ>x<color", Color::Black(), out, colors);
    EXPECT_EQ(out, U"<color=#XYZ>x<color");
}

TEST(Utf8Test, DecodesAndReplacesInvalidBytes) {
    EXPECT_EQ(DecodeUtf8("Grüße €"), U"Grüße €");
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xe2\x82"), U"\uFFFD\uFFFD");  // cut short
    EXPECT_EQ(DecodeUtf8("\xc3(x"), U"\uFFFD(x");        // bad continuation
}

}  // namespace
