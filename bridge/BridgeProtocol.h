#pragma once
// The text protocol between the hosted web application and the app, independent of the
// web view itself.
//
// Page to app: the page sends one URL-escaped text per message, "<command> <argument>".
// `Unescape` decodes it, `SplitCommand` splits it at its first space and `FindCommand`
// maps the command word to one of the `BridgeCommand`s (listed in BridgeCommands.h)
// (`ParsePageMessage` does all three).
//
// App to page: `BuildEventScript` writes the script that dispatches a `CustomEvent`
// with a string detail on the page's document; `EscapeJsString` escapes the event name
// and the detail into single-quoted script string literals.
//
// All texts are UTF-8 byte strings.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/BridgeCommands.h"

namespace WebView {

// The page's commands, in the order of bridge/BridgeCommands.h.
enum class BridgeCommand {
#define VOSPERA_BRIDGE_ENUM(command, word, event) command,
    VOSPERA_BRIDGE_COMMANDS(VOSPERA_BRIDGE_ENUM)
#undef VOSPERA_BRIDGE_ENUM
};

// The command words, indexed by `BridgeCommand`.
inline constexpr std::array kBridgeCommandWords = {
#define VOSPERA_BRIDGE_WORD(command, word, event) std::string_view(word),
    VOSPERA_BRIDGE_COMMANDS(VOSPERA_BRIDGE_WORD)
#undef VOSPERA_BRIDGE_WORD
};

inline constexpr std::size_t kBridgeCommandCount = kBridgeCommandWords.size();

constexpr std::size_t CommandIndex(BridgeCommand command) {
    return static_cast<std::size_t>(command);
}

constexpr std::string_view CommandWord(BridgeCommand command) {
    return kBridgeCommandWords[CommandIndex(command)];
}

// The command whose word is exactly `word` (byte-wise, case-sensitive), or nullopt.
std::optional<BridgeCommand> FindCommand(std::string_view word);

// Decodes a page message.
// A message without any '%' or '+' is returned unchanged, byte for byte (no UTF-8 check).
// Otherwise, left to right over its bytes:
//   '+'                         -> ' '
//   '%' + two hex digits        -> the byte they give (either letter case)
//   '%' among the last two bytes -> copied
//   '%' not followed by two hex digits -> copied, and decoding goes on with the byte after
//                                  it (so "%zz" stays "%zz" and "%%41" becomes "%A")
//   any other byte              -> copied
// The decoded bytes are then read as UTF-8: every ill-formed sequence is replaced by
// U+FFFD, one replacement per maximal ill-formed subpart (see `RepairUtf8`).
std::string Unescape(std::string_view message);
// `Unescape` over the text itself: decoding never lengthens it, so it is decoded where it
// is and allocates only to repair ill-formed UTF-8.
void UnescapeInPlace(std::string& message);

// A page message split into its command word and its argument. Both view into the text
// passed to `SplitCommand`, which must outlive them.
struct CommandLine {
    std::string_view command;
    std::string_view argument;
};

// Splits at the first space: when it is at index 1 or later, the command is the text before
// it and the argument the text after it (possibly empty, further spaces included). Without
// a space, or when the text begins with one, the whole text is the command and the argument
// is empty.
CommandLine SplitCommand(std::string_view text);

// A decoded page message, owning its texts.
struct PageMessage {
    std::optional<BridgeCommand> command;  // nullopt when the word is not a command
    std::string commandWord;
    std::string argument;
};

// `Unescape`, `SplitCommand` and `FindCommand` in one step. The message's own storage
// becomes the argument (decoded in place, the command word and its space moved out of the
// way), so a message moved in is never copied whole.
PageMessage ParsePageMessage(std::string message);

// The command `ParsePageMessage(message)` would find, from the decoded start of the
// message alone (the command words are ASCII, which the UTF-8 repair never changes).
std::optional<BridgeCommand> PeekCommand(std::string_view message);

// Writes `text` as the inside of a single-quoted script string literal that reads back
// exactly as `text`:
//   '\\' -> "\\\\", '\'' -> "\\'", LF -> "\\n", CR -> "\\r",
//   every other byte below 0x20, U+2028 and U+2029 -> "\\u" and four upper-case hex digits
//   ("\\u0001", "\\u001F", "\\u2028", "\\u2029");
//   every other byte is copied (double quotes, DEL and all of non-ASCII included).
std::string EscapeJsString(std::string_view text);
// The same, appended to `out`.
void AppendEscapedJsString(std::string& out, std::string_view text);

// Reads back what `EscapeJsString` wrote: nullopt for an unescaped single quote or an
// escape it never writes.
std::optional<std::string> UnescapeJsString(std::string_view escaped);

// The five-line script that dispatches `CustomEvent(eventType)` with `detail` as its string
// detail on the page's document; lines joined by "\n", none after the last.
std::string BuildEventScript(std::string_view eventType, std::string_view detail);

// The event type and detail of a script `BuildEventScript` made; nullopt for any other
// script. `ReadEventScript(BuildEventScript(t, d))` gives back t and d exactly.
struct EventScript {
    std::string eventType;
    std::string detail;
};
std::optional<EventScript> ReadEventScript(std::string_view script);

// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD (EF BF BD), one
// replacement per maximal subpart of an ill-formed sequence (so a truncated three-byte
// sequence counts once, a stray continuation byte once each). Surrogate code points
// (ED A0..BF ..), overlong forms and code points above U+10FFFF are ill-formed.
std::string RepairUtf8(std::string_view bytes);
// Whether `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace WebView
