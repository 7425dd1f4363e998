/*
 * Runs a trail as a ring buffer whose start and end indices move while the points stay in their
 * slots. Initialize sizes the ring and the mesh chain together and finishes in Clear, which sets
 * the empty state: both indices equal and a count of 0. After that UpdateTrail does one step per
 * frame in a fixed order: record, settle budgets, show or hide, rewrite the geometry at both ends,
 * then restyle the whole stretch and upload once. m_PositionCount counts segments, not points, and
 * decides whether the renderer is on.
 */
#include "line_rendering/XRTrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"

namespace LineRendering {

using Engine::Vector3;

namespace {
// Scene values get the setters' clamps when loaded.
float ClampTime(float v) {
    // NaN needs its own test: std::max(NaN, 0) compares false and hands back its first argument,
    // the NaN, which would then spoil every budget it touches.
    return std::isnan(v) ? 0.0f : std::max(v, 0.0f);
}
float ClampDistance(float v) {
    // The lower bound keeps the recording threshold above zero, so an object at rest records
    // nothing.
    return std::isnan(v) ? XRTrailRenderer::k_AbsoluteMinVertexDistance
                         : std::max(v, XRTrailRenderer::k_AbsoluteMinVertexDistance);
}
}  // namespace

void XRTrailRenderer::SetTime(float value) {
    m_Time = ClampTime(value);
}

void XRTrailRenderer::SetMinVertexDistance(float value) {
    m_MinVertexDistance = ClampDistance(value);
}

// Loaded values go straight into the fields through DeclareFields, past the setters, so they are
// clamped here, before the base's OnCreate runs.
void XRTrailRenderer::OnCreate() {
    m_Time = ClampTime(m_Time);
    m_MinVertexDistance = ClampDistance(m_MinVertexDistance);
    MeshChainRenderer::OnCreate();
}

// An empty trail keeps its renderer off when the component is enabled; UpdateTrail switches it on
// once there is a segment to draw.
void XRTrailRenderer::OnEnable() {
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(m_PositionCount > 0);
}

// True when the chain or the ring does not exist yet, or when the capacity setting no longer
// equals the ring's size. The last test compares element counts, two per slot: 20 slots need 40
// elements.
bool XRTrailRenderer::NeedsReinitialize() {
    if (!m_XRMeshData || m_Points.empty() || m_MaxTrailPoints != static_cast<int>(m_Points.size()))
        return true;
    m_MaxTrailPoints = std::max(m_MaxTrailPoints, 3);
    return 2 * m_MaxTrailPoints != m_XRMeshData->reservedElements();
}

// Allocates only when the capacity changed or something does not exist yet, but empties the trail
// on every call, because Clear runs last in any case.
void XRTrailRenderer::Initialize() {
    MeshChainRenderer::Initialize();
    const int M = std::max(m_MaxTrailPoints, 3);
    // The clamped capacity is stored back so that it equals the ring's size. A setting of 1 left
    // beside a ring of 3 would make NeedsReinitialize answer true each time.
    m_MaxTrailPoints = M;
    if (m_Points.empty() || static_cast<int>(m_Points.size()) != M || !m_XRMeshData) {
        m_Points.assign(static_cast<std::size_t>(M), Vector3(0.0f));
        m_PointTimes.assign(static_cast<std::size_t>(M), 0.0f);
        const int total = 2 * M;
        // An existing chain object is kept and only its mesh is rebuilt, so the pointer stays the
        // same across capacity changes.
        if (!m_XRMeshData) m_XRMeshData = std::make_unique<XRMeshChain>();
        if (total != m_XRMeshData->reservedElements()) {
            // Ring points are world positions, so the chain must know this before its first
            // refresh, which reads both settings when it fits the bounds.
            m_XRMeshData->SetWorldSpaceData(true);
            m_XRMeshData->centerAtRoot = true;
            m_XRMeshData->GenerateMesh(*sceneObject(), true, total);
            // The new mesh has no segment to show yet, so the renderer stays off until UpdateTrail
            // finds one.
            if (m_MeshRenderer) m_MeshRenderer->SetEnabled(false);
            // GenerateMesh leaves the dirty flags as they are, so the new mesh's channels are
            // marked here.
            m_XRMeshData->SetMeshDataDirty(MeshRefreshFlag::All);
            m_MeshNeedsRefreshing = true;
        }
    }
    Clear();
}

// Gives both elements of a slot zero width. Their positions and colours stay in the buffers and
// are overwritten when the slot is used again.
void XRTrailRenderer::HideSlot(int slot) {
    m_XRMeshData->SetElementSize(2 * slot, 0.0f);
    m_XRMeshData->SetElementSize(2 * slot + 1, 0.0f);
}

// Changes the chain's buffers but uploads nothing: the next UpdateTrail either switches the
// renderer off or redraws and refreshes. Budgets keep their old values, since a fresh trail seeds
// its tail and a new head starts at 0. Does nothing before the chain exists.
void XRTrailRenderer::Clear() {
    if (!m_XRMeshData) return;
    const int M = static_cast<int>(m_Points.size());
    const Engine::Color32 clear{0, 0, 0, 0};
    const Vector3 origin(0.0f);
    for (int i = 0; i < M; ++i) {
        m_XRMeshData->SetElementSize(2 * i, 0.0f);
        m_XRMeshData->SetElementPosition(2 * i, origin);
        m_XRMeshData->SetElementColor32(2 * i, clear);
        m_XRMeshData->SetElementSize(2 * i + 1, 0.0f);
        m_XRMeshData->SetElementPipe(2 * i + 1, origin, origin);
        m_XRMeshData->SetElementColor32(2 * i + 1, clear);
    }
    m_PointIndexStart = 0;
    m_PointIndexEnd = 0;
    m_PositionCount = 0;
    // Measuring restarts here, so calling Clear after moving the object a long way avoids a
    // segment across the jump.
    m_LastRecordedPoint = transform().Position();
}

void XRTrailRenderer::OnAfterFrame() {
    UpdateTrail();
}

void XRTrailRenderer::UpdateTrail() {
    if (!m_XRMeshData || m_Points.empty()) return;
    XRMeshChain& chain = *m_XRMeshData;
    const int M = static_cast<int>(m_Points.size());
    // The engine always runs in play mode: there is no scene-editing tool whose real-time
    // clock would stand in for the frame time.
    const float dt = Engine::Time::DeltaTime();
    const Vector3 pos = transform().Position();
    auto slot = [](int i) { return static_cast<std::size_t>(i); };

    // 1. Recording.
    Vector3 moved = pos - m_LastRecordedPoint;
    // Squared lengths avoid a square root. The last recorded point stays put until the threshold
    // is passed, so slow movement adds up: with 0.1, a step of 0.06 gives 0.0036 against 0.01 and
    // records nothing, while a second one in the same direction gives 0.0144 and records.
    if (glm::dot(moved, moved) > m_MinVertexDistance * m_MinVertexDistance) {
        if (m_PositionCount == 0) {
            // A fresh trail: the tail is the position from before the movement, with the
            // full budget, which also seeds the tail's starting budget for smoothing.
            m_Points[slot(m_PointIndexStart)] = m_LastRecordedPoint;
            m_PointTimes[slot(m_PointIndexStart)] = m_Time;
            m_LastPointTime = m_Time;
        }
        // One slot stays between head and tail, so that equal indices can only mean empty. With M
        // = 20, tail 0 and head 19, next is 0 and the ring is full at 19 segments.
        int next = (m_PointIndexEnd + 1) % M;
        if (next != m_PointIndexStart) {
            m_PointIndexEnd = next;
            // The slot may hold the budget of an earlier point, so a new head starts again from 0.
            m_PointTimes[slot(m_PointIndexEnd)] = 0.0f;
            ++m_PositionCount;
        } else if (m_StealLastPointWhenEmpty) {
            // The stolen tail slot becomes the new head. Its pipe element would now run from the
            // head back to the tail, and the redraw below does not touch the head's pipe, so it
            // has to be hidden here.
            HideSlot(m_PointIndexStart);
            m_PointIndexEnd = m_PointIndexStart;
            m_PointTimes[slot(m_PointIndexEnd)] = 0.0f;
            // One segment is given up and one gained, so m_PositionCount stays as it is. With M =
            // 20, tail 0 and head 19 become tail 1 and head 0.
            m_PointIndexStart = (m_PointIndexStart + 1) % M;
            // Keeps the budget the new tail starts with, the full amount against which smoothing
            // measures what has been spent.
            m_LastPointTime = m_PointTimes[slot(m_PointIndexStart)];
        }
        // Also reached when the ring is full and stealing is off: the head slot is then
        // overwritten, so the newest segment stretches along with the object while its budget
        // carries on.
        m_Points[slot(m_PointIndexEnd)] = pos;
        m_LastRecordedPoint = pos;
    }

    // 2. Budgets: the head gathers, the tail spends.
    float& headTime = m_PointTimes[slot(m_PointIndexEnd)];
    // Runs after recording, so a new head gathers this frame's time at once. Lowering the trail
    // time also trims the head's budget here.
    headTime = std::min(headTime + dt, m_Time);
    bool removedThisFrame = false;
    // With no segments the head and tail share one slot, and spending would undo what the head
    // just gathered.
    if (m_PositionCount > 0) {
        float& tailTime = m_PointTimes[slot(m_PointIndexStart)];
        tailTime -= dt;
        // At most one point goes per frame, and any overshoot is not charged to the next tail,
        // which begins spending in the following frame.
        if (tailTime <= 0.0f) {
            HideSlot(m_PointIndexStart);
            m_PointIndexStart = (m_PointIndexStart + 1) % M;
            m_LastPointTime = m_PointTimes[slot(m_PointIndexStart)];
            --m_PositionCount;
            removedThisFrame = true;
        }
    }

    // 3. Visibility.
    if (m_PositionCount == 0) {
        m_MeshNeedsRefreshing = false;
        if (m_MeshRenderer) m_MeshRenderer->SetEnabled(false);
        // Requires that the last segment ran out in this very frame, so an object that has not
        // moved yet is not destroyed for having an empty trail.
        if (m_Autodestruct && removedThisFrame) Engine::Destroy(sceneObject());
        return;
    }
    m_MeshNeedsRefreshing = true;
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(true);

    // 4. Geometry of the ends.
    const int tail = m_PointIndexStart;
    // Only the ends need new geometry: slots in between keep the positions they were given while
    // they were at the head.
    const int head = m_PointIndexEnd;
    const int afterTail = (tail + 1) % M;
    if (m_SmoothInterpolation) {
        float fraction = 0.0f;
        // The share of the tail's budget already spent: 4 left of a starting 5 gives 0.2, which
        // puts p a fifth of the way to the next point. The test avoids dividing by a zero starting
        // budget.
        if (m_LastPointTime > 0.0f)
            fraction = Engine::Math::Clamp01(1.0f - m_PointTimes[slot(tail)] / m_LastPointTime);
        Vector3 p =
            Engine::Math::LerpUnclamped(m_Points[slot(tail)], m_Points[slot(afterTail)], fraction);
        chain.SetElementPosition(2 * tail, p);
        chain.SetElementPipe(2 * tail + 1, p, m_Points[slot(afterTail)]);
    } else {
        chain.SetElementPosition(2 * tail, m_Points[slot(tail)]);
        chain.SetElementPipe(2 * tail + 1, m_Points[slot(tail)], m_Points[slot(afterTail)]);
    }
    // Wraps by hand because (head - 1) % M is -1 for head 0 in C++, not M - 1.
    const int beforeHead = head == 0 ? M - 1 : head - 1;
    // The head may have advanced or been moved in place this frame, so the pipe leading into it is
    // written again.
    chain.SetElementPipe(2 * beforeHead + 1, m_Points[slot(beforeHead)], m_Points[slot(head)]);
    chain.SetElementPosition(2 * head, m_Points[slot(head)]);

    // 5. Widths and colours from tail to head.
    m_StepSize = m_PositionCount > 0 ? 1.0f / float(m_PositionCount) : 1.0f;
    // From here on each sample is used twice, as the end of one pipe and the start of the next, so
    // neighbouring pipes meet with equal width and colour.
    float size = WidthAt(0.0f);
    Engine::Color color = ColorAt(0.0f);
    // t runs one step ahead of the slot being written. With 4 segments the step is 0.25, and the
    // first pipe goes from t = 0 to t = 0.25.
    float t = m_StepSize;
    // Covers the whole stretch each frame, since a gained or lost segment changes t for the points
    // between. The head is left out because no pipe starts there. From tail 18 to head 1 with M =
    // 20 it visits 18, 19 and 0.
    for (int i = tail; i != head; i = (i + 1) % M) {
        float nextSize = WidthAt(t);
        Engine::Color nextColor = ColorAt(t);
        chain.SetElementSize(2 * i, size);
        chain.SetElementColor(2 * i, color);
        chain.SetElementSize(2 * i + 1, size, nextSize);
        chain.SetElementColor(2 * i + 1, color, nextColor);
        size = nextSize;
        color = nextColor;
        t += m_StepSize;
    }
    // Samples the end at exactly 1 instead of the summed t, which may be slightly off through
    // rounding.
    chain.SetElementSize(2 * head, WidthAt(1.0f));
    chain.SetElementColor(2 * head, ColorAt(1.0f));

    // Marking must come before the refresh, which uploads only marked channels and then clears the
    // marks.
    chain.SetMeshDataDirty(MeshRefreshFlag::All);
    chain.RefreshMesh();
}

}  // namespace LineRendering
