/*
 * Tests whole-file reading and writing, folder creation and the atomic replacement of a file by
 * way of a temporary. The replacement tests force failures at different points, then compare the
 * folder's entries to see that the old content survived and nothing extra stayed. To stop a write
 * half way they use the file-size limit of the process: with SIGXFSZ ignored the write returns an
 * error, with its default action the signal kills the process. The second way supplies the
 * leftovers for the sweeping test.
 */
#include "platform/core/Files.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace Engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "core_test_files_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Names of the entries in `folder`.
    static std::set<std::string> Entries(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
        return names;
    }
    fs::path dir_;
};

TEST_F(FilesTest, WriteAndReadWholeFiles) {
    const fs::path file = dir_ / "db.json";
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAll(file), std::nullopt);

    // The length is passed because the text holds a zero byte, where the constructor would
    // otherwise stop. The 0xff byte is not valid UTF-8, so the check shows that bytes pass through
    // unchanged.
    const std::string bytes = std::string("{\"a\":\"Grüße\"}\0\xff tail", 21);
    ASSERT_TRUE(Files::WriteAll(file, bytes));
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAll(file), bytes);

    // Shorter content truncates; empty content leaves an empty file.
    ASSERT_TRUE(Files::WriteAll(file, "{}"));
    EXPECT_EQ(Files::ReadAll(file), "{}");
    ASSERT_TRUE(Files::WriteAll(file, ""));
    // An empty file reads as an empty string, unlike a missing one, which reads as nullopt.
    EXPECT_EQ(Files::ReadAll(file), "");

    // Larger than one read chunk.
    const std::string big(200000, 'x');
    ASSERT_TRUE(Files::WriteAll(file, big));
    EXPECT_EQ(Files::ReadAll(file), big);
}

TEST_F(FilesTest, FoldersAndMissingParentsAreNotFiles) {
    EXPECT_FALSE(Files::Exists(dir_));
    EXPECT_EQ(Files::ReadAll(dir_), std::nullopt);
    EXPECT_FALSE(Files::WriteAll(dir_, "x"));
    // WriteAll does not create missing parent folders; CreateDirectories has to come first.
    EXPECT_FALSE(Files::WriteAll(dir_ / "missing" / "f.txt", "x"));
}

TEST_F(FilesTest, CreateDirectories) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    EXPECT_TRUE(Files::CreateDirectories(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(Files::CreateDirectories(nested));  // already there
    ASSERT_TRUE(Files::WriteAll(dir_ / "file", "x"));
    EXPECT_FALSE(Files::CreateDirectories(dir_ / "file"));
    EXPECT_FALSE(Files::CreateDirectories(dir_ / "file" / "sub"));
}

TEST_F(FilesTest, ReplaceAtomicallyCreatesAndReplacesLeavingNothingBehind) {
    const fs::path file = dir_ / "db.json";
    std::string error = "untouched";
    ASSERT_TRUE(Files::ReplaceAtomically(file, "first", &error));
    EXPECT_EQ(Files::ReadAll(file), "first");
    ASSERT_TRUE(Files::ReplaceAtomically(file, "second, longer content"));
    EXPECT_EQ(Files::ReadAll(file), "second, longer content");
    ASSERT_TRUE(Files::ReplaceAtomically(file, ""));
    EXPECT_EQ(Files::ReadAll(file), "");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"db.json"});
    EXPECT_EQ(error, "untouched");
}

// Restores the file-size limit and the signal it raises.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignoring SIGXFSZ comes before the limit: by default the signal would end the process on
        // a write past it, whereas an ignored one lets the write fail with an error.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Lowering the soft limit alone leaves the hard limit in place, so the destructor can
        // raise it again without privileges.
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

TEST_F(FilesTest, FailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    // The write itself fails part way (file-size limit; works as root too).
    {
        const fs::path file = dir_ / "db.json";
        ASSERT_TRUE(Files::WriteAll(file, "old"));
        std::string error;
        bool replaced = true;
        {
            // The limit holds for the whole process, so its scope ends before the results are
            // checked. The 65536 bytes below are far more than the 1024 it allows, and the write
            // cannot finish.
            FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.ok());
            replaced = Files::ReplaceAtomically(file, std::string(64 * 1024, 'n'), &error);
        }
        EXPECT_FALSE(replaced);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Files::ReadAll(file), "old");
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"db.json"});
        fs::remove(file);
    }
    // The rename fails: a folder stands where the file should be.
    {
        const fs::path target = dir_ / "target";
        fs::create_directories(target);
        ASSERT_TRUE(Files::WriteAll(target / "inside", "kept"));
        std::string error;
        EXPECT_FALSE(Files::ReplaceAtomically(target, "new", &error));
        EXPECT_NE(error.find("rename"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(Files::ReadAll(target / "inside"), "kept");
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"target"});
        fs::remove_all(target);
    }
    // The temporary cannot be created: the parent is a regular file.
    {
        const fs::path parent = dir_ / "plain";
        ASSERT_TRUE(Files::WriteAll(parent, "p"));
        std::string error;
        EXPECT_FALSE(Files::ReplaceAtomically(parent / "db.json", "new", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Files::ReadAll(parent), "p");
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"plain"});
    }
    // No error text is asked for: still fails cleanly.
    EXPECT_FALSE(Files::ReplaceAtomically(dir_ / "missing" / "db.json", "x"));
    // Joining an empty name gives a path that ends in a separator and names no file.
    EXPECT_FALSE(Files::ReplaceAtomically(dir_ / "", "x"));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"plain"});
}

// Runs ReplaceAtomically in a child process that the file-size limit kills part way through
// the write (SIGXFSZ), as a kill during a write would: its temporary stays behind.
bool KillDuringReplace(const fs::path& file) {
    // The fork confines the limit and the kill to the child; the parent goes on unaffected and
    // learns the result from waitpid.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Set to the default explicitly, since an ignored signal is inherited across fork and
        // would let the child survive.
        std::signal(SIGXFSZ, SIG_DFL);
        Files::ReplaceAtomically(file, std::string(64 * 1024, 'n'));
        ::_exit(0);  // not reached
    }
    int status = 0;
    // A failed fork gives -1, which waitpid would take as any child, so it is tested first. True
    // means a signal ended the child; a replace that returned would lead to exit code 0 and give
    // false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

TEST_F(FilesTest, TemporariesOfKilledWritesAreSweptFromTheirFolder) {
    ASSERT_TRUE(Files::WriteAll(dir_ / "hall.jpg", "whole"));
    ASSERT_TRUE(KillDuringReplace(dir_ / "hall.jpg"));
    ASSERT_TRUE(KillDuringReplace(dir_ / "church%20b.jpg"));
    // These are hall.jpg and the two temporaries; church%20b.jpg itself never came into being, as
    // its write was cut off.
    ASSERT_EQ(Entries(dir_).size(), 3u);  // two temporaries left

    // Names that are no temporary of a file, and a folder, stay.
    ASSERT_TRUE(Files::WriteAll(dir_ / "notes.tmp-", "kept"));
    ASSERT_TRUE(Files::WriteAll(dir_ / ".tmp-abc", "kept"));
    fs::create_directories(dir_ / "x.jpg.tmp-folder");
    // By name, .tmp-abc has nothing before the marker and notes.tmp- nothing after it;
    // x.jpg.tmp-folder has both but is a folder. That leaves the two temporaries to be removed and
    // counted.
    EXPECT_EQ(Files::RemoveLeftoverTemporariesIn(dir_), 2);
    EXPECT_EQ(Entries(dir_),
              (std::set<std::string>{".tmp-abc", "hall.jpg", "notes.tmp-", "x.jpg.tmp-folder"}));
    EXPECT_EQ(Files::ReadAll(dir_ / "hall.jpg"), "whole");
    EXPECT_EQ(Files::RemoveLeftoverTemporariesIn(dir_ / "missing"), 0);
}

}  // namespace
}  // namespace Engine
