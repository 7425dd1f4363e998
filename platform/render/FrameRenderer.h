#pragma once
// The CPU side of drawing a frame: what every camera sees, in which order, handed to a
// RenderBackend.
//
// A frame:
//   1. Shadow textures: each ShadowTargetDrawer with a Projector on its object that
//      asked for a redraw draws its casters' silhouettes.
//   2. Cameras in depth order (Camera::allCameras), each into the whole surface:
//      clear by its clear flags (Skybox: background colour, then the camera's Skybox when
//      it has one with a texture; SolidColor; Depth; Nothing); then the renderers that
//      are enabled, on an active object, on a layer of its culling mask and inside its
//      frustum: opaque ones (render queue below 2500) by queue and front to back, then
//      transparent ones by queue and back to front (at equal distance in enabling order,
//      a renderer's slots in slot order). A renderer draws one sub-mesh per
//      material slot (slots beyond the sub-meshes draw nothing). Engine line renderers are
//      drawn with the transparent ones, as camera-facing strips.
//      A camera with enabled ImageEffect components draws into a temporary texture that
//      the effects pass on to the surface (ImageEffect.h). Without an active camera the
//      surface is cleared to black (colour and depth).
//   3. The overlay (the UI canvases) over everything.
// The blit record (Graphics::Blits) starts anew with each frame. Working lists are kept
// between frames, so a frame allocates nothing once they have grown.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

class Camera;
class ImageEffect;
class LineRenderer;
class Projector;
class Renderer;
class ShadowTargetDrawer;

// Draws over every camera's picture (the UI).
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void DrawOverlay(RenderBackend& backend, int width, int height) = 0;
};

struct FrameStats {
    int cameras = 0;
    int renderersDrawn = 0;  // per camera, summed
    int drawItems = 0;
    int culled = 0;
    int shadowRedraws = 0;
};

class FrameRenderer {
public:
    void SetOverlay(OverlayDrawer* overlay) { overlay_ = overlay; }
    // Draws the frame into the back end's surface of width x height pixels.
    void Render(RenderBackend& backend, int width, int height);
    const FrameStats& stats() const { return stats_; }

    // The order of the last camera's draws (for tests): renderer per draw.
    const std::vector<const Renderer*>& lastCameraOrder() const { return lastOrder_; }

private:
    struct Item {
        Renderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int subMesh = 0;
        int queue = 0;
        float distance = 0.0f;
        std::uint32_t shadowFirst = 0;
        std::uint32_t shadowCount = 0;
        bool line = false;
        std::uint32_t order = 0;  // collection order: ties keep it (renderers, then slots)
    };
    struct Receiver {
        Projector* projector = nullptr;
        ShadowTargetDrawer* drawer = nullptr;
        Bounds reach;
        ShadowProjection projection;
    };

    void DrawShadowTextures(RenderBackend& backend);
    void RenderCamera(RenderBackend& backend, Camera& camera, int width, int height);
    void Collect(Camera& camera, const DrawView& view);
    void Submit(RenderBackend& backend, const DrawView& view, const DrawLighting& lighting);
    void DrawLine(RenderBackend& backend, LineRenderer& line, const Material& material,
                  const DrawView& view);

    OverlayDrawer* overlay_ = nullptr;
    FrameStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
    std::vector<ShadowProjection> shadows_;
    std::vector<Receiver> receivers_;
    std::vector<MeshDraw> casters_;
    std::vector<ImageEffect*> effects_;
    std::vector<LineVertex> lineVertices_;
    std::vector<std::uint32_t> lineIndices_;
    std::vector<const Renderer*> lastOrder_;
};

// The view of a camera: its matrices and axes.
DrawView MakeDrawView(const Camera& camera);
// The scene's lighting now: the main directional light and the ambient colour.
DrawLighting CurrentLighting();

}  // namespace Engine
