#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ScreenCapture.h"
#include "tests/platform/render/PngReader.h"
#include "tests/support/TestFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Pixels that barely compress: a picture of this size gives a PNG of about its raw size.
std::vector<std::uint8_t> Noise(int width, int height, std::uint32_t seed) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3
                      ? 255
                      : static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return rgba;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Leftovers(const fs::path& folder, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& n : Names(folder))
        if (n.starts_with(name + ".part-")) out.push_back(n);
    return out;
}

class ScreenCaptureTest : public ::testing::Test {
protected:
    ScreenCaptureTest() : folder(TestSupport::FreshTestFolder("vospera-screen-capture")) {}
    ~ScreenCaptureTest() override {
        ScreenCapture::FailPending();
        ScreenCapture::WaitForWrites();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A completion that counts its runs and notes the thread and whether the file was whole.
    struct Seen {
        int runs = 0;
        bool ok = false;
        std::thread::id thread;
        bool wholeWhenRun = false;
    };
    ScreenCapture::Completion Record(Seen& seen, int width, int height) {
        return [&seen, width, height](bool ok, const fs::path& path) {
            ++seen.runs;
            seen.ok = ok;
            seen.thread = std::this_thread::get_id();
            TestSupport::PngPicture p;
            std::error_code ec;
            seen.wholeWhenRun = fs::is_regular_file(path, ec) &&
                                TestSupport::ReadPngFile(path, p) && p.width == width &&
                                p.height == height;
        };
    }

    fs::path folder;
};

TEST_F(ScreenCaptureTest, TheFrameHandsThePixelsOverAndTheFileCompletesOnTheMainThread) {
    // A stepped clock: the next frame waits for the file. A real clock: a later frame
    // delivers it whenever the worker is done.
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "real clock" : "stepped clock");
        std::unique_ptr<Clock> clock;
        if (real) {
            clock = std::make_unique<RealClock>();
        } else {
            clock = std::make_unique<SteppedClock>(0.02);
        }
        Runtime runtime(std::move(clock));
        ScreenCapture::ServerRegistration serving;
        const fs::path path = folder / (real ? "real.png" : "stepped.png");
        const std::vector<std::uint8_t> pixels = Noise(300, 200, 7);
        Seen seen;
        ScreenCapture::CaptureToFile(path, Record(seen, 300, 200));
        EXPECT_EQ(ScreenCapture::PendingCount(), 1);
        ScreenCapture::ServePending(300, 200, pixels);
        EXPECT_EQ(ScreenCapture::PendingCount(), 0);
        EXPECT_EQ(seen.runs, 0);  // never within the frame that hands the pixels over

        if (real) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (seen.runs == 0 && std::chrono::steady_clock::now() < deadline) runtime.Step();
        } else {
            runtime.Step();
        }
        EXPECT_EQ(seen.runs, 1);
        EXPECT_TRUE(seen.ok);
        EXPECT_TRUE(seen.wholeWhenRun);
        EXPECT_EQ(seen.thread, std::this_thread::get_id());
        runtime.StepFrames(3);
        ScreenCapture::WaitForWrites();
        EXPECT_EQ(seen.runs, 1);

        TestSupport::PngPicture back;
        ASSERT_TRUE(TestSupport::ReadPngFile(path, back));
        EXPECT_EQ(back.rgba, pixels);  // the bottom row stays the bottom row
        EXPECT_TRUE(Leftovers(folder, path.filename().string()).empty());
    }
}

// Watches the folder while a capture replaces a file: the final name only ever appears by
// a rename, and nothing opens or writes the file under it.
TEST_F(ScreenCaptureTest, AFileAppearsUnderItsNameOnlyByARename) {
    Runtime runtime;
    ScreenCapture::ServerRegistration serving;
    const fs::path path = folder / "shot.png";
    ASSERT_TRUE(Files::WriteAll(path, "the previous picture"));

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_ALL_EVENTS), 0);
    Seen seen;
    ScreenCapture::CaptureToFile(path, Record(seen, 64, 64));
    ScreenCapture::ServePending(64, 64, Noise(64, 64, 3));
    ScreenCapture::WaitForWrites();
    ASSERT_EQ(seen.runs, 1);
    EXPECT_TRUE(seen.ok);

    std::map<std::string, std::uint32_t> events;  // every event mask seen, by name
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0) events[e->name] |= e->mask;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    close(watch);
    // (The completion reads the file: those events do not count.)
    EXPECT_EQ(events["shot.png"] & ~std::uint32_t{IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE},
              std::uint32_t{IN_MOVED_TO});
    int temporaries = 0;
    for (const auto& [name, mask] : events) {
        if (!name.starts_with("shot.png.part-")) continue;
        ++temporaries;
        EXPECT_TRUE(mask & IN_CLOSE_WRITE) << name;
        EXPECT_TRUE(mask & IN_MOVED_FROM) << name;
    }
    EXPECT_EQ(temporaries, 1);
}

// A write cut off by the kernel part way: the file size limit is below the picture's size.
// With SIGXFSZ at its default the process dies in the write (a kill at a known point);
// ignored, the write fails with EFBIG (a failed write).
TEST_F(ScreenCaptureTest, AKilledOrFailedCaptureLeavesTheFinalNameAsItWas) {
    struct Case {
        const char* name;
        bool killed;
        bool existing;
    };
    const std::string previous = "the previous picture";
    for (const Case& c :
         {Case{"killed, no file before", true, false}, Case{"killed, a file before", true, true},
          Case{"failed, no file before", false, false},
          Case{"failed, a file before", false, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / "shot.png";
        std::error_code ec;
        fs::remove(path, ec);
        if (c.existing) {
            ASSERT_TRUE(Files::WriteAll(path, previous));
        }

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            rlimit size{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &size);
            signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
            Runtime runtime;
            ScreenCapture::ServerRegistration serving;
            int result = 3;
            ScreenCapture::CaptureToFile(path,
                                         [&](bool ok, const fs::path&) { result = ok ? 0 : 1; });
            ScreenCapture::ServePending(256, 256, Noise(256, 256, 11));  // about 256 KB
            ScreenCapture::WaitForWrites();
            _exit(result);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        }

        if (c.existing) {
            EXPECT_EQ(Files::ReadAll(path), previous);
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
        // A failed write cleans up after itself; a killed one cannot, and the next capture
        // of the name removes what it left.
        EXPECT_EQ(Leftovers(folder, "shot.png").size(), c.killed ? 1u : 0u);
        Runtime runtime;
        ScreenCapture::ServerRegistration serving;
        Seen seen;
        ScreenCapture::CaptureToFile(path, Record(seen, 8, 8));
        ScreenCapture::ServePending(8, 8, Noise(8, 8, 5));
        ScreenCapture::WaitForWrites();
        EXPECT_TRUE(seen.ok && seen.wholeWhenRun);
        EXPECT_TRUE(Leftovers(folder, "shot.png").empty());
    }
}

TEST_F(ScreenCaptureTest, AWriteThatFailsReportsOnceAndLeavesWhatWasThere) {
    Runtime runtime;
    ScreenCapture::ServerRegistration serving;
    // The final name is a folder with a file in it: the rename over it fails.
    fs::create_directories(folder / "taken.png");
    ASSERT_TRUE(Files::WriteAll(folder / "taken.png" / "inside", "kept"));
    Seen taken, missing;
    // A completion that throws keeps neither the others nor later frames from theirs.
    ScreenCapture::CaptureToFile(folder / "thrown.png", [](bool, const fs::path&) {
        throw std::runtime_error("a completion that throws");
    });
    ScreenCapture::CaptureToFile(folder / "taken.png", Record(taken, 4, 4));
    ScreenCapture::CaptureToFile(folder / "no-such-folder" / "x.png", Record(missing, 4, 4));
    ScreenCapture::ServePending(4, 4, Noise(4, 4, 1));
    runtime.StepFrames(3);
    for (const Seen* seen : {&taken, &missing}) {
        EXPECT_EQ(seen->runs, 1);
        EXPECT_FALSE(seen->ok);
        EXPECT_EQ(seen->thread, std::this_thread::get_id());
    }
    EXPECT_EQ(Files::ReadAll(folder / "taken.png" / "inside"), "kept");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"taken.png", "thrown.png"}));
}

TEST_F(ScreenCaptureTest, OnlyTheTargetsOwnLeftoversAreRemoved) {
    Runtime runtime;
    ScreenCapture::ServerRegistration serving;
    for (const char* name : {"shot.png.part-99-1", "shot.png.part-x", "shot.png.part-",
                             "other.png.part-1", "shot.png.tmp-0123456789ab", "shot.pngpart-1"})
        ASSERT_TRUE(Files::WriteAll(folder / name, "left"));
    fs::create_directories(folder / "shot.png.part-folder");
    Seen seen;
    ScreenCapture::CaptureToFile(folder / "shot.png", Record(seen, 4, 4));
    ScreenCapture::ServePending(4, 4, Noise(4, 4, 2));
    ScreenCapture::WaitForWrites();
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"other.png.part-1", "shot.png", "shot.png.part-",
                                        "shot.png.part-folder", "shot.png.tmp-0123456789ab",
                                        "shot.pngpart-1"}));

    // Asked for while a write of the name is in flight, the sweep leaves that one alone.
    Seen inFlight;
    ScreenCapture::CaptureToFile(folder / "shot.png", Record(inFlight, 512, 512));
    ScreenCapture::ServePending(512, 512, Noise(512, 512, 4));
    ScreenCapture::RemoveLeftovers(folder / "shot.png");
    ScreenCapture::WaitForWrites();
    EXPECT_TRUE(inFlight.ok && inFlight.wholeWhenRun);
}

TEST_F(ScreenCaptureTest, ARequestNoRendererCanServeFailsAtOnce) {
    struct Case {
        const char* name;
        bool starter;
        bool starterStartsOne;
    };
    for (const Case& c :
         {Case{"no starter", false, false}, Case{"a starter that starts none", true, false},
          Case{"a starter that starts one", true, true}}) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        std::unique_ptr<ScreenCapture::ServerRegistration> started;
        int starts = 0;
        if (c.starter) {
            ScreenCapture::SetServerStarter([&] {
                ++starts;
                if (c.starterStartsOne)
                    started = std::make_unique<ScreenCapture::ServerRegistration>();
            });
        }
        for (int request = 0; request < 2; ++request) {
            Seen seen;
            ScreenCapture::CaptureToFile(folder / "x.png", Record(seen, 4, 4));
            if (c.starterStartsOne) {
                // Served by the renderer the first request started.
                EXPECT_EQ(seen.runs, 0);
                EXPECT_EQ(ScreenCapture::PendingCount(), 1);
                ScreenCapture::ServePending(4, 4, Noise(4, 4, 9));
                runtime.Step();
                EXPECT_TRUE(seen.ok);
            } else {
                // Reported before CaptureToFile returns.
                EXPECT_EQ(seen.runs, 1);
                EXPECT_FALSE(seen.ok);
                EXPECT_EQ(ScreenCapture::PendingCount(), 0);
            }
            EXPECT_EQ(seen.runs, 1);
        }
        EXPECT_EQ(starts, c.starter ? 1 : 0);  // asked once, on the first request
        started.reset();
        Seen after;
        ScreenCapture::CaptureToFile(folder / "y.png", Record(after, 4, 4));
        EXPECT_EQ(after.runs, 1);  // once the renderer is gone, requests fail at once
        EXPECT_FALSE(after.ok);
    }
}

}  // namespace
