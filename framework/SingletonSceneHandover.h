#pragma once
// A SingletonApp that also records that an arriving copy removed itself
// (_otherSingletonWasShutdown, per type T, never cleared).
//
// The level-loaded hook, OnLevelLoaded, removes this instance's own scene object when
// exactly one active object of type T exists and no copy has been shut down. The flag
// is true from the type's first use on, so as things stand the hook removes nothing.
// The hook listens to the scene manager's sceneLoaded event while the component is
// enabled; `level` is the loaded scene's index among the loaded scenes.
#include <vector>

#include "framework/SingletonApp.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"

template <class T>
class SingletonSceneHandover : public SingletonApp<T> {
public:
    // Run after a scene has been loaded; `level` is the loaded scene's index.
    virtual void OnLevelLoaded(int level) {
        (void)level;
        if (_otherSingletonWasShutdown) return;
        if (::Engine::FindObjectsOfType<T>().size() != 1) return;
        ::Engine::SceneObject* object = this->sceneObject();
        object->SetActive(false);
        ::Engine::Destroy(object);
    }

    static bool OtherSingletonWasShutdown() { return _otherSingletonWasShutdown; }

protected:
    SingletonSceneHandover() = default;

    void OnEnable() override {
        SingletonApp<T>::OnEnable();
        auto& scenes = ::Engine::Runtime::Current().scenes();
        levelLoadedListener_ =
            scenes.sceneLoaded.AddListener([this, &scenes](::Engine::Scene* const& scene) {
                for (int i = 0; i < scenes.sceneCount(); ++i) {
                    if (scenes.GetSceneAt(i) == scene) OnLevelLoaded(i);
                }
            });
    }
    void OnDisable() override {
        levelLoadedListener_.Disconnect();
        SingletonApp<T>::OnDisable();
    }

    void DestroyThisCopy() override {
        SingletonApp<T>::DestroyThisCopy();
        _otherSingletonWasShutdown = true;
    }

    static inline bool _otherSingletonWasShutdown = true;

private:
    ::Engine::Connection levelLoadedListener_;
};
