#pragma once
// A mesh-chain line that fades out behind its moving object. After every frame it records
// the object's world position once the object has moved farther than the minimum vertex
// distance, keeps the recorded points in a fixed ring of M slots (at most M - 1 segments),
// gives each point a time budget and drops the oldest point when its budget runs out. It
// redraws the chain from the oldest point (t = 0) to the newest one at the object (t = 1)
// with the base's width curve and colour gradient.
//
// Budgets: while a point is the newest its budget grows by the frame time up to m_Time;
// while it is the oldest it shrinks by the frame time and the point goes at 0 or less; in
// between it keeps its budget. The first point of a fresh trail (the position from before
// the movement) starts with the full m_Time. Ring slot i owns element 2i (the point on
// slot i) and element 2i+1 (the pipe from slot i to slot i+1); elements outside the
// stretch from tail to head have size 0. The chain holds world positions and centres its
// bounds on the object's origin.
//
// The ring and the chain are allocated once per capacity; a frame allocates nothing.
#include <vector>

#include "line_rendering/MeshChainRenderer.h"

namespace LineRendering {

class XRTrailRenderer final : public MeshChainRenderer {
public:
    static constexpr float k_AbsoluteMinVertexDistance = 0.01f;

    static void DeclareFields(Engine::FieldSet<XRTrailRenderer>& f) {
        f("m_MaxTrailPoints", &XRTrailRenderer::m_MaxTrailPoints);
        f("m_StealLastPointWhenEmpty", &XRTrailRenderer::m_StealLastPointWhenEmpty);
        f("m_Time", &XRTrailRenderer::m_Time)("m_MinVertexDistance",
                                              &XRTrailRenderer::m_MinVertexDistance);
        f("m_Autodestruct", &XRTrailRenderer::m_Autodestruct);
        f("m_SmoothInterpolation", &XRTrailRenderer::m_SmoothInterpolation);
    }

    float time() const { return m_Time; }
    // Stores max(value, 0); NaN counts as 0.
    void SetTime(float value);
    float minVertexDistance() const { return m_MinVertexDistance; }
    // Stores max(value, k_AbsoluteMinVertexDistance); NaN counts as the smallest value.
    void SetMinVertexDistance(float value);
    int positionCount() const { return m_PositionCount; }
    int maxTrailPoints() const { return m_MaxTrailPoints; }
    bool autodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool value) { m_Autodestruct = value; }
    bool smoothInterpolation() const { return m_SmoothInterpolation; }
    void SetSmoothInterpolation(bool value) { m_SmoothInterpolation = value; }
    bool stealLastPointWhenEmpty() const { return m_StealLastPointWhenEmpty; }
    void SetStealLastPointWhenEmpty(bool value) { m_StealLastPointWhenEmpty = value; }

    // One after-frame step: records, spends and gathers budgets, redraws and uploads. The
    // engine runs it after every frame; benchmarks and tools may call it directly.
    void UpdateTrail();

    // Empties the trail; the next recording starts from the object's current position.
    void Clear();
    void EditorCheckForUpdate() { Initialize(); }

    void Initialize() override;
    bool NeedsReinitialize() override;

    // The ring, for tests and tools: slot positions, budgets, tail and head slots.
    const std::vector<Engine::Vector3>& ringPoints() const { return m_Points; }
    const std::vector<float>& pointTimes() const { return m_PointTimes; }
    int tailSlot() const { return m_PointIndexStart; }
    int headSlot() const { return m_PointIndexEnd; }

protected:
    void OnCreate() override;
    void OnAfterFrame() override;
    void OnEnable() override;

private:
    void HideSlot(int slot);

    int m_MaxTrailPoints = 20;
    bool m_StealLastPointWhenEmpty = true;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    bool m_Autodestruct = false;
    bool m_SmoothInterpolation = false;

    std::vector<Engine::Vector3> m_Points;
    std::vector<float> m_PointTimes;
    int m_PointIndexStart = 0;
    int m_PointIndexEnd = 0;
    Engine::Vector3 m_LastRecordedPoint{0.0f};
    float m_LastPointTime = 0.0f;
    int m_PositionCount = 0;
};

}  // namespace LineRendering
