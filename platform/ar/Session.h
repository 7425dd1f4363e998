#pragma once
// The AR session component and the session origin.
#include <vector>

#include "platform/ar/ArFramework.h"
#include "platform/ar/ArTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace Engine::AR {

// While enabled, a session runs: enabling the first one starts the availability check
// (see ArSystem.h for the simulated framework's); disabling or destroying the last one
// ends the running session.
class Session : public Component {
public:
    // Install the AR service when the device needs it.
    bool attemptUpdate = true;

    static void DeclareFields(FieldSet<Session>& f) { f("attemptUpdate", &Session::attemptUpdate); }

    // Starts tracking anew: a running session goes back to SessionInitializing, and every
    // plane manager drops its planes (the framework reports them removed in a later step).
    void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The root of AR space: the AR camera and the trackables parent, the node under which
// planes and reference points are kept ("Trackables", made under the origin when it is
// first needed unless the origin has a child of that name).
class SessionOrigin : public Component {
public:
    Ref<Camera> camera;

    static void DeclareFields(FieldSet<SessionOrigin>& f) { f("camera", &SessionOrigin::camera); }

    Transform* trackablesParent();

    // Casts a ray from the camera's position through the screen point (pixels) against the
    // planes of the plane manager on the origin's object, filling `hits` nearest first
    // (the list is cleared first). A plane is hit in front of the camera, from either side,
    // where the mask allows: inside its boundary polygon (PlaneWithinPolygon), inside the
    // rectangle around the polygon (PlaneWithinBounds) or anywhere on its surface
    // (PlaneWithinInfinity); each plane gives at most one hit, of the first of these
    // kinds that applies. Returns whether any hit was found. The framework casts the ray
    // (the simulated one's switch Simulation::SetRaycastSucceedsWithoutHits makes it
    // report success with no hits).
    bool Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits,
                 TrackableType mask = TrackableType::PlaneWithinPolygon);

protected:
    void OnCreate() override;

private:
    Ref<SceneObject> trackables_;
};

}  // namespace Engine::AR
