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
// OnFrame and OnAfterFrame are called only on components whose type overrides them (see
// FrameStepsOf); leaving one out costs nothing per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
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

    // The per-frame steps that a component type has a body of its own for, one bit each.
    // A step counts as overridden unless T's member of that name is plainly Component's
    // (a private or protected override, an overload or a using-declaration in between all
    // count as overridden: calling a step that does nothing is harmless, missing one is
    // not). AddComponent and TypeRegistry::Register find it; a component added as an
    // instance of an unregistered type gets both.
    enum FrameStep : std::uint8_t { kFrameStep = 1, kAfterFrameStep = 2 };
    template <class T>
    static constexpr std::uint8_t FrameStepsOf();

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
    std::uint8_t frameSteps_ = kFrameStep | kAfterFrameStep;  // see FrameStepsOf
    int executionOrder_ = 0;
    std::uint64_t sequence_ = 0;  // creation order, for stable ordering
    std::vector<std::shared_ptr<RoutineTask>> routines_;
};

template <class T>
constexpr std::uint8_t Component::FrameStepsOf() {
    // Inside Component, so that Component's own protected steps can be named through T.
    std::uint8_t steps = 0;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
                  }) {
        steps |= kFrameStep;
    }
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>;
                  }) {
        steps |= kAfterFrameStep;
    }
    return steps;
}

}  // namespace Engine
