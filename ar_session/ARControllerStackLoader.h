#pragma once
// Creates the AR controller stack of an AR scene: the editor stack (debug camera,
// ARDebugSessionController, debug plane) when the app runs as the desktop editor, the
// device stack otherwise. It also makes sure that a user-interface event system exists,
// and offers the stack's AR camera through the static GetArCamera().
//
// The stack is instantiated as a root of the scene that is active while the loader is
// created, which during an additive load is the root scene, not the loader's own. So
// the loader's disable step (which also runs when its scene unloads) deactivates and
// destroys the stack wherever it lives, and clears the camera cache.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace AugmentedReality {

class ARControllerStackLoader : public Engine::Component {
public:
    Engine::Template debugStackPrefab;
    Engine::Template arDeviceStackPrefab;
    Engine::Template eventSystemPrefab;

    static void DeclareFields(Engine::FieldSet<ARControllerStackLoader>& f) {
        f("debugStackPrefab", &ARControllerStackLoader::debugStackPrefab);
        f("arDeviceStackPrefab", &ARControllerStackLoader::arDeviceStackPrefab);
        f("eventSystemPrefab", &ARControllerStackLoader::eventSystemPrefab);
    }

    // The AR camera of the running stack: the cached camera while it exists, else the
    // camera of the first ARDeviceSessionController (or, without one, the first
    // ARDebugSessionController) among the loaded scenes, cached; none without either.
    static Engine::Camera* GetArCamera();

    // The stack this loader made, or none.
    Engine::SceneObject* ControllerStack() const { return _controllerStack.get(); }

    // Whether a user-interface event system exists in the loaded scenes: a component of
    // the registered type "EventSystem", or, while no such type is registered, an active
    // object named "EventSystem".
    static bool EventSystemExists();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void UnloadStack();

    Engine::Ref<Engine::SceneObject> _controllerStack;
    static inline Engine::Ref<Engine::Camera> _arCamera;
};

}  // namespace AugmentedReality
