/*
 * Checks lookups through Localization::GetText, whose result depends on the key and on
 * Localization::IsGerman at the moment of the call. Expected texts come from two sources: literals
 * written out here, which pin exact bytes, and LocalizationEntries(), which covers every row.
 * Tests change IsGerman freely and don't set it back, because the fixture opens a service scope of
 * its own for each test and the setting starts as German there.
 */
#include "localization/Localization.h"

#include "localization/LocalizationTable.h"
#include "platform/core/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Every test has a language setting of its own, starting from the default.
class LocalizationTest : public ::testing::Test {
protected:
    Engine::ServiceSet services;
    // Must be declared after services: members are built in this order and destroyed in reverse,
    // so the scope closes while the set it refers to still exists.
    Engine::ServiceSet::Scope scope{services};
};

struct VerbatimRow {
    std::string_view key;
    std::string_view german;
    std::string_view english;
};

// Texts as users see them, spelling slips, double spaces and line feeds included.
constexpr VerbatimRow VERBATIM_ROWS[] = {
    {"morvel_scanning_title", "Suche eine ebene Standfläche", "Find a flat place to stand"},
    {"morvel_scanning_tip_0", "Tipp 1: Richte dein Mobiltelefon auf einen flachen Untergrund.",
     "Tip #1 Point your mobile phone at a flat surface"},
    {"morvel_ar_initialization_failed",
     "Oops! Es ist etwas schief gelaufen. Starte das Erlebnis erneut und überprüfe, ob dein Gerät "
     "Augmented Reality-tauglich ist.",
     "Oops! Something went wrong. Restart the experience and check if your device supports "
     "Augmented Reality."},
    {"morvel_recommend_text",
     "Hast du deine Wanderschuhe schon an? Lade jetzt den einzigartigen Begleiter für den "
     "Talvenmark-Weg herunter.",
     "Are you ready for a hike? Download the unique guide to the Talvenmark Trail."},
    {"morvel_torfstecher_falsch", "Das ist falsch versuch es noch einmal.",
     "Incorrect, please try again."},
    {"morvel_duduv_vestibule", "Vestibühl", "Vestibule"},
    {"morvel_church_8jh_epoch", "8. - 9. Jahrhundet", "8th - 9th century"},
    {"morvel_ueberflutung_dammbruch_subtitle",
     "Eisenbahnbrücke bei Daruri\n25. September 1927 ca. 19 Uhr",
     "Railroad bridge near Daruri\n25 September 1927, 7pm"},
    {"morvel_ueberflutung_meineposition_subtitle", "Wasserstand damals: 4.29m",
     "Water level at the time:  4.29m"},
};

// The expected texts are separate copies rather than reads from the table, so a well-meant
// correction of a slip in the table, such as "Jahrhundet", fails here.
TEST_F(LocalizationTest, GivesTheFixedTextsByteForByteInBothLanguages) {
    for (const VerbatimRow& row : VERBATIM_ROWS) {
        SCOPED_TRACE(std::string(row.key));
        Localization::IsGerman = true;
        EXPECT_EQ(Localization::GetText(row.key), row.german);
        Localization::IsGerman = false;
        EXPECT_EQ(Localization::GetText(row.key), row.english);
    }
}

// The umlaut is the precomposed UTF-8 pair C3 A4, not a combining mark or a Latin-1 byte.
TEST_F(LocalizationTest, StoresUmlautsAsPrecomposedUtf8) {
    // The literal is split after the umlaut because a hex escape takes in every hex digit that
    // follows; joined up, the c of "che" would become part of \xA4. The same goes for \xBC before
    // "cke" below.
    EXPECT_EQ(Localization::GetText("morvel_scanning_title"),
              "Suche eine ebene Standfl\xC3\xA4"
              "che");
    const std::string& subtitle = Localization::GetText("morvel_ueberflutung_dammbruch_subtitle");
    // find gives a byte offset, so the expected position is a byte count as well: 27 for 26
    // visible characters, since ü takes two bytes. A u with a combining mark would take three and
    // move the line feed to 28.
    EXPECT_EQ(subtitle.find('\n'), std::string_view("Eisenbahnbr\xC3\xBC"
                                                    "cke bei Daruri")
                                       .size());
}

TEST_F(LocalizationTest, EveryKeyResolvesToItsOwnRowInEachLanguage) {
    for (const bool german : {true, false}) {
        Localization::IsGerman = german;
        for (const LocalizationEntry& entry : LocalizationEntries()) {
            SCOPED_TRACE(std::string(entry.key) + (german ? " (de)" : " (en)"));
            // Compares against the row that supplied the key, so a key mapped to a neighbouring
            // row or to the wrong language column fails under its own trace.
            EXPECT_EQ(Localization::GetText(entry.key), german ? entry.german : entry.english);
        }
    }
}

TEST_F(LocalizationTest, LanguageSwitchAppliesToLaterLookupsOnly) {
    EXPECT_TRUE(Localization::IsGerman);
    // Kept as a copy, standing for text already on display: the switch below must not change it,
    // only what the next lookup returns.
    const std::string shown = Localization::GetText("morvel_scanning_title");
    Localization::IsGerman = false;
    EXPECT_EQ(Localization::GetText("morvel_scanning_title"), "Find a flat place to stand");
    EXPECT_EQ(shown, "Suche eine ebene Standfläche");
    Localization::IsGerman = true;
    EXPECT_EQ(Localization::GetText("morvel_scanning_title"), "Suche eine ebene Standfläche");
}

TEST_F(LocalizationTest, UnknownKeysGiveEmptyTextInBothLanguages) {
    // Near misses that show the match is exact: no prefix matching, case folding or trimming. Two
    // of them lie one past the end of a series: the tips run from 0 to 2 and the dialogue from 0
    // to 70.
    constexpr std::string_view unknownKeys[] = {
        "",
        "morvel_",
        "morvel_scanning",
        "morvel_scanning_tip_3",
        "MORVEL_SCANNING_TITLE",
        "morvel_scanning_title ",
        " morvel_scanning_title",
        "scanning_title",
        "morvel_gericht_dialog_71",
    };
    for (const bool german : {true, false}) {
        Localization::IsGerman = german;
        for (const std::string_view key : unknownKeys) {
            // The quotes make the empty key and the ones with a leading or trailing space readable
            // in a failure message.
            SCOPED_TRACE("'" + std::string(key) + "'" + (german ? " (de)" : " (en)"));
            EXPECT_EQ(Localization::GetText(key), "");
        }
    }
}

// Callers may keep the returned reference: the maps are built once and never rebuilt, so the
// same text object comes back on every lookup, across language switches.
TEST_F(LocalizationTest, ReturnedTextStaysTheSameObjectAcrossLookups) {
    // Keeps the address rather than the text, since equal text in a new object would still leave a
    // caller's old reference dangling.
    const std::string* german = &Localization::GetText("morvel_recommend_title");
    Localization::IsGerman = false;
    const std::string* english = &Localization::GetText("morvel_recommend_title");
    // Each language has a text object of its own, so a switch doesn't overwrite what a held
    // reference shows.
    EXPECT_NE(german, english);
    for (const LocalizationEntry& entry : LocalizationEntries()) {
        // The result is dropped; the call matters only for what it might do to stored texts.
        // Asking for every key would expose storage that grows or moves on lookup.
        Localization::GetText(entry.key);
    }
    EXPECT_EQ(&Localization::GetText("morvel_recommend_title"), english);
    Localization::IsGerman = true;
    EXPECT_EQ(&Localization::GetText("morvel_recommend_title"), german);
    // Read through the pointers taken at the start, after all lookups and both switches, to show
    // that the contents have survived too.
    EXPECT_EQ(*german, "Du brauchst die VOspera App!");
    EXPECT_EQ(*english, "You need the VOspera app!");
}

// The same text may stand under several keys; each key still has its own entry.
TEST_F(LocalizationTest, SharedTextsResolveUnderEachKey) {
    // The two keys belong to different groups but share both texts, so a lookup that merged or
    // dropped rows with equal text would lose one of them.
    for (const std::string_view key :
         {"morvel_flood_bridge_wooden_bridge", "morvel_duduv_bridge"}) {
        Localization::IsGerman = true;
        EXPECT_EQ(Localization::GetText(key), "Holzbrücke") << key;
        Localization::IsGerman = false;
        EXPECT_EQ(Localization::GetText(key), "Wooden bridge") << key;
    }
}

}  // namespace
