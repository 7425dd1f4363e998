#pragma once
// Textures: images in memory that the back end uploads when it first draws with them or
// after they change.
//
// Every texture has a process-unique id (the back end's key for its GPU copy) and a
// version that grows with each change of its pixels or size. Textures are shared through
// shared pointers; `Destroy()` frees a texture's pixels and its GPU copy at once (a
// runtime texture is destroyed explicitly when it is no longer shown), after which it is
// 0 x 0 and draws as if missing. The GPU copy also goes when the last pointer does.
//
// Pixels are RGBA, 8 bits per channel, rows from the bottom (row 0 is the image's lowest
// row), whatever the format says; the format says which channels the image carries
// (RGB24 keeps alpha at 255, Alpha8 keeps colour white).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/ImageDecode.h"

namespace Engine {

struct GpuReleaseQueue;  // platform/render/RenderWorld.h

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
    static Color32 From(const Color& c);
};

enum class TextureFormat { RGBA32, RGB24, Alpha8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // Frees the pixels and the GPU copy now; the texture is 0 x 0 afterwards.
    virtual void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // Set by the back end when it holds a GPU copy, so that its release is queued in
    // `releases`. Only the last back end to upload the texture hears of its release.
    void MarkUploaded(const std::shared_ptr<GpuReleaseQueue>& releases) { releases_ = releases; }

protected:
    Texture(int width, int height);
    void Touch() { ++version_; }
    void SetSize(int width, int height);
    void ReleaseGpuCopy();

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    bool destroyed_ = false;
    std::weak_ptr<GpuReleaseQueue> releases_;  // of the back end holding a GPU copy
};

class Texture2D final : public Texture {
public:
    // A texture of that size, every pixel transparent black (opaque black for RGB24).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
              bool mipChain = false);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // Decodes a PNG or JPEG image into the texture, which takes the image's size; the
    // format stays. False (and the texture unchanged, `why` set when given) when the bytes
    // are not an image that can be decoded or the image is above the size limits of
    // ImageDecode.h. With `markNonReadable` the pixels are dropped once the back end has
    // uploaded them (GetPixel then reads black).
    bool LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable = false,
                   std::string* why = nullptr);
    // Takes an image decoded elsewhere (ImageDecodeTask), as LoadImage does. False (and the
    // texture unchanged) when the image is above the size limits or its pixels do not
    // match its size.
    bool SetImage(DecodedImage image, bool markNonReadable = false);
    // Reads and decodes an image file; none (with a warning naming the file and the reason)
    // when the file is missing or not an image within the size limits.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::filesystem::path& file);

    Color32 GetPixel(int x, int y) const;  // clamped to the edges; black when empty
    void SetPixel(int x, int y, Color32 c);
    void SetPixels32(std::span<const Color32> pixels);  // width * height, rows from the bottom
    void Fill(Color32 c);
    // Marks the pixels changed (SetPixel and SetPixels32 need it to reach the GPU).
    void Apply();

    // For the back end: RGBA8 pixels, rows from the bottom; empty once dropped.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool readable() const { return readable_; }
    // Called by the back end after an upload (see MarkUploaded).
    void Uploaded(const std::shared_ptr<GpuReleaseQueue>& releases);

    void Destroy() override;

private:
    std::vector<std::uint8_t> pixels_;
    TextureFormat format_;
    bool mipChain_;
    bool readable_ = true;
    bool dropAfterUpload_ = false;
};

// A texture the back end draws into. `Create()` makes its GPU image (the back end does
// it on first use, too); `Release()` frees it, and the texture keeps its size.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);

    int depthBits() const { return depthBits_; }
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // The pool of temporary render textures (one per runtime): a free texture of that
    // size and depth, or a new one. Give it back with ReleaseTemporary, in the same
    // frame as a rule; textures left free for a few frames are destroyed.
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0);
    static void ReleaseTemporary(RenderTexture* texture);
    // Textures of the pool that are handed out now, and that exist at all.
    static int TemporaryInUse();
    static int TemporaryCount();
    // Ends a frame for the pool: ages free textures and destroys old ones.
    static void EndFrameForPool();

    void Destroy() override;

private:
    int depthBits_;
    bool created_ = false;
};

}  // namespace Engine
