#include "platform/render/PngEncode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace Engine::Png {
namespace {

// What libpng's callbacks share with the encoder. libpng reports errors by a long jump
// back into WriteImage, so nothing here owns memory that a jump could leak: the message
// is a fixed buffer and the output vector belongs to the caller.
struct Sink {
    std::vector<std::uint8_t>* out = nullptr;
    char message[160] = {};
};

void OnError(png_structp png, png_const_charp text) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::strncpy(sink->message, text ? text : "libpng error", sizeof sink->message - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool full = false;
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory for the encoded picture");
}

void OnFlush(png_structp) {}

int FilterMask(RowFilter filter) {
    switch (filter) {
        case RowFilter::None:
            return PNG_FILTER_NONE;
        case RowFilter::Sub:
            return PNG_FILTER_SUB;
        case RowFilter::Up:
            return PNG_FILTER_UP;
        case RowFilter::Average:
            return PNG_FILTER_AVG;
        case RowFilter::Paeth:
            return PNG_FILTER_PAETH;
        case RowFilter::Adaptive:
            return PNG_ALL_FILTERS;
    }
    return PNG_ALL_FILTERS;
}

bool Opaque(std::span<const std::uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// Only trivially destructible objects live in this frame: a long jump out of libpng
// lands on the setjmp below.
bool WriteImage(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                png_bytepp rows, const EncodeOptions& options, bool rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, options.level < 0 ? 0 : options.level > 9 ? 9 : options.level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterMask(options.filter));
    // Fewer, larger IDAT chunks: each one is a write and a checksum restart.
    png_set_compression_buffer_size(png, 256 * 1024);
    png_write_info(png, info);
    if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the input's fourth byte is skipped
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

std::vector<std::uint8_t> Encode(int width, int height, std::span<const std::uint8_t> rgba,
                                 const EncodeOptions& options, std::string* error) {
    std::vector<std::uint8_t> out;
    // The format's limit is 2^31 - 1 a side; libpng's default limit is 1,000,000.
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000) {
        SetError(error, "cannot encode a picture of " + std::to_string(width) + "x" +
                            std::to_string(height));
        return out;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (rgba.size() / row < static_cast<std::size_t>(height)) {
        SetError(error, "the pixels do not fill the picture");
        return out;
    }
    // PNG rows go from the top: the row pointers run backwards, nothing is copied.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    auto* base = const_cast<std::uint8_t*>(rgba.data());  // libpng reads, never writes, rows
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = base + row * static_cast<std::size_t>(height - 1 - y);
    const bool rgb = options.dropOpaqueAlpha && Opaque(rgba.first(row * height));

    Sink sink;
    sink.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        SetError(error, "libpng cannot start an encoder");
        return out;
    }
    png_set_write_fn(png, &sink, OnWrite, OnFlush);
    const bool ok = WriteImage(png, info, static_cast<png_uint_32>(width),
                               static_cast<png_uint_32>(height), rows.data(), options, rgb);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        SetError(error, std::string("PNG encoding failed: ") + sink.message);
        out.clear();
    }
    return out;
}

}  // namespace Engine::Png
