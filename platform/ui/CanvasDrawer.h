#pragma once
// Draws the screen-space canvases over every camera's picture (the frame's overlay):
// root canvases by sortingOrder (then load order), each element below a canvas in
// hierarchy order (later ones on top), for active objects and enabled components.
//
// An element's rectangle goes through its object's whole transform (so rotated and
// scaled elements turn and shrink) into the canvas's space, and from there onto the
// target: canvas units times the canvas's scale factor are pixels. Colours are the
// graphic's colour times the alpha of its canvas groups, and times the state tint of each
// Button on its object or above it (pressed, disabled; see Button.h).
//   Image: the sprite (assets/sprites/<name>.png; the alpha of the image multiplies) or,
//          without a sprite name, a plain rectangle of the colour; a named sprite that
//          cannot be loaded draws nothing. preserveAspect fits the sprite inside the
//          rectangle. Filled images show fillAmount of the picture: Horizontal (origin 0
//          left, 1 right), Vertical (0 bottom, 1 top), and the radial methods as a pie
//          from the centre (origin 0 bottom, 1 right, 2 top, 3 left; clockwise or not).
//   Text:  the text in its font at the canvas's pixel size, laid out as TextLayout.h
//          says; an enabled Outline on its object draws first (Outline.h).
#include <vector>

#include "platform/render/FrameRenderer.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

class Canvas;
class Image;
class Text;

class CanvasDrawer final : public OverlayDrawer {
public:
    void DrawOverlay(RenderBackend& backend, int width, int height) override;
    // The triangles of the last overlay (for tests).
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }

private:
    struct Space {
        Matrix4x4 worldToCanvas{1.0f};
        Vector2 canvasMin{0.0f};
        Vector2 pixelsPerUnit{1.0f};
        float scaleFactor = 1.0f;
    };
    void DrawCanvas(Canvas& canvas, int width, int height);
    // `tint` multiplies the graphic's colour (canvas groups' alpha, buttons' states).
    void AddImage(const Image& image, const Space& space, const Color& tint);
    void AddText(const Text& text, const Space& space, const Color& tint);
    Vector2 ToPixels(const Matrix4x4& localToWorld, const Space& space, const Vector2& local) const;
    void Quad(const Texture* texture, const Vector2 (&p)[4], const Vector2 (&uv)[4], Color32 c);
    void Triangle(const Texture* texture, const Vector2 (&p)[3], const Vector2 (&uv)[3], Color32 c);

    std::vector<Canvas*> canvases_;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    TextLayoutResult layout_;
};

}  // namespace Engine
