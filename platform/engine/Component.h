#pragma once
// A component: behaviour attached to a scene object, driven by lifecycle steps.
//
// Lifecycle (see Runtime.h for where each runs in a frame):
//   OnCreate      once, when the component is created on an active object (or when
//                 its object first becomes active in the hierarchy)
//   OnEnable      each time it becomes enabled on an active object
//   OnFirstFrame  once, before its first OnFrame
//   OnFrame       every frame while enabled and its object is active
//   OnAfterFrame  every frame after all OnFrame steps and routines
//   OnDisable     each time it stops being enabled/active (also before destroy)
//   OnApplicationPause(paused), OnApplicationQuit
//   OnDestroy     once, when destroyed (end of frame), if OnCreate ran
// Every step is called inside a try/catch: an exception is logged and the frame goes on.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
struct RoutineTask;

class Component : public Object {
public:
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component (first step runs now). A routine
    // cannot start on a component whose object is inactive: it is logged and dropped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Shortcuts to the owner's lookups (defined in SceneObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Name of the owning scene object.
    const std::string& objectName() const;

protected:
    Component();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    friend class SceneObject;
    friend class RoutineHandle;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // OnCreate ran
    bool started_ = false;  // OnFirstFrame ran
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    int executionOrder_ = 0;
    std::uint64_t sequence_ = 0;  // creation order, for stable ordering
    std::vector<std::shared_ptr<RoutineTask>> routines_;
};

}  // namespace Engine
