#pragma once
// Typing a text: what a text shows goes from its old content to a new one letter by
// letter. Manager::TypeText runs this as a tween.
#include <cstddef>
#include <string>
#include <string_view>

namespace Tween {

// The text shown at progress t (clamped to [0, 1]): the first k letters of `to`, with
// k = round(t * letters of `to`), followed by the letters of `from` from letter k on, so
// that round(lerp(letters of `from`, letters of `to`, t)) letters show in all (never
// fewer than k). t == 0 gives exactly `from`, t == 1 exactly `to`.
// Letters are UTF-8 code points. With `richText`, mark-up tags ("<" to the next ">")
// count as no letters and are copied along with the letters around them: the tags
// before a letter come with it, the tags after the last letter of `to` at the end, and
// the tags of the replaced part of `from` stay in front of its kept letters.
void TypeTextAt(std::string_view from, std::string_view to, float t, bool richText,
                std::string& out);
std::string TypeTextAt(std::string_view from, std::string_view to, float t, bool richText);

// Letters of a text in the sense above.
std::size_t CountLetters(std::string_view text, bool richText);

}  // namespace Tween
