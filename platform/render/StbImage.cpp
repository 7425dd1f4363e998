// stb's implementations: built with the library's warnings off (set in CMakeLists.txt),
// since they are third-party code.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/render/StbImage.h"

namespace Engine {

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out) {
    if (bytes.empty() || bytes.size() > 0x7fffffff) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr || w <= 0 || h <= 0) {
        if (data) stbi_image_free(data);
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    out.width = w;
    out.height = h;
    out.rgba.resize(row * h);
    // stb gives the top row first; textures keep the bottom row first.
    for (int y = 0; y < h; ++y) {
        std::memcpy(out.rgba.data() + row * (h - 1 - y), data + row * y, row);
    }
    stbi_image_free(data);
    return true;
}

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
