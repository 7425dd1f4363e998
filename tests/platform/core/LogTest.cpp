/*
 * Checks the log from the front calls down to the handlers that write or store each entry. Log
 * keeps one current handler and one context-name resolver for the whole process, so a test that
 * replaces either has to put it back, by ScopedCapture's lifetime or by hand. Most tests read the
 * entries a capturing handler collected, while the console and file handlers are checked through
 * the exact bytes they produce. Those two must flush after every entry, which the tests prove by
 * reading the output while the stream or file is still open.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/core/Files.h"

namespace Engine {
namespace {

// Everything currently readable from a non-blocking pipe.
std::string Drain(int fd) {
    std::string out;
    char buf[256];
    for (;;) {
        // The pipe's read end is non-blocking, so an empty pipe makes read return -1 and ends the
        // loop; on a blocking descriptor this would wait forever while the writer stays open.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// The console handler's line format is what headless runs are read by, and each
// line must be out of the stream's buffer as soon as it is written. Every line an entry
// writes starts with its level or with the indentation under it.
TEST(ConsoleLogHandler, WritesOnePrefixedFlushedLinePerEntry) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    // From here the stream owns the write end, so fclose closes it and only the read end needs its
    // own close.
    std::FILE* stream = ::fdopen(fds[1], "w");
    ASSERT_NE(stream, nullptr);
    std::setvbuf(stream, nullptr, _IOFBF, 4096);  // fully buffered unless flushed
    ConsoleLogHandler handler(stream);

    // Continuation lines are indented by the width of the prefix: "[error] " has 8 characters, so
    // "lines" gets 8 spaces, and under "[info] " a line that already has 4 spaces ends up with 7 +
    // 4 = 11.
    const struct {
        LogLevel level;
        const char* text;
        const char* line;
    } cases[] = {
        {LogLevel::Info, "AR-State: Ready", "[info] AR-State: Ready\n"},
        {LogLevel::Warning, "<color=yellow>missing</color>",
         "[warning] <color=yellow>missing</color>\n"},
        {LogLevel::Error, "two\nlines", "[error] two\n        lines\n"},
        {LogLevel::Exception, "boom", "[exception] boom\n"},
        {LogLevel::Info, "", "[info] \n"},
        // Further lines stand under the first one's text, their own indentation kept;
        // empty lines stay empty, and a final line break ends the entry's last line.
        {LogLevel::Info, "f(\n    x\n);", "[info] f(\n           x\n       );\n"},
        {LogLevel::Warning, "a\n\nb\n", "[warning] a\n\n          b\n\n"},
        {LogLevel::Exception, "\nx", "[exception] \n            x\n"},
    };
    for (const auto& c : cases) {
        // The context name is filled in on purpose: the expected lines show that the console
        // output leaves it out.
        handler.Write(LogEntry{c.level, c.text, "ctx"});
        // Reading before the stream is closed is what proves the flush, since text this short
        // would otherwise sit in the 4096-byte buffer. It also empties the pipe for the next row.
        EXPECT_EQ(Drain(fds[0]), c.line);
    }
    std::fclose(stream);
    ::close(fds[0]);
}

// Passing null brings back the default console handler, and the call returns the handler it
// replaced so that it can be restored at the end.
TEST(Log, DefaultHandlerWritesToStandardOutput) {
    const std::shared_ptr<LogHandler> previous = Log::SetHandler(nullptr);
    EXPECT_NE(dynamic_cast<ConsoleLogHandler*>(Log::Handler().get()), nullptr);
    ::testing::internal::CaptureStdout();
    Log::Warning("to stdout");
    Log::InfoFormat("{0}: {1:F1}", "fps", 59.84f);
    const std::string out = ::testing::internal::GetCapturedStdout();
    Log::SetHandler(previous);
    EXPECT_EQ(out, "[warning] to stdout\n[info] fps: 59.8\n");
}

// An exception is logged with its what() text under its own level, and the Format variants build
// their text by the same rules as Format, hence True with a capital.
TEST(Log, EntriesReachTheHandlerWithTheirLevel) {
    Log::ScopedCapture capture;
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    Log::Exception(std::runtime_error("bad thing"));
    Log::Write(LogLevel::Warning, "written");
    Log::WarningFormat("{0} of {1}", 1, 2);
    Log::ErrorFormat("{0}", true);

    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Info, "i"},          {LogLevel::Warning, "w"},
        {LogLevel::Error, "e"},         {LogLevel::Exception, "bad thing"},
        {LogLevel::Warning, "written"}, {LogLevel::Warning, "1 of 2"},
        {LogLevel::Error, "True"},
    };
    // A fatal check, because the loop below indexes the captured entries by the expected count.
    ASSERT_EQ(capture->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(capture->entries[i].level, expected[i].first) << i;
        EXPECT_EQ(capture->entries[i].text, expected[i].second) << i;
        EXPECT_EQ(capture->entries[i].contextName, "") << i;
    }
    // Contains and Count look for a substring. With a level given, one and the same entry must
    // match both, so "bad" is not found among the errors.
    EXPECT_TRUE(capture->Contains("bad"));
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "bad"));
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "bad"));
    EXPECT_FALSE(capture->Contains("absent"));
    EXPECT_EQ(capture->Count("w"), 2u);  // "w" and "written"
}

// Only the innermost handler receives an entry; it is not passed on to the outer ones. Leaving a
// scope makes the handler before it current again, so "three" lands in the first capture, right
// after "one".
TEST(Log, HandlersNestAndRestore) {
    const std::shared_ptr<LogHandler> outer = Log::Handler();
    {
        Log::ScopedCapture first;
        Log::Info("one");
        {
            Log::ScopedCapture second;
            Log::Info("two");
            EXPECT_EQ(second->entries.size(), 1u);
        }
        Log::Info("three");
        ASSERT_EQ(first->entries.size(), 2u);
        EXPECT_EQ(first->entries[1].text, "three");

        auto replacement = std::make_shared<CaptureLogHandler>();
        const std::shared_ptr<LogHandler> previous = Log::SetHandler(replacement);
        // SetHandler hands back the handler it displaced, here the very object that the scoped
        // capture owns.
        EXPECT_EQ(previous.get(), &*first);
        Log::Info("four");
        // The displaced handler goes back before the scope closes, and the returned replacement
        // shows which handler was current until now.
        EXPECT_EQ(Log::SetHandler(previous), replacement);
        EXPECT_EQ(replacement->entries.size(), 1u);
        EXPECT_EQ(first->entries.size(), 2u);
    }
    EXPECT_EQ(Log::Handler(), outer);
}

// Stands in for an engine object; the resolver never looks inside it.
const char kContextToken = 0;
// Only the address matters. The pointer does not refer to a real Object and must never be
// dereferenced.
const Object* TestContext() {
    return reinterpret_cast<const Object*>(&kContextToken);
}

// Answering "other" for a different pointer makes a wrongly passed context visible in the captured
// name.
std::string NameOfTestContext(const Object* context) {
    return context == TestContext() ? "Shell" : "other";
}

TEST(Log, ContextNameComesFromTheInstalledResolver) {
    Log::ScopedCapture capture;
    Log::Info("before", TestContext());
    Log::SetContextNameResolver(&NameOfTestContext);
    Log::Info("with", TestContext());
    Log::Info("none");
    // The resolver is shared by the whole process; left installed, it would add names to the
    // entries of later tests.
    Log::SetContextNameResolver(nullptr);
    Log::Info("after", TestContext());

    // The names are read after the resolver is gone, so "Shell" in entry 1 shows that a name is
    // looked up when the entry is written and stored with it.
    ASSERT_EQ(capture->entries.size(), 4u);
    EXPECT_EQ(capture->entries[0].contextName, "");
    EXPECT_EQ(capture->entries[1].contextName, "Shell");
    EXPECT_EQ(capture->entries[2].contextName, "");  // no context: resolver not asked
    EXPECT_EQ(capture->entries[3].contextName, "");
}

TEST(Log, WritesFromManyThreadsAllArrive) {
    Log::ScopedCapture capture;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // Holds the threads back until all of them exist, so their writes really overlap instead of
    // running one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&go, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) Log::InfoFormat("t{0} {1}", t, i);
        });
    }
    go = true;
    // All writers must have finished before the entries are read below, since the test reads the
    // list directly.
    for (std::thread& th : threads) th.join();
    ASSERT_EQ(capture->entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // The trailing space ends the thread number in the search text. A lost or garbled line from
    // thread 3 would bring the count below 2000, even if the total still matched.
    EXPECT_EQ(capture->Count("t3 "), static_cast<std::size_t>(kPerThread));
}

TEST(FileLogHandler, AppendsLinesToTheFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("core_test_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "log.txt";
    // The line written beforehand shows that opening the log appends to the file instead of
    // emptying it.
    ASSERT_TRUE(Files::WriteAll(file, "[info] earlier\n"));
    {
        FileLogHandler handler(file.string());
        ASSERT_TRUE(handler.IsOpen());
        handler.Write(LogEntry{LogLevel::Error, "now", ""});
        // Flushed per entry: readable before the handler closes the file.
        EXPECT_EQ(Files::ReadAll(file), "[info] earlier\n[error] now\n");
    }
    // The parent directories do not exist, so the file cannot be opened. The constructor reports
    // this through IsOpen and does not throw, so a bad log path does not stop the program.
    FileLogHandler missing((dir / "no" / "such" / "log.txt").string());
    EXPECT_FALSE(missing.IsOpen());
    missing.Write(LogEntry{LogLevel::Info, "dropped", ""});  // harmless
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Engine
