#pragma once
// Keeps an item's projected drop shadow matched to the item (with the Projector and the
// ShadowTargetDrawer on the same object): the projector sits `projectOverFloor` above its
// parent, its footprint follows the object's world scale, its reach ends 5 % below the
// floor, and redraw requests are passed on once per frame.
//
// Footprint: the projector's orthographic size as set in the scene is its size at world
// scale 1 (the base); every frame in which the vertical world scale s has moved by more
// than 0.000001 since the last adjustment, the size becomes base x s. A scale of
// (nearly) 0 leaves the size as it is, so passing through 0 cannot spoil it.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Projector.h"
#include "platform/render/ShadowTargetDrawer.h"

namespace AugmentedReality {

class ShadowProjectorController : public Engine::Component {
public:
    // Height above the parent, in the parent's units, and the base of the reach.
    float projectOverFloor = 0.1f;

    static void DeclareFields(Engine::FieldSet<ShadowProjectorController>& f);

    // Asks for a redraw of the shadow texture in the next frame; several requests in
    // one frame make one redraw.
    void SetDirty() { _isDirty = true; }
    bool IsDirty() const { return _isDirty; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void UpdateJustScale();

    Engine::Ref<Engine::Projector> _projector;
    Engine::Ref<Engine::ShadowTargetDrawer> _drawTargetObject;
    float _lastLossyScaleZ = 1.0f;  // the vertical (y) world scale of the last adjustment
    float _baseOrthographicSize = 1.0f;
    bool _isDirty = false;
};

}  // namespace AugmentedReality
