/*
 * Implements the checks and bookkeeping behind a mesh's CPU-side data and builds the stock shapes
 * from it. A change of vertex count first passes through FitToVertexCount, which drops whatever no
 * longer matches; the other per-vertex setters then compare their input with the positions, so
 * positions have to be set first. Channel writes end in Mark, which sets a dirty bit and raises
 * the version. Each index list has a partner in subMeshBounds_, an upper bound that often saves
 * reading the list again. The shapes at the end collect vertices in a Builder, whose Make feeds
 * them through the same public setters.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/render/RenderWorld.h"

namespace Engine {
namespace {

// A shared empty list gives GetTriangles something with a lasting address to refer to when the
// sub-mesh does not exist.
const std::vector<std::uint32_t>& NoIndices() {
    static const std::vector<std::uint32_t> none;
    return none;
}

// The largest index of a list (0 for none). Four running maxima and no early exit: one
// dependent compare per index would bound the loop by its latency.
std::uint32_t LargestIndex(std::span<const std::uint32_t> list) {
    std::uint32_t m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    const std::uint32_t* idx = list.data();
    const std::size_t n = list.size();
    std::size_t i = 0;
    // Written as i + 4 <= n because n - 4 would wrap for lists shorter than four. With 7 indices,
    // one round covers 0 to 3 and the loop below folds 4 to 6 into m0.
    for (; i + 4 <= n; i += 4) {
        m0 = std::max(m0, idx[i]);
        m1 = std::max(m1, idx[i + 1]);
        m2 = std::max(m2, idx[i + 2]);
        m3 = std::max(m3, idx[i + 3]);
    }
    for (; i < n; ++i) m0 = std::max(m0, idx[i]);
    return std::max(std::max(m0, m1), std::max(m2, m3));
}

template <class T>
void Shrink(std::vector<T>& v, std::size_t n) {
    // A channel of the wrong length is emptied, not cut or padded, so it ends up either empty or n
    // long. One that already has n elements is left alone, which WriteVerticesKeepingUVs relies
    // on.
    if (!v.empty() && v.size() != n) v.clear();
}

}  // namespace

// The weak pointer locks to null when no back end ever uploaded the mesh or when its queue is
// already gone; then there is nothing to hand over. Otherwise only the id is queued, so the entry
// does not depend on the mesh staying alive.
Mesh::~Mesh() {
    if (std::shared_ptr<GpuReleaseQueue> releases = releases_.lock())
        releases->meshes.push_back(id_);
}

std::uint64_t Mesh::NextId() {
    static std::uint64_t next = 0;
    // Incrementing before returning makes the first id 1.
    return ++next;
}

// Members not listed here take their defaults: a new id, all channels dirty, zeroed counters,
// version 1 and no release queue. The copy is therefore uploaded on its own, and destroying it
// does not release the GPU copy of the source.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      positions_(other.positions_),
      normals_(other.normals_),
      uv0_(other.uv0_),
      uv1_(other.uv1_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      subMeshBounds_(other.subMeshBounds_),
      blendShapes_(other.blendShapes_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      indexFormat_(other.indexFormat_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

// Has to run before positions_ is resized, since it compares n with the old size; afterwards the
// two would match and stale channels would survive. Bind poses stay because they are per bone, not
// per vertex.
void Mesh::FitToVertexCount(std::size_t n) {
    if (n != positions_.size()) {
        Shrink(normals_, n);
        Shrink(uv0_, n);
        Shrink(uv1_, n);
        Shrink(colors_, n);
        Shrink(boneWeights_, n);
        // Checking deltaPositions is enough: AddBlendShape admits only shapes whose deltaNormals
        // are empty or of the same length.
        std::erase_if(blendShapes_,
                      [n](const BlendShape& b) { return b.deltaPositions.size() != n; });
        // More vertices keep every index in range; fewer need a look only at lists that
        // may hold an index past them.
        for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
            // A bound is one above the largest possible index, so bound <= n proves that the list
            // fits. Take n = 10 and a bound of 12: if the largest index is really 7, the list
            // stays and its bound tightens to 8; if it is 11, the whole list is cleared.
            if (subMeshBounds_[i] <= n) continue;
            const std::uint32_t top = LargestIndex(subMeshes_[i]);
            if (top >= n) {
                subMeshes_[i].clear();
                subMeshBounds_[i] = 0;
            } else {
                // Widened before adding, because 0xffffffff + 1 would wrap to 0 in 32 bits and
                // pass for an empty list.
                subMeshBounds_[i] = std::uint64_t(top) + 1;
            }
        }
    }
}

void Mesh::SetVertices(std::span<const Vector3> positions) {
    // Comes before the assignment, while positions_ still has its old length; the bounds come
    // last, as they read the new positions.
    FitToVertexCount(positions.size());
    positions_.assign(positions.begin(), positions.end());
    ++uploads_.positions;
    Mark(kChannelPositions);
    RecalculateBounds();
}

std::span<Vector3> Mesh::WriteVertices(std::size_t count) {
    FitToVertexCount(count);
    positions_.resize(count, Vector3(0.0f));
    // Counted and marked now, before the caller has written anything. The caller should finish
    // filling the span before the back end copies the channel and clears the dirty bits, as later
    // writes through the span mark nothing.
    ++uploads_.positions;
    Mark(kChannelPositions);
    return positions_;
}

std::span<Vector3> Mesh::WriteVerticesKeepingUVs(std::size_t count) {
    // Resizing before WriteVertices is what saves the uvs: going from 8 to 12 vertices, Shrink
    // then finds 12 elements and keeps them, while normals still holding 8 are dropped. An empty
    // channel stays empty.
    if (!uv0_.empty()) uv0_.resize(count);
    if (!uv1_.empty()) uv1_.resize(count);
    return WriteVertices(count);
}

std::span<Vector4> Mesh::WriteUVs(int channel) {
    // An invalid channel leaves before any counter or dirty bit changes. For a valid one the
    // length comes from positions_, so WriteVertices has to be called first.
    if (channel != 0 && channel != 1) return {};
    std::vector<Vector4>& target = channel == 0 ? uv0_ : uv1_;
    // Value-initialised, so the added ones are zeroed as one block. Filling from a
    // Vector4(0.0f) instead compiles at -O3 (GCC 12) into a loop that rebuilds the value on
    // the stack and reads it back for every element, a store-forwarding stall each: over
    // twice the cost of the whole rest of a line rebuild.
    target.resize(positions_.size());
    if (channel == 0) {
        ++uploads_.uv0;
        Mark(kChannelUv0);
    } else {
        ++uploads_.uv1;
        Mark(kChannelUv1);
    }
    return target;
}

bool Mesh::SetNormals(std::span<const Vector3> normals) {
    // An empty span also passes this test; it removes the channel and still counts as an upload.
    if (!FitsVertices(normals.size())) return false;
    normals_.assign(normals.begin(), normals.end());
    ++uploads_.normals;
    Mark(kChannelNormals);
    return true;
}

bool Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
    if ((channel != 0 && channel != 1) || !FitsVertices(uvs.size())) return false;
    std::vector<Vector4>& target = channel == 0 ? uv0_ : uv1_;
    target.assign(uvs.begin(), uvs.end());
    if (channel == 0) {
        ++uploads_.uv0;
        Mark(kChannelUv0);
    } else {
        ++uploads_.uv1;
        Mark(kChannelUv1);
    }
    return true;
}

bool Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
    // Widens (u, v) to (u, v, 0, 0) and leaves the channel and length checks, the counter and the
    // dirty bit to the Vector4 overload, so the call counts as one upload.
    std::vector<Vector4> wide(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i) wide[i] = Vector4(uvs[i], 0.0f, 0.0f);
    return SetUVs(channel, std::span<const Vector4>(wide));
}

bool Mesh::SetUVs(int channel, std::span<const Vector3> uvs) {
    std::vector<Vector4> wide(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i) wide[i] = Vector4(uvs[i], 0.0f);
    return SetUVs(channel, std::span<const Vector4>(wide));
}

bool Mesh::SetColors(std::span<const Color32> colors) {
    if (!FitsVertices(colors.size())) return false;
    colors_.assign(colors.begin(), colors.end());
    ++uploads_.colors;
    Mark(kChannelColors);
    return true;
}

bool Mesh::SetColors(std::span<const Color> colors) {
    // Checked here as well as in the Color32 overload, so that a list of the wrong length is
    // refused before it is converted.
    if (!FitsVertices(colors.size())) return false;
    std::vector<Color32> bytes(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) bytes[i] = Color32::From(colors[i]);
    return SetColors(std::span<const Color32>(bytes));
}

bool Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16) {
        for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
            // A bound of 0x10000 means no index above 65535, so such a list passes unread. A
            // higher bound may merely be loose, for instance after WriteTriangles, so the list
            // itself decides.
            if (subMeshBounds_[i] > 0x10000u && LargestIndex(subMeshes_[i]) > 0xffffu) return false;
        }
    }
    // The stored lists are 32-bit in either format and do not change, but the index channel is
    // marked so that the back end can act on the new format.
    if (format != indexFormat_) Mark(kChannelIndices);
    indexFormat_ = format;
    return true;
}

// All checks come before the first change, so a refused call leaves the mesh as it was. An empty
// list is accepted: it empties the sub-mesh, or creates it empty.
bool Mesh::SetTriangles(std::span<const std::uint32_t> triangles, int subMesh) {
    if (subMesh < 0 || triangles.size() % 3 != 0) return false;
    const std::uint32_t limit = indexFormat_ == IndexFormat::UInt16 ? 0xffffu : 0xffffffffu;
    // Every index is in range exactly when the largest is.
    const std::size_t n = triangles.size();
    const std::uint32_t top = LargestIndex(triangles);
    // The n > 0 guard matters because LargestIndex gives 0 for an empty list, which a mesh without
    // vertices would otherwise refuse. With 4 vertices, 3 is the highest index accepted.
    if (n > 0 && (top >= positions_.size() || top > limit)) return false;
    const auto index = static_cast<std::size_t>(subMesh);
    // Lists and bounds grow together, as they are paired by position. Setting sub-mesh 2 on a mesh
    // with none creates three, the first two empty with bound 0.
    if (index >= subMeshes_.size()) {
        subMeshes_.resize(index + 1);
        subMeshBounds_.resize(index + 1, 0);
    }
    subMeshes_[index].assign(triangles.begin(), triangles.end());
    subMeshBounds_[index] = n > 0 ? std::uint64_t(top) + 1 : 0;
    ++uploads_.indices;
    Mark(kChannelIndices);
    return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles, int subMesh) {
    std::vector<std::uint32_t> u(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Tested before the cast, which would turn -1 into 4294967295. Nothing has been stored yet
        // at this point.
        if (triangles[i] < 0) return false;
        u[i] = static_cast<std::uint32_t>(triangles[i]);
    }
    return SetTriangles(std::span<const std::uint32_t>(u), subMesh);
}

std::span<std::uint32_t> Mesh::WriteTriangles(std::size_t count, std::uint64_t bound, int subMesh) {
    if (subMesh < 0) return {};
    const auto index = static_cast<std::size_t>(subMesh);
    if (index >= subMeshes_.size()) {
        subMeshes_.resize(index + 1);
        subMeshBounds_.resize(index + 1, 0);
    }
    std::vector<std::uint32_t>& list = subMeshes_[index];
    list.resize(count);
    // Taken on trust. Too high a value only costs a scan in FitToVertexCount or SetIndexFormat;
    // too low a value lets them keep a list whose indices do not fit.
    subMeshBounds_[index] = bound;
    ++uploads_.indices;
    Mark(kChannelIndices);
    return list;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // The returned reference points into subMeshes_, so it should not be held across a call that
    // adds sub-meshes or clears the mesh.
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= subMeshes_.size()) return NoIndices();
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    // Lists are joined in sub-mesh order without any offset, since all of them index the same
    // vertices.
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
        // The first match wins; AddBlendShape does not reject a name that is already present.
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    static const std::string none;
    if (index < 0 || static_cast<std::size_t>(index) >= blendShapes_.size()) return none;
    return blendShapes_[static_cast<std::size_t>(index)].name;
}

bool Mesh::AddBlendShape(BlendShape shape) {
    if (shape.deltaPositions.size() != positions_.size()) return false;
    if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != positions_.size()) return false;
    blendShapes_.push_back(std::move(shape));
    // Blend shapes have no dirty bit, so only the version tells that one was added.
    ++version_;
    return true;
}

bool Mesh::SetBoneWeights(std::span<const BoneWeight> weights) {
    if (!FitsVertices(weights.size())) return false;
    boneWeights_.assign(weights.begin(), weights.end());
    // Skin data has a dirty bit but no field in MeshUploadCounts, so no upload is counted. The
    // weights are stored as given, without normalising.
    Mark(kChannelSkin);
    return true;
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uv0_.clear();
    uv1_.clear();
    colors_.clear();
    subMeshes_.clear();
    subMeshBounds_.clear();
    blendShapes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    bounds_ = Bounds();
    Mark(kChannelAll);
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box: x values
    // from 2 to 5 give 2 to 5, not 0 to 5. It also needs the early return above, as front()
    // requires an element.
    Vector3 mn = positions_.front();
    Vector3 mx = positions_.front();
    for (const Vector3& p : positions_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(positions_.size(), Vector3(0.0f));
    for (const auto& list : subMeshes_) {
        // The t + 2 test skips an incomplete last triple, which WriteTriangles can leave because
        // it does not check the count.
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            const Vector3& a = positions_[list[t]];
            const Vector3& b = positions_[list[t + 1]];
            const Vector3& c = positions_[list[t + 2]];
            // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out.
            const Vector3 face = glm::cross(b - a, c - a);
            // The cross product is twice the triangle's area in length and is added unnormalised,
            // which gives the area weighting: areas 2 and 1 contribute lengths 4 and 2. Vertices
            // that share a place but not an index are not merged, so edges between them stay hard.
            n[list[t]] += face;
            n[list[t + 1]] += face;
            n[list[t + 2]] += face;
        }
    }
    for (Vector3& v : n) {
        const float len = glm::length(v);
        // A vertex that no triangle uses, or whose faces cancel out, has length 0; it gets an
        // upward normal instead of a division by zero.
        v = len > 0.0f ? v / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(n);
}

// ---- built-in meshes ----------------------------------------------------------------------

namespace {

// Gathers a shape's data. Vertex pushes to p, n and uv together, so they stay equally long, and
// returns the new vertex's index for use in Quad or idx.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    std::uint32_t Vertex(const Vector3& pos, const Vector3& normal, const Vector2& t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(p.size() - 1);
    }
    // A quad a-b-c-d, clockwise seen from its front.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Splits along the a-c diagonal into a-b-c and a-c-d; both triangles keep the winding of
        // the quad.
        idx.insert(idx.end(), {a, b, c, a, c, d});
    }
    std::shared_ptr<Mesh> Make(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        // Positions go first because normals and uvs are checked against their count. The index
        // format has to be settled before the triangles, since SetTriangles refuses indices above
        // 65535 while the format is 16-bit.
        m->SetVertices(p);
        m->SetNormals(n);
        m->SetUVs(0, std::span<const Vector2>(uv));
        if (p.size() > 0xffff) m->SetIndexFormat(IndexFormat::UInt32);
        m->SetTriangles(std::span<const std::uint32_t>(idx));
        return m;
    }
};

// A face of the unit cube: normal, and the directions of its u and v on screen when
// looked at from outside.
void CubeFace(Builder& b, const Vector3& normal, const Vector3& u, const Vector3& v) {
    // The face centre lies half a unit out along the normal. The corner order faces outward only
    // if v x u equals the normal: for the front, (0,1,0) x (1,0,0) = (0,0,-1). Keep that when
    // changing the directions passed in.
    const Vector3 c = normal * 0.5f;
    const auto a = b.Vertex(c - u * 0.5f - v * 0.5f, normal, {0, 0});
    const auto bb = b.Vertex(c - u * 0.5f + v * 0.5f, normal, {0, 1});
    const auto cc = b.Vertex(c + u * 0.5f + v * 0.5f, normal, {1, 1});
    const auto d = b.Vertex(c + u * 0.5f - v * 0.5f, normal, {1, 0});
    b.Quad(a, bb, cc, d);
}

// Each face adds four vertices of its own, 24 rather than 8, because a corner needs a different
// normal and uv on each of the three faces it touches.
std::shared_ptr<Mesh> Cube() {
    Builder b;
    // Seen from outside along -normal, with u to the right and v up (left-handed).
    CubeFace(b, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});   // front (faces the default camera)
    CubeFace(b, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});   // back
    CubeFace(b, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // right
    CubeFace(b, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});  // left
    CubeFace(b, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});    // top
    CubeFace(b, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});  // bottom
    return b.Make("cube");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    const Vector3 n(0, 0, -1);
    const auto a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const auto bb = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    const auto c = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const auto d = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    b.Quad(a, bb, c, d);
    return b.Make("quad");
}

std::shared_ptr<Mesh> PlaneMesh() {
    Builder b;
    constexpr int kCells = 10;
    const Vector3 n(0, 1, 0);
    // Inclusive loops: 10 cells a side need 11 vertices, 121 in all. Subtracting 0.5 centres the
    // plane, so x and z run from -5 to 5.
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            const float fx = static_cast<float>(x) / kCells;
            const float fz = static_cast<float>(z) / kCells;
            b.Vertex({(fx - 0.5f) * 10.0f, 0.0f, (fz - 0.5f) * 10.0f}, n, {fx, fz});
        }
    }
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            // Vertices lie row by row, 11 to a row. Cell x = 2, z = 1 starts at i = 13, and its
            // corners are 13, 24, 25 and 14.
            const std::uint32_t i = static_cast<std::uint32_t>(z * (kCells + 1) + x);
            const std::uint32_t row = kCells + 1;
            // Seen from above (looking down -y) x runs right and z up.
            b.Quad(i, i + row, i + row + 1, i + 1);
        }
    }
    return b.Make("plane");
}

std::shared_ptr<Mesh> Sphere() {
    Builder b;
    constexpr int kRings = 16;
    constexpr int kSegments = 24;
    for (int r = 0; r <= kRings; ++r) {
        const float v = static_cast<float>(r) / kRings;
        const float phi = v * Math::PI;  // 0 at the bottom pole
        // The last vertex of a ring repeats the place of the first, with u = 1 instead of 0;
        // sharing one would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= kSegments; ++s) {
            const float u = static_cast<float>(s) / kSegments;
            const float theta = u * 2.0f * Math::PI;
            // The direction has unit length, so it also serves as the normal. The minus signs on x
            // and z make the quads below wind clockwise seen from outside.
            const Vector3 dir(-std::sin(phi) * std::cos(theta), -std::cos(phi),
                              -std::sin(phi) * std::sin(theta));
            b.Vertex(dir * 0.5f, dir, {u, v});
        }
    }
    const std::uint32_t row = kSegments + 1;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const std::uint32_t i =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            // At the poles a whole ring falls on one point, so one triangle of each quad there has
            // practically no area; the other closes the cap.
            b.Quad(i, i + row, i + row + 1, i + 1);
        }
    }
    auto m = b.Make("sphere");
    return m;
}

std::shared_ptr<Mesh> Cylinder() {
    Builder b;
    constexpr int kSegments = 24;
    // Side.
    for (int s = 0; s <= kSegments; ++s) {
        const float u = static_cast<float>(s) / kSegments;
        const float theta = u * 2.0f * Math::PI;
        const Vector3 dir(-std::cos(theta), 0.0f, -std::sin(theta));
        // Each step adds a bottom vertex at 2s and a top one at 2s + 1, which is why the quads
        // below use i, i + 1, i + 3 and i + 2. The seam is doubled as on the sphere.
        b.Vertex(dir * 0.5f + Vector3(0, -1, 0), dir, {u, 0});
        b.Vertex(dir * 0.5f + Vector3(0, 1, 0), dir, {u, 1});
    }
    for (int s = 0; s < kSegments; ++s) {
        const std::uint32_t i = static_cast<std::uint32_t>(s) * 2;
        b.Quad(i, i + 1, i + 3, i + 2);
    }
    // Caps: a fan around a centre vertex each.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? 1.0f : -1.0f;
        const Vector3 n(0, y, 0);
        // The caps repeat the rim with vertical normals, since sharing the side's vertices would
        // smooth the edge. The first centre is vertex 50, after 25 side pairs, and its 25 rim
        // vertices follow directly.
        const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = static_cast<float>(s) / kSegments * 2.0f * Math::PI;
            b.Vertex({-std::cos(theta) * 0.5f, y, -std::sin(theta) * 0.5f}, n,
                     {0.5f - std::cos(theta) * 0.5f, 0.5f - std::sin(theta) * 0.5f});
        }
        for (int s = 0; s < kSegments; ++s) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
            // The rim runs the same way round on both caps, so the order is swapped on one of them
            // to make each face outward.
            if (cap == 0)
                b.idx.insert(b.idx.end(), {centre, a + 1, a});
            else
                b.idx.insert(b.idx.end(), {centre, a, a + 1});
        }
    }
    return b.Make("cylinder");
}

}  // namespace

std::shared_ptr<Mesh> CreateBuiltinMesh(std::string_view name) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "cube") return Cube();
    if (lower == "sphere") return Sphere();
    if (lower == "plane") return PlaneMesh();
    if (lower == "quad") return Quad();
    if (lower == "cylinder") return Cylinder();
    return nullptr;
}

}  // namespace Engine
