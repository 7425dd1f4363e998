/*
 * Encodes generated RGBA buffers with Png::Encode and decodes the bytes through ReadPngBytes,
 * which uses libpng. Both sides hold rows from the bottom, so the input and the decoded buffer
 * compare directly. Refused input has one shape: an empty result together with a filled error
 * string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/PngEncode.h"
#include "tests/platform/render/PngReader.h"

using namespace Engine;

namespace {

// Pixels that differ from row to row and column to column (every filter has work to do),
// opaque or with a varying alpha.
std::vector<std::uint8_t> Pattern(int width, int height, bool opaque) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256, so x = 7, y = 0 gives 259, stored as 3.
            rgba.push_back(static_cast<std::uint8_t>(x * 37 + y * 11));
            rgba.push_back(static_cast<std::uint8_t>(y * 53));
            rgba.push_back(static_cast<std::uint8_t>((x ^ y) * 29));
            // Pixel (0, 0) gets alpha 0 here, so even the smallest translucent case holds a pixel
            // that is not opaque.
            rgba.push_back(opaque ? 255 : static_cast<std::uint8_t>(x * 13 + y * 7));
        }
    return rgba;
}

struct RoundTrip {
    int width, height;
    bool opaque;
    Png::RowFilter filter;
    int level;
};

TEST(PngEncodeTest, EveryFilterAndLevelDecodesToTheSamePixels) {
    using F = Png::RowFilter;
    // The 1x1 case has no neighbour to the left or below or above, the edge where a row filter has
    // nothing to predict from.
    for (const RoundTrip& c : std::vector<RoundTrip>{{1, 1, true, F::None, 1},
                                                     {3, 2, false, F::Sub, 6},
                                                     {17, 5, true, F::Up, 1},
                                                     {17, 5, false, F::Average, 9},
                                                     {8, 33, true, F::Paeth, 0},
                                                     {64, 48, false, F::Adaptive, 1},
                                                     {64, 48, true, F::Adaptive, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " filter " +
                     std::to_string(static_cast<int>(c.filter)) + " level " +
                     std::to_string(c.level));
        const std::vector<std::uint8_t> pixels = Pattern(c.width, c.height, c.opaque);
        std::string error;
        const std::vector<std::uint8_t> png =
            Png::Encode(c.width, c.height, pixels, {c.level, c.filter, true}, &error);
        // An ASSERT leaves the whole test, so the cases after a failing one do not run.
        ASSERT_FALSE(png.empty()) << error;
        TestSupport::PngPicture back;
        ASSERT_TRUE(TestSupport::ReadPngBytes(png, back));
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        // The bottom row stays the bottom row; an opaque picture is stored without alpha.
        EXPECT_EQ(back.rgba, pixels);
        // The reader asks libpng for RGBA, which fills in alpha 255 where the file has none. The
        // pixel comparison therefore passes either way, and only the header's colour type shows
        // whether alpha was dropped.
        EXPECT_EQ(back.colorType, c.opaque ? 2 : 6);
    }
    // Asked to keep it, an opaque picture keeps its alpha channel.
    const std::vector<std::uint8_t> opaque = Pattern(4, 4, true);
    TestSupport::PngPicture kept;
    ASSERT_TRUE(TestSupport::ReadPngBytes(
        Png::Encode(4, 4, opaque, {6, Png::RowFilter::Adaptive, false}), kept));
    EXPECT_EQ(kept.colorType, 6);
    EXPECT_EQ(kept.rgba, opaque);
}

TEST(PngEncodeTest, SizesAndPixelsThatDoNotMakeAPictureAreRefused) {
    // 2 * 2 * 4 = 16 bytes, the exact size a 2x2 picture needs.
    const std::vector<std::uint8_t> four = Pattern(2, 2, true);
    struct Case {
        int width, height;
        std::size_t bytes;
    };
    // The last two sizes would need 2000000 * 4 = 8000000 bytes and get 16.
    for (const Case& c : std::vector<Case>{{0, 2, 16},
                                           {2, 0, 16},
                                           {-2, 2, 16},
                                           {2, -2, 16},
                                           {2, 2, 15},  // a byte short
                                           {2000000, 1, 16},
                                           {1, 2000000, 16}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string error;
        // The copy is taken from the front of a 16-byte buffer, so a case's byte count must not
        // exceed 16.
        const std::vector<std::uint8_t> pixels(four.begin(), four.begin() + c.bytes);
        EXPECT_TRUE(Png::Encode(c.width, c.height, pixels, {}, &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
