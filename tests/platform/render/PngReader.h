#pragma once
// Reads a PNG back with libpng's own reader, for the encoder's and the capture's tests.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace TestSupport {

struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = -1;              // as the file's header gives it (2 RGB, 6 RGBA)
    std::vector<std::uint8_t> rgba;  // rows from the bottom
};

inline bool ReadPngBytes(const std::vector<std::uint8_t>& bytes, PngPicture& out) {
    if (bytes.size() < 26) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.colorType = bytes[25];
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative stride fills the buffer from its last row: rows from the bottom.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), stride, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

inline bool ReadPngFile(const std::filesystem::path& path, PngPicture& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return ReadPngBytes(bytes, out);
}

}  // namespace TestSupport
