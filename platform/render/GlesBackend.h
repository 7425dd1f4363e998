#pragma once
// The OpenGL ES 3.0 back end. It draws into its own surface, a framebuffer object of the
// frame's size, which the host reads (captures, the desktop window's image) or copies to
// a window. Make its GL context current before creating it and around every call; one
// drawer class per thing drawn does the drawing.
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace Engine {

class GlesBackend final : public RenderBackend {
public:
    // None, with the reason in `error`, when the context lacks what the back end needs or a
    // shader does not build.
    static std::unique_ptr<GlesBackend> Create(std::string* error = nullptr);
    ~GlesBackend() override;

    void BeginFrame(int width, int height) override;
    void EndFrame() override;
    int surfaceWidth() const override;
    int surfaceHeight() const override;
    void SetTarget(RenderTexture* target) override;
    void Clear(bool color, bool depth, const Color& clearColor) override;
    void DrawSky(const Material& sky, const DrawView& view) override;
    void DrawMesh(const MeshDraw& draw, const DrawView& view,
                  const DrawLighting& lighting) override;
    void DrawLineStrip(std::span<const LineVertex> vertices, std::span<const std::uint32_t> indices,
                       const Material& material, const DrawView& view) override;
    void DrawShadowCasters(RenderTexture& target, std::span<const MeshDraw> casters,
                           const Matrix4x4& viewProjection, const Color& shadowColor) override;
    void Blit(Texture* source, RenderTexture* destination, Material* material, int pass) override;
    void SetScreenTarget(RenderTexture* target) override;
    void DrawUi(std::span<const UiVertex> vertices, std::span<const UiBatch> batches) override;
    std::vector<std::uint8_t> ReadSurfacePixels() override;
    std::vector<std::uint8_t> ReadPixels(RenderTexture& texture) override;
    const RenderStats& stats() const override;

    // Waits until the GPU has finished the frame (benchmarks; reads wait anyway).
    void Finish();

    // The surface read for a window, without a copy on our side: the surface as it is
    // (call it before the next frame is drawn, so that the GPU has had a frame's time to
    // finish it) is read into a pixel buffer, which is returned mapped: `pixels` is the top
    // row, each pixel a 32-bit word 0xAARRGGBB in native byte order (cairo's RGB24 and
    // ARGB32 on little-endian machines), and the next row down lies `stride` bytes on
    // (negative: the buffer holds the rows from the bottom, as GL reads them). The pixels
    // stay valid until the next call or the back end's end. No pixels when the context
    // cannot read in that order (CanReadForWindow() false). One pixel buffer of the
    // surface's size is kept.
    struct WindowFrame {
        const std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
    };
    bool CanReadForWindow() const;
    WindowFrame ReadSurfaceForWindow();
    // ReadSurfacePixels into a buffer that is reused (resized to width * height * 4).
    void ReadSurfacePixels(std::vector<std::uint8_t>& into);
    // The surface's framebuffer and colour texture (to copy it into a window).
    unsigned surfaceFramebuffer() const;

    struct Impl;

private:
    GlesBackend();
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
