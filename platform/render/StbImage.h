#pragma once
// PNG encoding through stb (compiled once, in StbImage.cpp). Decoding is in ImageDecode.h.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Engine {

// Encodes RGBA8 pixels (rows from the bottom) as PNG bytes; empty on failure.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace Engine
