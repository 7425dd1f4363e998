#include "ar_session/ShadowProjectorController.h"

namespace AugmentedReality {

void ShadowProjectorController::DeclareFields(Engine::FieldSet<ShadowProjectorController>& f) {
    f("projectOverFloor", &ShadowProjectorController::projectOverFloor);
    f.Method("SetDirty", &ShadowProjectorController::SetDirty);
}

void ShadowProjectorController::OnFrame() {
    // The projector and its shadow drawing join with the renderer's projector component.
    _isDirty = false;
}

}  // namespace AugmentedReality
