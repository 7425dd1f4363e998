#pragma once
// Decoding PNG (libpng) and JPEG (libjpeg-turbo) images from memory: downloaded panoramas,
// cached files and the textures of the scene data, all of them input from outside.
//
// Both libraries check what they read: damaged or hostile bytes give false and a reason,
// never a crash. The size an image declares is read from its header before any pixel is
// decoded, and an image above the limits below is refused, so a small file cannot ask for
// gigabytes of pixels. A JPEG with more than kMaxJpegScans scans is refused as well (a
// progressive file can repeat scans to keep the decoder busy).
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// The largest image decoded: at most 8192 pixels a side and 8192 x 4096 pixels in all
// (128 MiB as RGBA8), enough for any panorama a phone shows.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 4096;
inline constexpr int kMaxJpegScans = 500;
// The largest image file read from disk (Texture2D::LoadFromFile).
inline constexpr std::int64_t kMaxImageFileBytes = std::int64_t{64} * 1024 * 1024;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom
};

// True when an image of that size is within the limits (both sides above 0).
bool ImageSizeAllowed(int width, int height);

// Decodes PNG or JPEG bytes to RGBA8. False when the bytes are no decodable image or declare
// a size above the limits; `why` (when given) then says why and `out` is left as it was.
// When `cancel` is given and becomes true, a JPEG decode stops at its next row (false).
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string* why = nullptr,
                 const std::atomic<bool>* cancel = nullptr);

}  // namespace Engine
