// A large database backup from the page through the real path (the headless web view's
// queue, the host's decoding, the shell's handler, the backup file), with the memory it adds
// counted (tests/support/AllocationCounter): the message is handed on by move and by view,
// never copied whole, so the peak stays under twice the database text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ShellTestFixture.h"
#include "bridge/DatabaseService.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PageEscaping.h"

namespace {

constexpr std::size_t kTextSize = 50 * 1024 * 1024;

// Database JSON with non-ASCII text, optionally starting with U+FEFF.
std::string DatabaseText(std::string_view start) {
    std::string out(start);
    out.reserve(kTextSize + 256);
    for (int i = 0; out.size() < kTextSize; ++i) {
        out += "{\"id\":" + std::to_string(i) + ",\"note\":\"";
        out += i % 3 == 0 ? "Br\xC3\xBC"
                            "cke \xE2\x80\x93 'alt' 100%"
                          : "plain+note";
        out += "\"},\n";
    }
    return out;
}

// "backupDatabase TEXT" escaped as window.vospera.send does (encodeURIComponent).
std::string PageMessage(std::string_view text) {
    return TestSupport::EncodeUriComponent(text, "backupDatabase%20");
}

class BackupMemoryTest : public ShellTest::ShellFixture {};

struct LargeBackupCase {
    const char* name;
    std::string_view start;      // the text's first bytes
    std::string_view fileStart;  // what the file holds before the text
};

TEST_F(BackupMemoryTest, FiftyMegabyteBackupPeaksUnderTwiceTheTextAndReadsBackExactly) {
    BootToIdle();
    const LargeBackupCase cases[] = {
        {"plain", "", ""},
        // the file keeps one more mark, which the reader skips
        {"starting with a byte-order mark", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
    };
    for (const LargeBackupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = DatabaseText(c.start);
        std::string message = PageMessage(text);
        std::size_t peak = 0;
        {
            Engine::Log::ScopedCapture log;
            const TestSupport::PeakAllocationScope scope;
            Send(std::move(message));
            peak = scope.PeakAdded();
            EXPECT_TRUE(log->Contains(Engine::LogLevel::Info,
                                      "CallFromJS[backupDatabase <database text: " +
                                          std::to_string(text.size()) + " bytes>]"));
            EXPECT_FALSE(log->Contains(Engine::LogLevel::Error, "Database backup failed"));
        }
        EXPECT_LT(peak, 2 * text.size()) << "peak added: " << peak << " bytes";
        // Not even one copy of the text (or of the message) is made on the way.
        EXPECT_LT(peak, text.size() / 8) << "peak added: " << peak << " bytes";

        const std::filesystem::path file = dataFolder / WebView::DatabaseService::FILE_NAME;
        const std::optional<std::string> stored = Engine::Files::ReadAll(file);
        ASSERT_TRUE(stored.has_value());
        ASSERT_EQ(stored->size(), c.fileStart.size() + text.size());
        EXPECT_TRUE(std::string_view(*stored).starts_with(c.fileStart));
        EXPECT_TRUE(std::string_view(*stored).substr(c.fileStart.size()) == text)
            << "the file's text differs from the page's";
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            EXPECT_EQ(entry.path().filename(), WebView::DatabaseService::FILE_NAME)
                << "left behind";
        }
        EXPECT_TRUE(WebView::DatabaseService(dataFolder).RestoreDatabase() == text);
        EXPECT_TRUE(Scripts().empty()) << "a backup has no answer";
    }
}

}  // namespace
