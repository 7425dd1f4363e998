#include "platform/render/ImageDecode.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace Engine {

namespace {

// Memory libjpeg may take for its own buffers (a progressive image keeps all its
// coefficients: 2 bytes a sample).
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;

void SetWhy(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
}

bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Why an image of that size is refused, into a buffer (the JPEG reader may not make strings).
void SizeRefusal(long long width, long long height, char* message, std::size_t size) {
    if (width <= 0 || height <= 0) {
        std::snprintf(message, size, "the image declares an empty size (%lld x %lld)", width,
                      height);
    } else {
        std::snprintf(message, size,
                      "the image is %lld x %lld pixels, above the limit of %d a side and %lld "
                      "pixels in all",
                      width, height, kMaxImageSide, static_cast<long long>(kMaxImagePixels));
    }
}

bool CheckSize(long long width, long long height, std::string* why) {
    if (SizeAllowed(width, height)) return true;
    char message[160];
    SizeRefusal(width, height, message, sizeof message);
    SetWhy(why, message);
    return false;
}

bool IsPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// ---- PNG (libpng's simplified API: it catches its own errors) ---------------------------

bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string* why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        SetWhy(why, std::string("not a readable PNG image: ") + image.message);
        return false;
    }
    if (!CheckSize(image.width, image.height, why)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> rgba(row * image.height);
    // A negative stride puts the bottom row first.
    if (png_image_finish_read(&image, nullptr, rgba.data(), -static_cast<png_int_32>(row),
                              nullptr) == 0) {
        SetWhy(why, std::string("a damaged PNG image: ") + image.message);
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(rgba);
    return true;
}

// ---- JPEG ------------------------------------------------------------------------------
//
// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the setjmp in ReadJpeg. ReadJpeg keeps no object with a destructor of its own; what it
// fills lives in its caller's frame.

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    jpeg_progress_mgr manager;  // first
    const std::atomic<bool>* cancel;
};

[[noreturn]] void FailJpeg(j_common_ptr cinfo, const char* message) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (recoverable damage) are not printed; the decoder goes on.
void JpegOutputMessage(j_common_ptr) {}

void JpegProgressMonitor(j_common_ptr cinfo) {
    const auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    if (progress->cancel != nullptr && progress->cancel->load(std::memory_order_relaxed))
        FailJpeg(cinfo, "cancelled");
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        FailJpeg(cinfo, "too many scans");
}

// Adobe's CMYK JPEGs store the inks inverted; others store them as they are.
void CmykToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
            rgba[c] = static_cast<std::uint8_t>((v * k + 127) / 255);
        }
        rgba[3] = 255;
    }
}

// Returns 0 on success; fills `rgba` (bottom row first), the size and, on failure, `message`.
int ReadJpeg(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba,
             std::vector<std::uint8_t>& cmykRow, int& width, int& height, char* message,
             std::size_t messageSize, const std::atomic<bool>* cancel) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    JpegProgress progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &JpegErrorExit;
    errors.manager.output_message = &JpegOutputMessage;
    errors.message[0] = '\0';
    progress.manager.progress_monitor = &JpegProgressMonitor;
    progress.cancel = cancel;
    if (setjmp(errors.jump) != 0) {
        std::snprintf(message, messageSize, "%s", errors.message);
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    cinfo.progress = &progress.manager;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);

    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        SizeRefusal(cinfo.image_width, cinfo.image_height, message, messageSize);
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);

    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * height);
    if (cmyk) cmykRow.resize(row);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Top row first from the decoder; the image keeps the bottom row first.
        std::uint8_t* target = rgba.data() + row * (height - 1 - cinfo.output_scanline);
        JSAMPROW rows[1] = {cmyk ? cmykRow.data() : target};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            FailJpeg(reinterpret_cast<j_common_ptr>(&cinfo), "no more rows");
        if (cmyk) CmykToRgba(cmykRow.data(), target, width, cinfo.saw_Adobe_marker != 0);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string* why,
                const std::atomic<bool>* cancel) {
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> cmykRow;
    int width = 0;
    int height = 0;
    char message[JMSG_LENGTH_MAX + 64] = {};
    const int result =
        ReadJpeg(bytes, rgba, cmykRow, width, height, message, sizeof message, cancel);
    if (result != 0) {
        SetWhy(why, result == 1 ? std::string("not a readable JPEG image: ") + message
                                : std::string(message));
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba = std::move(rgba);
    return true;
}

}  // namespace

bool ImageSizeAllowed(int width, int height) {
    return SizeAllowed(width, height);
}

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string* why,
                 const std::atomic<bool>* cancel) {
    if (IsPng(bytes)) return DecodePng(bytes, out, why);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, out, why, cancel);
    SetWhy(why, "not a PNG or JPEG image");
    return false;
}

}  // namespace Engine
