// Restores a backup file of arbitrary bytes: the restore must return well-formed UTF-8 (any
// byte-order mark decoded, ill-formed sequences replaced), and backing that text up again must
// restore it unchanged.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bridge/DatabaseService.h"

namespace {

// Walks the text one sequence at a time: the lead byte gives the length and the top bits of the
// value. Empty text counts as well-formed.
bool IsWellFormedUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by length, to refuse overlong forms: C0 80 decodes to 0, below the 0x80 that two
        // bytes must reach.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Made once, on the first call; the process id in the name keeps parallel runs apart.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("vospera-fuzz-backup-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WebView::DatabaseService service(Folder());
    {
        // The enclosing block closes the stream, so all bytes are written out before the restore
        // reads them.
        std::ofstream file(service.FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string restored = service.RestoreDatabase();
    if (!IsWellFormedUtf8(restored)) std::abort();

    WebView::DatabaseService again(Folder());
    again.BackupDatabase(restored);
    // Compared with the first restore, not with the input, which may differ through a decoded mark
    // or replaced sequences.
    if (again.RestoreDatabase() != restored) std::abort();
    return 0;
}
