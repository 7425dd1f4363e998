/*
 * Checks the ASCII text helpers with tables of inputs and expected results. Case mapping and
 * case-blind comparison may fold only A-Z and a-z, so the tables include the characters just
 * outside those ranges, UTF-8 bytes and an embedded zero byte. The hex helpers are checked in both
 * directions, and percent escaping for bytes from 0x00 to 0xFF.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace Engine::Text;

TEST(Text, CaseMappingTouchesOnlyAsciiLetters) {
    struct Case {
        std::string_view in, lower, upper;
    };
    // The last row gives its length, 3, because a view made from a plain literal would end at the
    // zero byte.
    const Case cases[] = {
        {"", "", ""},
        {"Hello World", "hello world", "HELLO WORLD"},
        {"AZaz", "azaz", "AZAZ"},
        // The neighbours of the letter ranges stay as they are.
        {"@[`{", "@[`{", "@[`{"},
        {"0-9_~", "0-9_~", "0-9_~"},
        // UTF-8 bytes pass through, whatever the locale would do with them.
        {"\xC3\x84pfel \xC3\xA4", "\xC3\x84pfel \xC3\xA4", "\xC3\x84PFEL \xC3\xA4"},
        {std::string_view("A\0b", 3), std::string_view("a\0b", 3), std::string_view("A\0B", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToLowerAscii(c.in), c.lower) << c.in;
        EXPECT_EQ(ToUpperAscii(c.in), c.upper) << c.in;
    }
}

TEST(Text, CompareAndSearchIgnoringCase) {
    struct Case {
        std::string_view a, b;
        // `contains` asks whether b occurs in a, so swapping the two matters: "AR_Root" contains
        // "AR_Roo", but not the reverse.
        bool equal, contains;
    };
    const Case cases[] = {
        {"", "", true, true},
        {"AR_Root", "ar_root", true, true},
        {"AR_Root", "AR_Roo", false, true},
        {"AR_Roo", "AR_Root", false, false},
        {"en-GB", "EN", false, true},
        {"de-DE", "en", false, false},
        {"x", "", false, true},
        // '@' and '`' sit one below 'A' and 'a': they must not fold into the letters.
        {"@", "`", false, false},
        {"[", "{", false, false},
        {"\xC3\x84", "\xC3\xA4", false, false},
        {"en", "en", true, true},
        {"xxEn", "EN", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ContainsIgnoreCase(c.a, c.b), c.contains) << c.a << " / " << c.b;
    }
}

TEST(Text, HexDigitsRoundTripAndRejectOthers) {
    for (unsigned v = 0; v < 16; ++v) {
        EXPECT_EQ(HexValue(HexDigit(v)), static_cast<int>(v));
        EXPECT_EQ(HexValue(HexDigit(v, false)), static_cast<int>(v));
    }
    EXPECT_EQ(HexDigit(0xA), 'A');
    EXPECT_EQ(HexDigit(0xA, false), 'a');
    EXPECT_EQ(HexDigit(0x1F), 'F');  // only the low four bits count
    // '/' and ':' enclose the digits, '@' and '`' come just before the letters, and 'G' and 'g'
    // just after F and f. '\xFF' is negative where char is signed, so it must not be used as an
    // index unconverted.
    for (char c : std::string_view("gG/:@`-x \xFF")) EXPECT_EQ(HexValue(c), -1) << c;
    // Tested apart from the loop, whose view would end at a zero byte.
    EXPECT_EQ(HexValue('\0'), -1);
}

TEST(Text, PercentEscapesABytePerThreeCharacters) {
    struct Case {
        unsigned char byte;
        std::string_view escaped;
    };
    const Case cases[] = {{0x00, "%00"}, {' ', "%20"},  {'%', "%25"},
                          {0x7F, "%7F"}, {0xC3, "%C3"}, {0xFF, "%FF"}};
    for (const Case& c : cases) {
        // Starts non-empty to show that the escape is appended and the existing text kept.
        std::string out = "a";
        AppendPercentEscaped(out, c.byte);
        EXPECT_EQ(out, "a" + std::string(c.escaped));
    }
}

}  // namespace
