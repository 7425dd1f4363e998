// stb's PNG writer: built with the library's warnings off (set in CMakeLists.txt), since it
// is third-party code.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/render/StbImage.h"

namespace Engine {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < row * height) return out;
    // PNG rows go top first.
    std::vector<std::uint8_t> flipped(row * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(flipped.data() + row * y, rgba.data() + row * (height - 1 - y), row);
    }
    if (stbi_write_png_to_func(Append, &out, width, height, 4, flipped.data(),
                               static_cast<int>(row)) == 0)
        out.clear();
    return out;
}

}  // namespace Engine
