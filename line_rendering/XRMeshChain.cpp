/*
 * Holds the vertex data of a chain of quads, four vertices to an element, and hands it to a mesh.
 * GenerateMesh sizes the buffers and takes views into the mesh's own channels, and Elements writes
 * through those views; colours are kept in a separate vector until the upload. Writing marks
 * nothing by itself: the caller names the changed channels with SetMeshDataDirty, and RefreshMesh
 * then sends them and sets the bounds. A box given through SetPositionBounds spares RefreshMesh a
 * scan of the vertices, but lasts only until the next write.
 */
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

// The check exists only in builds with assertions on. Elsewhere the parameter goes unused and an
// index must already be in range.
void XRMeshChain::CheckIndex([[maybe_unused]] int elementIndex) const {
    assert(elementIndex >= 0 && elementIndex < reservedElements_ &&
           "mesh-chain element index out of range");
}

void XRMeshChain::GenerateMesh(Engine::SceneObject& owner, bool dynamic, int totalElements,
                               ChainContents contents) {
    totalElements = std::max(totalElements, 0);
    // The mesh is made once and reused, which is what lets a later call keep part of its index
    // list.
    if (!m_Mesh) m_Mesh = std::make_shared<Engine::Mesh>("XRMeshChain");
    if (dynamic) m_Mesh->MarkDynamic();
    if (auto* filter = owner.GetComponent<Engine::MeshFilter>()) filter->SetSharedMesh(m_Mesh);
    m_OwnerTransform = &owner.transform();
    reservedElements_ = totalElements;

    const std::size_t elements = static_cast<std::size_t>(totalElements);
    const std::size_t vertexCount = elements * 4;
    // 16383 elements have 65532 vertices and fit 16-bit indices; 16384 have 65536 and need 32
    // bits.
    const auto format =
        vertexCount > 65535 ? Engine::IndexFormat::UInt32 : Engine::IndexFormat::UInt16;
    if (format != m_Mesh->indexFormat()) {
        // Emptying the list makes the count of kept elements below 0, so all indices are written
        // anew in the new format.
        m_Mesh->SetTriangles(std::span<const std::uint32_t>{});
        m_Mesh->SetIndexFormat(format);
    }
    // Element k's six indices depend on k alone: a smaller chain keeps a prefix of the
    // list (cut before the vertices, so that it stays in range), a larger one adds the
    // indices of its new elements.
    const std::size_t made = std::min(m_Mesh->GetTriangles(0).size() / 6, elements);
    if (made == elements) m_Mesh->WriteTriangles(elements * 6, vertexCount);
    // Every uv is written below or by the caller, so the old ones need not be zeroed first.
    m_Verts = m_Mesh->WriteVerticesKeepingUVs(vertexCount);
    // Resizing may move the storage, so the views are taken again on each call. Channel 0 holds
    // the sizes and channel 1 the neighbour points, the pairing RefreshMesh relies on.
    m_ShapeData = m_Mesh->WriteUVs(0);
    m_NeighborPoints = m_Mesh->WriteUVs(1);
    m_Colors.resize(vertexCount);
    // With WrittenByCaller this block is skipped, and the caller must fill in all elements itself
    // before the upload.
    if (contents == ChainContents::Defaults) {
        std::fill(m_Verts.begin(), m_Verts.end(), Vector3(0.0f));
        std::fill(m_NeighborPoints.begin(), m_NeighborPoints.end(), Vector4(0.0f));
        std::fill(m_Colors.begin(), m_Colors.end(), Color32{255, 255, 255, 255});
        const Elements e = WriteElements();
        for (std::size_t k = 0; k < elements; ++k) e.SetSize(k, 1.0f);
    }
    m_Mesh->SetBounds(Engine::Bounds());  // every point at the origin
    m_KnownPositionBounds.reset();

    if (made < elements) {
        std::span<std::uint32_t> indices = m_Mesh->WriteTriangles(elements * 6, vertexCount);
        for (std::size_t k = made; k < elements; ++k) {
            // Two triangles share the diagonal from corner 0 to corner 2. Element 2 starts at
            // vertex 8 and gets 8, 9, 10 and 8, 10, 11.
            auto v = static_cast<std::uint32_t>(k * 4);
            std::uint32_t* idx = &indices[k * 6];
            idx[0] = v;
            idx[1] = v + 1;
            idx[2] = v + 2;
            idx[3] = v;
            idx[4] = v + 2;
            idx[5] = v + 3;
        }
    }
}

// The writer holds bare pointers into the buffers, so it must not be kept across a GenerateMesh.
// The known box goes because the writer may move positions.
XRMeshChain::Elements XRMeshChain::WriteElements() {
    m_KnownPositionBounds.reset();
    return Elements(m_Verts.data(), m_ShapeData.data(), m_NeighborPoints.data(), m_Colors.data());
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
    // Cleared once the channels are sent, so the next refresh sends only what is marked from then
    // on.
    m_DataThatNeedsUpdate = MeshRefreshFlag::None;
    m_Mesh->SetBounds(m_KnownPositionBounds ? *m_KnownPositionBounds : PositionBounds());

    // The positions are world coordinates here, while a mesh's bounds are read in its object's
    // space, so the box is carried over.
    if (m_WorldSpaceData && m_OwnerTransform) {
        Engine::Bounds world = m_Mesh->bounds();
        Engine::Bounds local;
        bool first = true;
        // All eight corners are needed. Under a 45 degree turn, the lowest and highest corners of
        // a square can land on one line, and only the other two show its width.
        for (const Vector3& corner : world.Corners()) {
            Vector3 p = m_OwnerTransform->InverseTransformPoint(corner);
            if (first) {
                local = Engine::Bounds(p, Vector3(0.0f));
                first = false;
            } else {
                local.Encapsulate(p);
            }
        }
        // Grows the box evenly around the object's origin: a local box from -1 to 3 on an axis has
        // a reach of 3 and becomes -3 to 3.
        if (centerAtRoot) {
            Vector3 reach = glm::max(glm::abs(local.min()), glm::abs(local.max()));
            local = Engine::Bounds(Vector3(0.0f), reach * 2.0f);
        }
        m_Mesh->SetBounds(local);
    }
}

Engine::Bounds XRMeshChain::PositionBounds() const {
    // Corners 1 and 3 repeat corners 0 and 2, so they add nothing to the box. Two elements
    // a step, each into its own running box: one running min and max per axis would bound
    // the loop by the latency of its compares.
    if (m_Verts.empty()) return Engine::Bounds();
    const Vector3* v = m_Verts.data();
    const std::size_t count = m_Verts.size();
    // Starting from a real vertex rather than zero keeps the origin out of the box unless the
    // chain reaches it.
    Vector3 mn0 = v[0], mx0 = v[0], mn1 = v[0], mx1 = v[0];
    std::size_t i = 0;
    // Each step covers the four vertices of one element: corner 0 goes to the first box and corner
    // 2 to the second.
    for (; i + 4 <= count; i += 4) {
        mn0 = glm::min(mn0, v[i]);
        mx0 = glm::max(mx0, v[i]);
        mn1 = glm::min(mn1, v[i + 2]);
        mx1 = glm::max(mx1, v[i + 2]);
    }
    for (; i < count; i += 2) {
        mn0 = glm::min(mn0, v[i]);
        mx0 = glm::max(mx0, v[i]);
    }
    Engine::Bounds box;
    box.SetMinMax(glm::min(mn0, mn1), glm::max(mx0, mx1));
    return box;
}

// The box is taken as given, so it must enclose all positions written so far. Set it after the
// writes.
void XRMeshChain::SetPositionBounds(const Engine::Bounds& box) {
    m_KnownPositionBounds = box;
}

// Flags add up until RefreshMesh: marking Colors and then Sizes sends both.
void XRMeshChain::SetMeshDataDirty(MeshRefreshFlag dataThatNeedsUpdate) {
    m_DataThatNeedsUpdate = m_DataThatNeedsUpdate | dataThatNeedsUpdate;
}

// This and the setters below take a fresh writer for each call, which also drops the known box.
// For a walk over many elements, take one writer from WriteElements instead.
void XRMeshChain::SetElementPosition(int elementIndex, const Vector3& position) {
    CheckIndex(elementIndex);
    WriteElements().SetPosition(static_cast<std::size_t>(elementIndex), position);
}

void XRMeshChain::SetElementPipe(int elementIndex, const Vector3& startPoint,
                                 const Vector3& endPoint) {
    CheckIndex(elementIndex);
    WriteElements().SetPipe(static_cast<std::size_t>(elementIndex), startPoint, endPoint);
}

void XRMeshChain::SetElementSize(int elementIndex, float sizeModification) {
    CheckIndex(elementIndex);
    WriteElements().SetSize(static_cast<std::size_t>(elementIndex), sizeModification);
}

// A pipe can differ at its two ends, so it takes a start and an end size, where the form above
// sets one for the whole element.
void XRMeshChain::SetElementSize(int elementIndex, float startSize, float endSize) {
    CheckIndex(elementIndex);
    WriteElements().SetSize(static_cast<std::size_t>(elementIndex), startSize, endSize);
}

// Converts to 8-bit colour first; the index is checked in the 32-bit form it forwards to.
void XRMeshChain::SetElementColor(int elementIndex, const Color& color) {
    SetElementColor32(elementIndex, ToColor32(color));
}

void XRMeshChain::SetElementColor(int elementIndex, const Color& startColor,
                                  const Color& endColor) {
    SetElementColor32(elementIndex, ToColor32(startColor), ToColor32(endColor));
}

void XRMeshChain::SetElementColor32(int elementIndex, const Color32& color) {
    CheckIndex(elementIndex);
    WriteElements().SetColor32(static_cast<std::size_t>(elementIndex), color);
}

void XRMeshChain::SetElementColor32(int elementIndex, const Color32& startColor,
                                    const Color32& endColor) {
    CheckIndex(elementIndex);
    WriteElements().SetColor32(static_cast<std::size_t>(elementIndex), startColor, endColor);
}

}  // namespace LineRendering
