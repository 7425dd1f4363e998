#pragma once
// A SingletonScene whose instance survives the loading of other scenes, and whose later
// copies remove themselves as they arrive: a copy created while another active copy of
// the type exists deactivates and destroys its own scene object, logging
// "New singlton of type <object name> arrived - and it is shut down immediatly :)".
// The instance must sit on a root object (only roots can survive scene loads).
#include <string>
#include <vector>

#include "framework/SingletonScene.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"

template <class T>
class SingletonApp : public SingletonScene<T> {
protected:
    SingletonApp() = default;

    // Creation hook (replaces the scene singleton's).
    void OnCreate() override {
        std::vector<T*> found = ::Engine::FindObjectsOfType<T>();
        if (found.size() >= 2) {
            const std::string objectName = this->objectName();
            DestroyThisCopy();
            ::Engine::Log::Info(
                ::Engine::Format(
                    "New singlton of type {0} arrived - and it is shut down immediatly :)",
                    objectName),
                this);
            return;
        }
        if (found.size() == 1 && !SingletonScene<T>::_instance) {
            SingletonScene<T>::InitSingletonInstance(found);
        }
    }

    // Keeps the instance's scene object across scene loads.
    void InitSingleton() override { this->sceneObject()->MarkSurvivesSceneLoads(); }

    // Deactivates this component's scene object, then destroys it.
    virtual void DestroyThisCopy() {
        ::Engine::SceneObject* object = this->sceneObject();
        object->SetActive(false);
        ::Engine::Destroy(object);
    }
};
