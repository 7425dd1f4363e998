/*
 * Checks the text that Format, ToFixed and ToInvariantString produce against literal expected
 * strings, so a change of even one character shows up. Most tests build a table of Case rows,
 * where the formatting calls run while the table is being initialised, and hand it to ExpectCases
 * for comparison. Two tests work differently: one sends random bit patterns to text and back, and
 * one repeats a few formats while a comma-decimal locale is in force. That last test relies on its
 * fixture to change the process-wide locales before the body and to put them back afterwards.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>

namespace Engine {
namespace {

// One table row. The actual text is already computed when the row is built, and because it is a
// std::string, comparing it with the expected pointer compares characters, not addresses.
struct Case {
    const char* what;
    std::string actual;
    const char* expected;
};

// Uses the non-fatal EXPECT_EQ so that one wrong row does not hide the rows after it. The label is
// what tells the rows apart in a failure message, since they all fail at the same source line.
void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

// Rounding works on the decimal digits a reader would write for the number, not on its exact
// binary value. 1.15f is stored slightly below 1.15, so rounding the stored value would give 1.1,
// while rounding the digits 1.15 gives 1.2. Ties go away from zero, hence 2.25 gives 2.3 and not
// the even 2.2. The sign is dropped when every kept digit is zero, so -0.04 with F1 reads 0.0.
TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheWrittenDigits) {
    ExpectCases({
        {"2.25f F1", Format("{0:F1}", 2.25f), "2.3"},
        {"-2.25f F1", Format("{0:F1}", -2.25f), "-2.3"},
        {"0.05 F1", Format("{0:F1}", 0.05), "0.1"},
        {"-0.05 F1", Format("{0:F1}", -0.05), "-0.1"},
        {"59.84f F1", Format("{0:F1}", 59.84f), "59.8"},
        {"1.15f F1 (binary value just below)", Format("{0:F1}", 1.15f), "1.2"},
        {"2.675 F2 (binary value just below)", Format("{0:F2}", 2.675), "2.68"},
        {"2.24f F1", Format("{0:F1}", 2.24f), "2.2"},
        {"carry into a new digit", Format("{0:F1}", 999.96), "1000.0"},
        {"round up from below the first kept place", Format("{0:F0}", 0.5), "1"},
        {"round down to zero", Format("{0:F0}", 0.49), "0"},
        {"far below the kept places", Format("{0:F2}", 0.0001), "0.00"},
        {"negative rounding to zero has no sign", Format("{0:F1}", -0.04), "0.0"},
        {"negative zero", Format("{0:F1}", -0.0), "0.0"},
        {"zero", Format("{0:F3}", 0.0f), "0.000"},
        {"padding after the digits", Format("{0:F4}", 1.5), "1.5000"},
        {"large value", Format("{0:F0}", 1e20), "100000000000000000000"},
        {"F without digits is two decimals", Format("{0:F}", 3.14159), "3.14"},
        {"lower-case f", Format("{0:f1}", 2.25f), "2.3"},
        {"N is F without separators", Format("{0:N0}", 1234.5), "1235"},
        {"N2", Format("{0:N2}", 1234567.891), "1234567.89"},
        {"integer with F", Format("{0:F2}", 12), "12.00"},
        {"negative integer with F", Format("{0:F1}", -3), "-3.0"},
        {"NaN", Format("{0:F2}", std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"-inf", Format("{0:F2}", -std::numeric_limits<float>::infinity()), "-Infinity"},
        {"ToFixed", ToFixed(-1.005, 2), "-1.01"},
    });
}

// Plain notation covers magnitudes from 1e-5 up to, but not including, 1e15; zero is plain too.
// Outside that range the exponent carries a sign and at least two digits, as in 1.5E-06. A float
// must be shortened as a float: widened to double first, 0.1f would need many more digits than
// 0.1. Specs that are unknown, or that do not apply to the type, fall back to this same text.
TEST(FormatShortest, GivesTheShortestTextInPlainOrScientificNotation) {
    ExpectCases({
        {"0.1f", ToInvariantString(0.1f), "0.1"},
        {"1/3f", ToInvariantString(1.0f / 3.0f), "0.33333334"},
        {"0.1", ToInvariantString(0.1), "0.1"},
        {"0.1+0.2", ToInvariantString(0.1 + 0.2), "0.30000000000000004"},
        {"whole float", ToInvariantString(5.0f), "5"},
        {"negative", ToInvariantString(-0.5), "-0.5"},
        {"trailing zeros of a big integer", ToInvariantString(123456000.0), "123456000"},
        {"1e-5 still plain", ToInvariantString(0.00001), "0.00001"},
        {"below 1e-5 scientific", ToInvariantString(0.0000015), "1.5E-06"},
        {"1e15 scientific", ToInvariantString(1e15), "1E+15"},
        {"just under 1e15 plain", ToInvariantString(999999999999999.0), "999999999999999"},
        {"three-digit exponent", ToInvariantString(1.25e-300), "1.25E-300"},
        {"zero", ToInvariantString(0.0), "0"},
        {"NaN", ToInvariantString(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {"inf", ToInvariantString(std::numeric_limits<double>::infinity()), "Infinity"},
        {"placeholder", Format("{0} {1}", 0.1f, 2.5), "0.1 2.5"},
        {"G is shortest", Format("{0:G}", 0.25f), "0.25"},
        {"unknown spec gives default", Format("{0:0.00}", 0.5), "0.5"},
        {"D on a float gives default", Format("{0:D3}", 1.5f), "1.5"},
    });
}

// Any float and double must read back exactly from its text.
TEST(FormatShortest, ReadsBackExactly) {
    // The fixed seed repeats the same sequence from run to run with a given standard library, so a
    // failing value can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::uint32_t> bits32;
    std::uniform_int_distribution<std::uint64_t> bits64;
    int checked = 0;
    while (checked < 20000) {
        const std::uint32_t fb = bits32(rng);
        const std::uint64_t db = bits64(rng);
        float f;
        double d;
        // Random bits are copied into the number instead of drawing a random value, which spreads
        // the samples over the whole exponent range, tiny and huge magnitudes included.
        std::memcpy(&f, &fb, sizeof f);
        std::memcpy(&d, &db, sizeof d);
        // Infinities and NaNs are left out because a NaN's payload bits cannot survive being
        // written as text. The counter moves only for a finished pair, so 20000 floats and 20000
        // doubles are really checked.
        if (!std::isfinite(f) || !std::isfinite(d)) continue;
        const std::string ft = ToInvariantString(f);
        const std::string dt = ToInvariantString(d);
        float fr = 0;
        double dr = 0;
        const auto fres = std::from_chars(ft.data(), ft.data() + ft.size(), fr);
        const auto dres = std::from_chars(dt.data(), dt.data() + dt.size(), dr);
        // The parser must stop exactly at the end of the text. A pointer short of it means that
        // parsing failed or that stray characters follow the number.
        ASSERT_EQ(fres.ptr, ft.data() + ft.size()) << ft;
        ASSERT_EQ(dres.ptr, dt.data() + dt.size()) << dt;
        std::uint32_t frb;
        std::uint64_t drb;
        std::memcpy(&frb, &fr, sizeof fr);
        std::memcpy(&drb, &dr, sizeof dr);
        // Bits are compared, not values, because == would accept -0.0 in place of 0.0.
        ASSERT_EQ(frb, fb) << ft;
        ASSERT_EQ(drb, db) << dt;
        ++checked;
    }
}

// A minimal type whose only route to text is its ToString method, used to show that Format calls
// it.
struct Named {
    std::string ToString() const { return "named:" + name; }
    std::string name;
};

// The width in D counts digits only, so -5 with D3 becomes -005, four characters long. A char
// prints as a character but an unsigned char as a number, and a spec on a text argument has no
// effect.
TEST(FormatArgs, RendersEachKindOfArgument) {
    // Kept in a typed variable because a bare nullptr has its own type and would not exercise the
    // const char* case.
    const char* nullText = nullptr;
    const std::string text = "abc";
    ExpectCases({
        {"bools", Format("{0} {1}", true, false), "True False"},
        {"D3 pads", Format("{0:D3}", 5), "005"},
        {"D3 negative", Format("{0:D3}", -5), "-005"},
        {"D3 longer", Format("{0:D3}", 12345), "12345"},
        {"D alone", Format("{0:D}", 42), "42"},
        {"int64 min", Format("{0}", std::numeric_limits<std::int64_t>::min()),
         "-9223372036854775808"},
        {"uint64 max", Format("{0}", std::numeric_limits<std::uint64_t>::max()),
         "18446744073709551615"},
        {"unsigned char is a number", Format("{0}", static_cast<unsigned char>(7)), "7"},
        {"char is a character", Format("{0}", 'x'), "x"},
        {"const char*", Format("[{0}]", "hi"), "[hi]"},
        {"null const char*", Format("[{0}]", nullText), "[]"},
        {"std::string", Format("{0}", text), "abc"},
        {"string_view", Format("{0}", std::string_view("xyz")), "xyz"},
        {"text ignores spec", Format("{0:F2}", "x"), "x"},
        {"ToString", Format("{0}", Named{"n"}), "named:n"},
        {"colour mark-up verbatim", Format("<color=yellow>{0}</color>", "w"),
         "<color=yellow>w</color>"},
    });
}

TEST(FormatArgs, ParsesPlaceholdersAndBraces) {
    ExpectCases({
        {"reorder and repeat", Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        {"escaped braces", Format("{{0}}", 1), "{0}"},
        {"escaped around a placeholder", Format("{{{0}}}", 7), "{7}"},
        {"lone closing brace kept", Format("a}b", 1), "a}b"},
        {"doubled closing brace", Format("a}}b", 1), "a}b"},
        {"missing argument kept verbatim", Format("{1} {0}", "x"), "{1} x"},
        {"missing argument with spec", Format("v={2:F1}", 1, 2), "v={2:F1}"},
        {"no arguments at all", Format("{0}"), "{0}"},
        {"not a number", Format("{x} {0}", 1), "{x} 1"},
        {"unclosed", Format("{0", 1), "{0"},
        {"nested open", Format("{{0{0}", 1), "{01"},
        {"empty placeholder", Format("{}", 1), "{}"},
        {"right aligned", Format("[{0,5}]", 42), "[   42]"},
        {"left aligned", Format("[{0,-5}]", 42), "[42   ]"},
        {"aligned with spec", Format("[{0,6:F1}]", 2.25f), "[   2.3]"},
        {"alignment narrower than text", Format("[{0,1}]", "abc"), "[abc]"},
        {"bad alignment kept", Format("{0,x}", 1), "{0,x}"},
        {"empty format", Format(""), ""},
        {"screenshot log line", Format("Waiting for photo: {0} @ {1}", 1.5f, "/d/x.png"),
         "Waiting for photo: 1.5 @ /d/x.png"},
        {"frame-rate text", Format("{0:F1} FPS\n", 59.84f), "59.8 FPS\n"},
    });
}

// Numbers must not follow the process locale. A comma-decimal locale is looked for
// among the usual names (LOCPATH may point at privately generated ones).
class FormatUnderCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null name only queries the current locale. The result is copied into a string because
        // later setlocale calls may overwrite the storage it points to.
        previousC_ = std::setlocale(LC_ALL, nullptr);
        previousGlobal_ = std::locale();
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_AT.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8",
              "fr_FR.utf8", "es_ES.UTF-8", "it_IT.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            // A locale can exist and still use a point, which would prove nothing here, so the
            // decimal separator itself is tested.
            if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) continue;
            try {
                // Sets the C++ global locale as well, so that both streams and C functions would
                // write a comma. Constructing the locale throws when the C++ library does not know
                // the name.
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            // Recorded only once both libraries have accepted the name; an empty string therefore
            // means that no candidate worked.
            active_ = name;
            return;
        }
        // A rejected candidate may already have changed the C locale, so it is put back before
        // giving up.
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    void TearDown() override {
        // The C++ locale goes first because setting a named global locale also calls setlocale;
        // the saved C locale must be the last one applied.
        std::locale::global(previousGlobal_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    std::string active_;

private:
    std::string previousC_;
    std::locale previousGlobal_;
};

TEST_F(FormatUnderCommaLocale, KeepsThePoint) {
    if (active_.empty()) {
        GTEST_SKIP() << "no comma-decimal locale installed (e.g. de_DE.UTF-8)";
    }
    // The locale is really in force for the C library.
    char probe[16];
    // snprintf follows the C locale, so the comma proves that the setup took effect. Without this
    // check the cases below could pass under an ordinary point-decimal locale.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << active_;

    // Besides the decimal point, the whole numbers show that no grouping separator slips in:
    // 1234567 stays unbroken.
    ExpectCases({
        {"F1", Format("{0:F1}", 2.25f), "2.3"},
        {"F2 negative", Format("{0:F2}", -1234.5), "-1234.50"},
        {"shortest", Format("{0} {1}", 0.5f, 1e-7), "0.5 1E-07"},
        {"integer", Format("{0} {1:D3}", 1234567, 7), "1234567 007"},
        {"ToInvariantString", ToInvariantString(0.05), "0.05"},
    });
}

}  // namespace
}  // namespace Engine
