#pragma once
// Image decoding and PNG encoding through stb (compiled once, in StbImage.cpp).
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom
};

// Decodes PNG or JPEG bytes to RGBA8; false when the bytes are not a decodable image.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out);
// Encodes RGBA8 pixels (rows from the bottom) as PNG bytes; empty on failure.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace Engine
