#pragma once
// What a host (the desktop window, a device later) gives the renderer to draw the
// engine's view into: its size in device pixels and their scale, a GL context to make
// current, and a way to show a finished frame. Whether the engine's view can be seen at
// all (the desktop's web view covers it while it shows) decides whether frames are drawn.
#include <cstdint>
#include <span>

namespace Engine {

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Device pixels per logical pixel.
    virtual float scale() const = 0;
    // Makes the GL context that draws for this surface current; false when there is none.
    virtual bool MakeCurrent() = 0;
    // False while nothing of the engine's view can be seen.
    virtual bool IsShown() const = 0;
    // Shows a finished frame: RGBA8 pixels of width x height, rows from the bottom.
    virtual void Present(std::span<const std::uint8_t> rgba, int width, int height) = 0;

    // A frame in the layout a window draws from: `pixels` is the top row, each pixel a
    // 32-bit word 0x??RRGGBB in native byte order (the high byte is not used), and the row
    // below lies `stride` bytes on (negative when the rows lie bottom first in memory).
    struct MappedFrame {
        const std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
    };
    // Whether the surface shows mapped frames (PresentMapped); otherwise only Present().
    virtual bool TakesMappedFrames() const { return false; }
    // Shows a frame without copying it: the surface draws from `frame.pixels` until
    // ReleaseMapped() (which the renderer calls before the pixels go away).
    virtual void PresentMapped(const MappedFrame& frame) { (void)frame; }
    virtual void ReleaseMapped() {}
};

}  // namespace Engine
