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
};

}  // namespace Engine
