#pragma once
// The engine's own line renderer: a polyline of points drawn as a strip that faces the
// camera, its width running from `startWidth` to `endWidth` and its colour from
// `startColor` to `endColor` along the line (by point index), optionally closed into a
// loop. Points are in world space (`useWorldSpace`) or in the object's space. Its
// material (slot 0) is drawn unlit and alpha blended; vertex colours tint it.
//
// Scene data: "positions", "useWorldSpace", "loop", "startWidth", "endWidth",
// "startColor", "endColor" (and the Renderer fields).
#include <span>
#include <vector>

#include "platform/engine/SceneData.h"
#include "platform/render/Renderer.h"

namespace Engine {

class LineRenderer final : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    static void DeclareFields(FieldSet<LineRenderer>& f) {
        f("positions", &LineRenderer::positions)("useWorldSpace", &LineRenderer::useWorldSpace);
        f("loop", &LineRenderer::loop)("startWidth", &LineRenderer::startWidth);
        f("endWidth", &LineRenderer::endWidth)("startColor", &LineRenderer::startColor);
        f("endColor", &LineRenderer::endColor);
    }

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points are at the origin; existing ones stay.
    void SetPositionCount(int count);
    // Nothing (and false) for an index outside 0 to positionCount - 1.
    bool SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;  // the origin outside the range
    void SetPositions(std::span<const Vector3> points);
    // Copies up to out.size() points; returns how many.
    int GetPositions(std::span<Vector3> out) const;

    // The width and colour at a point of the line (t from 0 at the first point to 1 at
    // the last).
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    // The box around the points (in world space when useWorldSpace), widened by the
    // larger width.
    Bounds localBounds() const override;
    Bounds bounds() const override;
};

}  // namespace Engine
