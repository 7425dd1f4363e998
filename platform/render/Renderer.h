#pragma once
// Renderers: what a scene object draws, reduced for now to what the rest of the
// system needs: local bounds (and from them world bounds), a material, the enabled
// flag and the visibility flag. Drawing itself comes with the renderer back end.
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

class Renderer : public Component {
public:
    // Box around what is drawn, in the object's own space.
    Vector3 boundsCenter{0.0f};
    Vector3 boundsSize{1.0f};
    // The material the renderer starts with (scene data "material").
    MaterialData materialData;

    static void DeclareFields(FieldSet<Renderer>& f) {
        f("boundsCenter", &Renderer::boundsCenter)("boundsSize", &Renderer::boundsSize);
        f("material", &Renderer::materialData);
    }

    ~Renderer() override;

    Bounds localBounds() const { return Bounds(boundsCenter, boundsSize); }
    void SetLocalBounds(const Bounds& b) {
        boundsCenter = b.center;
        boundsSize = b.size();
    }
    // The axis-aligned world box that holds the local bounds after the object's transform.
    Bounds bounds() const;

    // Whether the last visibility pass found the renderer in some camera's view.
    bool isVisible() const { return visible_; }

    // The material shared with other renderers (made from `materialData` on first use).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own copy of its material, made on first call (later calls return it).
    Material& material();

    // The visibility pass over every renderer (the Render hook calls it).
    static void UpdateVisibility();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable std::shared_ptr<Material> shared_;
    bool ownCopy_ = false;
    bool visible_ = false;
};

class MeshRenderer final : public Renderer {
public:
    std::string mesh;  // asset name of the mesh; drawing comes later
    static void DeclareFields(FieldSet<MeshRenderer>& f) { f("mesh", &MeshRenderer::mesh); }
};

// Registers "Camera", "Renderer" and "MeshRenderer" (each once; a type that is already
// registered is left as it is).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Engine
