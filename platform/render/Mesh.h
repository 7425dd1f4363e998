#pragma once
// A mesh: vertex channels, one index list per sub-mesh (one sub-mesh per material slot),
// blend shapes and bone weights, kept on the CPU; the back end uploads what changed.
//
// Channels: positions, normals, uv0 and uv1 (four floats each, so that the line layout's
// corner, sizes and far end fit), colours (RGBA8). A channel is either empty or as long
// as the positions; a channel of another length is refused (the call returns false and
// changes nothing). Indices are triangle lists, stored 32-bit; with the 16-bit index
// format an index above 65535 is refused. Setting the positions to another count drops
// every index list that no longer fits (and the other channels of another length).
//
// Every write of a channel counts as one upload of it (`uploadCounts()`), for tests of
// code that must upload only what changed. The back end reads `dirtyChannels()` and
// clears it when it has copied them (`gpuUploads()` counts those copies). A dynamic mesh
// (`MarkDynamic`) is rewritten often; the back end keeps its buffers for streaming.
//
// Bounds are what was last calculated (`RecalculateBounds`, also done by SetVertices) or
// set (`SetBounds`).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

enum class IndexFormat { UInt16, UInt32 };

enum MeshChannel : std::uint32_t {
    kChannelPositions = 1u << 0,
    kChannelNormals = 1u << 1,
    kChannelUv0 = 1u << 2,
    kChannelUv1 = 1u << 3,
    kChannelColors = 1u << 4,
    kChannelIndices = 1u << 5,
    kChannelSkin = 1u << 6,
    kChannelAll = 0x7fu,
};

struct MeshUploadCounts {
    int positions = 0;
    int normals = 0;
    int uv0 = 0;
    int uv1 = 0;
    int colors = 0;
    int indices = 0;
    friend bool operator==(const MeshUploadCounts&, const MeshUploadCounts&) = default;
};

// A blend shape with one frame at full weight (100): per-vertex offsets.
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaPositions;
    std::vector<Vector3> deltaNormals;  // empty: normals unchanged
};

// Up to four bones per vertex; weights sum to 1.
struct BoneWeight {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    // A copy of the data (not of the GPU copy or the counters).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- channels ---------------------------------------------------------------------------
    int vertexCount() const { return static_cast<int>(positions_.size()); }
    const std::vector<Vector3>& vertices() const { return positions_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& uv(int channel) const { return channel == 1 ? uv1_ : uv0_; }
    const std::vector<Color32>& colors32() const { return colors_; }

    // Also recalculates the bounds.
    void SetVertices(std::span<const Vector3> positions);
    bool SetNormals(std::span<const Vector3> normals);
    // Channel 0 or 1; a shorter vector fills the remaining components with 0.
    bool SetUVs(int channel, std::span<const Vector4> uvs);
    bool SetUVs(int channel, std::span<const Vector2> uvs);
    bool SetUVs(int channel, std::span<const Vector3> uvs);
    bool SetColors(std::span<const Color32> colors);
    bool SetColors(std::span<const Color> colors);
    // Writable channels, for code that builds its data in place (no copy). Each call counts
    // as one upload of the channel and marks it dirty, as its setter does; the span stays
    // valid until the channel is resized. WriteVertices sizes the positions to `count` as
    // SetVertices does (added ones at the origin) but leaves the bounds to the caller
    // (RecalculateBounds or SetBounds). WriteUVs sizes uv channel 0 or 1 to the vertex count
    // (added ones zero); another channel gives an empty span and changes nothing.
    std::span<Vector3> WriteVertices(std::size_t count);
    // WriteVertices for a writer that fills the positions and both uv channels in place:
    // uv channels 0 and 1 that are not empty are sized along with the positions (values
    // kept, added ones zero) instead of dropped, so that the next WriteUVs need not zero
    // every element. The other per-vertex channels are dropped as SetVertices drops them.
    std::span<Vector3> WriteVerticesKeepingUVs(std::size_t count);
    std::span<Vector4> WriteUVs(int channel);

    // --- indices -----------------------------------------------------------------------------
    IndexFormat indexFormat() const { return indexFormat_; }
    // False (format unchanged) when an index list holds an index above 65535.
    bool SetIndexFormat(IndexFormat format);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Triangles of one sub-mesh (the count grows to hold it). False when an index is out
    // of the vertices' range or too large for the format, or the count is not a multiple of 3.
    bool SetTriangles(std::span<const std::uint32_t> triangles, int subMesh = 0);
    bool SetTriangles(std::span<const int> triangles, int subMesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    // Writable index list of one sub-mesh (the count grows to hold it), sized to `count`
    // (values kept, added ones zero), for code that builds its indices in place; counts as
    // one upload and marks the indices dirty. Nothing is checked: the writer keeps every
    // index below `bound`, below the vertex count and within the index format, and count
    // a multiple of 3. A later, smaller vertex count looks through the list only when it
    // is below `bound`. The span stays valid until the list is resized.
    std::span<std::uint32_t> WriteTriangles(std::size_t count, std::uint64_t bound,
                                            int subMesh = 0);
    // Every sub-mesh's triangles in one list.
    std::vector<std::uint32_t> triangles() const;

    // --- blend shapes and skin --------------------------------------------------------------
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // -1 when no blend shape has that name.
    int GetBlendShapeIndex(std::string_view name) const;
    const std::string& GetBlendShapeName(int index) const;
    // False when the offsets are not one per vertex.
    bool AddBlendShape(BlendShape shape);
    const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }

    bool SetBoneWeights(std::span<const BoneWeight> weights);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // Inverse bind matrices, one per bone.
    void SetBindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }

    // --- the rest ---------------------------------------------------------------------------
    // Drops every channel, index list and blend shape (keeps the dynamic flag and format).
    void Clear();
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    const MeshUploadCounts& uploadCounts() const { return uploads_; }
    std::uint32_t dirtyChannels() const { return dirty_; }
    // For the back end: the channels were copied to the GPU.
    void ClearDirty() {
        dirty_ = 0;
        ++gpuUploads_;
    }
    // For the back end: it holds a GPU copy, to be released through `releases` when the mesh
    // goes. Only the last back end to upload the mesh hears of its release.
    void MarkUploaded(const std::shared_ptr<GpuReleaseQueue>& releases) { releases_ = releases; }
    int gpuUploads() const { return gpuUploads_; }
    // Grows with every change of the mesh (for caches of derived data).
    std::uint64_t version() const { return version_; }

private:
    bool FitsVertices(std::size_t n) const { return n == 0 || n == positions_.size(); }
    // Drops what no longer fits a vertex count of n.
    void FitToVertexCount(std::size_t n);
    void Mark(std::uint32_t channels) {
        dirty_ |= channels;
        ++version_;
    }

    std::uint64_t id_ = NextId();
    static std::uint64_t NextId();
    std::string name_;
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> uv0_;
    std::vector<Vector4> uv1_;
    std::vector<Color32> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    // Per list, a number above each of its indices (0 for an empty list): fewer vertices
    // drop or keep a list without reading it when they are at least this many.
    std::vector<std::uint64_t> subMeshBounds_;
    std::vector<BlendShape> blendShapes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint32_t dirty_ = kChannelAll;
    MeshUploadCounts uploads_;
    int gpuUploads_ = 0;
    std::weak_ptr<GpuReleaseQueue> releases_;  // of the back end holding a GPU copy
    std::uint64_t version_ = 1;
};

// Built-in meshes by asset name, case-insensitive: "cube" (1 unit), "sphere" (diameter 1),
// "plane" (10 x 10 units in x and z, facing up), "quad" (1 x 1 in x and y, facing -z, the
// camera's side), "cylinder" (diameter 1, height 2). None for another name. Each call
// makes a new mesh.
std::shared_ptr<Mesh> CreateBuiltinMesh(std::string_view name);

}  // namespace Engine
