/*
 * Builds one of two AR object stacks when the component is created and tears it down when the
 * component is disabled. OnCreate first makes an event system if none is found, then instantiates
 * the stack and stores its camera in the static _arCamera. GetArCamera answers from that cache and
 * searches the scenes only when it is empty.
 */
#include "ar_session/ARControllerStackLoader.h"

#include <typeindex>

#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/IARSessionController.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"

namespace AugmentedReality {

bool ARControllerStackLoader::EventSystemExists() {
    const Engine::ComponentType* type = Engine::Runtime::Current().types().Find("EventSystem");
    bool found = false;
    // The visitor returns true while nothing has matched. The name branch overwrites found for
    // each object, so a match survives only because the walk ends there.
    Engine::ForEachSceneObject(false, [&](Engine::SceneObject& o) {
        if (type != nullptr) {
            for (const auto& c : o.Components()) {
                // typeid of the dereferenced component gives its dynamic type, so a class derived
                // from the registered type does not count.
                if (!c->IsDestroyed() && std::type_index(typeid(*c)) == type->type) found = true;
            }
        } else {
            found = o.name() == "EventSystem";
        }
        return !found;
    });
    return found;
}

void ARControllerStackLoader::OnCreate() {
    if (!EventSystemExists()) {
        if (eventSystemPrefab) {
            Engine::Instantiate(eventSystemPrefab);
        } else {
            Engine::Log::Warning(
                "ARControllerStackLoader: no eventSystemPrefab set; no event system made", this);
        }
    }

    // Gives up a stack still held from an earlier creation before its reference is overwritten.
    UnloadStack();

    const bool editor = Engine::Application::IsEditor();
    const Engine::Template& stack = editor ? debugStackPrefab : arDeviceStackPrefab;
    if (!stack) {
        Engine::Log::Warning(
            editor ? "ARControllerStackLoader: no debugStackPrefab set; no AR stack made"
                   : "ARControllerStackLoader: no arDeviceStackPrefab set; no AR stack made",
            this);
        return;
    }
    Engine::SceneObject* made = Engine::Instantiate(stack);
    _controllerStack.Reset(made);
    if (made == nullptr) return;
    if (IARSessionController* controller =
            made->GetComponentInChildren<IARSessionController>(true)) {
        _arCamera.Reset(controller->ARCamera());
    } else {
        Engine::Log::Warning("ARControllerStackLoader: the AR stack holds no session controller",
                             this);
    }
}

void ARControllerStackLoader::OnDisable() {
    // The cache is static and shared by all loaders; after this the next GetArCamera call searches
    // again.
    _arCamera.Reset();
    UnloadStack();
}

void ARControllerStackLoader::UnloadStack() {
    Engine::SceneObject* stack = _controllerStack.get();
    if (stack == nullptr) return;
    stack->SetActive(false);
    Engine::Destroy(stack);
    _controllerStack.Reset();
}

Engine::Camera* ARControllerStackLoader::GetArCamera() {
    if (Engine::Camera* cached = _arCamera.get()) return cached;
    IARSessionController* controller = Engine::FindObjectOfType<ARDeviceSessionController>();
    if (controller == nullptr) controller = Engine::FindObjectOfType<ARDebugSessionController>();
    // A failed search leaves the cache empty, so each later call repeats the search until a
    // controller with a camera turns up.
    _arCamera.Reset(controller ? controller->ARCamera() : nullptr);
    return _arCamera.get();
}

}  // namespace AugmentedReality
