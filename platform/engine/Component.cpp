/*
 * Ties a component's enabled flag to its owner and the runtime: a change reaches the lifecycle
 * steps only when the owner is active.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

// Needs an owner, unlike objectName.
Transform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::objectName() const {
    // Static, so the returned reference stays valid without an owner.
    static const std::string none;
    return owner_ ? owner_->name() : none;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroyed();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || IsDestroyed()) return;
    Runtime& r = Runtime::Current();
    // While a scene is being built only the flag is kept.
    if (r.buildingScene()) return;
    if (enabled) {
        r.CreateAndEnable(*this);
    } else {
        r.Disable(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Runtime::Current().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

}  // namespace Engine
