/*
 * Fits the projector to the object's world scale in OnFrame, then hands a pending redraw request
 * to the drawer. The two parts are independent: without a projector redraws are still passed on,
 * and without a drawer the fitting goes on.
 */
#include "ar_session/ShadowProjectorController.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Transform.h"

namespace AugmentedReality {

namespace {
constexpr double kScaleStep = 0.000001;
}  // namespace

void ShadowProjectorController::DeclareFields(Engine::FieldSet<ShadowProjectorController>& f) {
    f("projectOverFloor", &ShadowProjectorController::projectOverFloor);
    f.Method("UpdateJustScale", &ShadowProjectorController::UpdateJustScale);
    f.Method("SetDirty", &ShadowProjectorController::SetDirty);
}

void ShadowProjectorController::OnCreate() {
    _projector.Reset(GetComponent<Engine::Projector>());
    _drawTargetObject.Reset(GetComponent<Engine::ShadowTargetDrawer>());
    if (Engine::Projector* p = _projector.get()) {
        p->nearClipPlane = 0.0f;
        _baseOrthographicSize = p->orthographicSize;
    } else {
        Engine::Log::Warning("ShadowProjectorController: no projector on the object", this);
    }
    if (!_drawTargetObject)
        Engine::Log::Warning("ShadowProjectorController: no shadow drawer on the object", this);
}

void ShadowProjectorController::OnFrame() {
    UpdateJustScale();
    if (_isDirty) {
        if (Engine::ShadowTargetDrawer* drawer = _drawTargetObject.get()) drawer->SetDirty();
        // Cleared even when there is no drawer, so a request does not stay pending.
        _isDirty = false;
    }
}

void ShadowProjectorController::UpdateJustScale() {
    Engine::Projector* projector = _projector.get();
    if (projector == nullptr) return;
    Engine::Transform& t = transform();
    const float s = t.LossyScale().y;
    // The last scale starts at 1, so an object at scale 1 keeps the size set in the scene. With
    // base 2, a scale of 1.5 gives size 3.
    if (std::abs(static_cast<double>(s) - static_cast<double>(_lastLossyScaleZ)) > kScaleStep &&
        std::abs(static_cast<double>(s)) > kScaleStep) {
        // From the base, not by the ratio to the last scale: a ratio through (nearly) 0
        // would turn the size into 0, infinity or NaN for good.
        projector->orthographicSize = _baseOrthographicSize * s;
        _lastLossyScaleZ = s;
    }
    // With a height of 0.1 and s = 2 this is 0.21. It is set on every call, so a changed
    // projectOverFloor takes effect without a change of scale.
    projector->farClipPlane = s * (projectOverFloor * 1.05f);
    const Engine::Vector3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, projectOverFloor, p.z});
}

}  // namespace AugmentedReality
