/*
 * Checks typed text at two levels: TypeTextAt and CountLetters as plain functions of their
 * arguments, then a TypeText tween that reads and writes a string through a getter and a setter.
 * Progress is counted in letters, meaning code points, with rich text tags not counted when that
 * option is on. The tween test adds what the functions cannot show: when the start text is read
 * and how often the setter runs.
 */
#include "platform/tween/TextTween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/tween/TweenTestUtil.h"

namespace Tween {
namespace {

// One call of TypeTextAt, with `t` as the progress from 0 to 1; `what` is printed if the case
// fails.
struct TypeCase {
    const char* what;
    const char* from;
    const char* to;
    float t;
    bool richText;
    const char* expected;
};

TEST(TypeTextTest, ShownTextAtProgress) {
    // New letters replace old ones from the front while the length moves from the old to the new.
    // For "Hello World" to "Hi" at 0.5, one of two new letters is in, and the length is half way
    // from 11 to 2, shown as 7: "H" and then "ello W".
    const TypeCase cases[] = {
        {"start is the old text", "Hello", "World!", 0.0f, true, "Hello"},
        {"end is the new text", "Hello", "World!", 1.0f, true, "World!"},
        {"half: new letters, then old ones", "Hello", "World!", 0.5f, true, "Worlo"},
        {"to a shorter text the old tail shrinks", "Hello World", "Hi", 0.5f, true, "Hello W"},
        {"typing into an empty text", "", "abcd", 0.5f, true, "ab"},
        {"erasing to an empty text", "abcd", "", 0.5f, true, "ab"},
        {"letters are code points", "",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         0.6f, true, "Gr\xC3\xB6"},
        {"tags come with the next letter", "", "<b>bold</b> x", 0.5f, true, "<b>bol"},
        {"tags after a word come with the next letter", "", "<b>bold</b> x", 0.67f, true,
         "<b>bold</b>"},
        {"without rich text tags are letters", "", "<b>bold</b>", 0.3f, false, "<b>"},
        {"an unclosed '<' is a letter", "", "a<b", 0.67f, true, "a<"},
        {"old text keeps its tags with its letters", "<i>ab</i>cd", "xy", 0.5f, true, "x<i>b</i>c"},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(TypeTextAt(c.from, c.to, c.t, c.richText), c.expected) << c.what;
    }
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it.
    EXPECT_EQ(CountLetters("<color=red>Gr\xC3\xBC\xC3\x9F"
                           "e</color>",
                           true),
              5u);
    // As plain letters the tags count too: 11 + 1 + 8 = 20.
    EXPECT_EQ(CountLetters("<color=red>a</color>", false), 20u);
}

TEST(TypeTextTest, EveryStepShowsOneLetterMoreOfTheNewText) {
    const std::string to =
        "Stra\xC3\x9F"
        "e";  // 6 letters, 7 bytes
    std::string previous;
    for (int i = 0; i <= 6; ++i) {
        const std::string shown = TypeTextAt("", to, static_cast<float>(i) / 6.0f, true);
        // Also catches a cut inside the two-byte letter, which the byte prefix check below would
        // let through.
        EXPECT_EQ(CountLetters(shown, true), static_cast<std::size_t>(i));
        EXPECT_EQ(to.compare(0, shown.size(), shown), 0) << "a prefix of the new text";
        EXPECT_GE(shown.size(), previous.size());
        previous = shown;
    }
}

class TextTweenTest : public TweenFixture {};

TEST_F(TextTweenTest, TypesFromTheTextShownWhenItStartsAndSetsOnlyChanges) {
    std::string text = "made";
    std::vector<std::string> writes;
    manager
        .TypeText([&] { return text; },
                  [&](const std::string& s) {
                      text = s;
                      writes.push_back(s);
                  },
                  "abcd", 1.0f)
        .SetEase(Ease::Linear);
    text = "xy";  // what it shows when the tween starts
    // Two seconds for a tween of one second: the updates after its end must write nothing.
    for (int i = 0; i < 40; ++i) manager.Update(0.05f, 0.05f);
    EXPECT_EQ(text, "abcd");
    // 20 updates, but only the distinct texts on the way are set.
    EXPECT_EQ(writes, (std::vector<std::string>{"xy", "ay", "ab", "abc", "abcd"}));
}

}  // namespace
}  // namespace Tween
