/*
 * Forwards the session's enabling, disabling and reset to the framework, and gives the origin its
 * node for trackables and its ray casts.
 */
#include "platform/ar/Session.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Engine::AR {

void Session::Reset() {
    Framework().ResetSession();
}
void Session::OnEnable() {
    Framework().SessionEnabled(*this);
}
void Session::OnDisable() {
    Framework().SessionDisabled(*this);
}

void SessionOrigin::OnCreate() {
    // Called for its side effect: the node exists from the origin's creation on.
    trackablesParent();
}

Transform* SessionOrigin::trackablesParent() {
    // The node is remembered; if it has been destroyed since, it is looked up or created again.
    if (SceneObject* o = trackables_.get()) return &o->transform();
    Transform* found = transform().Find("Trackables");
    SceneObject* o = found ? found->sceneObject() : SceneObject::Create("Trackables", &transform());
    trackables_.Reset(o);
    return &o->transform();
}

bool SessionOrigin::Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits,
                            TrackableType mask) {
    hits.clear();
    return Framework().Raycast(*this, screenPoint, mask, hits);
}

}  // namespace Engine::AR
