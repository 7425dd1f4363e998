#pragma once
// A scene component type with one shared instance, reachable through Instance(): the one
// active copy among the loaded scenes is adopted, or, when there is none, a new scene
// object carrying the component is made. Derive as `class Music : public
// SingletonScene<Music>`; T must have a public default constructor.
//
// Per type T (each derived type has its own): a quitting flag (set when the application
// quits; from then on Instance() gives none for good), a re-entrant lock guarding the
// adoption or making of the instance, and the instance itself (a weak reference: a
// destroyed instance counts as none, and the next Instance() adopts or makes another).
//
// Copies: each copy created while another active copy exists logs an error and stays;
// while two or more exist and none had been adopted, Instance() logs an error and gives
// none.
#include <mutex>
#include <vector>

#include "framework/TypeName.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

template <class T>
class SingletonScene : public ::Engine::Component {
public:
    // None once the application quits; otherwise the instance, adopted or made first.
    static T* Instance() {
        if (_applicationIsQuitting) return nullptr;
        if (!_instance) InitSingletonInstance();
        return _instance.get();
    }

protected:
    SingletonScene() = default;

    // Creation hook: adopts this copy when it is the only active one and no instance is set.
    void OnCreate() override {
        std::vector<T*> found = ::Engine::FindObjectsOfType<T>();
        if (found.size() >= 2) {
            ::Engine::Log::Error(
                "[Singleton] Something went really wrong - there should never be more than 1 "
                "singleton! Reopening the scene might fix it.");
            return;
        }
        if (found.size() == 1 && !_instance) InitSingletonInstance(found);
    }

    // Runs once on the instance when it is adopted or made; derived classes set up in it.
    virtual void InitSingleton() {}

    // Quit hook.
    void OnApplicationQuit() override {
        _applicationIsQuitting = true;
        _instance.Reset();
    }

    // Adopts the one object given, or makes a new instance when none is given (or the one
    // given is none); more than one is an error and sets nothing.
    static void InitSingletonInstance(const std::vector<T*>& instances) {
        if (_instance) return;
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (instances.empty()) {
            MakeInstance();
        } else if (instances.size() > 1) {
            ::Engine::Log::Error(
                ::Engine::Format("Something went really wrong - there should never be more "
                                 "than 1 singleton({0})! Reopening the scene might fix it.",
                                 FrameworkDetail::TypeName<T>()),
                instances.front());
        } else if (::Engine::IsNone(instances.front())) {
            MakeInstance();
        } else {
            _instance = instances.front();
            Initialise(instances.front());
        }
    }

    static inline bool _applicationIsQuitting = false;
    static inline std::recursive_mutex _lock;
    static inline ::Engine::Ref<T> _instance;

private:
    static void InitSingletonInstance() { InitSingletonInstance(::Engine::FindObjectsOfType<T>()); }

    static void MakeInstance() {
        ::Engine::SceneObject* object =
            ::Engine::SceneObject::Create(FrameworkDetail::TypeName<T>());
        T* made = object->AddComponent<T>();
        // The new component's creation hook usually adopts it already (it is the only active
        // copy); InitSingleton must still run only once.
        if (_instance.get() == made) return;
        _instance = made;
        Initialise(made);
    }

    static void Initialise(T* instance) {
        if (auto* singleton = dynamic_cast<SingletonScene<T>*>(instance))
            singleton->InitSingleton();
    }
};
