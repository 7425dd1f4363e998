/*
 * Holds the points of a line and answers what drawing and culling need from them: width and colour
 * by linear blending along the line, and a box around the points. Indices and counts are checked
 * here, so a bad one changes no point and reads as the origin.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

namespace Engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; a smaller count drops points from the end.
    positions.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0.0f));
}

bool LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) return false;
    positions[static_cast<std::size_t>(index)] = position;
    return true;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> points) {
    // `points` must not be a view of this renderer's own `positions`, since assign does not allow
    // a range inside the vector itself.
    positions.assign(points.begin(), points.end());
}

int LineRenderer::GetPositions(std::span<Vector3> out) const {
    const std::size_t n = std::min(out.size(), positions.size());
    std::copy_n(positions.begin(), n, out.begin());
    return static_cast<int>(n);
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // From 0.1 to 0.5, t = 0.25 gives 0.1 + 0.4 * 0.25 = 0.2.
    return startWidth + (endWidth - startWidth) * t;
}

Color LineRenderer::ColorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {startColor.r + (endColor.r - startColor.r) * t,
            startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t,
            startColor.a + (endColor.a - startColor.a) * t};
}

namespace {
Bounds PointBox(const std::vector<Vector3>& points, float pad) {
    Bounds b;
    if (points.empty()) return b;
    // Starting from a real point rather than zero keeps the origin out of the box of a line far
    // from it.
    Vector3 mn = points.front(), mx = points.front();
    for (const Vector3& p : points) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    b.SetMinMax(mn - Vector3(pad), mx + Vector3(pad));
    return b;
}
}  // namespace

Bounds LineRenderer::localBounds() const {
    // The strip reaches half its width to each side of the line: widths 0.1 and 0.4 pad the box by
    // 0.2.
    return PointBox(positions, std::max(startWidth, endWidth) * 0.5f);
}

Bounds LineRenderer::bounds() const {
    // These points are already in world space, so the object's transform must not be applied to
    // them.
    if (useWorldSpace) return localBounds();
    return Renderer::bounds();
}

}  // namespace Engine
