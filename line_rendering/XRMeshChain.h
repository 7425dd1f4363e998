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
// colours are kept apart until a refresh with Colors sends them. The indices too are
// written in the mesh's own list, and only for elements it does not hold yet.
#include <cstdint>
#include <memory>
#include <optional>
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

// What GenerateMesh leaves in the elements: the defaults below, or nothing defined, for a
// caller that writes every element before the next refresh (a full line rebuild) and so
// need not pay for a first pass over every buffer.
enum class ChainContents { Defaults, WrittenByCaller };

class XRMeshChain {
public:
    class Elements;

    XRMeshChain() = default;
    XRMeshChain(const XRMeshChain&) = delete;
    XRMeshChain& operator=(const XRMeshChain&) = delete;

    // Float colour to the chain's 8-bit colour: each channel clamped to 0..1 (NaN to 0),
    // times 255, truncated toward zero. Inline: a line converts one colour per point.
    static Engine::Color32 ToColor32(const Engine::Color& c) {
        return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }

    int reservedElements() const { return reservedElements_; }
    bool worldSpaceData() const { return m_WorldSpaceData; }
    void SetWorldSpaceData(bool value) { m_WorldSpaceData = value; }
    // In world-space mode, centre the bounds on the owner's origin.
    bool centerAtRoot = false;

    // (Re)builds the mesh for `totalElements` elements, every element a point element of
    // size 1 at the origin in opaque white (with WrittenByCaller: undefined until written),
    // and hands it to the owner's mesh filter. The colours go up with the next refresh that
    // includes Colors; the dirty flags are left as they are. Indices are 32-bit once the
    // vertex count passes 65 535.
    void GenerateMesh(Engine::SceneObject& owner, bool dynamic, int totalElements,
                      ChainContents contents = ChainContents::Defaults);
    // Uploads the marked channels, clears the marks and fits the bounds (also when nothing
    // was marked). In world-space mode the box of the world positions is carried into the
    // owner's space, corner by corner, so that the renderer's culling sees every vertex;
    // with centerAtRoot it is then centred on the owner's origin and grown to keep every
    // corner. Nothing happens before the first GenerateMesh.
    void RefreshMesh();
    void SetMeshDataDirty(MeshRefreshFlag dataThatNeedsUpdate);
    MeshRefreshFlag dataThatNeedsUpdate() const { return m_DataThatNeedsUpdate; }

    // The element writers for a loop over many elements (see Elements); valid until the
    // next GenerateMesh.
    Elements WriteElements();
    // The box of every position, for a writer that knows it (a line knows its points): the
    // refreshes fit the bounds from it instead of going over every vertex, until the next
    // element write (WriteElements or a SetElement call) or GenerateMesh forgets it.
    void SetPositionBounds(const Engine::Bounds& box);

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
    static std::uint8_t ToByte(float v) {
        // NaN clamps to 0 like any value below the range.
        float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return static_cast<std::uint8_t>(c * 255.0f);
    }
    void CheckIndex(int elementIndex) const;

    // The box of the positions (each element's corners 0 and 2 hold its points).
    Engine::Bounds PositionBounds() const;

    // Views of the mesh's positions, uv0 and uv1 (four wide, w = 0).
    std::span<Engine::Vector3> m_Verts;
    std::vector<Engine::Color32> m_Colors;
    std::span<Engine::Vector4> m_ShapeData;
    std::span<Engine::Vector4> m_NeighborPoints;
    std::optional<Engine::Bounds> m_KnownPositionBounds;
    MeshRefreshFlag m_DataThatNeedsUpdate = MeshRefreshFlag::All;
    std::shared_ptr<Engine::Mesh> m_Mesh;
    Engine::Transform* m_OwnerTransform = nullptr;
    bool m_WorldSpaceData = false;
    int reservedElements_ = 0;
};

// The element writers, inline, on plain pointers into the chain's buffers, for loops that
// write many elements. Held in a local, the pointers stay in registers; the chain's own
// views are members, which the compiler must read again after every colour written (a
// byte store may change any object). A full rebuild of a 5 000-point line through the
// chain's SetElement calls takes 15 to 20 % longer than through these.
class XRMeshChain::Elements {
public:
    void SetPosition(std::size_t element, const Engine::Vector3& position) const {
        Engine::Vector3* v = m_Verts + 4 * element;
        Engine::Vector4* other = m_NeighborPoints + 4 * element;
        const Engine::Vector4 p4(position, 0.0f);
        v[0] = position;
        v[1] = position;
        v[2] = position;
        v[3] = position;
        other[0] = p4;
        other[1] = p4;
        other[2] = p4;
        other[3] = p4;
    }
    void SetPipe(std::size_t element, const Engine::Vector3& startPoint,
                 const Engine::Vector3& endPoint) const {
        Engine::Vector3* v = m_Verts + 4 * element;
        Engine::Vector4* other = m_NeighborPoints + 4 * element;
        const Engine::Vector4 start(startPoint, 0.0f), end(endPoint, 0.0f);
        v[0] = startPoint;
        v[1] = startPoint;
        v[2] = endPoint;
        v[3] = endPoint;
        other[0] = end;
        other[1] = end;
        other[2] = start;
        other[3] = start;
    }
    void SetSize(std::size_t element, float size) const { WriteShape(element, size, size); }
    void SetSize(std::size_t element, float startSize, float endSize) const {
        WriteShape(element, startSize, endSize);
    }
    void SetColor32(std::size_t element, const Engine::Color32& color) const {
        SetColor32(element, color, color);
    }
    void SetColor32(std::size_t element, const Engine::Color32& startColor,
                    const Engine::Color32& endColor) const {
        Engine::Color32* c = m_Colors + 4 * element;
        c[0] = startColor;
        c[1] = startColor;
        c[2] = endColor;
        c[3] = endColor;
    }

private:
    friend class XRMeshChain;
    Elements(Engine::Vector3* verts, Engine::Vector4* shapeData, Engine::Vector4* neighborPoints,
             Engine::Color32* colors)
        : m_Verts(verts),
          m_ShapeData(shapeData),
          m_NeighborPoints(neighborPoints),
          m_Colors(colors) {}
    // uv0 of a point element (a == b) or a pipe.
    void WriteShape(std::size_t element, float a, float b) const {
        Engine::Vector4* shape = m_ShapeData + 4 * element;
        shape[0] = Engine::Vector4(0.0f, 0.0f, a, b);
        shape[1] = Engine::Vector4(1.0f, 0.0f, a, b);
        shape[2] = Engine::Vector4(1.0f, 1.0f, b, a);
        shape[3] = Engine::Vector4(0.0f, 1.0f, b, a);
    }

    Engine::Vector3* m_Verts;
    Engine::Vector4* m_ShapeData;
    Engine::Vector4* m_NeighborPoints;
    Engine::Color32* m_Colors;
};

}  // namespace LineRendering
