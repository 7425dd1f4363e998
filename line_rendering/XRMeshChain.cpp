#include "line_rendering/XRMeshChain.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace LineRendering {

using Engine::Color;
using Engine::Color32;
using Engine::Vector3;
using Engine::Vector4;

namespace {

std::uint8_t ToByte(float v) {
    // NaN clamps to 0 like any value below the range.
    float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(c * 255.0f);
}

std::size_t First(int elementIndex) {
    return static_cast<std::size_t>(elementIndex) * 4;
}

}  // namespace

Color32 XRMeshChain::ToColor32(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void XRMeshChain::CheckIndex([[maybe_unused]] int elementIndex) const {
    assert(elementIndex >= 0 && elementIndex < reservedElements_ &&
           "mesh-chain element index out of range");
}

void XRMeshChain::GenerateMesh(Engine::SceneObject& owner, bool dynamic, int totalElements) {
    totalElements = std::max(totalElements, 0);
    if (!m_Mesh) m_Mesh = std::make_shared<Engine::Mesh>("XRMeshChain");
    if (dynamic) m_Mesh->MarkDynamic();
    if (auto* filter = owner.GetComponent<Engine::MeshFilter>()) filter->SetSharedMesh(m_Mesh);
    m_OwnerTransform = &owner.transform();
    reservedElements_ = totalElements;

    const std::size_t vertexCount = static_cast<std::size_t>(totalElements) * 4;
    m_Mesh->SetTriangles(std::span<const std::uint32_t>{});
    m_Mesh->SetIndexFormat(vertexCount > 65535 ? Engine::IndexFormat::UInt32
                                               : Engine::IndexFormat::UInt16);
    m_Verts = m_Mesh->WriteVertices(vertexCount);
    std::fill(m_Verts.begin(), m_Verts.end(), Vector3(0.0f));
    m_Mesh->SetBounds(Engine::Bounds());  // every point at the origin
    m_ShapeData = m_Mesh->WriteUVs(0);
    m_NeighborPoints = m_Mesh->WriteUVs(1);
    std::fill(m_NeighborPoints.begin(), m_NeighborPoints.end(), Vector4(0.0f));
    m_Colors.assign(vertexCount, Color32{255, 255, 255, 255});
    m_Indices.resize(static_cast<std::size_t>(totalElements) * 6);
    for (int k = 0; k < totalElements; ++k) {
        Vector4* shape = &m_ShapeData[First(k)];
        shape[0] = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
        shape[1] = Vector4(1.0f, 0.0f, 1.0f, 1.0f);
        shape[2] = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        shape[3] = Vector4(0.0f, 1.0f, 1.0f, 1.0f);
        auto v = static_cast<std::uint32_t>(k) * 4;
        std::uint32_t* idx = &m_Indices[static_cast<std::size_t>(k) * 6];
        idx[0] = v;
        idx[1] = v + 1;
        idx[2] = v + 2;
        idx[3] = v;
        idx[4] = v + 2;
        idx[5] = v + 3;
    }

    m_Mesh->SetTriangles(std::span<const std::uint32_t>(m_Indices));
}

void XRMeshChain::RefreshMesh() {
    if (!m_Mesh) return;
    // The data is already in the mesh's channels: these calls only count and mark the
    // uploads (the views stay where they are, as the sizes do not change).
    if (HasFlag(m_DataThatNeedsUpdate, MeshRefreshFlag::Positions)) {
        m_Verts = m_Mesh->WriteVertices(m_Verts.size());
        m_NeighborPoints = m_Mesh->WriteUVs(1);
    }
    if (HasFlag(m_DataThatNeedsUpdate, MeshRefreshFlag::Colors))
        m_Mesh->SetColors(std::span<const Color32>(m_Colors));
    if (HasFlag(m_DataThatNeedsUpdate, MeshRefreshFlag::Sizes)) m_ShapeData = m_Mesh->WriteUVs(0);
    m_DataThatNeedsUpdate = MeshRefreshFlag::None;
    m_Mesh->SetBounds(PositionBounds());

    if (m_WorldSpaceData && m_OwnerTransform) {
        Engine::Bounds world = m_Mesh->bounds();
        Engine::Bounds local;
        bool first = true;
        for (const Vector3& corner : world.Corners()) {
            Vector3 p = m_OwnerTransform->InverseTransformPoint(corner);
            if (first) {
                local = Engine::Bounds(p, Vector3(0.0f));
                first = false;
            } else {
                local.Encapsulate(p);
            }
        }
        if (centerAtRoot) {
            Vector3 reach = glm::max(glm::abs(local.min()), glm::abs(local.max()));
            local = Engine::Bounds(Vector3(0.0f), reach * 2.0f);
        }
        m_Mesh->SetBounds(local);
    }
}

Engine::Bounds XRMeshChain::PositionBounds() const {
    // Corners 1 and 3 repeat corners 0 and 2, so they add nothing to the box.
    if (m_Verts.empty()) return Engine::Bounds();
    Vector3 mn = m_Verts.front();
    Vector3 mx = m_Verts.front();
    for (std::size_t v = 0; v < m_Verts.size(); v += 2) {
        mn = glm::min(mn, m_Verts[v]);
        mx = glm::max(mx, m_Verts[v]);
    }
    Engine::Bounds box;
    box.SetMinMax(mn, mx);
    return box;
}

void XRMeshChain::SetMeshDataDirty(MeshRefreshFlag dataThatNeedsUpdate) {
    m_DataThatNeedsUpdate = m_DataThatNeedsUpdate | dataThatNeedsUpdate;
}

void XRMeshChain::SetElementPosition(int elementIndex, const Vector3& position) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    const Vector4 other(position, 0.0f);
    for (std::size_t c = 0; c < 4; ++c) {
        m_Verts[v + c] = position;
        m_NeighborPoints[v + c] = other;
    }
}

void XRMeshChain::SetElementPipe(int elementIndex, const Vector3& startPoint,
                                 const Vector3& endPoint) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    m_Verts[v] = startPoint;
    m_Verts[v + 1] = startPoint;
    m_Verts[v + 2] = endPoint;
    m_Verts[v + 3] = endPoint;
    const Vector4 start(startPoint, 0.0f), end(endPoint, 0.0f);
    m_NeighborPoints[v] = end;
    m_NeighborPoints[v + 1] = end;
    m_NeighborPoints[v + 2] = start;
    m_NeighborPoints[v + 3] = start;
}

void XRMeshChain::SetElementSize(int elementIndex, float sizeModification) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    float s = sizeModification;
    m_ShapeData[v] = Vector4(0.0f, 0.0f, s, s);
    m_ShapeData[v + 1] = Vector4(1.0f, 0.0f, s, s);
    m_ShapeData[v + 2] = Vector4(1.0f, 1.0f, s, s);
    m_ShapeData[v + 3] = Vector4(0.0f, 1.0f, s, s);
}

void XRMeshChain::SetElementSize(int elementIndex, float startSize, float endSize) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    float a = startSize, b = endSize;
    m_ShapeData[v] = Vector4(0.0f, 0.0f, a, b);
    m_ShapeData[v + 1] = Vector4(1.0f, 0.0f, a, b);
    m_ShapeData[v + 2] = Vector4(1.0f, 1.0f, b, a);
    m_ShapeData[v + 3] = Vector4(0.0f, 1.0f, b, a);
}

void XRMeshChain::SetElementColor(int elementIndex, const Color& color) {
    SetElementColor32(elementIndex, ToColor32(color));
}

void XRMeshChain::SetElementColor(int elementIndex, const Color& startColor,
                                  const Color& endColor) {
    SetElementColor32(elementIndex, ToColor32(startColor), ToColor32(endColor));
}

void XRMeshChain::SetElementColor32(int elementIndex, const Color32& color) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    for (std::size_t c = 0; c < 4; ++c) m_Colors[v + c] = color;
}

void XRMeshChain::SetElementColor32(int elementIndex, const Color32& startColor,
                                    const Color32& endColor) {
    CheckIndex(elementIndex);
    std::size_t v = First(elementIndex);
    m_Colors[v] = startColor;
    m_Colors[v + 1] = startColor;
    m_Colors[v + 2] = endColor;
    m_Colors[v + 3] = endColor;
}

}  // namespace LineRendering
