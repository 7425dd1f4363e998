#include "line_rendering/XRLineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace LineRendering {

using Engine::Vector3;

int XRLineRenderer::ElementCount() const {
    int n = GetVertexCount();
    return std::max(2 * n - 1 + (m_Loop ? 1 : 0), 0);
}

void XRLineRenderer::MarkChanged(MeshRefreshFlag channels) {
    m_XRMeshData->SetMeshDataDirty(channels);
    m_MeshNeedsRefreshing = true;
}

void XRLineRenderer::CopyWorldSpaceDataFromMaterial() {
    if (!m_MeshRenderer) return;
    const auto& shared = m_MeshRenderer->sharedMaterial();
    if (!shared) return;
    m_UseWorldSpace = shared->HasProperty("_WorldData") &&
                      !Engine::Math::Approximately(shared->GetFloat("_WorldData"), 0.0f);
}

bool XRLineRenderer::NeedsReinitialize() {
    return !m_XRMeshData || ElementCount() != m_XRMeshData->reservedElements();
}

void XRLineRenderer::SetLoop(bool value) {
    m_Loop = value;
    if (NeedsReinitialize()) Initialize();
}

void XRLineRenderer::SetMaterial(std::shared_ptr<Engine::Material> value) {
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
    if (total != chain.reservedElements()) {
        // The chain takes the world-space flag only when its element count changes.
        chain.SetWorldSpaceData(m_UseWorldSpace);
        chain.GenerateMesh(*sceneObject(), true, total);
    }
    if (total == 0) {
        m_StepSize = 1.0f;
        return;
    }
    m_StepSize = 1.0f / float(std::max(n - 1 + (m_Loop ? 1 : 0), 1));

    // Each point's colour is converted once and shared by its point element and the pipes
    // on either side.
    float prevSize = WidthAt(0.0f);
    Engine::Color32 prevColor = XRMeshChain::ToColor32(ColorAt(0.0f));
    chain.SetElementSize(0, prevSize);
    chain.SetElementPosition(0, m_Positions[0]);
    chain.SetElementColor32(0, prevColor);
    float t = m_StepSize;
    for (int i = 1; i < n; ++i) {
        float size = WidthAt(t);
        Engine::Color32 color = XRMeshChain::ToColor32(ColorAt(t));
        chain.SetElementSize(2 * i - 1, prevSize, size);
        chain.SetElementPipe(2 * i - 1, m_Positions[i - 1], m_Positions[i]);
        chain.SetElementColor32(2 * i - 1, prevColor, color);
        chain.SetElementSize(2 * i, size);
        chain.SetElementPosition(2 * i, m_Positions[i]);
        chain.SetElementColor32(2 * i, color);
        prevSize = size;
        prevColor = color;
        t += m_StepSize;
    }
    if (m_Loop) {
        chain.SetElementSize(2 * n - 1, prevSize, WidthAt(t));
        chain.SetElementPipe(2 * n - 1, m_Positions[n - 1], m_Positions[0]);
        chain.SetElementColor32(2 * n - 1, prevColor, XRMeshChain::ToColor32(ColorAt(t)));
    }
    MarkChanged(MeshRefreshFlag::All);
}

void XRLineRenderer::SetPositions(std::vector<Vector3> newPositions, bool knownSizeChange) {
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
    const int n = GetVertexCount();
    if (n == 0) return;
    XRMeshChain& chain = *m_XRMeshData;
    chain.SetElementPosition(0, m_Positions[0]);
    for (int i = 1; i < n; ++i) {
        chain.SetElementPipe(2 * i - 1, m_Positions[i - 1], m_Positions[i]);
        chain.SetElementPosition(2 * i, m_Positions[i]);
    }
    if (m_Loop) chain.SetElementPipe(2 * n - 1, m_Positions[n - 1], m_Positions[0]);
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
    m_Positions[static_cast<std::size_t>(index)] = position;
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    XRMeshChain& chain = *m_XRMeshData;
    const int prev = (index + n - 1) % n;
    const int next = (index + 1) % n;
    auto at = [&](int i) -> const Vector3& { return m_Positions[static_cast<std::size_t>(i)]; };
    if (index > 0)
        chain.SetElementPipe(2 * index - 1, at(prev), at(index));
    else if (m_Loop)
        chain.SetElementPipe(2 * n - 1, at(n - 1), at(0));
    chain.SetElementPosition(2 * index, at(index));
    if (index < n - 1 || m_Loop) chain.SetElementPipe(2 * index + 1, at(index), at(next));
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
    m_Positions.resize(static_cast<std::size_t>(count), Vector3(0.0f));
    Initialize();
}

void XRLineRenderer::UpdateColors() {
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    const int n = GetVertexCount();
    if (n == 0) return;
    XRMeshChain& chain = *m_XRMeshData;
    Engine::Color32 prev = XRMeshChain::ToColor32(ColorAt(0.0f));
    chain.SetElementColor32(0, prev);
    float t = m_StepSize;
    for (int i = 1; i < n; ++i) {
        Engine::Color32 color = XRMeshChain::ToColor32(ColorAt(t));
        chain.SetElementColor32(2 * i - 1, prev, color);
        chain.SetElementColor32(2 * i, color);
        prev = color;
        t += m_StepSize;
    }
    if (m_Loop) chain.SetElementColor32(2 * n - 1, prev, XRMeshChain::ToColor32(ColorAt(t)));
    MarkChanged(MeshRefreshFlag::Colors);
}

void XRLineRenderer::UpdateWidth() {
    if (NeedsReinitialize()) {
        Initialize();
        return;
    }
    const int n = GetVertexCount();
    if (n == 0) return;
    XRMeshChain& chain = *m_XRMeshData;
    float prev = WidthAt(0.0f);
    chain.SetElementSize(0, prev);
    float t = m_StepSize;
    for (int i = 1; i < n; ++i) {
        float size = WidthAt(t);
        chain.SetElementSize(2 * i - 1, prev, size);
        chain.SetElementSize(2 * i, size);
        prev = size;
        t += m_StepSize;
    }
    if (m_Loop) chain.SetElementSize(2 * n - 1, prev, WidthAt(t));
    MarkChanged(MeshRefreshFlag::Sizes);
}

}  // namespace LineRendering
