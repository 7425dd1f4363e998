#include "bridge/DatabaseService.h"

#include <optional>
#include <utility>

#include "bridge/BridgeProtocol.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace WebView {
namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

DatabaseService::DatabaseService(const std::filesystem::path& basePath)
    : filePath(basePath / FILE_NAME) {}

void DatabaseService::BackupDatabase(std::string_view dbJson) {
    std::string error;
    if (Engine::Files::ReplaceAtomically(filePath, dbJson, &error)) return;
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
    if (!bytes) {
        throw DatabaseReadError("Cannot read the database backup: " + filePath.string());
    }
    std::string& text = *bytes;
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    if (IsValidUtf8(text)) return std::move(text);
    return RepairUtf8(text);
}

}  // namespace WebView
