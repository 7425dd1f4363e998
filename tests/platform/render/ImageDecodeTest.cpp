// Decoding PNG and JPEG bytes, hostile ones included, and decoding on a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ImageDecode.h"
#include "platform/render/ImageDecodeTask.h"
#include "platform/render/PngEncode.h"
#include "platform/render/Texture.h"
#include "tests/support/HeldDecode.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestImages.h"

using namespace Engine;

namespace {

// The span only views the string's memory, so the string must outlive it. A temporary passed
// inside a call, as in `DecodeImage(Bytes(Png(...)), ...)`, lives until that whole statement ends,
// which is long enough.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Takes rows from the bottom, four bytes a pixel. The file comes back as a string so that the
// cases below can cut it with `substr`, patch single bytes and stream it to disk.
std::string Png(int width, int height, std::vector<std::uint8_t> rgba) {
    const std::vector<std::uint8_t> png = Png::Encode(width, height, rgba);
    return {png.begin(), png.end()};
}

// A 2 x 2 image: red, green (bottom row), blue, half-transparent white (top row).
std::vector<std::uint8_t> Checker() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}

// Channels are ints so that a failure message prints them as numbers; streamed as bytes they would
// come out as characters.
struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult Near(const DecodedImage& image, int x, int y, Rgba want) {
    // Rows start at the bottom: in an image 8 wide, pixel (3, 15) begins at byte (15 * 8 + 3) * 4
    // = 492. Nothing is bounds-checked here, so callers must assert the image's size first.
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    const Rgba got{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
    // JPEG is lossy, so colours may be off by up to 8 (a wanted 220 accepts 212 to 228), but alpha
    // must match exactly.
    if (std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 &&
        std::abs(got.b - want.b) <= 8 && got.a == want.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << "," << got.b << ","
           << got.a << ", not " << want.r << "," << want.g << "," << want.b << "," << want.a;
}

TEST(ImageDecodeTest, APngKeepsItsPixelsAndAlphaWithTheBottomRowFirst) {
    DecodedImage image;
    std::string why;
    ASSERT_TRUE(DecodeImage(Bytes(Png(2, 2, Checker())), image, &why)) << why;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // PNG is lossless, so the bytes are compared exactly, without the tolerance of `Near`.
    EXPECT_EQ(image.rgba, Checker());
}

TEST(ImageDecodeTest, JpegsOfEachColourModelDecodeUprightToOpaqueRgba) {
    // 8 x 16: the top half in one colour, the bottom half in another.
    struct Case {
        const char* what;
        int components;
        std::vector<std::uint8_t> top, bottom;  // one pixel in the file's colour model
        Rgba wantTop, wantBottom;
    };
    // With inverted inks, {255, 0, 0, 255} means no cyan, full magenta, full yellow and no black,
    // which is red; {255, 255, 255, 0} is black ink alone.
    const Case cases[] = {
        {"RGB", 3, {220, 20, 20}, {20, 20, 220}, {220, 20, 20, 255}, {20, 20, 220, 255}},
        {"grey", 1, {200}, {40}, {200, 200, 200, 255}, {40, 40, 40, 255}},
        // Adobe CMYK stores the inks inverted: 255 is no ink.
        {"CMYK", 4, {255, 0, 0, 255}, {255, 255, 255, 0}, {255, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The encoder is given the top row first, the reverse of the decoded order: input rows 0
        // to 7 hold `top` and come back as rows 15 to 8.
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const auto& p = y < 8 ? c.top : c.bottom;
                pixels.insert(pixels.end(), p.begin(), p.end());
            }
        }
        // The same pixels go through both JPEG modes, which store their coefficients differently
        // but must decode to the same picture.
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(progressive ? "progressive" : "baseline");
            const std::string jpeg =
                TestSupport::EncodeJpeg(8, 16, c.components, pixels, 95, progressive);
            DecodedImage image;
            std::string why;
            ASSERT_TRUE(DecodeImage(Bytes(jpeg), image, &why)) << why;
            ASSERT_EQ(image.width, 8);
            ASSERT_EQ(image.height, 16);
            // `Near` indexes without checks, so a buffer of the wrong length has to stop the test
            // before it is called.
            ASSERT_EQ(image.rgba.size(), 8u * 16 * 4);
            // Rows 15 and 0 are the farthest from the seam between the halves, where compression
            // may blend the two colours.
            EXPECT_TRUE(Near(image, 3, 15, c.wantTop));  // row 15 is the top
            EXPECT_TRUE(Near(image, 3, 0, c.wantBottom));
        }
    }
}

TEST(ImageDecodeTest, TheSizeLimitsAreTheStatedOnes) {
    EXPECT_EQ(kMaxImageSide, 8192);
    EXPECT_EQ(kMaxImagePixels, 8192 * 4096);
    struct Case {
        int width, height;
        bool allowed;
    };
    // The side and pixel limits are probed apart. 8193 x 1 has few pixels but a side too long;
    // 8192 x 4097 has permitted sides but 33,562,624 pixels, 8192 above the limit. The swapped
    // pairs show that orientation does not matter.
    const Case cases[] = {
        {1, 1, true},      {8192, 4096, true}, {4096, 8192, true},  {8192, 1, true},
        {8193, 1, false},  {1, 8193, false},   {8192, 4097, false}, {4097, 8192, false},
        {0, 10, false},    {10, 0, false},     {-1, 10, false},     {16384, 16384, false},
        {65535, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
    }
}

// A JPEG whose first Huffman table claims more than 256 codes.
std::string WithOverfullHuffmanTable(std::string jpeg) {
    // After the two marker bytes come two length bytes and one table id, so the sixteen code
    // counts start at offset 5. Setting each to 40 gives 16 * 40 = 640. Without a table the result
    // is empty, which the caller's assertion catches.
    const std::size_t dht = jpeg.find("\xFF\xC4");
    if (dht == std::string::npos) return {};
    for (int i = 0; i < 16; ++i) jpeg[dht + 5 + i] = static_cast<char>(40);  // 640 codes
    return jpeg;
}

// A progressive JPEG with its last scan repeated until it has `scans` of them.
std::string WithRepeatedScans(const std::string& jpeg, int scans) {
    // FF DA starts a scan and FF D9 ends the image. Searching from the back is reliable because an
    // FF inside scan data is followed by a zero or a restart marker, never by these bytes.
    const std::size_t last = jpeg.rfind("\xFF\xDA");
    const std::size_t end = jpeg.rfind("\xFF\xD9");
    if (last == std::string::npos || end == std::string::npos || end < last) return {};
    std::string out = jpeg.substr(0, end);
    const std::string scan = jpeg.substr(last, end - last);
    // `out` still holds the file's own scans, so these copies come on top of them.
    for (int i = 0; i < scans; ++i) out += scan;
    return out + "\xFF\xD9";
}

TEST(ImageDecodeTest, HostileAndDamagedBytesAreRefusedWithAReason) {
    const std::string png = Png(2, 2, Checker());
    const std::string jpeg = TestSupport::SolidJpeg(16, 16, 10, 200, 30);
    std::string badCrc = png;
    // Byte 29 is the first of the header's CRC: 8 signature bytes, 4 of length, 4 of chunk type
    // and 13 of header data precede it. XOR with a nonzero value is certain to change it.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);
    const std::string progressive = TestSupport::EncodeJpeg(
        16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 90), 90, /*progressive=*/true);
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;  // a part of the reason given
    };
    // Cutting at 20 bytes ends the PNG just after its width. Cutting 20 off the end removes the
    // 12-byte end chunk and 8 bytes of the chunk before it. The oversized files only declare their
    // dimensions; their actual data stays tiny.
    const Case cases[] = {
        {"nothing", "", "not a PNG or JPEG"},
        {"a web page", "<html>not found</html>", "not a PNG or JPEG"},
        {"a PNG cut in its header", png.substr(0, 20), "PNG"},
        {"a PNG cut in its pixels", png.substr(0, png.size() - 20), "PNG"},
        {"a PNG header with a wrong CRC", badCrc, "PNG"},
        {"a PNG declaring 16384 x 16384", TestSupport::WithPngSize(png, 16384, 16384),
         "16384 x 16384 pixels, above the limit"},
        {"a PNG declaring 8193 x 1", TestSupport::WithPngSize(png, 8193, 1), "8193 x 1"},
        {"a PNG declaring 8192 x 4097", TestSupport::WithPngSize(png, 8192, 4097), "8192 x 4097"},
        {"a JPEG declaring 16384 x 16384", TestSupport::WithJpegSize(jpeg, 16384, 16384),
         "16384 x 16384 pixels, above the limit"},
        {"a JPEG declaring 0 x 16", TestSupport::WithJpegSize(jpeg, 0, 16), "JPEG"},
        {"a JPEG whose Huffman table counts pass 256", WithOverfullHuffmanTable(jpeg), "Huffman"},
        {"a JPEG cut after its start", jpeg.substr(0, 30), "JPEG"},
        {"a JPEG of 600 scans", WithRepeatedScans(progressive, 600), "too many scans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The JPEG helpers return an empty string when they find no marker. This stops such a case
        // from being tested as plain empty input.
        ASSERT_TRUE(c.bytes.size() > 0 || std::string(c.what) == "nothing");
        DecodedImage image;
        // A marker value: a refused decode must not write to its output, so 3 has to survive.
        image.width = 3;
        std::string why;
        EXPECT_FALSE(DecodeImage(Bytes(c.bytes), image, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(image.width, 3);  // left as it was
        EXPECT_TRUE(image.rgba.empty());
    }
    // The repeated scans themselves are no fault: a few of them still decode.
    DecodedImage image;
    std::string why;
    EXPECT_TRUE(DecodeImage(Bytes(WithRepeatedScans(progressive, 20)), image, &why)) << why;
}

TEST(ImageDecodeTest, ACancelledJpegDecodeStops) {
    const std::string jpeg = TestSupport::SolidJpeg(64, 64, 1, 2, 3);
    // Set before the call, so the outcome does not depend on timing. The same bytes decode once
    // the flag is cleared, which shows that the flag alone caused the refusal.
    std::atomic<bool> cancel{true};
    DecodedImage image;
    std::string why;
    EXPECT_FALSE(DecodeImage(Bytes(jpeg), image, &why, &cancel));
    EXPECT_NE(why.find("cancelled"), std::string::npos) << why;
    cancel = false;
    EXPECT_TRUE(DecodeImage(Bytes(jpeg), image, &why, &cancel)) << why;
}

TEST(ImageDecodeTest, TexturesAboveTheLimitsAreRefusedWithAWarningNamingTheFile) {
    const std::filesystem::path folder = TestSupport::FreshTestFolder("vospera-image-decode");
    const std::string png = Png(2, 2, Checker());
    struct Case {
        const char* file;
        std::string bytes;
        std::string warning;  // empty: loads
    };
    const Case cases[] = {
        {"fine.png", png, ""},
        {"huge.png", TestSupport::WithPngSize(png, 16384, 16384), "16384 x 16384"},
        {"huge.jpg", TestSupport::WithJpegSize(TestSupport::SolidJpeg(8, 8, 1, 2, 3), 9000, 8),
         "9000 x 8"},
        {"text.png", "not an image", "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = folder / c.file;
        {
            // The inner block closes the stream, so the bytes are on disk before the texture is
            // loaded.
            std::ofstream out(path, std::ios::binary);
            out << c.bytes;
        }
        // Made anew for each file, so a warning about an earlier one cannot satisfy the checks
        // below.
        Log::ScopedCapture log;
        const std::shared_ptr<Texture2D> texture = Texture2D::LoadFromFile(path);
        if (c.warning.empty()) {
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->width(), 2);
            continue;
        }
        EXPECT_FALSE(texture);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, path.string()));
        EXPECT_TRUE(log->Contains(LogLevel::Warning, c.warning));
    }
    // A file above 64 MiB is not read at all (sparse: it takes no room).
    const std::filesystem::path big = folder / "big.png";
    {
        std::ofstream out(big, std::ios::binary);
        out << png;
    }
    // Growing the file pads it with zeros behind a complete, valid PNG, so its size is the only
    // ground for refusal: 64 * 1024 * 1024 = 67108864, plus one byte.
    std::filesystem::resize_file(big, static_cast<std::uintmax_t>(kMaxImageFileBytes) + 1);
    Log::ScopedCapture log;
    EXPECT_FALSE(Texture2D::LoadFromFile(big));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "above the limit of 67108864"));
    std::filesystem::remove_all(folder);
}

TEST(ImageDecodeTest, SetImageTakesOnlyImagesWithinTheLimitsWhosePixelsMatchTheirSize) {
    Texture2D texture(3, 5);
    DecodedImage wide;
    wide.width = 8193;
    wide.height = 1;
    // The buffer has exactly the 8193 * 1 * 4 bytes its size calls for, leaving the side limit as
    // the only reason to refuse it.
    wide.rgba.assign(8193u * 4, 7);
    EXPECT_FALSE(texture.SetImage(wide));
    DecodedImage short_;
    short_.width = 2;
    short_.height = 2;
    // A 2 x 2 image needs 16 bytes, so this one is a single byte short. After both refusals the
    // texture must still be 3 x 5.
    short_.rgba.assign(15, 7);
    EXPECT_FALSE(texture.SetImage(short_));
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 5);
    DecodedImage fine;
    fine.width = 2;
    fine.height = 2;
    fine.rgba = Checker();
    EXPECT_TRUE(texture.SetImage(fine));
    EXPECT_EQ(texture.width(), 2);
    // Pixel (1, 1) is the last four bytes of `Checker()`, the half-transparent white in the top
    // row, so this also checks that rows stay bottom first.
    EXPECT_EQ(texture.GetPixel(1, 1), (Color32{255, 255, 255, 128}));
}

// ---- on a worker thread ----------------------------------------------------------------

class ImageDecodeTaskTest : public ::testing::Test {
protected:
    // Steps frames until nothing is pending (at most 10 s of real time).
    bool StepUntilSettled() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Results are handed over during a frame, so sleeping alone would not settle a task. The
        // deadline turns a stuck worker into a false return instead of a hang.
        while (ImageDecodeTask::Pending() > 0 && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ImageDecodeTask::Pending() == 0;
    }

    Runtime runtime;
    TestSupport::HeldDecode held;
};

TEST_F(ImageDecodeTaskTest, TheResultArrivesOnAFrameAfterTheWorkerEnds) {
    ImageDecodeTask::SetDecodeFunction(held.Function());
    const std::string png = Png(2, 2, Checker());
    auto task = ImageDecodeTask::Start(png);
    // Waiting for the worker first makes the next frames run against a decode in progress, not one
    // still waiting to start.
    ASSERT_TRUE(held.WaitUntilStarted());
    runtime.StepFrames(3);
    EXPECT_FALSE(task->isDone());  // held on the worker
    EXPECT_EQ(ImageDecodeTask::Pending(), 1);

    held.Release();
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_TRUE(task->isDone());
    EXPECT_TRUE(task->succeeded());
    EXPECT_EQ(task->image().width, 2);
    EXPECT_EQ(task->image().rgba, Checker());
    EXPECT_EQ(task->bytes(), png);  // given back, for the cache
}

TEST_F(ImageDecodeTaskTest, AFailedDecodeIsDeliveredWithItsReason) {
    auto task = ImageDecodeTask::Start("<html>");
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_TRUE(task->isDone());
    EXPECT_FALSE(task->succeeded());
    EXPECT_NE(task->error().find("not a PNG or JPEG"), std::string::npos) << task->error();
}

TEST_F(ImageDecodeTaskTest, AbortingStopsTheDecodeAndNothingIsDelivered) {
    ImageDecodeTask::SetDecodeFunction(held.Function());
    auto task = ImageDecodeTask::Start(TestSupport::SolidJpeg(32, 32, 1, 2, 3));
    ASSERT_TRUE(held.WaitUntilStarted());
    task->Abort();
    // `Release` is not called, so the held decode can end only by noticing the abort. An aborted
    // task never becomes done, so code waiting on `isDone()` must not count on it after `Abort()`.
    ASSERT_TRUE(StepUntilSettled());  // the decode saw the abort and ended
    EXPECT_TRUE(held.SawCancel());
    EXPECT_FALSE(task->isDone());
}

TEST_F(ImageDecodeTaskTest, DroppingTheTaskOrTheRuntimeMidDecodeIsSafe) {
    {
        ImageDecodeTask::SetDecodeFunction(held.Function());
        // The returned pointer is discarded, and letting go of the task cancels its decode just as
        // `Abort()` does.
        ImageDecodeTask::Start(Png(2, 2, Checker()));  // dropped at once
        ASSERT_TRUE(held.WaitUntilStarted());
        ASSERT_TRUE(StepUntilSettled());
        EXPECT_TRUE(held.SawCancel());
    }
    TestSupport::HeldDecode second;
    // Declared outside the block, as `second` is, so that both can still be examined once `other`
    // is destroyed.
    std::shared_ptr<ImageDecodeTask> kept;  // outlives the runtime
    {
        Runtime other;
        ImageDecodeTask::SetDecodeFunction(second.Function());
        kept = ImageDecodeTask::Start(Png(2, 2, Checker()));
        ASSERT_TRUE(second.WaitUntilStarted());
        // The runtime goes with the decode running: its decoder aborts and joins it.
    }
    // The worker has been joined by now, so this reads a settled answer. The kept task can still
    // be queried without its runtime and reports that nothing was delivered.
    EXPECT_TRUE(second.SawCancel());
    EXPECT_FALSE(kept->isDone());
}

}  // namespace
