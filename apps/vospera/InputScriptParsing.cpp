// The input script's parser (InputScript.h), apart from its player so that tests and fuzzers
// link it without the AR stack.
#include "apps/vospera/InputScript.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "apps/vospera/ScriptFile.h"

namespace VosperaApp {

namespace {

// Splits at runs of spaces and tabs, so "1.5  tap" gives "1.5" and "tap", and a blank line gives
// no words. The results are views into the line and are valid only as long as its text is.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Accepts a word only if all of it is one finite number. from_chars ignores the locale, so the
// decimal sign is always a point.
std::optional<double> Number(std::string_view word) {
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "1.5s" parses as 1.5 but leaves ptr at the "s", so it is refused. from_chars also reads
    // "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The entry of one line, or the reason it is none.
std::optional<InputScriptEntry> ParseLine(std::string_view line, std::string& why) {
    const std::vector<std::string_view> words = Words(line);
    // Two words, a time and an action, are the least any entry has; this also makes words[0] and
    // words[1] valid below.
    if (words.size() < 2) {
        why = "expected \"<seconds> <action> ...\"";
        return std::nullopt;
    }
    InputScriptEntry entry;
    const std::optional<double> time = Number(words[0]);
    if (!time || *time < 0.0) {
        why = "the time must be a number of seconds, 0 or more";
        return std::nullopt;
    }
    entry.time = *time;
    const std::string_view action = words[1];
    // Reads exactly count numbers after the time and the action into entry.values, or sets why and
    // returns false. For "0.5 tap 0.2 0.8" count is 2, the line must have 4 words, and the numbers
    // are words[2] and words[3].
    auto numbers = [&](std::size_t count, const char* usage) {
        if (words.size() != 2 + count) {
            why = std::string("expected \"<seconds> ") + usage + "\"";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<double> v = Number(words[2 + i]);
            if (!v) {
                why = ScriptFile::Quote(words[2 + i]) + " is not a number";
                return false;
            }
            // The values are kept as floats: a number beyond their range has no float.
            if (std::fabs(*v) > FLT_MAX) {
                why = ScriptFile::Quote(words[2 + i]) + " is outside the range of a float";
                return false;
            }
            // The check above keeps this conversion in range; casting a double beyond a float's
            // range is undefined behaviour.
            entry.values[static_cast<int>(i)] = static_cast<float>(*v);
        }
        return true;
    };
    if (action == "tap") {
        entry.action = InputAction::Tap;
        if (!numbers(2, "tap X Y")) return std::nullopt;
        // Both ends are allowed, so 0 and 1 are valid taps at the screen's edges.
        if (entry.values.x < 0 || entry.values.x > 1 || entry.values.y < 0 || entry.values.y > 1) {
            why = "tap takes viewport coordinates from 0 to 1";
            return std::nullopt;
        }
    } else if (action == "press") {
        entry.action = InputAction::Press;
        // The name is a single word: an object whose name contains a space gives four or more
        // words and is refused.
        if (words.size() != 3) {
            why = "expected \"<seconds> press NAME\"";
            return std::nullopt;
        }
        entry.name = std::string(words[2]);
    } else if (action == "back") {
        entry.action = InputAction::Back;
        // With a count of 0 this only checks the number of words, so "3 back now" is an error.
        if (!numbers(0, "back")) return std::nullopt;
    } else if (action == "look") {
        entry.action = InputAction::Look;
        if (!numbers(2, "look YAW PITCH")) return std::nullopt;
    } else if (action == "move") {
        entry.action = InputAction::Move;
        if (!numbers(3, "move X Y Z")) return std::nullopt;
    } else {
        why = "unknown action " + ScriptFile::Quote(action) + " (tap, press, back, look, move)";
        return std::nullopt;
    }
    return entry;
}

}  // namespace

// Gives either a full list of entries or an error, never both.
InputScript ParseInputScript(std::string_view text) {
    InputScript script;
    ScriptFile::ForEachLine(text, [&](std::string_view line, std::size_t lineNumber) {
        if (Words(line).empty()) return true;  // blank but for spaces
        std::string why;
        std::optional<InputScriptEntry> entry = ParseLine(line, why);
        if (!entry) {
            // Drops the entries read so far, so a script with an error in a late line does not
            // play its first half. A player given the empty list is finished at once.
            script.entries.clear();
            script.error = "line " + std::to_string(lineNumber) + ": " + why + ", got " +
                           ScriptFile::Quote(line);
            return false;
        }
        // ParseLine does not know its place in the file, so the number is filled in here; the
        // player puts it in its log messages.
        entry->line = lineNumber;
        script.entries.push_back(std::move(*entry));
        return true;
    });
    // Lines may stand in any order in the file, but the player stops at the first entry not yet
    // due and needs them in time order.
    ScriptFile::SortByTime(script.entries);
    return script;
}

InputScript ReadInputScript(const std::string& path) {
    return ScriptFile::Read<InputScript>(path, "input script", ParseInputScript);
}

}  // namespace VosperaApp
