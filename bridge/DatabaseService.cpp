/*
 * Keeps the database text in one file under the base path and hands it back as UTF-8. A backup
 * replaces the file atomically and reports failure only in the log, so the caller gets no signal.
 * A restore chooses its decoder by the byte-order mark at the start of the file; without a mark
 * the bytes are taken as UTF-8 and repaired if ill-formed.
 */
#include "bridge/DatabaseService.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "bridge/BridgeProtocol.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

namespace WebView {
namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
using Engine::Text::AppendUtf8;

constexpr std::uint32_t kReplacement = 0xFFFD;

// Code units of `width` bytes (2 or 4) in the given byte order; a cut-off unit at the end
// becomes U+FFFD.
std::uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t width, bool bigEndian) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < width; ++k) {
        // Takes the most significant byte first in either order: little-endian 41 00 is read as
        // 00, then 41, giving 0x0041. The caller must ensure that `at + width` stays within
        // `bytes`.
        const auto b = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        v = (v << 8) | b;
    }
    return v;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i + 2 <= bytes.size()) {
        std::uint32_t u = Unit(bytes, i, 2, bigEndian);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 2 <= bytes.size()) {
            const std::uint32_t low = Unit(bytes, i, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // An unpaired surrogate uses up only its own two bytes, so the unit after it is still
        // decoded by itself.
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t u = Unit(bytes, i, 4, bigEndian);
        // Surrogates have no meaning in UTF-32, so even two in a row become two replacements.
        AppendUtf8(out, u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}
}  // namespace

DatabaseService::DatabaseService(const std::filesystem::path& basePath)
    : filePath(basePath / FILE_NAME) {
    Engine::Files::RemoveLeftoverTemporaries(filePath);
}

void DatabaseService::BackupDatabase(std::string_view dbJson) {
    std::string error;
    // The reader skips one mark: a text with its own gets one more, so that it comes back.
    // The mark and the text are written one after the other: the text is never copied.
    const std::string_view extraMark =
        dbJson.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view();
    if (Engine::Files::ReplaceAtomically(filePath, {extraMark, dbJson}, &error)) return;
    std::string message = "Database backup failed: ";
    message += filePath.string();
    if (!error.empty()) {
        message += ": ";
        message += error;
    }
    Engine::Log::Error(message);
}

std::string DatabaseService::RestoreDatabase() const {
    if (!Engine::Files::Exists(filePath)) return "{}";
    std::optional<std::string> bytes = Engine::Files::ReadAll(filePath);
    // An unreadable file throws instead of giving "{}", which lets the caller tell it from a
    // backup that does not exist.
    if (!bytes) {
        throw DatabaseReadError("Cannot read the database backup: " + filePath.string());
    }
    std::string& text = *bytes;
    const std::string_view view = text;
    // The longer marks first: UTF-32 little-endian begins like UTF-16 little-endian.
    if (view.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return FromUtf32(view.substr(4), false);
    // The explicit length matters: the literal starts with a zero byte, so without it the view
    // would be empty and match every text.
    if (view.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return FromUtf32(view.substr(4), true);
    if (view.starts_with("\xFF\xFE")) return FromUtf16(view.substr(2), false);
    if (view.starts_with("\xFE\xFF")) return FromUtf16(view.substr(2), true);
    // Removes one mark only, so a second one, written by `BackupDatabase` as part of the text,
    // survives.
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    // `text` is a reference into the local optional, so without the move the whole text would be
    // copied on return.
    if (IsValidUtf8(text)) return std::move(text);
    return RepairUtf8(text);
}

}  // namespace WebView
