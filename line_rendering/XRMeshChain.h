#pragma once
// The mesh of a mesh-chain line: a chain of elements, each one quad of four vertices. A
// point element sits on one point of the line (its four corners share the point); a pipe
// element spans a segment (corners 0 and 1 on its start, 2 and 3 on its end). The quads
// have no width of their own: every vertex carries what the line shader needs to widen
// them on screen.
//
// Vertex layout of element k (vertices 4k..4k+3, triangles (4k, 4k+1, 4k+2) and
// (4k, 4k+2, 4k+3)):
//   position  point element: p on all corners; pipe A->B: A, A, B, B
//   colour    8-bit RGBA; pipe: start colour on corners 0, 1, end colour on 2, 3
//   uv0       (corner x, corner y, size at the vertex's own end, size at the other end):
//             point (0,0,s,s) (1,0,s,s) (1,1,s,s) (0,1,s,s);
//             pipe  (0,0,a,b) (1,0,a,b) (1,1,b,a) (0,1,b,a)
//   uv1       the other end: point p; pipe B, B, A, A
// Sizes are line widths in scene units.
//
// The element writers only change the chain's buffers. The caller marks what it changed
// (SetMeshDataDirty) and calls RefreshMesh once, which uploads only the marked channels.
// Positions, uv0 and uv1 are written straight into the mesh's own channels (no copy; the
// upload is counted and marked at the refresh), so nothing else may resize them; the
// colours are kept apart until a refresh with Colors sends them.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace LineRendering {

enum class MeshRefreshFlag : std::int32_t {
    None = 0,
    Positions = 1,  // positions and uv1 (the other-end points) go up together
    Colors = 2,
    Sizes = 4,  // uv0
    All = 7,
};
constexpr MeshRefreshFlag operator|(MeshRefreshFlag a, MeshRefreshFlag b) {
    return static_cast<MeshRefreshFlag>(static_cast<std::int32_t>(a) |
                                        static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(MeshRefreshFlag set, MeshRefreshFlag flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

class XRMeshChain {
public:
    XRMeshChain() = default;
    XRMeshChain(const XRMeshChain&) = delete;
    XRMeshChain& operator=(const XRMeshChain&) = delete;

    // Float colour to the chain's 8-bit colour: each channel clamped to 0..1, times 255,
    // truncated toward zero.
    static Engine::Color32 ToColor32(const Engine::Color& c);

    int reservedElements() const { return reservedElements_; }
    bool worldSpaceData() const { return m_WorldSpaceData; }
    void SetWorldSpaceData(bool value) { m_WorldSpaceData = value; }
    // In world-space mode, centre the bounds on the owner's origin.
    bool centerAtRoot = false;

    // (Re)builds the mesh for `totalElements` elements, every element a point element of
    // size 1 at the origin in opaque white, and hands it to the owner's mesh filter. The
    // colours go up with the next refresh that includes Colors; the dirty flags are left
    // as they are. Indices are 32-bit once the vertex count passes 65 535.
    void GenerateMesh(Engine::SceneObject& owner, bool dynamic, int totalElements);
    // Uploads the marked channels, clears the marks and fits the bounds (also when nothing
    // was marked). In world-space mode the box of the world positions is carried into the
    // owner's space, corner by corner, so that the renderer's culling sees every vertex;
    // with centerAtRoot it is then centred on the owner's origin and grown to keep every
    // corner. Nothing happens before the first GenerateMesh.
    void RefreshMesh();
    void SetMeshDataDirty(MeshRefreshFlag dataThatNeedsUpdate);
    MeshRefreshFlag dataThatNeedsUpdate() const { return m_DataThatNeedsUpdate; }

    // Element writers; elementIndex lies in 0..reservedElements()-1 (checked in debug builds).
    void SetElementPosition(int elementIndex, const Engine::Vector3& position);
    void SetElementPipe(int elementIndex, const Engine::Vector3& startPoint,
                        const Engine::Vector3& endPoint);
    void SetElementSize(int elementIndex, float sizeModification);
    void SetElementSize(int elementIndex, float startSize, float endSize);
    void SetElementColor(int elementIndex, const Engine::Color& color);
    void SetElementColor(int elementIndex, const Engine::Color& startColor,
                         const Engine::Color& endColor);
    void SetElementColor32(int elementIndex, const Engine::Color32& color);
    void SetElementColor32(int elementIndex, const Engine::Color32& startColor,
                           const Engine::Color32& endColor);

    // The mesh (none before the first GenerateMesh) and the chain's own buffers.
    const std::shared_ptr<Engine::Mesh>& mesh() const { return m_Mesh; }
    std::span<const Engine::Vector3> vertices() const { return m_Verts; }
    std::span<const Engine::Color32> colors() const { return m_Colors; }
    std::span<const Engine::Vector4> shapeData() const { return m_ShapeData; }
    // uv1 of vertex v: the other end of its element.
    Engine::Vector3 neighborPoint(std::size_t v) const {
        return Engine::Vector3(m_NeighborPoints[v]);
    }

private:
    void CheckIndex(int elementIndex) const;

    // The box of the positions (each element's corners 0 and 2 hold its points).
    Engine::Bounds PositionBounds() const;

    // Views of the mesh's positions, uv0 and uv1 (four wide, w = 0).
    std::span<Engine::Vector3> m_Verts;
    std::vector<Engine::Color32> m_Colors;
    std::span<Engine::Vector4> m_ShapeData;
    std::span<Engine::Vector4> m_NeighborPoints;
    std::vector<std::uint32_t> m_Indices;
    MeshRefreshFlag m_DataThatNeedsUpdate = MeshRefreshFlag::All;
    std::shared_ptr<Engine::Mesh> m_Mesh;
    Engine::Transform* m_OwnerTransform = nullptr;
    bool m_WorldSpaceData = false;
    int reservedElements_ = 0;
};

}  // namespace LineRendering
