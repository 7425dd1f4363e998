#pragma once
// A renderer of a mesh that deforms: blend shapes mixed by weight (0 to 100 each, 100 is
// the shape in full; weights outside are allowed and extrapolate) and, when bones are
// given, skinning by the mesh's bone weights. The deformed mesh is made when drawn (or
// by BakeMesh) from the shared mesh, which is never changed.
//
// Scene data: "mesh" (asset name), "bones" (object paths, in the mesh's bone order),
// "blendShapeWeights" (by index). A renderer without bones draws the mesh in its
// object's space, deformed by the blend shapes only.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneData.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::string mesh;  // asset name
    std::vector<TransformRef> bones;
    std::vector<float> blendShapeWeights;

    static void DeclareFields(FieldSet<SkinnedMeshRenderer>& f) {
        f("mesh", &SkinnedMeshRenderer::mesh)("bones", &SkinnedMeshRenderer::bones);
        f("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
    }

    // The undeformed mesh (set in code, or the asset).
    const std::shared_ptr<Mesh>& sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // The weight of blend shape `index`; 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    // Nothing for an index the mesh does not have (such as -1 from a failed lookup).
    void SetBlendShapeWeight(int index, float weight);

    // The mesh as drawn now: blend shapes applied (and skinned into the renderer's object
    // space when bones are set). Rebuilt only when the weights, bones or mesh changed.
    const Mesh* BakedMesh();
    // Bakes into a given mesh (replacing its contents).
    void BakeMesh(Mesh& out);

    Bounds localBounds() const override;

private:
    bool NeedsBake() const;
    mutable std::shared_ptr<Mesh> mesh_;
    mutable std::string loadedName_;
    std::unique_ptr<Mesh> baked_;
    std::vector<float> bakedWeights_;
    std::vector<Matrix4x4> bakedBones_;
    std::uint64_t bakedMeshVersion_ = 0;
    const Mesh* bakedFrom_ = nullptr;
};

}  // namespace Engine
