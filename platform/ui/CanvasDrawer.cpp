/*
 * Turns the screen-following root canvases of all scenes into one list of tinted, textured
 * triangles and hands it to the backend in a single DrawUi call. DrawOverlay gathers and sorts the
 * canvases, DrawCanvas walks the objects of each, and AddImage and AddText send their shapes
 * through ToPixels, which maps local points to target pixels. Everything is appended to the shared
 * vertices_ and batches_, so the order of calls is the drawing order.
 */
#include "platform/ui/CanvasDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderAssets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {
namespace {

Color32 Tinted(const Color& c, const Color& tint) {
    return Color32::From(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
}

// The canvas groups' alpha and the state tints of the buttons on the object and above it.
Color TintOf(const SceneObject& o) {
    Color tint(1, 1, 1, CanvasGroup::EffectiveAlpha(o));
    // A zero alpha stays zero whatever it is multiplied by, so the walk up the parents can be
    // skipped.
    if (tint.a <= 0.0f) return tint;
    for (const Transform* t = &o.transform(); t != nullptr; t = t->Parent()) {
        if (const Button* b = t->sceneObject()->GetComponent<Button>()) {
            const Color s = b->StateTint();
            // Tints of nested buttons multiply: two that are not interactable, with the default
            // disabledColor, give 0.7 * 0.7 = 0.49 per colour channel and 0.5 * 0.5 = 0.25 alpha.
            tint = Color(tint.r * s.r, tint.g * s.g, tint.b * s.b, tint.a * s.a);
        }
    }
    return tint;
}

void CollectRootCanvases(Scene& scene, std::vector<Canvas*>& out) {
    for (SceneObject* root : scene.GetRootObjects()) {
        root->VisitHierarchy(false, [&](const SceneObject& o) {
            Canvas* canvas = o.GetComponent<Canvas>();
            if (canvas == nullptr) return true;
            // The walk stops at the first canvas on a branch even when that one is not collected.
            // Canvases below it have a canvas above them, so IsRootCanvas would turn them away
            // anyway.
            if (canvas->enabled() && canvas->IsRootCanvas() && canvas->FollowsScreen())
                out.push_back(canvas);
            return false;  // a canvas's sub-tree is drawn with it
        });
    }
}

// The point where a ray from the rectangle's centre at `angle` (radians, counter-clockwise
// from +x) leaves the rectangle, as a fraction of it.
Vector2 EdgeAt(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Dividing by the larger component puts that axis exactly half a unit from the centre. At
    // angle 0 the result is (1, 0.5); at 45 degrees both parts are about 0.707, so it is the
    // corner (1, 1). The larger part is never below about 0.707, so the divisor cannot be zero.
    const float t = 0.5f / std::max(std::abs(c), std::abs(s));
    return {0.5f + c * t, 0.5f + s * t};
}

}  // namespace

void CanvasDrawer::DrawOverlay(RenderBackend& backend, int width, int height) {
    // The lists are members reused from call to call, so they must be emptied before anything is
    // added.
    vertices_.clear();
    batches_.clear();
    canvases_.clear();
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return;
    SceneManager& scenes = runtime->scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        CollectRootCanvases(*scenes.GetSceneAt(i), canvases_);
    CollectRootCanvases(scenes.persistentScene(), canvases_);
    // The sort is stable so that canvases with equal sortingOrder keep the order of collection:
    // scenes by index, then the persistent scene. Higher orders come later in the vertex list.
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* canvas : canvases_) DrawCanvas(*canvas, width, height);
    backend.SetTarget(nullptr);
    backend.DrawUi(vertices_, batches_);
}

void CanvasDrawer::DrawCanvas(Canvas& canvas, int width, int height) {
    const RectTransform* rect = canvas.GetComponent<RectTransform>();
    Space space;
    space.worldToCanvas = canvas.transform().WorldToLocalMatrix();
    const Vector2 size = canvas.Size();
    // Besides skipping an empty canvas, this keeps the divisions for pixelsPerUnit away from zero.
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    if (rect) {
        const Rect r = rect->LocalRect();
        space.canvasMin = {r.x, r.y};
    } else {
        // Without a rectangle the canvas's origin counts as its centre.
        space.canvasMin = -size * 0.5f;
    }
    // Taken from the target's size, not the screen's, so the canvas spans the whole target: 960
    // units on a 1920-pixel width give 2 pixels per unit. The axes are scaled separately.
    // scaleFactor only picks the size at which text is rasterised.
    space.pixelsPerUnit = {static_cast<float>(width) / size.x, static_cast<float>(height) / size.y};
    space.scaleFactor = canvas.ScaleFactor();
    canvas.sceneObject()->VisitHierarchy(false, [&](const SceneObject& o) {
        std::optional<Color> tint;  // looked up once per object, when it draws something
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                if (!tint) tint = TintOf(o);
                if (tint->a > 0.0f) AddImage(*image, space, *tint);
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                if (!tint) tint = TintOf(o);
                if (tint->a > 0.0f) AddText(*text, space, *tint);
            }
        }
        return true;
    });
}

// Goes from local to world to canvas space, then measures from the canvas's minimum corner, which
// lands on pixel (0, 0). With canvasMin (-480, -270) and 2 pixels per unit, the canvas point (0,
// 0) lands on (960, 540). The canvas-space z is dropped.
Vector2 CanvasDrawer::ToPixels(const Matrix4x4& localToWorld, const Space& space,
                               const Vector2& local) const {
    const Vector3 world = Math::MultiplyPoint3x4(localToWorld, Vector3(local, 0.0f));
    const Vector3 inCanvas = Math::MultiplyPoint3x4(space.worldToCanvas, world);
    return (Vector2(inCanvas) - space.canvasMin) * space.pixelsPerUnit;
}

void CanvasDrawer::Triangle(const Texture* texture, const Vector2 (&p)[3], const Vector2 (&uv)[3],
                            Color32 c) {
    // Neighbouring triangles with the same texture share a batch; a change opens a new one at the
    // current end of vertices_. An untextured image followed by two glyphs gives batches of 6 and
    // 12 vertices, starting at 0 and 6.
    if (batches_.empty() || batches_.back().texture != texture) {
        batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
    }
    for (int i = 0; i < 3; ++i) vertices_.push_back({p[i], uv[i], c});
    batches_.back().vertexCount += 3;
}

// The corners must run round the outline in order, since the quad is split along the diagonal from
// p[0] to p[2].
void CanvasDrawer::Quad(const Texture* texture, const Vector2 (&p)[4], const Vector2 (&uv)[4],
                        Color32 c) {
    Triangle(texture, {p[0], p[1], p[2]}, {uv[0], uv[1], uv[2]}, c);
    Triangle(texture, {p[0], p[2], p[3]}, {uv[0], uv[2], uv[3]}, c);
}

void CanvasDrawer::AddImage(const Image& image, const Space& space, const Color& tint) {
    const RectTransform* rt = image.GetComponent<RectTransform>();
    if (rt == nullptr) return;
    std::shared_ptr<Texture2D> texture;
    // An image without a sprite name is drawn as a plain coloured rectangle with a null texture,
    // while a named sprite that does not load draws nothing.
    if (!image.sprite.empty()) {
        texture = RenderAssets::LoadTexture("sprites/" + image.sprite + ".png");
        if (!texture) return;
    }
    Rect r = rt->LocalRect();
    if (image.preserveAspect && texture && texture->height() > 0 && r.height > 0.0f) {
        const float aspect =
            static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        // Shrinks the longer side and centres the result. A square texture in a 200 x 100
        // rectangle has aspect 1 against 2, so the width becomes 100 and x moves by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const Matrix4x4 m = image.transform().LocalToWorldMatrix();
    const Color32 color = Tinted(image.color, tint);
    // Takes a fraction of the rectangle. The same fractions serve as texture coordinates below, so
    // a partial fill cuts the picture off instead of squeezing it.
    auto at = [&](Vector2 f) {
        return ToPixels(m, space, {r.x + f.x * r.width, r.y + f.y * r.height});
    };

    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (image.imageType != ImageType::Filled || amount >= 1.0f) {
        const Vector2 f[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        Quad(texture.get(), {at(f[0]), at(f[1]), at(f[2]), at(f[3])}, f, color);
        return;
    }
    if (amount <= 0.0f) return;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        const bool horizontal = image.fillMethod == FillMethod::Horizontal;
        const bool fromFar = image.fillOrigin == 1;
        // An amount of 0.25 fills from 0 to 0.25, or from 0.75 to 1 when fillOrigin is 1, the
        // right or top end.
        const float a = fromFar ? 1.0f - amount : 0.0f, b = fromFar ? 1.0f : amount;
        Vector2 f[4];
        if (horizontal) {
            f[0] = {a, 0}, f[1] = {a, 1}, f[2] = {b, 1}, f[3] = {b, 0};
        } else {
            f[0] = {0, a}, f[1] = {0, b}, f[2] = {1, b}, f[3] = {1, a};
        }
        Quad(texture.get(), {at(f[0]), at(f[1]), at(f[2]), at(f[3])}, f, color);
        return;
    }
    // Radial: a pie from the centre, in steps small enough to look round.
    constexpr float kTwoPi = 6.28318530718f;
    const float starts[4] = {-kTwoPi / 4, 0.0f, kTwoPi / 4,
                             kTwoPi / 2};  // bottom, right, top, left
    const float start = starts[std::clamp(image.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise fill sweeps through negative ones.
    const float sweep = amount * kTwoPi * (image.fillClockwise ? -1.0f : 1.0f);
    // No step exceeds 1/64 of a turn: half a pie takes 32 steps, and a tiny slice still gets 3.
    const int steps = std::max(3, static_cast<int>(std::ceil(amount * 64.0f)));
    const Vector2 centre(0.5f, 0.5f);
    Vector2 previous = EdgeAt(start);
    for (int i = 1; i <= steps; ++i) {
        const Vector2 next =
            EdgeAt(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
        Triangle(texture.get(), {at(centre), at(previous), at(next)}, {centre, previous, next},
                 color);
        previous = next;
    }
}

void CanvasDrawer::AddText(const Text& text, const Space& space, const Color& tint) {
    if (text.text.empty()) return;
    const RectTransform* rt = text.GetComponent<RectTransform>();
    if (rt == nullptr) return;
    // Rasterise at the size the text shows on the screen, so that it stays sharp.
    const float pixelsPerUnit = space.scaleFactor > 0.0f ? space.scaleFactor : 1.0f;
    const bool bold =
        text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const Rect r = rt->LocalRect();
    TextSettings s;
    s.width = r.width;
    s.height = r.height;
    s.lineSpacing = text.lineSpacing;
    s.alignment = text.alignment;
    s.horizontalOverflow = text.horizontalOverflow;
    s.verticalOverflow = text.verticalOverflow;
    s.richText = text.richText;
    s.color = text.color;
    int fontSize = text.fontSize;
    if (text.resizeTextForBestFit) {
        // Best fit measures with an atlas made for the largest allowed size; the atlas for drawing
        // is fetched afterwards at the size chosen.
        const int atMost = std::max(1, text.resizeTextMaxSize);
        const std::shared_ptr<FontAtlas> measure = Fonts::Get(
            text.font, bold, std::max(4, static_cast<int>(std::lround(atMost * pixelsPerUnit))));
        if (!measure) return;
        fontSize =
            BestFitFontSize(*measure, text.text, s, std::max(1, text.resizeTextMinSize), atMost);
    }
    const int pixelSize = std::max(4, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
    const std::shared_ptr<FontAtlas> font = Fonts::Get(text.font, bold, pixelSize);
    if (!font) return;
    // The scale brings atlas pixels back to canvas units: size 14 at 2 pixels per unit is
    // rasterised at 28 and laid out at 0.5. It also makes up for the minimum of 4 pixels. layout_
    // is reused by each text, so the glyphs must be emitted before the next layout.
    LayoutText(*font, text.text, s, static_cast<float>(fontSize) / static_cast<float>(pixelSize),
               layout_);
    const Matrix4x4 m = text.transform().LocalToWorldMatrix();
    const Texture* atlas = font->texture().get();
    auto glyphs = [&](Vector2 offset, const Color* outlineColor) {
        for (const PlacedGlyph& g : layout_.glyphs) {
            const float x0 = r.x + g.x0 + offset.x, x1 = r.x + g.x1 + offset.x;
            const float y0 = r.y + g.y0 + offset.y, y1 = r.y + g.y1 + offset.y;
            const Vector2 p[4] = {ToPixels(m, space, {x0, y0}), ToPixels(m, space, {x0, y1}),
                                  ToPixels(m, space, {x1, y1}), ToPixels(m, space, {x1, y0})};
            const Glyph& gl = *g.glyph;
            const Vector2 uv[4] = {{gl.u0, gl.v0}, {gl.u0, gl.v1}, {gl.u1, gl.v1}, {gl.u1, gl.v0}};
            // An outline replaces the glyph's colour but keeps its alpha as a factor, so faded
            // letters get an equally faded outline.
            const Color c = outlineColor ? Color(outlineColor->r, outlineColor->g, outlineColor->b,
                                                 outlineColor->a * g.color.a)
                                         : g.color;
            Quad(atlas, p, uv, Tinted(c, tint));
        }
    };
    const Outline* outline = text.GetComponent<Outline>();
    if (outline != nullptr && outline->enabled() && !outline->IsDestroyed()) {
        // The outline is offset by at least one pixel on each axis, which is 0.5 units at 2 pixels
        // per unit. The sign of effectDistance does not matter, as copies go to both sides.
        const float onePixel = 1.0f / pixelsPerUnit;
        const float dx = std::max(std::abs(outline->effectDistance.x), onePixel);
        const float dy = std::max(std::abs(outline->effectDistance.y), onePixel);
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                if (i != 0 || j != 0) {
                    glyphs({dx * static_cast<float>(i), dy * static_cast<float>(j)},
                           &outline->effectColor);
                }
            }
        }
    }
    // The text itself comes after its eight outline copies, so that it is drawn over them.
    glyphs({0.0f, 0.0f}, nullptr);
}

}  // namespace Engine
