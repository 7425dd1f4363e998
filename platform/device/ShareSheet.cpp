/*
 * Records a share on disk and in memory. Share picks the next number, fills a temporary folder
 * with the file copies and a JSON description, then renames it to the numbered folder. Whether or
 * not the disk part works, the record joins the shared history and is returned, so callers tell
 * success by its folder.
 */
#include "platform/device/ShareSheet.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A record is put together in "<number>" + this + "<pid>-<n>" and renamed when whole.
constexpr const char* kTemporaryMark = ".part-";

// Empty text is refused, so a name that starts with the mark is not taken for a leftover.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A record folder left by a share that was cut off: "<digits>.part-<something>".
bool IsLeftover(const std::string& name) {
    // For "0003.part-812-1" the mark is at 4, the prefix "0003" is all digits and text follows the
    // mark, so it matches. A bare "0003.part-" does not.
    const std::size_t mark = name.find(kTemporaryMark);
    return mark != std::string::npos && AllDigits(name.substr(0, mark)) &&
           name.size() > mark + std::char_traits<char>::length(kTemporaryMark);
}

// Removes the leftovers of cut-off shares and returns the next free numbered folder: one
// above the highest number already there.
fs::path PrepareShareFolder(const fs::path& root) {
    long highest = 0;
    std::vector<fs::path> leftovers;
    std::error_code ec;
    // If the root cannot be opened, for instance before the first share, the loop is skipped and
    // the number is 1.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (IsLeftover(name) && it->is_directory(typeError)) {
            leftovers.push_back(it->path());
            continue;
        }
        // At most nine digits keep std::stol in range even where long has 32 bits; longer names
        // are ignored.
        if (!AllDigits(name) || name.size() > 9) continue;
        highest = std::max(highest, std::stol(name));
    }
    // Removed only after the scan, so the directory does not change under the iterator. A failed
    // removal is ignored and does not stop the share.
    for (const fs::path& p : leftovers) {
        std::error_code removeError;
        fs::remove_all(p, removeError);
    }
    // Pads to four digits: 7 becomes "0007", while 12345 stays as it is.
    std::string name = std::to_string(highest + 1);
    if (name.size() < 4) name.insert(0, 4 - name.size(), '0');
    return root / name;
}

// The process id tells processes apart and the atomic counter tells shares within one process
// apart.
fs::path TemporaryFor(const fs::path& folder) {
    static std::atomic<unsigned> counter{0};
    fs::path temporary = folder;
    temporary += kTemporaryMark + std::to_string(::getpid()) + "-" +
                 std::to_string(counter.fetch_add(1) + 1);
    return temporary;
}

}  // namespace

ShareRecord ShareSheet::Share(const ShareContent& content) {
    ShareRecord record;
    record.content = content;

    const fs::path folder = PrepareShareFolder(ShareFolder());
    const fs::path building = TemporaryFor(folder);
    std::error_code ec;
    if (Files::CreateDirectories(ShareFolder()) && fs::create_directory(building, ec)) {
        nlohmann::json copied = nlohmann::json::array();
        nlohmann::json missing = nlohmann::json::array();
        for (const fs::path& file : content.files) {
            std::error_code copyError;
            if (!Files::Exists(file)) {
                Log::Warning("Share: file not found: " + file.string());
                record.missingFiles.push_back(file);
                missing.push_back(file.string());
                continue;
            }
            // Only the file name is kept, so a later file with the same name replaces the earlier
            // copy.
            fs::copy_file(file, building / file.filename(), fs::copy_options::overwrite_existing,
                          copyError);
            if (copyError) {
                Log::Warning("Share: cannot copy " + file.string() + ": " + copyError.message());
                record.missingFiles.push_back(file);
                missing.push_back(file.string());
                continue;
            }
            // Names the final folder, where the copy will be after the rename; that is why a
            // failed rename clears this list.
            record.copiedFiles.push_back(folder / file.filename());
            copied.push_back(file.filename().string());
        }
        const nlohmann::json doc = {{"subject", content.subject},
                                    {"text", content.text},
                                    {"files", copied},
                                    {"missingFiles", missing}};
        if (!Files::WriteAll(building / "share.json", doc.dump(2) + "\n")) {
            Log::Warning("Share: cannot write " + (folder / "share.json").string());
        }
        // The record appears whole under its number, or not at all.
        fs::rename(building, folder, ec);
        if (ec) {
            Log::Warning("Share: cannot create " + folder.string() + ": " + ec.message());
            std::error_code removeError;
            fs::remove_all(building, removeError);
            record.copiedFiles.clear();
        } else {
            // Set only after the rename has worked, so an empty folder marks a failed record.
            record.folder = folder;
        }
    } else {
        Log::Warning("Share: cannot create " + folder.string());
    }

    Log::Info("Share: \"" + content.subject + "\" with " + std::to_string(content.files.size()) +
              " file(s) -> " + record.folder.string());
    auto& shares = DeviceDetail::State().shares;
    // The record is moved away here, so the log line above must read its folder first.
    shares.push_back(std::move(record));
    return shares.back();
}

const std::vector<ShareRecord>& ShareSheet::History() {
    return DeviceDetail::State().shares;
}

std::filesystem::path ShareSheet::ShareFolder() {
    return std::filesystem::path(Application::PersistentDataPath()) / "share";
}

}  // namespace Engine
