// Decodes arbitrary bytes as an image, as a downloaded panorama or a scene texture is: the
// decoder must refuse or decode without a fault, never hand out an image above the size
// limits, and always hand out as many pixels as the size says. Each input also goes through
// Texture2D::SetImage, the main thread's side of a decode on a worker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/render/ImageDecode.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::DecodedImage image;
    std::string why;
    if (!Engine::DecodeImage(std::span<const std::uint8_t>(data, size), image, &why)) {
        if (why.empty() || !image.rgba.empty()) std::abort();  // a refusal says why, leaves out
        return 0;
    }
    if (!Engine::ImageSizeAllowed(image.width, image.height) ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        std::abort();
    const int width = image.width;
    Engine::Texture2D texture(1, 1, Engine::TextureFormat::RGB24);
    if (!texture.SetImage(std::move(image)) || texture.width() != width ||
        texture.GetPixel(width - 1, 0).a != 255)
        std::abort();
    return 0;
}
