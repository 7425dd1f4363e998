#pragma once
// Image files made by tests: JPEGs encoded with libjpeg (link JPEG::JPEG), and PNG and JPEG
// headers rewritten to declare another size, as a hostile file would.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

// Encodes `width` x `height` pixels of `components` bytes each (1: grey, 3: RGB, 4: CMYK,
// stored as Adobe writes it: inverted), top row first, as a baseline or progressive JPEG.
inline std::string EncodeJpeg(int width, int height, int components,
                              const std::vector<std::uint8_t>& pixels, int quality = 95,
                              bool progressive = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t row = static_cast<std::size_t>(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<std::uint8_t*>(pixels.data() + row * cinfo.next_scanline)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// An RGB JPEG of one colour.
inline std::string SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
    return EncodeJpeg(width, height, 3, pixels);
}

inline void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

// The JPEG with its frame header (SOF0) declaring another size.
inline std::string WithJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height) {
    const std::size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) return {};
    PutBigEndian(jpeg, sof + 5, height, 2);
    PutBigEndian(jpeg, sof + 7, width, 2);
    return jpeg;
}

// The PNG with its IHDR chunk declaring another size (and a CRC that matches).
inline std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
    if (png.size() < 33) return {};
    PutBigEndian(png, 16, width, 4);
    PutBigEndian(png, 20, height, 4);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {  // chunk type and data
        crc ^= static_cast<std::uint8_t>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    PutBigEndian(png, 29, crc ^ 0xFFFFFFFFu, 4);
    return png;
}

}  // namespace TestSupport
