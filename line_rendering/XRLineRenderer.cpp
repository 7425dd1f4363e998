/*
 * Turns the point list into chain elements and keeps the two in step. Initialize is the full path:
 * it sizes the chain, writes sizes, positions and colours in one walk, and marks all channels.
 * SetPositions, UpdateColors and UpdateWidth walk the elements in the same order but write one
 * channel, and fall back to Initialize when NeedsReinitialize reports another element count.
 * Writes end in MarkChanged, which leaves the upload to the base's step after the frame.
 */
#include "line_rendering/XRLineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace LineRendering {

using Engine::Vector3;

// Four points give 7 elements, or 8 with a loop. No points give -1 or 0 before the clamp, so an
// empty line has no elements either way.
int XRLineRenderer::ElementCount() const {
    int n = GetVertexCount();
    return std::max(2 * n - 1 + (m_Loop ? 1 : 0), 0);
}

// Both marks are needed: the chain's flags say which channels to send, and m_MeshNeedsRefreshing
// makes OnAfterFrame call RefreshMesh at all.
void XRLineRenderer::MarkChanged(MeshRefreshFlag channels) {
    m_XRMeshData->SetMeshDataDirty(channels);
    m_MeshNeedsRefreshing = true;
}

// Call this after the last element write, since WriteElements drops any box set earlier.
void XRLineRenderer::SetChainBounds(const Vector3& min, const Vector3& max) {
    // Every position of the chain is one of the points, and every point has its element:
    // the points' box is the positions' box.
    Engine::Bounds box;
    box.SetMinMax(min, max);
    m_XRMeshData->SetPositionBounds(box);
}

void XRLineRenderer::CopyWorldSpaceDataFromMaterial() {
    // Without a renderer or a material there is nothing to read, and the flag keeps its last
    // value. A material that lacks the property turns it off.
    if (!m_MeshRenderer) return;
    const auto& shared = m_MeshRenderer->sharedMaterial();
    if (!shared) return;
    m_UseWorldSpace = shared->HasProperty("_WorldData") &&
                      !Engine::Math::Approximately(shared->GetFloat("_WorldData"), 0.0f);
}

// Comparing counts is enough to notice a changed loop too: a line with points has an odd count
// when open and an even one when closed.
bool XRLineRenderer::NeedsReinitialize() {
    return !m_XRMeshData || ElementCount() != m_XRMeshData->reservedElements();
}

void XRLineRenderer::SetLoop(bool value) {
    m_Loop = value;
    // On an empty line the count is 0 with or without the loop, so nothing is rebuilt.
    if (NeedsReinitialize()) Initialize();
}

void XRLineRenderer::SetMaterial(std::shared_ptr<Engine::Material> value) {
    // The base call goes first, so that the flag is read from the new material.
    MeshChainRenderer::SetMaterial(std::move(value));
    CopyWorldSpaceDataFromMaterial();
}
void XRLineRenderer::SetMaterials(std::vector<std::shared_ptr<Engine::Material>> value) {
    MeshChainRenderer::SetMaterials(std::move(value));
    CopyWorldSpaceDataFromMaterial();
}
void XRLineRenderer::SetSharedMaterial(std::shared_ptr<Engine::Material> value) {
    MeshChainRenderer::SetSharedMaterial(std::move(value));
    CopyWorldSpaceDataFromMaterial();
}
void XRLineRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> value) {
    MeshChainRenderer::SetSharedMaterials(std::move(value));
    CopyWorldSpaceDataFromMaterial();
}

void XRLineRenderer::Initialize() {
    MeshChainRenderer::Initialize();
    CopyWorldSpaceDataFromMaterial();
    const int n = GetVertexCount();
    const int total = ElementCount();
    if (!m_XRMeshData) m_XRMeshData = std::make_unique<XRMeshChain>();
    XRMeshChain& chain = *m_XRMeshData;
    // With an unchanged count the chain keeps its buffers, and the walk below simply overwrites
    // them.
    if (total != chain.reservedElements()) {
        // The chain takes the world-space flag only when its element count changes. Every
        // element is written below.
        chain.SetWorldSpaceData(m_UseWorldSpace);
        chain.GenerateMesh(*sceneObject(), true, total, ChainContents::WrittenByCaller);
    }
    // There is no p[0] to start from, so the walk is skipped.
    if (total == 0) {
        m_StepSize = 1.0f;
        return;
    }
    // Five points give a step of 0.25, or 0.2 with a loop. A single point would divide by 0, hence
    // the lower limit of 1.
    m_StepSize = 1.0f / float(std::max(n - 1 + (m_Loop ? 1 : 0), 1));

    // Each point's size and colour are worked out once and shared by its point element and
    // the pipes on either side.
    const XRMeshChain::Elements e = chain.WriteElements();
    const Vector3* p = m_Positions.data();
    float prevSize = WidthAt(0.0f);
    Engine::Color32 prevColor = XRMeshChain::ToColor32(ColorAt(0.0f));
    e.SetSize(0, prevSize);
    e.SetPosition(0, p[0]);
    e.SetColor32(0, prevColor);
    Vector3 mn = p[0], mx = p[0];
    // UpdateColors and UpdateWidth add up t in the same way, so they sample the same values as a
    // rebuild, rounding included.
    float t = m_StepSize;
    // Each turn writes the pipe that arrives at point i and then the point itself. With three open
    // points, i = 1 writes elements 1 and 2, and i = 2 writes 3 and 4, which completes the 5.
    for (std::size_t i = 1; i < std::size_t(n); ++i) {
        mn = glm::min(mn, p[i]);
        mx = glm::max(mx, p[i]);
        const float size = WidthAt(t);
        const Engine::Color32 color = XRMeshChain::ToColor32(ColorAt(t));
        e.SetSize(2 * i - 1, prevSize, size);
        e.SetPipe(2 * i - 1, p[i - 1], p[i]);
        e.SetColor32(2 * i - 1, prevColor, color);
        e.SetSize(2 * i, size);
        e.SetPosition(2 * i, p[i]);
        e.SetColor32(2 * i, color);
        prevSize = size;
        prevColor = color;
        t += m_StepSize;
    }
    // The walk leaves t one step past the last point. With four points in a loop the step is 0.25,
    // so element 7 runs from t = 0.75 to t = 1, back to the first point.
    if (m_Loop) {
        const std::size_t closing = 2 * std::size_t(n) - 1;
        e.SetSize(closing, prevSize, WidthAt(t));
        e.SetPipe(closing, p[n - 1], p[0]);
        e.SetColor32(closing, prevColor, XRMeshChain::ToColor32(ColorAt(t)));
    }
    SetChainBounds(mn, mx);
    MarkChanged(MeshRefreshFlag::All);
}

void XRLineRenderer::SetPositions(std::vector<Vector3> newPositions, bool knownSizeChange) {
    // The points are stored before the check, because ElementCount is worked out from m_Positions.
    m_Positions = std::move(newPositions);
    if (NeedsReinitialize()) {
        if (!knownSizeChange)
            Engine::Log::Warning(
                "New positions does not match size of existing array.  Adjusting vertex count "
                "as well",
                this);
        Initialize();
        return;
    }
    const std::size_t n = m_Positions.size();
    if (n == 0) return;
    const XRMeshChain::Elements e = m_XRMeshData->WriteElements();
    const Vector3* p = m_Positions.data();
    e.SetPosition(0, p[0]);
    Vector3 mn = p[0], mx = p[0];
    for (std::size_t i = 1; i < n; ++i) {
        mn = glm::min(mn, p[i]);
        mx = glm::max(mx, p[i]);
        e.SetPipe(2 * i - 1, p[i - 1], p[i]);
        e.SetPosition(2 * i, p[i]);
    }
    if (m_Loop) e.SetPipe(2 * n - 1, p[n - 1], p[0]);
    SetChainBounds(mn, mx);
    MarkChanged(MeshRefreshFlag::Positions);
}

Vector3 XRLineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetVertexCount()) {
        Engine::Log::Warning("GetPosition: index " + std::to_string(index) +
                                 " lies outside the line's " + std::to_string(GetVertexCount()) +
                                 " points",
                             this);
        return Vector3(0.0f);
    }
    return m_Positions[static_cast<std::size_t>(index)];
}

void XRLineRenderer::SetPosition(int index, const Vector3& position) {
    const int n = GetVertexCount();
    if (index < 0 || index >= n) {
        Engine::Log::Warning("SetPosition: index " + std::to_string(index) +
                                 " lies outside the line's " + std::to_string(n) + " points",
                             this);
        return;
    }
    // Stored first, so that a rebuild as well as the partial path below picks up the new point.
    m_Positions[static_cast<std::size_t>(index)] = position;
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    XRMeshChain& chain = *m_XRMeshData;
    // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: for index 0
    // of 4 points, prev is 3.
    const int prev = (index + n - 1) % n;
    const int next = (index + 1) % n;
    auto at = [&](int i) -> const Vector3& { return m_Positions[static_cast<std::size_t>(i)]; };
    // A point touches up to three elements. In a loop of 4, index 0 rewrites 7, 0 and 1, and index
    // 3 rewrites 5, 6 and 7; on an open line index 3 has only 5 and 6.
    if (index > 0)
        chain.SetElementPipe(2 * index - 1, at(prev), at(index));
    else if (m_Loop)
        chain.SetElementPipe(2 * n - 1, at(n - 1), at(0));
    chain.SetElementPosition(2 * index, at(index));
    if (index < n - 1 || m_Loop) chain.SetElementPipe(2 * index + 1, at(index), at(next));
    // No box is set here. The old one may have depended on the moved point, so RefreshMesh works
    // it out again from the vertices.
    MarkChanged(MeshRefreshFlag::Positions);
}

int XRLineRenderer::GetPositions(std::span<Vector3> positions) const {
    std::size_t count = std::min(positions.size(), m_Positions.size());
    std::copy_n(m_Positions.begin(), count, positions.begin());
    return static_cast<int>(count);
}

void XRLineRenderer::SetVertexCount(int count) {
    count = std::max(count, 0);
    if (count == GetVertexCount()) return;
    // Growing keeps the existing points, and shrinking drops them from the end.
    m_Positions.resize(static_cast<std::size_t>(count), Vector3(0.0f));
    Initialize();
}

// A colour is evaluated once per point and used for the end of the pipe before it, the point
// itself and the start of the pipe after it.
void XRLineRenderer::UpdateColors() {
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    const std::size_t n = m_Positions.size();
    if (n == 0) return;
    const XRMeshChain::Elements e = m_XRMeshData->WriteElements();
    Engine::Color32 prev = XRMeshChain::ToColor32(ColorAt(0.0f));
    e.SetColor32(0, prev);
    float t = m_StepSize;
    for (std::size_t i = 1; i < n; ++i) {
        const Engine::Color32 color = XRMeshChain::ToColor32(ColorAt(t));
        e.SetColor32(2 * i - 1, prev, color);
        e.SetColor32(2 * i, color);
        prev = color;
        t += m_StepSize;
    }
    if (m_Loop) e.SetColor32(2 * n - 1, prev, XRMeshChain::ToColor32(ColorAt(t)));
    MarkChanged(MeshRefreshFlag::Colors);
}

// Follows the same walk as UpdateColors. The step depends only on the point count and the loop, so
// the one stored by the last Initialize still holds here.
void XRLineRenderer::UpdateWidth() {
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    const std::size_t n = m_Positions.size();
    if (n == 0) return;
    const XRMeshChain::Elements e = m_XRMeshData->WriteElements();
    float prev = WidthAt(0.0f);
    e.SetSize(0, prev);
    float t = m_StepSize;
    for (std::size_t i = 1; i < n; ++i) {
        const float size = WidthAt(t);
        e.SetSize(2 * i - 1, prev, size);
        e.SetSize(2 * i, size);
        prev = size;
        t += m_StepSize;
    }
    if (m_Loop) e.SetSize(2 * n - 1, prev, WidthAt(t));
    MarkChanged(MeshRefreshFlag::Sizes);
}

}  // namespace LineRendering
