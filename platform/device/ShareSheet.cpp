#include "platform/device/ShareSheet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The next free numbered folder: one above the highest number already there.
fs::path NextShareFolder(const fs::path& root) {
    long highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (name.size() > 9) continue;
        highest = std::max(highest, std::stol(name));
    }
    std::string name = std::to_string(highest + 1);
    if (name.size() < 4) name.insert(0, 4 - name.size(), '0');
    return root / name;
}

}  // namespace

ShareRecord ShareSheet::Share(const ShareContent& content) {
    ShareRecord record;
    record.content = content;

    const fs::path folder = NextShareFolder(ShareFolder());
    if (Files::CreateDirectories(folder)) {
        record.folder = folder;
        nlohmann::json copied = nlohmann::json::array();
        nlohmann::json missing = nlohmann::json::array();
        for (const fs::path& file : content.files) {
            std::error_code ec;
            if (!Files::Exists(file)) {
                Log::Warning("Share: file not found: " + file.string());
                record.missingFiles.push_back(file);
                missing.push_back(file.string());
                continue;
            }
            const fs::path target = folder / file.filename();
            fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                Log::Warning("Share: cannot copy " + file.string() + ": " + ec.message());
                record.missingFiles.push_back(file);
                missing.push_back(file.string());
                continue;
            }
            record.copiedFiles.push_back(target);
            copied.push_back(file.filename().string());
        }
        const nlohmann::json doc = {{"subject", content.subject},
                                    {"text", content.text},
                                    {"files", copied},
                                    {"missingFiles", missing}};
        if (!Files::WriteAll(folder / "share.json", doc.dump(2) + "\n")) {
            Log::Warning("Share: cannot write " + (folder / "share.json").string());
        }
    } else {
        Log::Warning("Share: cannot create " + folder.string());
    }

    Log::Info("Share: \"" + content.subject + "\" with " + std::to_string(content.files.size()) +
              " file(s) -> " + record.folder.string());
    auto& shares = DeviceDetail::State().shares;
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
