#pragma once
// Keeps an item's projected drop shadow matched to the item: the projector sits
// `projectOverFloor` above its parent, its footprint follows the object's world scale,
// its reach ends just below the floor, and redraw requests are passed on once per frame.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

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
    void OnFrame() override;

private:
    bool _isDirty = false;
};

}  // namespace AugmentedReality
