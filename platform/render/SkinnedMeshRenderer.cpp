/*
 * Deforms a source mesh on the CPU, first by blend shapes and then by bones, and caches the
 * result. BakedMesh is the entry for drawing: it asks NeedsBake whether the source, weights or
 * bones differ from the values remembered at the last bake, has BakeMesh rebuild the cached mesh
 * if so, and then remembers the new values. Blend shape weights are percentages throughout.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/engine/Transform.h"
#include "platform/render/RenderAssets.h"

namespace Engine {

// The name is recorded before loading, so a load that yields nothing is not tried again until the
// name changes. An empty name leaves `mesh_` alone, which is how a mesh set in code survives.
const std::shared_ptr<Mesh>& SkinnedMeshRenderer::sharedMesh() const {
    if (!mesh.empty() && loadedName_ != mesh) {
        loadedName_ = mesh;
        mesh_ = RenderAssets::LoadMesh(mesh);
    }
    return mesh_;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    // With the name left in place, sharedMesh could load the asset over the mesh just set.
    // Clearing `loadedName_` too lets the same asset name be assigned again later and load afresh.
    mesh.clear();
    loadedName_.clear();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    const auto& m = sharedMesh();
    if (!m || index < 0 || index >= m->blendShapeCount()) return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    // The weight list may be shorter than the mesh's shape list; shapes past its end count as 0.
    return i < blendShapeWeights.size() ? blendShapeWeights[i] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const auto& m = sharedMesh();
    if (!m || index < 0 || index >= m->blendShapeCount()) return;
    const auto i = static_cast<std::size_t>(index);
    // Grows only as far as needed: setting index 2 on an empty list gives 0, 0, weight.
    if (blendShapeWeights.size() <= i) blendShapeWeights.resize(i + 1, 0.0f);
    blendShapeWeights[i] = weight;
}

bool SkinnedMeshRenderer::NeedsBake() const {
    const auto& m = sharedMesh();
    if (!baked_ || bakedFrom_ != m.get() || bakedMeshVersion_ != m->version()) return true;
    if (bakedWeights_ != blendShapeWeights) return true;
    // The sizes must match before the loop, which indexes `bakedBones_` by bone. The matrices are
    // compared exactly, so even a tiny bone movement causes a new bake.
    if (bakedBones_.size() != bones.size()) return true;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Transform* t = bones[i].get();
        if (t && t->LocalToWorldMatrix() != bakedBones_[i]) return true;
    }
    return false;
}

const Mesh* SkinnedMeshRenderer::BakedMesh() {
    const auto& m = sharedMesh();
    if (!m) return nullptr;
    // Nothing can deform this mesh, so the source itself is returned and no copy is made.
    if (m->blendShapeCount() == 0 && bones.empty()) return m.get();
    if (NeedsBake()) {
        if (!baked_) {
            // Starting from a full copy gives the cache its indices, UVs and colours, so later
            // bakes of the same layout replace only positions and normals.
            baked_ = std::make_unique<Mesh>(*m);
            baked_->MarkDynamic();
        }
        BakeMesh(*baked_);
        bakedFrom_ = m.get();
        bakedMeshVersion_ = m->version();
        bakedWeights_ = blendShapeWeights;
        bakedBones_.resize(bones.size());
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const Transform* t = bones[i].get();
            bakedBones_[i] = t ? t->LocalToWorldMatrix() : Matrix4x4(1.0f);
        }
    }
    return baked_.get();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    const auto& m = sharedMesh();
    if (!m) {
        out.Clear();
        return;
    }
    std::vector<Vector3> positions = m->vertices();
    std::vector<Vector3> normals = m->normals();
    for (int s = 0; s < m->blendShapeCount(); ++s) {
        // Weight 50 gives 0.5, moving each vertex by half its delta. Active shapes add up.
        const float w = GetBlendShapeWeight(s) / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = m->blendShapes()[static_cast<std::size_t>(s)];
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] += shape.deltaPositions[i] * w;
        if (!shape.deltaNormals.empty() && normals.size() == positions.size()) {
            for (std::size_t i = 0; i < normals.size(); ++i)
                normals[i] += shape.deltaNormals[i] * w;
        }
    }
    const auto& weights = m->boneWeights();
    const auto& bindposes = m->bindposes();
    if (!bones.empty() && weights.size() == positions.size()) {
        // Skin into world space, then into the renderer's object space.
        const Matrix4x4 toLocal = glm::inverse(transform().LocalToWorldMatrix());
        // Each matrix, read right to left, takes a vertex from the rest pose into the bone's
        // space, out to the world and back into the renderer's space. A missing bone or bind pose
        // counts as identity.
        std::vector<Matrix4x4> skin(bones.size(), Matrix4x4(1.0f));
        for (std::size_t b = 0; b < bones.size(); ++b) {
            const Transform* t = bones[b].get();
            const Matrix4x4 bind = b < bindposes.size() ? bindposes[b] : Matrix4x4(1.0f);
            skin[b] = toLocal * (t ? t->LocalToWorldMatrix() : Matrix4x4(1.0f)) * bind;
        }
        for (std::size_t i = 0; i < positions.size(); ++i) {
            Matrix4x4 mix(0.0f);
            float total = 0.0f;
            for (std::size_t k = 0; k < 4; ++k) {
                const int bone = weights[i].bone[k];
                const float w = weights[i].weight[k];
                // Unused influences and bone indices outside the list are skipped, so `total` sums
                // only the weights really applied.
                if (w <= 0.0f || bone < 0 || static_cast<std::size_t>(bone) >= skin.size())
                    continue;
                mix += skin[static_cast<std::size_t>(bone)] * w;
                total += w;
            }
            // A vertex with no usable influence keeps its blended position; this also avoids
            // dividing by zero.
            if (total <= 0.0f) continue;
            // Rescales to a full weight: if 0.5 and 0.25 were applied, total is 0.75 and they act
            // as 2/3 and 1/3.
            mix /= total;
            positions[i] = Vector3(mix * Vector4(positions[i], 1.0f));
            if (i < normals.size())
                normals[i] = glm::normalize(Vector3(mix * Vector4(normals[i], 0.0f)));
        }
    } else {
        // Shape deltas can change a normal's length, so it is restored here; zero normals stay as
        // they are.
        for (Vector3& n : normals) {
            const float len = glm::length(n);
            if (len > 0.0f) n /= len;
        }
    }
    // When `out` is the source mesh itself it must not be cleared, since its other data is still
    // read below.
    if (&out != m.get() && out.vertexCount() != m->vertexCount()) {
        out.Clear();
        out.SetIndexFormat(m->indexFormat());
    }
    out.SetVertices(positions);
    out.SetNormals(normals);
    if (out.subMeshCount() != m->subMeshCount() || out.uv(0).size() != m->uv(0).size()) {
        out.SetUVs(0, std::span<const Vector4>(m->uv(0)));
        out.SetUVs(1, std::span<const Vector4>(m->uv(1)));
        out.SetColors(std::span<const Color32>(m->colors32()));
        out.SetIndexFormat(m->indexFormat());
        for (int s = 0; s < m->subMeshCount(); ++s)
            out.SetTriangles(std::span<const std::uint32_t>(m->GetTriangles(s)), s);
    }
}

Bounds SkinnedMeshRenderer::localBounds() const {
    const auto& m = sharedMesh();
    if (!m) return Renderer::localBounds();
    // Blend shapes may move vertices out of the rest pose: grow the box by the largest
    // offset of each shape that has weight.
    Bounds b = m->bounds();
    for (int s = 0; s < m->blendShapeCount(); ++s) {
        const float w = std::abs(GetBlendShapeWeight(s) / 100.0f);
        if (w == 0.0f) continue;
        float reach = 0.0f;
        for (const Vector3& d : m->blendShapes()[static_cast<std::size_t>(s)].deltaPositions)
            reach = std::max(reach, glm::length(d));
        // Weight 50 on a shape whose longest offset is 2 adds 1 to every half-size. Shapes
        // accumulate, as their offsets may point the same way.
        b.extents += Vector3(reach * w);
    }
    return b;
}

}  // namespace Engine
