#pragma once
// Renderers: what a scene object draws. The base holds what every kind shares: local
// bounds (and from them world bounds), the material slots, the enabled flag and the
// visibility flag. The kinds: MeshRenderer (a mesh from the object's MeshFilter or by
// asset name), SkinnedMeshRenderer and LineRenderer (their own files).
//
// Materials: one slot per sub-mesh of what is drawn. `sharedMaterials()` are shared with
// other renderers; `materials()` turns every slot into the renderer's own copy (made once
// per slot, on first request; setting shared materials again drops the copies).
// `sharedMaterial()` and `material()` are slot 0. Scene data gives slot 0 as "material"
// or all slots as "materials" (a list); each entry is a material object or the name of a
// material asset (Material.h).
//
// Visibility: once per frame, in the runtime's Render phase, every enabled renderer on
// an active object is marked visible when at least one enabled camera has the
// renderer's layer in its culling mask and the renderer's world bounds pass that
// camera's frustum test. isVisible() therefore reports the last rendered frame. The
// pass is hooked into the current runtime when the first renderer is enabled.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace Engine {

class Mesh;
struct RenderWorld;

class Renderer : public Component {
public:
    // Box around what is drawn, in the object's own space (kinds that know their
    // geometry, such as a mesh renderer with a MeshFilter, use the geometry's instead).
    Vector3 boundsCenter{0.0f};
    Vector3 boundsSize{1.0f};
    // The materials the renderer starts with (scene data "material" / "materials").
    MaterialData materialData;
    std::vector<std::shared_ptr<Material>> materialsData;

    static void DeclareFields(FieldSet<Renderer>& f) {
        f("boundsCenter", &Renderer::boundsCenter)("boundsSize", &Renderer::boundsSize);
        f("material", &Renderer::materialData)("materials", &Renderer::materialsData);
    }

    ~Renderer() override;

    virtual Bounds localBounds() const { return Bounds(boundsCenter, boundsSize); }
    void SetLocalBounds(const Bounds& b) {
        boundsCenter = b.center;
        boundsSize = b.size();
    }
    // The axis-aligned world box that holds the local bounds after the object's transform.
    virtual Bounds bounds() const;

    // Whether the last visibility pass found the renderer in some camera's view.
    bool isVisible() const { return visible_; }

    // --- materials ---------------------------------------------------------------------------
    // Slot 0 of the shared materials (made from `materialData` on first use).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Every slot's shared material.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const;
    // Replaces every slot at once (the renderer's own copies go).
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The renderer's own copy of slot 0, made on first call (later calls return it).
    Material& material();
    // The renderer's own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();
    // Sets the slots to these materials as the renderer's own (no further copy is made).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    int materialCount() const { return static_cast<int>(sharedMaterials().size()); }

    // The visibility pass over every renderer (the Render hook calls it).
    static void UpdateVisibility();
    // Every enabled renderer (for the back end), in enabling order.
    static const std::vector<Renderer*>& AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<RenderWorld> world_;  // its runtime's, from its first enabling
    void EnsureMaterials() const;
    Material& OwnCopy(std::size_t slot);

    mutable std::vector<std::shared_ptr<Material>> shared_;
    mutable bool materialsMade_ = false;
    std::vector<bool> ownCopy_;
    bool visible_ = false;
};

// Holds the mesh of its object for the object's mesh renderer: a mesh asset by name
// (scene data "mesh"), or a mesh set in code.
class MeshFilter final : public Component {
public:
    std::string mesh;  // asset name (RenderAssets.h); empty for none

    // The mesh: the one set in code, else the asset (loaded on first use).
    const std::shared_ptr<Mesh>& sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    static void DeclareFields(FieldSet<MeshFilter>& f) { f("mesh", &MeshFilter::mesh); }

private:
    mutable std::shared_ptr<Mesh> mesh_;
    mutable std::string loadedName_;
};

// Draws a mesh with its materials: the mesh of the MeshFilter on its object, else the
// asset named by its own "mesh" field (then the bounds fields give its bounds).
class MeshRenderer final : public Renderer {
public:
    std::string mesh;  // asset name, used when the object has no MeshFilter
    static void DeclareFields(FieldSet<MeshRenderer>& f) { f("mesh", &MeshRenderer::mesh); }

    // What is drawn, or none.
    std::shared_ptr<Mesh> drawnMesh() const;
    // The MeshFilter's mesh bounds when there is one; else the bounds fields.
    Bounds localBounds() const override;

private:
    mutable std::shared_ptr<Mesh> own_;
    mutable std::string ownName_;
};

// Registers every drawing component type ("Camera", "Renderer", "MeshRenderer",
// "MeshFilter", "SkinnedMeshRenderer", "LineRenderer", "Light", "Projector",
// "ShadowTargetDrawer", "Skybox"); a type that is already registered is left as it is.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Engine
