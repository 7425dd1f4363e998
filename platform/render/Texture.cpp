/*
 * Keeps texture pixels in main memory, with the id, version and size that describe them to a back
 * end. Single-pixel edits change only the byte array; Apply, a new image or a size change raises
 * the version. When a GPU copy is no longer needed, the texture's id goes into a release queue
 * that it holds only weakly, so a texture may outlive that queue. Render textures hold no pixels
 * here, and the temporary ones are owned by a pool that hands them out, takes them back and ages
 * them once per frame.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderWorld.h"

namespace Engine {
namespace {

// The first id is 1, so 0 is never given to a texture.
std::uint64_t NextTextureId() {
    static std::uint64_t next = 0;
    return ++next;
}

// Clamping first keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 becomes 127.5,
// then 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Color32 Color32::From(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// ---- Texture ------------------------------------------------------------------------------

Texture::Texture(int width, int height)
    : id_(NextTextureId()), width_(std::max(0, width)), height_(std::max(0, height)) {}

Texture::~Texture() {
    ReleaseGpuCopy();
}

void Texture::SetSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Touch();
}

// The lock fails when nothing was uploaded or the queue is gone, and then there is nobody to tell.
// The reset makes a second call do nothing, so Destroy followed by the destructor queues the id
// once.
void Texture::ReleaseGpuCopy() {
    if (std::shared_ptr<GpuReleaseQueue> releases = releases_.lock())
        releases->textures.push_back(id_);
    releases_.reset();
}

void Texture::Destroy() {
    ReleaseGpuCopy();
    destroyed_ = true;
    SetSize(0, 0);
}

// ---- Texture2D ----------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(width, height), format_(format), mipChain_(mipChain) {
    // The parameters may be negative; the members were clamped to 0 by the base, so the size is
    // taken from them.
    pixels_.assign(static_cast<std::size_t>(this->width()) * this->height() * 4, 0);
    if (format_ != TextureFormat::RGBA32) Fill({0, 0, 0, 255});
    // Alpha8 passes through both fills and this one wins, leaving white with alpha 0.
    if (format_ == TextureFormat::Alpha8) Fill({255, 255, 255, 0});
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable,
                          std::string* why) {
    // Decoding goes into a local image, so a failure leaves the current pixels alone.
    DecodedImage image;
    if (!DecodeImage(bytes, image, why)) return false;
    return SetImage(std::move(image), markNonReadable);
}

bool Texture2D::SetImage(DecodedImage image, bool markNonReadable) {
    // Both checks come before the first write, which keeps the texture unchanged on failure.
    if (!ImageSizeAllowed(image.width, image.height) ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    pixels_ = std::move(image.rgba);
    // Keep the channels the format carries.
    if (format_ != TextureFormat::RGBA32) {
        for (std::size_t i = 0; i < pixels_.size(); i += 4) {
            if (format_ == TextureFormat::RGB24) pixels_[i + 3] = 255;
            if (format_ == TextureFormat::Alpha8)
                pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
        }
    }
    // A new image makes the texture readable again, even if an earlier upload dropped its pixels.
    readable_ = true;
    dropAfterUpload_ = markNonReadable;
    // This raises the version even when the size stays the same, so no Apply is needed after a new
    // image.
    SetSize(image.width, image.height);
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& file) {
    if (!Files::Exists(file)) return nullptr;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file is never loaded into memory. If the
    // size cannot be found, the read below decides.
    if (!ec && size > static_cast<std::uintmax_t>(kMaxImageFileBytes)) {
        Log::Warning("Texture: " + file.string() + " is " + std::to_string(size) +
                     " bytes, above the limit of " + std::to_string(kMaxImageFileBytes));
        return nullptr;
    }
    const std::optional<std::string> bytes = Files::ReadAll(file);
    if (!bytes) {
        Log::Warning("Texture: cannot read " + file.string());
        return nullptr;
    }
    // The 2 x 2 size is a placeholder that the decoded image replaces.
    auto texture = std::make_shared<Texture2D>(2, 2);
    std::string why;
    if (!texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                            false, &why)) {
        Log::Warning("Texture: " + file.string() + ": " + why);
        return nullptr;
    }
    texture->SetName(file.stem().string());
    return texture;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty() || width() == 0 || height() == 0) return {0, 0, 0, 255};
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    // Four bytes per pixel, row by row: in a texture 4 wide, x = 1 and y = 2 give (2 * 4 + 1) * 4
    // = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * width() + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    // Unlike GetPixel, a position outside is ignored, not clamped to the edge.
    if (x < 0 || y < 0 || x >= width() || y >= height() || pixels_.empty()) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width() + x) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

// Too few pixels change nothing, and extra ones are ignored. The resize brings back storage that
// was dropped after an upload, since the size outlives the pixels.
void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    const std::size_t n = static_cast<std::size_t>(width()) * height();
    if (pixels.size() < n) return;
    pixels_.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        pixels_[i * 4] = pixels[i].r;
        pixels_[i * 4 + 1] = pixels[i].g;
        pixels_[i * 4 + 2] = pixels[i].b;
        pixels_[i * 4 + 3] = pixels[i].a;
    }
    readable_ = true;
}

void Texture2D::Fill(Color32 c) {
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

void Texture2D::Apply() {
    Touch();
}

void Texture2D::Uploaded(const std::shared_ptr<GpuReleaseQueue>& releases) {
    MarkUploaded(releases);
    // Width and height stay as they are, so code that reads pixels must check for an empty array
    // as well as the size.
    if (dropAfterUpload_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
        readable_ = false;
    }
}

void Texture2D::Destroy() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    readable_ = false;
    Texture::Destroy();
}

// ---- RenderTexture ------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height), depthBits_(depthBits) {}

// Only sets the flag; a destroyed or empty texture is refused.
bool RenderTexture::Create() {
    if (IsDestroyed() || width() <= 0 || height() <= 0) return false;
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    ReleaseGpuCopy();
    created_ = false;
}

void RenderTexture::Destroy() {
    created_ = false;
    Texture::Destroy();
}

namespace {

// Free textures are destroyed after this many frames without use.
constexpr int kPoolKeepFrames = 15;

// Entries own their textures through pointers, so a texture handed out stays at its address when
// the vector grows or moves its entries.
struct TemporaryPool {
    struct Entry {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries;
};

// Without a current runtime, one static pool serves instead. A texture must be given back while
// the same pool is current, as ReleaseTemporary searches only that one.
TemporaryPool& Pool() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        static TemporaryPool fallback;
        return fallback;
    }
    return runtime->Service<TemporaryPool>([] { return std::make_shared<TemporaryPool>(); });
}

}  // namespace

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
    width = std::max(1, width);
    height = std::max(1, height);
    TemporaryPool& pool = Pool();
    for (auto& e : pool.entries) {
        RenderTexture& t = *e.texture;
        // Size and depth must match exactly. Nothing here clears a reused texture or resets its
        // settings, so the caller must not count on a fresh one.
        if (!e.inUse && t.width() == width && t.height() == height && t.depthBits() == depthBits) {
            e.inUse = true;
            e.idleFrames = 0;
            return &t;
        }
    }
    pool.entries.push_back({std::make_unique<RenderTexture>(width, height, depthBits), true, 0});
    RenderTexture* t = pool.entries.back().texture.get();
    t->SetName("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
    t->Create();
    return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    // Null, or a texture that is not from this pool, is ignored.
    if (texture == nullptr) return;
    for (auto& e : Pool().entries) {
        if (e.texture.get() == texture) {
            e.inUse = false;
            e.idleFrames = 0;
            return;
        }
    }
}

int RenderTexture::TemporaryInUse() {
    const auto& entries = Pool().entries;
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.inUse; }));
}

int RenderTexture::TemporaryCount() {
    return static_cast<int>(Pool().entries.size());
}

void RenderTexture::EndFrameForPool() {
    auto& entries = Pool().entries;
    for (auto& e : entries) {
        if (!e.inUse) ++e.idleFrames;
    }
    // Ageing comes first: a texture released now survives 15 calls and is destroyed by the 16th,
    // when its count reaches 16. Its destructor then queues the GPU copy for release.
    std::erase_if(entries,
                  [](const auto& e) { return !e.inUse && e.idleFrames > kPoolKeepFrames; });
}

}  // namespace Engine
