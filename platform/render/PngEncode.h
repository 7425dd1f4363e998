#pragma once
// PNG encoding through libpng (zlib's deflate underneath).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine::Png {

// The row filter put in front of each row before compression (the PNG format's five, or
// libpng's choice per row among them).
enum class RowFilter { None, Sub, Up, Average, Paeth, Adaptive };

struct EncodeOptions {
    int level = 6;  // zlib's compression level, 0 (stored) to 9
    RowFilter filter = RowFilter::Adaptive;
    // Writes RGB when every pixel is opaque (a quarter less to compress and to store);
    // the picture decodes to the same RGBA either way.
    bool dropOpaqueAlpha = true;
};

// Encodes RGBA8 pixels, rows from the bottom (the order GL reads them in), as PNG bytes.
// Empty when the size is not positive or too large for the format, the pixels do not
// fill it, or libpng fails; `error` (if given) then says why.
std::vector<std::uint8_t> Encode(int width, int height, std::span<const std::uint8_t> rgba,
                                 const EncodeOptions& options = {}, std::string* error = nullptr);

}  // namespace Engine::Png
