#include "bridge/DatabaseService.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace WebView {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string ReadBytes(const fs::path& path) {
    return Engine::Files::ReadAll(path).value_or(std::string());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A fresh persistent-data folder per test.
class BridgeDatabaseServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder =
            fs::temp_directory_path() / ("database_service_test_" + std::to_string(::getpid()) +
                                         "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        dbFile = folder / "db.json";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path dbFile;
};

TEST_F(BridgeDatabaseServiceTest, RestoreWithoutBackupAnswersEmptyObject) {
    DatabaseService service(folder);
    EXPECT_EQ(service.FilePath(), dbFile);
    EXPECT_EQ(service.RestoreDatabase(), "{}");
    EXPECT_FALSE(fs::exists(dbFile));
}

TEST_F(BridgeDatabaseServiceTest, BackupStoresTheTextByteForByteAndRestoreReturnsIt) {
    std::string large;
    for (int i = 0; i < 50000; ++i)
        large += "{\"id\":" + std::to_string(i) + ",\"ort\":\"K\xC3\xB6ln\"},";
    const std::vector<std::string> texts = {
        R"({"trails":[1,2,3]})",
        "",  // an empty backup is an empty file, and restores as "" (not "{}")
        "Stra\xC3\x9F"
        "e\nline two\r\nline three\xE2\x80\xA8 \xF0\x9F\xA5\xBE \"q\" 'q' \\",
        "with\0NUL"s,
        large,
        "short",  // a shorter text after a longer one leaves nothing of the old
    };
    DatabaseService service(folder);
    for (const std::string& text : texts) {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes");
        Engine::Log::ScopedCapture log;
        service.BackupDatabase(text);
        EXPECT_EQ(ReadBytes(dbFile), text);  // no byte-order mark, no line ending added
        EXPECT_EQ(service.RestoreDatabase(), text);
        EXPECT_EQ(DatabaseService(folder).RestoreDatabase(), text);  // a new service finds it
        EXPECT_FALSE(log->Contains(Engine::LogLevel::Error, "")) << "no error logged";
        EXPECT_EQ(FileNames(folder), std::vector<std::string>{"db.json"});
    }
}

TEST_F(BridgeDatabaseServiceTest, RestoreSkipsOneByteOrderMarkAndRepairsInvalidUtf8) {
    DatabaseService service(folder);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // only the first is a mark
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},              // not at the start: text
        {"\xEF\xBBx", "\xEF\xBF\xBDx"},                  // half a mark is ill-formed
        {"{\"a\":\"\xFF\"}", "{\"a\":\"\xEF\xBF\xBD\"}"},
        // A UTF-16 or UTF-32 mark says the file's encoding.
        {"\xFF\xFE{\0\xE4\0}\0"s, "{\xC3\xA4}"},
        {"\xFE\xFF\xD8\x3E\xDD\x7E"s, "\xF0\x9F\xA5\xBE"},  // a surrogate pair
        {"\xFF\xFE\x3E\xD8x\0"s, "\xEF\xBF\xBDx"},          // an unpaired one
        {"\xFE\xFF\0A\0"s, "A\xEF\xBF\xBD"},                // a cut-off unit
        {"\xFF\xFE\0\0A\0\0\0"s, "A"},                      // UTF-32, little end
        {"\0\0\xFE\xFF\0\x01\xF9\x7E\0\x11\0\0"s, "\xF0\x9F\xA5\xBE\xEF\xBF\xBD"},
    };
    for (const auto& [stored, restored] : cases) {
        WriteBytes(dbFile, stored);
        EXPECT_EQ(service.RestoreDatabase(), restored) << stored;
    }
}

// A text that itself starts with U+FEFF is not mistaken for one with a mark: it reads back
// exactly, however many it has.
TEST_F(BridgeDatabaseServiceTest, ATextStartingWithAByteOrderMarkReadsBackWhole) {
    DatabaseService service(folder);
    for (const std::string text :
         {"\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBFx"}) {
        service.BackupDatabase(text);
        EXPECT_EQ(service.RestoreDatabase(), text);
        EXPECT_EQ(DatabaseService(folder).RestoreDatabase(), text);
    }
}

// Temporary files left by backups that were cut off go when the service starts, and none
// is ever read as the backup.
TEST_F(BridgeDatabaseServiceTest, LeftoverTemporaryFilesAreSweptAtStartAndNeverRestored) {
    WriteBytes(folder / "db.json.tmp-a1B2c3", "{\"half\":");
    WriteBytes(folder / "db.json.tmp-zz9", "{}");
    WriteBytes(folder / "notes.json.tmp-a1B2c3", "kept: not the backup's");
    WriteBytes(folder / "db.json.bak", "kept: not a temporary");
    fs::create_directories(folder / "db.json.tmp-folder");
    DatabaseService service(folder);
    std::vector<std::string> left = FileNames(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"db.json.bak", "db.json.tmp-folder",
                                              "notes.json.tmp-a1B2c3"}));
    EXPECT_EQ(service.RestoreDatabase(), "{}");
    service.BackupDatabase("{\"b\":2}");
    WriteBytes(folder / "db.json.tmp-late", "{\"c\":");
    EXPECT_EQ(service.RestoreDatabase(), "{\"b\":2}");
}

// The folder's entry "db.json" is a directory: nothing can replace it.
TEST_F(BridgeDatabaseServiceTest, FailedBackupOverADirectoryLogsAnErrorAndChangesNothing) {
    fs::create_directories(dbFile);
    WriteBytes(dbFile / "keep.txt", "kept");
    DatabaseService service(folder);

    Engine::Log::ScopedCapture log;
    EXPECT_NO_THROW(service.BackupDatabase("{\"new\":true}"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Database backup failed: "));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, dbFile.string()));
    ASSERT_TRUE(fs::is_directory(dbFile));
    EXPECT_EQ(ReadBytes(dbFile / "keep.txt"), "kept");
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"db.json"});

    EXPECT_EQ(service.RestoreDatabase(), "{}");  // a directory is no backup file
}

// The persistent-data folder's path names a regular file.
TEST_F(BridgeDatabaseServiceTest, FailedBackupIntoAFileLogsAnErrorAndLeavesTheFile) {
    const fs::path notAFolder = folder / "data";
    WriteBytes(notAFolder, "a file");
    DatabaseService service(notAFolder);

    Engine::Log::ScopedCapture log;
    service.BackupDatabase("{}");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Database backup failed: "));
    EXPECT_EQ(ReadBytes(notAFolder), "a file");
    EXPECT_EQ(service.RestoreDatabase(), "{}");
}

// A write that fails half-way (here: the file size limit, which also binds a privileged
// user) keeps the previous backup whole and leaves no partial file behind.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        if (active_) ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit previous_{};
    bool active_ = false;
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(BridgeDatabaseServiceTest, WriteFailingHalfWayKeepsThePreviousBackupWhole) {
    DatabaseService service(folder);
    const std::string previous = "{\"previous\":\"backup \xC3\xA4\"}";
    service.BackupDatabase(previous);
    ASSERT_EQ(ReadBytes(dbFile), previous);

    const std::string larger(256 * 1024, 'x');
    Engine::Log::ScopedCapture log;
    {
        FileSizeLimit limit(4096);
        if (!limit.active()) GTEST_SKIP() << "cannot limit the file size";
        service.BackupDatabase(larger);
    }
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Database backup failed: "));
    EXPECT_EQ(ReadBytes(dbFile), previous);
    EXPECT_EQ(service.RestoreDatabase(), previous);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"db.json"});

    // and the next backup that can be written replaces it
    service.BackupDatabase(larger);
    EXPECT_EQ(service.RestoreDatabase(), larger);
}

}  // namespace
}  // namespace WebView
