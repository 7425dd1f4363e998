#pragma once
// A projector: throws a texture along its object's forward (+z) onto the renderers in
// its box (orthographic) or frustum. The projected-shadow package uses one looking down
// at an item: its material ("Projector/Shadow") darkens the receivers where its
// "_ShadowTex" is dark; the ShadowTargetDrawer on the same object draws that texture.
// Renderers on `ignoreLayers` receive nothing.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace Engine {

struct RenderWorld;

class Projector final : public Component {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;  // perspective only
    float aspectRatio = 1.0f;
    bool orthographic = true;
    float orthographicSize = 1.0f;  // half the height of the box
    LayerMask ignoreLayers{0};
    std::shared_ptr<Material> material;

    static void DeclareFields(FieldSet<Projector>& f) {
        f("nearClipPlane", &Projector::nearClipPlane)("farClipPlane", &Projector::farClipPlane);
        f("fieldOfView", &Projector::fieldOfView)("aspectRatio", &Projector::aspectRatio);
        f("orthographic", &Projector::orthographic);
        f("orthographicSize", &Projector::orthographicSize);
        f("ignoreLayers", &Projector::ignoreLayers)("material", &Projector::material);
    }

    ~Projector() override;

    // World to the projector's space (its object's pose without scale).
    Matrix4x4 worldToProjectorMatrix() const;
    // Projector space to clip space; points in its box or frustum end in [-1, 1].
    Matrix4x4 projectionMatrix() const;
    // The world box that holds everything the projector reaches.
    Bounds ReachBounds() const;
    // Whether a world box can cast into the shadow texture. The near and far planes bound
    // where the shadow is received, not where casters stand: an orthographic projector
    // takes any box over its footprint, in front of it or behind it (an item stands above
    // the projector under it); a perspective one takes a box in front of it, at any distance.
    bool TakesCaster(const Bounds& world) const;

    // Every enabled projector on an active object, in enabling order.
    static const std::vector<Projector*>& AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<RenderWorld> world_;  // its runtime's, from its first enabling
};

}  // namespace Engine
