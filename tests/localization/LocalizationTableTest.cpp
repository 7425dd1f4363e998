/*
 * Checks the rows returned by LocalizationEntries() themselves, without any lookup: key spelling,
 * duplicates, non-empty and well-formed texts, rows per group and gap-free numbering. The helpers
 * judge or split a single string, and the tests run over the whole list. The expected totals are
 * written out here, so adding or removing a row means changing the total of 203, the count of its
 * group and, for a numbered key, the length of its series together.
 */
#include "localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

// True when `text` is well-formed UTF-8 (no stray continuation bytes, no truncated or
// overlong sequences, no surrogates).
bool IsValidUtf8(std::string_view text) {
    // At the top of the loop i stands on the lead byte of a sequence; each pass either moves past
    // one complete sequence or returns false.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
            // above, which start no sequence.
            return false;
        }
        // Must come before the inner loop, which reads up to text[i + length - 1]. A text ending
        // in a lone C3 stops here.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C3 A4 gives 3 from the lead, then 3 * 64 +
            // 0x24 = 0xE4, the letter ä.
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs this many bytes; anything below it is overlong. C0 80
        // decodes to 0, under the 0x80 required of two bytes, and is refused.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // The upper limit also catches the leads F5 to F7, which pass the four-byte mask above but
        // decode to values past 0x10FFFF.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// "morvel_" + group word + "_" + name of lowercase letters, digits and underscores.
bool HasKeyShape(std::string_view key) {
    constexpr std::string_view prefix = "morvel_";
    if (!key.starts_with(prefix)) {
        return false;
    }
    const std::string_view rest = key.substr(prefix.size());
    const std::size_t underscore = rest.find('_');
    // Refuses an empty group ("morvel__x"), a group without a name ("morvel_load") and an empty
    // name ("morvel_load_").
    if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == rest.size()) {
        return false;
    }
    for (const char c : rest) {
        // std::islower and std::isdigit are undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        const auto u = static_cast<unsigned char>(c);
        if (!(std::islower(u) || std::isdigit(u) || c == '_')) {
            return false;
        }
    }
    return true;
}

// Gives "scanning" for "morvel_scanning_tip_0". The key must be at least as long as the prefix,
// otherwise substr throws; the prefix itself isn't compared. The result is a view into the key's
// characters and lives no longer than they do.
std::string_view GroupOf(std::string_view key) {
    const std::string_view rest = key.substr(std::string_view("morvel_").size());
    return rest.substr(0, rest.find('_'));
}

TEST(LocalizationTable, KeysAreDistinctWellFormedAndEveryTextIsValidUtf8) {
    const auto entries = LocalizationEntries();
    ASSERT_EQ(entries.size(), 203u);
    std::set<std::string_view> keys;
    for (const LocalizationEntry& entry : entries) {
        SCOPED_TRACE(std::string(entry.key));
        // insert reports false in second when the key is already in the set, so the failure names
        // the repeated row.
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key";
        EXPECT_TRUE(HasKeyShape(entry.key));
        EXPECT_FALSE(entry.german.empty());
        EXPECT_FALSE(entry.english.empty());
        EXPECT_TRUE(IsValidUtf8(entry.german));
        EXPECT_TRUE(IsValidUtf8(entry.english));
    }
    EXPECT_EQ(keys.size(), 203u);
}

TEST(LocalizationTable, GroupSizesMatchTheKeyGroups) {
    const std::map<std::string_view, int> expected = {
        {"scanning", 4},     {"load", 1},     {"error", 1},        {"ar", 1},
        {"recommend", 2},    {"loom", 4},     {"flood", 3},        {"webstuhl", 48},
        {"torfstecher", 34}, {"gericht", 75}, {"duduv", 8},        {"duverazir", 8},
        {"kastell", 4},      {"church", 6},   {"ueberflutung", 4},
    };
    std::map<std::string_view, int> counted;
    for (const LocalizationEntry& entry : LocalizationEntries()) {
        ++counted[GroupOf(entry.key)];
    }
    // Comparing whole maps also fails on a group that isn't listed above, such as one created by a
    // misspelt key.
    EXPECT_EQ(counted, expected);
}

// A numbered series ("..._0", "..._1", ...) starts at 0 and has no gaps; story timelines play
// the lines by these numbers.
TEST(LocalizationTable, NumberedSeriesStartAtZeroWithoutGaps) {
    // Maps the key up to its last underscore to the numbers found after it. The numbers are kept
    // as int, so 10 sorts after 9 and rbegin() is the true maximum.
    std::map<std::string, std::set<int>> series;
    for (const LocalizationEntry& entry : LocalizationEntries()) {
        const std::size_t last = entry.key.rfind('_');
        const std::string_view tail = entry.key.substr(last + 1);
        // Keys whose last part isn't purely digits, such as "morvel_scanning_title", belong to no
        // series.
        if (tail.empty() || tail.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        series[std::string(entry.key.substr(0, last))].insert(std::stoi(std::string(tail)));
    }
    // Lengths, not last numbers: 71 lines of dialogue run from 0 to 70.
    const std::map<std::string, int> expectedLengths = {
        {"morvel_scanning_tip", 3},
        {"morvel_webstuhl_begruessung", 5},
        {"morvel_webstuhl_frauen", 5},
        {"morvel_webstuhl_arbeitszeit", 8},
        {"morvel_webstuhl_webstuhl", 11},
        {"morvel_webstuhl_wohnen", 12},
        {"morvel_webstuhl_verabschiedung", 3},
        {"morvel_torfstecher_vorstellung", 3},
        {"morvel_torfstecher_schnur", 4},
        {"morvel_torfstecher_spaten", 4},
        {"morvel_torfstecher_karren", 3},
        {"morvel_torfstecher_most", 6},
        {"morvel_torfstecher_torfsode", 4},
        {"morvel_torfstecher_verabschiedung", 3},
        {"morvel_gericht_dialog", 71},
    };
    std::map<std::string, int> lengths;
    for (const auto& [prefix, numbers] : series) {
        SCOPED_TRACE(prefix);
        // A gap-free series from 0 has its largest number one below its size.
        EXPECT_EQ(*numbers.begin(), 0);
        // With 0, 1 and 3 the size is 3 but the largest number is 3 instead of 2, so the gap
        // shows.
        EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()) - 1);
        lengths[prefix] = static_cast<int>(numbers.size());
    }
    EXPECT_EQ(lengths, expectedLengths);
}

}  // namespace
