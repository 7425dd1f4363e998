/*
 * Checks the text protocol between a web page and the app in both directions. Messages from the
 * page are unescaped, split at the first space and matched against the command table, and
 * PeekCommand must reach the same command as the full ParsePageMessage. Events to the page are
 * written as a script by BuildEventScript, which is compared byte for byte, read back with
 * ReadEventScript, and finally run in node. Most tests are tables of input and expected output,
 * walked by one loop that names the failing row. The node tests share a fixture that skips them
 * when no engine is found.
 */
#include "bridge/BridgeProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/bridge/js_roundtrip.h"

namespace WebView {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8, the three bytes that stand in for ill-formed input. As a string_view it has to
// be wrapped in std::string before it can be joined to other text, which is why the expectations
// below do so.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// --- page to app -------------------------------------------------------------------------

TEST(BridgeCommandTable, HoldsTheFifteenWordsInEventOrder) {
    // Row order matters here: the loop compares each row's position with CommandIndex, so
    // "hideWebView" must be 0 and "pwaIsReady" 14. A command added to the enum needs its row at
    // the same place.
    const std::vector<std::pair<std::string_view, BridgeCommand>> expected = {
        {"hideWebView", BridgeCommand::HideWebView},
        {"setLanguage", BridgeCommand::SetLanguage},
        {"requestLocationPermission", BridgeCommand::RequestLocationPermission},
        {"launchArScene", BridgeCommand::LaunchArScene},
        {"restoreDatabase", BridgeCommand::RestoreDatabase},
        {"backupDatabase", BridgeCommand::BackupDatabase},
        {"checkArAvailability", BridgeCommand::CheckArAvailability},
        {"unlockOrientation", BridgeCommand::UnlockOrientation},
        {"lockOrientation", BridgeCommand::LockOrientation},
        {"screenPortrait", BridgeCommand::ScreenPortrait},
        {"screenLandscape", BridgeCommand::ScreenLandscape},
        {"appRate", BridgeCommand::AppRate},
        {"appRecommend", BridgeCommand::AppRecommend},
        {"getVersion", BridgeCommand::GetVersion},
        {"pwaIsReady", BridgeCommand::PwaIsReady},
    };
    // Fatal on purpose: a command missing from this list would otherwise go unnoticed, since the
    // loop walks only the rows given here.
    ASSERT_EQ(expected.size(), kBridgeCommandCount);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [word, command] = expected[i];
        EXPECT_EQ(CommandIndex(command), i) << word;
        EXPECT_EQ(CommandWord(command), word);
        EXPECT_EQ(FindCommand(word), command) << word;
    }
    // Lookup takes the whole word exactly: a change of case, a space at either end, a letter too
    // few or too many, or no text at all finds nothing.
    for (std::string_view near : {"PwaIsReady", "pwaisready", "pwaIsReady ", " pwaIsReady",
                                  "getversion", "appRat", "appRates", ""}) {
        EXPECT_EQ(FindCommand(near), std::nullopt) << '"' << near << '"';
    }
}

struct MessageCase {
    std::string message;
    // nullopt means the word is not in the table; commandWord still carries the decoded word in
    // that case.
    std::optional<BridgeCommand> command;
    std::string commandWord;
    // Empty both when the message has no space and when nothing follows it, so "getVersion" and
    // "getVersion " parse alike.
    std::string argument;
};

// Decoding comes before splitting, so "%20" and "+" separate word and argument just as a plain
// space does. In "%zz+%4g%%41" the first two "%" lack two hex digits and are copied, "+" turns
// into a space, the third "%" is copied because "%4" follows it, and "%41" gives "A": the result
// is "%zz %4g%A".
TEST(BridgePageMessage, IsUnescapedSplitAndLookedUp) {
    using enum BridgeCommand;
    const std::vector<MessageCase> cases = {
        {"pwaIsReady", PwaIsReady, "pwaIsReady", ""},
        {"launchArScene AR_I01_Duduv_Schloss", LaunchArScene, "launchArScene",
         "AR_I01_Duduv_Schloss"},
        {"launchArScene%20AR_I01_Duduv_Schloss", LaunchArScene, "launchArScene",
         "AR_I01_Duduv_Schloss"},
        {"launchArScene+AR_I01_Duduv_Schloss", LaunchArScene, "launchArScene",
         "AR_I01_Duduv_Schloss"},
        {"getVersion ", GetVersion, "getVersion", ""},
        {"getVersion+", GetVersion, "getVersion", ""},
        // the argument is everything after the first space
        {"backupDatabase {\"a\": \"b c\"}  end ", BackupDatabase, "backupDatabase",
         "{\"a\": \"b c\"}  end "},
        {"backupDatabase  x", BackupDatabase, "backupDatabase", " x"},
        // a message beginning with a space is one command word, and not a known one
        {" pwaIsReady", std::nullopt, " pwaIsReady", ""},
        {"+pwaIsReady", std::nullopt, " pwaIsReady", ""},
        {"%20launchArScene x", std::nullopt, " launchArScene x", ""},
        {"PwaIsReady", std::nullopt, "PwaIsReady", ""},
        {"pwaisready", std::nullopt, "pwaisready", ""},
        {"", std::nullopt, "", ""},
        // "+" is a space unless sent as "%2B"
        {"setLanguage a+b%2Bc%2b", SetLanguage, "setLanguage", "a b+c+"},
        // non-ASCII via its UTF-8 bytes, either hex letter case
        {"setLanguage %C3%BC%c3%a4", SetLanguage, "setLanguage", "\xC3\xBC\xC3\xA4"},
        {"launchArScene %F0%9F%A5%BE", LaunchArScene, "launchArScene", "\xF0\x9F\xA5\xBE"},
        // a "%" among the last two bytes is copied
        {"setLanguage 100%", SetLanguage, "setLanguage", "100%"},
        {"setLanguage 100%4", SetLanguage, "setLanguage", "100%4"},
        {"setLanguage %", SetLanguage, "setLanguage", "%"},
        // a "%" without two hex digits is copied and decoding goes on after it
        {"setLanguage %zz+%4g%%41", SetLanguage, "setLanguage", "%zz %4g%A"},
        // one decoding pass only
        {"setLanguage %2520", SetLanguage, "setLanguage", "%20"},
        {"setLanguage %2B20", SetLanguage, "setLanguage", "+20"},
        // without "%" and "+" the text is not decoded at all, invalid UTF-8 included
        {"setLanguage \xC3(\xFF\xED\xA0\x80", SetLanguage, "setLanguage", "\xC3(\xFF\xED\xA0\x80"},
        {"setLanguage \\u0041 &amp; \xE2\x80\xA8", SetLanguage, "setLanguage",
         "\\u0041 &amp; \xE2\x80\xA8"},
        // with them, the decoded bytes are read as UTF-8
        {"setLanguage %FF+", SetLanguage, "setLanguage", std::string(kReplacement) + " "},
        {"setLanguage \xFF%41", SetLanguage, "setLanguage", std::string(kReplacement) + "A"},
        {"setLanguage %C3", SetLanguage, "setLanguage", std::string(kReplacement)},
        // NUL decodes like any other byte
        {"setLanguage a%00b", SetLanguage, "setLanguage", "a\0b"s},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE("message: \"" + c.message + "\"");
        const PageMessage parsed = ParsePageMessage(c.message);
        EXPECT_EQ(parsed.command, c.command);
        EXPECT_EQ(parsed.commandWord, c.commandWord);
        EXPECT_EQ(parsed.argument, c.argument);
        // Peeking has to agree with the full parse on every row, or a caller choosing by the
        // peeked command would act differently from one that parsed.
        EXPECT_EQ(PeekCommand(c.message), c.command) << "from the message's start alone";
        // Works on a copy because the table rows are const and UnescapeInPlace overwrites its
        // text; both ways of unescaping must give the same bytes.
        std::string inPlace = c.message;
        UnescapeInPlace(inPlace);
        EXPECT_EQ(inPlace, Unescape(c.message));
    }
}

TEST(BridgePageMessage, PeekingFindsTheCommandOfTheDecodedStartOnly) {
    using enum BridgeCommand;
    // Longer than any command word, the longest being "requestLocationPermission" with 25 letters.
    // It serves once as a long argument that must not disturb the peek, and once as a word that
    // cannot match.
    const std::string longest(200, 'x');
    // The word ends at the first decoded space, not at the first escape. "backupDatabas%65 x"
    // still matches because "%65" is "e", while "backupDatabase%2Bx" does not, because "%2B" is a
    // plus sign that belongs to the word.
    const std::vector<std::pair<std::string, std::optional<BridgeCommand>>> cases = {
        {"backupDatabase", BackupDatabase},
        {"backupDatabase%20%7B%7D", BackupDatabase},
        {"backupDatabase+" + longest, BackupDatabase},
        // escaped letters of the word itself
        {"%62ackupDatabase%20x", BackupDatabase},
        {"backupDatabas%65 x", BackupDatabase},
        {"backupDatabase%2", std::nullopt},  // "%2" among the last bytes is copied
        {"backupDatabase%2Bx", std::nullopt},
        {"backupDatabaseX x", std::nullopt},
        {"backupDatabas", std::nullopt},
        {"backupDatabaseÃ¼ x", std::nullopt},
        {"backupDatabase%C3 x", std::nullopt},
        {"requestLocationPermission%20x", RequestLocationPermission},
        {"requestLocationPermissionX", std::nullopt},
        {longest + " x", std::nullopt},
        {" backupDatabase x", std::nullopt},
        {"+backupDatabase", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [message, command] : cases) {
        SCOPED_TRACE("message: \"" + message + "\"");
        EXPECT_EQ(PeekCommand(message), command);
        EXPECT_EQ(ParsePageMessage(message).command, command);
    }
}

TEST(BridgePageMessage, AMovedInMessageBecomesTheArgumentWithoutACopy) {
    // Long enough to live on the heap, with escapes before, inside and at the end.
    std::string message = "backupDatabase%20%7B%22k%22%3A%22";
    std::string expected = "{\"k\":\"";
    for (int i = 0; i < 1000; ++i) {
        // Each round shrinks from 12 bytes to 8 when decoded, so the result always fits in the
        // storage the message already has.
        message += "Br%C3%BCcke+";
        // The literal is cut in two because a hex escape takes in every hex digit that follows,
        // and the "c" of "cke" is one.
        expected +=
            "Br\xC3\xBC"
            "cke ";
    }
    // The final "%" has no digits after it and must survive as itself, right at the end of the
    // buffer.
    message += "%22%7D%";
    expected += "\"}%";
    // Taken before the move, since the message's own contents may not be relied on afterwards.
    const char* const storage = message.data();
    const PageMessage parsed = ParsePageMessage(std::move(message));
    EXPECT_EQ(parsed.command, BridgeCommand::BackupDatabase);
    EXPECT_EQ(parsed.commandWord, "backupDatabase");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of some 8000 bytes.
    EXPECT_TRUE(parsed.argument == expected);
    // The same address shows that the buffer was reused. As the command word used to stand at that
    // address, the argument must have been shifted down to the front.
    EXPECT_EQ(parsed.argument.data(), storage);

    // Ill-formed UTF-8 is still repaired, the whole text after the space included.
    const PageMessage repaired = ParsePageMessage("backupDatabase%20a%FFb%ED%A0%80");
    // "%FF" gives one replacement. ED A0 80 gives three, because A0 may not follow ED, so none of
    // the three bytes can join another.
    EXPECT_EQ(repaired.argument, "a"s + std::string(kReplacement) + "b" +
                                     std::string(kReplacement) + std::string(kReplacement) +
                                     std::string(kReplacement));
    // Without a space the whole text is the word, argument empty.
    std::string word(300, 'w');
    // The escape at the end shows that a text without a space is still decoded, even though there
    // is nothing to split.
    word += "%41";
    const PageMessage one = ParsePageMessage(std::move(word));
    EXPECT_EQ(one.commandWord, std::string(300, 'w') + "A");
    EXPECT_EQ(one.argument, "");
}

TEST(BridgeUnescape, FindsEscapesAtEveryPositionOfALongText) {
    // Escapes right before, across and after eight-byte boundaries.
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The last pair must come out as it went in: a "%" that starts no escape may not stop or shift
    // the copying of the text after it.
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"+", " "}, {"%41", "A"}, {"%C3%BC", "\xC3\xBC"}, {"%zz", "%zz"}};
    for (const auto& [escaped, decoded] : escapes) {
        // The bound is inclusive, so the escape is also tried after the last letter. There "%41"
        // just fits: its "%" is third from the end and is decoded.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string message = plain.substr(0, at) + escaped + plain.substr(at);
            EXPECT_EQ(Unescape(message), plain.substr(0, at) + decoded + plain.substr(at))
                << message;
        }
    }
    // Here the "%" is last or last but one, too near the end for two digits, so it is copied.
    EXPECT_EQ(Unescape(plain + "%"), plain + "%");
    EXPECT_EQ(Unescape(plain + "%4"), plain + "%4");
}

// A cut-off sequence counts once for as many bytes as could still have begun a valid character. E2
// 82 before "z" is such a start and gives one replacement, whereas in E0 80 AF the 80 can never
// follow E0, so each byte gets its own.
TEST(BridgeUtf8Repair, ReplacesEachMaximalIllFormedSubpart) {
    const std::string r(kReplacement);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"\xC3\xBC\xE2\x80\xA8\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         "\xC3\xBC\xE2\x80\xA8\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        {"\x80", r},                          // stray continuation byte
        {"\x80\xBF", r + r},                  // one replacement each
        {"a\xC3", "a" + r},                   // truncated at the end
        {"\xE2\x82z", r + "z"},               // truncated three-byte sequence: once
        {"\xF0\x9F\x98z", r + "z"},           // truncated four-byte sequence: once
        {"\xC0\xAF", r + r},                  // overlong lead bytes are never valid
        {"\xE0\x80\xAF", r + r + r},          // overlong three-byte form
        {"\xED\xA0\x80", r + r + r},          // surrogate U+D800
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xF5\xFF", r + r},                  // bytes that never occur
        {"ok\xC3\xBC\xFFok", "ok\xC3\xBC" + r + "ok"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(RepairUtf8(input), expected) << input;
        // Ties the two functions together: a text is valid exactly when repairing it changes
        // nothing.
        EXPECT_EQ(IsValidUtf8(input), input == expected) << input;
        // Repaired text must itself pass the check, so a second repair would find nothing to do.
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(input))) << input;
    }
    // An ill-formed byte after a long ASCII run is still found.
    const std::string longText = std::string(37, 'x') + "\xFF" + std::string(20, 'y');
    EXPECT_EQ(RepairUtf8(longText), std::string(37, 'x') + r + std::string(20, 'y'));
}

// --- app to page -------------------------------------------------------------------------

TEST(BridgeEscapeJsString, WritesTheInsideOfASingleQuotedLiteral) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"AVAILABLE", "AVAILABLE"},
        {"it's", "it\\'s"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"\\'", "\\\\\\'"},
        {"a\nb\r\n", "a\\nb\\r\\n"},
        {"\t\x01\x1F\x1B"s + '\0', "\\u0009\\u0001\\u001F\\u001B\\u0000"},
        {"\"double\" <b>&</b> \x7F", "\"double\" <b>&</b> \x7F"},
        {"\xC3\xA4\xF0\x9F\x98\x80", "\xC3\xA4\xF0\x9F\x98\x80"},
        {"\xE2\x80\xA8|\xE2\x80\xA9", "\\u2028|\\u2029"},
        // other sequences with the same lead byte are left alone
        {"\xE2\x80\x93 \xE2\x82\xAC \xE2\x80\xAA", "\xE2\x80\x93 \xE2\x82\xAC \xE2\x80\xAA"},
        {"\xE2\x80", "\xE2\x80"},
        {"\xE2", "\xE2"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(EscapeJsString(text), expected) << text;
    }
}

TEST(BridgeEscapeJsString, FindsSpecialCharactersAtEveryPositionOfALongText) {
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The last pair shares the bytes E2 80 with the separator above it and differs only in the
    // third, so it must pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> specials = {
        {"'", "\\'"},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\x1F", "\\u001F"},
        {"\xE2\x80\xA9", "\\u2029"},
        {"\xE2\x80\x9C", "\xE2\x80\x9C"}};
    for (const auto& [special, escaped] : specials) {
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string text = plain.substr(0, at) + special + plain.substr(at);
            EXPECT_EQ(EscapeJsString(text), plain.substr(0, at) + escaped + plain.substr(at))
                << "at " << at;
        }
    }
}

TEST(BridgeEventScript, WritesTheFiveLineScript) {
    const std::string expected =
        "document.dispatchEvent(\n"
        "                new CustomEvent('restoredDB', {\n"
        "                    detail: '{\"name\":\"Anna\\'s \\\\ list\"}'\n"
        "                })\n"
        "            );";
    EXPECT_EQ(BuildEventScript("restoredDB", "{\"name\":\"Anna's \\ list\"}"), expected);

    // An empty detail still produces a quoted empty string, so the page gets a string and not a
    // missing value.
    const std::string empty =
        "document.dispatchEvent(\n"
        "                new CustomEvent('arScreenshotShared', {\n"
        "                    detail: ''\n"
        "                })\n"
        "            );";
    EXPECT_EQ(BuildEventScript("arScreenshotShared", ""), empty);

    // the line structure holds whatever the texts contain
    const std::string script = BuildEventScript("a\nb", "c\rd\ne\xE2\x80\xA8");
    // Four newlines separate five lines. Those inside the type and detail do not count, as they
    // are written as a backslash and "n".
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 4);
    EXPECT_EQ(script.find('\r'), std::string::npos);
    EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
}

// Reading an event script back gives exactly what was written, whatever the texts hold; any
// other script, or one changed by hand, reads as none.
TEST(BridgeEventScript, ReadsBackWhatItWrote) {
    std::string everyByte;
    // Starts at 1, as NUL has its own row below. Most of these high bytes are not valid UTF-8, so
    // the row also shows that writing and reading do not repair a text.
    for (int c = 1; c < 0x100; ++c) everyByte.push_back(static_cast<char>(c));
    // The "quote'" row imitates the script's own delimiters, which must not end the literal early.
    // The NUL row gives its length, because a plain C string would stop after "x".
    const std::pair<std::string, std::string> sent[] = {
        {"restoredDB", "{\"name\":\"Anna's \\ list\"}"},
        {"arScreenshotShared", ""},
        {"a\nb", "c\rd\ne\xE2\x80\xA8\xE2\x80\xA9 \xE2\x80\x9C"},
        {"quote'", "', {\n'\n"},
        {"bytes", everyByte},
        {"nul", std::string("x\0y", 3)},
    };
    for (const auto& [type, detail] : sent) {
        const std::optional<EventScript> back = ReadEventScript(BuildEventScript(type, detail));
        // Fatal, because the next lines dereference the optional.
        ASSERT_TRUE(back) << type;
        EXPECT_EQ(back->eventType, type);
        EXPECT_EQ(back->detail, detail) << type;
    }
    const std::string good = BuildEventScript("versionNumber", "1.2");
    const std::string notEvents[] = {
        "",
        "alert(1)",
        good + "\n",
        good.substr(0, good.size() - 1),
        std::string(good).replace(good.find("1.2"), 3, "1'2"),      // an unescaped quote
        std::string(good).replace(good.find("1.2"), 3, "1\\x2"),    // an escape never written
        std::string(good).replace(good.find("1.2"), 3, "\\u0041"),  // ditto: 'A' is not escaped
        std::string(good).replace(good.find("1.2"), 3, "1\\"),      // a lone backslash
    };
    for (const std::string& script : notEvents) EXPECT_FALSE(ReadEventScript(script)) << script;
}

// --- round trip through a script engine --------------------------------------------------

class BridgeEventScriptRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without node reports
        // these tests as skipped and not as failed.
        if (!Testing::ScriptEngineAvailable()) GTEST_SKIP() << "node is not on PATH";
    }

    // Runs the scripts for `sent` and expects exactly those events back.
    static void ExpectArrivesUnchanged(const std::vector<Testing::DispatchedEvent>& sent) {
        std::vector<std::string> scripts;
        for (const auto& event : sent)
            scripts.push_back(BuildEventScript(event.type, event.detail));
        // All scripts go through one run, and the events are matched to `sent` by position, so
        // they must come back in the order they were dispatched.
        const Testing::ScriptRun run = Testing::RunEventScripts(scripts);
        ASSERT_TRUE(run.ran) << run.error;
        // Must hold before the loop, which indexes both lists with the same i.
        ASSERT_EQ(run.events.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_TRUE(run.events[i].detailIsString) << "event " << i;
            EXPECT_EQ(run.events[i].type, sent[i].type) << "event " << i;
            EXPECT_EQ(run.events[i].detail, sent[i].detail) << "event " << i;
        }
    }
};

// Built by push_back from an int counter, so the NUL at the front is kept as an ordinary
// character.
std::string AllAsciiBytes() {
    std::string text;
    for (int c = 0; c < 0x80; ++c) text.push_back(static_cast<char>(c));
    return text;
}

TEST_F(BridgeEventScriptRoundTrip, NamesAndDetailsArriveUnchanged) {
    std::vector<Testing::DispatchedEvent> sent = {
        {"restoredDB", "{}"},
        {"arStatus", "NOT_AVAILABLE"},
        {"arScreenshotShared", ""},
        {"it's \"quoted\"", "'single' \"double\" `back` ${x}"},
        {"back\\slash", "C:\\path\\ \\' \\\\' \\n \\u0041 \\x41 \\"},
        {"lines", "LF\nCR\rCRLF\r\n\n\n"},
        {"separators\xE2\x80\xA8", "\xE2\x80\xA8line\xE2\x80\xA9para\xE2\x80\xA8"},
        {"all ASCII", AllAsciiBytes()},
        {"\xC3\xA4vent",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\xF0\x9F\xA5\xBE "
         "\xE2\x80\x93 \xE2\x82\xAC \xEF\xBB\xBF \xEF\xBF\xBF"},
        {"json", R"({"trail":[{"name":"Müller's Hütte","note":"a\"b\\c\n"}],"n":1e3})"},
    };
    // One event for each control character from 1 to 31, named by its number so that a failure
    // points to it; NUL is covered by the "all ASCII" row.
    for (int c = 1; c < 0x20; ++c) {
        sent.push_back({"control " + std::to_string(c), std::string(1, static_cast<char>(c))});
    }
    sent.push_back({"DEL", "\x7F"});
    ExpectArrivesUnchanged(sent);
}

// Random texts over the code points that matter to escaping; a fixed seed keeps runs equal.
TEST_F(BridgeEventScriptRoundTrip, RandomTextsArriveUnchanged) {
    std::mt19937 random(20240611);
    // The letters "u", "2" and "n" can land after a backslash and imitate an escape. U+2013 and
    // U+202A share their first two bytes with the separators U+2028 and U+2029. No surrogates may
    // be added: append would encode them as ill-formed UTF-8.
    const std::vector<char32_t> pool = {
        0x00, 0x01, 0x09, 0x0A,   0x0D,   0x1F,   0x20,   '\'',   '"',    '\\',    'u',     '2',
        'n',  0x7F, 0xE4, 0x2028, 0x2029, 0x2013, 0x202A, 0xFEFF, 0xFFFD, 0x1F600, 0x10FFFF};
    // Encodes one code point as UTF-8, with the branch picking the length. U+00E4 gives C3 A4,
    // U+2028 gives E2 80 A8 and U+1F600 gives F0 9F 98 80.
    auto append = [](std::string& out, char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    std::vector<Testing::DispatchedEvent> sent;
    for (int i = 0; i < 300; ++i) {
        Testing::DispatchedEvent event;
        // Up to 7 code points for the type and 63 for the detail, with zero possible for both.
        // Plain remainders keep the texts equal across standard libraries, which the distribution
        // classes do not promise. Adding or reordering draws changes every later text.
        const std::size_t typeLength = random() % 8;
        const std::size_t detailLength = random() % 64;
        for (std::size_t k = 0; k < typeLength; ++k)
            append(event.type, pool[random() % pool.size()]);
        for (std::size_t k = 0; k < detailLength; ++k) {
            append(event.detail, pool[random() % pool.size()]);
        }
        sent.push_back(std::move(event));
    }
    // and one large detail, to cover the long plain runs between escapes
    Testing::DispatchedEvent large{"restoredDB", {}};
    for (int i = 0; i < 20000; ++i) {
        large.detail += R"({"id":)" + std::to_string(i) + R"(,"t":"Stra\u00dfe"},)";
        append(large.detail, pool[random() % pool.size()]);
    }
    sent.push_back(std::move(large));
    ExpectArrivesUnchanged(sent);
}

}  // namespace
}  // namespace WebView
