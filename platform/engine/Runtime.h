#pragma once
// The engine runtime: scenes, components, routines, time and the frame loop.
//
// Frame order (one Step()). Everything in the system relies on this order:
//   1. Time          the clock is read; delta time, time scale and frame count advance;
//                    destroys asked for between frames are done
//   2. Scenes        pending scene loads and unloads complete (new scenes are built,
//                    their creation and enable steps run; unloaded ones are destroyed)
//   3. FixedStep     hooks run once per elapsed Time::FixedDeltaTime() of scaled time (at
//                    most 8 per frame): the physics step, in which fixed-step listeners run,
//                    rigid bodies move and trigger reports go out
//                    (platform/physics/PhysicsWorld.h)
//   4. EarlyFrame    hooks (the simulated AR framework, back ends' queued callbacks)
//   5. FirstFrame    first-frame steps of components that have not had theirs, in
//                    execution order
//   6. OnFrame       every enabled component of an active object, in execution order
//   7. Routines      routines whose wait is over resume (frame, seconds, conditions,
//                    asynchronous operations); a wait never ends in the frame it began
//   8. Timeline      hooks (timeline directors advance by the frame's scaled delta time
//                    and evaluate their graphs; a director told to play earlier in the
//                    frame evaluates its time 0 here)
//   9. Animation     hooks (the tweening package)
//  10. Animator      hooks (animators: the animation step, then the inverse-kinematics
//                    pass of each layer that has it on, so they see this frame's tweens)
//  11. OnAfterFrame  every enabled component of an active object, in execution order
//  12. Render        hooks (renderer, window)
//  13. EndOfFrame    routines waiting for the end of the frame resume, then the hooks
//  14. Destroys      deferred destroys run; the input's per-frame flags are cleared
// A component created during a frame gets its first-frame step in the next frame
// (step 5), before its first OnFrame. The steady state allocates nothing: the phases walk
// the runtime's own lists.
//
// A run (Run(), or a host that paces RunFrame()). This loop is the only one: the headless
// runners and the desktop window only decide when the next frame runs.
//   Start of the run (StartRun, once; the run's time and frame limits are set first):
//     S1. RunStart   hooks; the first frame follows
//   Each frame: the frame above; the run ends after the frame in which quit was asked
//   (Runtime::Quit, Application::Quit) or its time or frame limit was reached.
//   End of the run (EndRun, once; also when the host ends it: window closed, an error):
//     E1. Quitting   Application::IsQuitting() turns true; no frame follows
//     E2. Pause      the pause step (OnApplicationPause(true)) reaches every component,
//                    unless the app is already paused; Application::IsPaused() turns true
//     E3. Quit       the quit step (OnApplicationQuit) reaches every component
//     E4. RunEnd     hooks
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Services.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Time.h"

namespace Engine {

enum class FramePhase {
    FixedStep,
    EarlyFrame,
    Timeline,
    Animation,
    Animator,
    Render,
    EndOfFrame,
    RunStart,  // once, when the run starts (see the top of this file)
    RunEnd,    // once, last of the run's end
    Count
};

// Limits of a run; negative: none.
struct RunLimits {
    double seconds = -1.0;     // ends after the frame in which real time since start-up reaches it
    std::int64_t frames = -1;  // ends after this many frames of the run
};

struct RoutineTask {
    enum class Wait { Running, Frame, Seconds, RealSeconds, Until, While, EndOfFrame, Async };
    Component* owner = nullptr;
    Routine root;
    Routine::Handle current;
    Wait wait = Wait::Running;
    std::uint64_t startFrame = 0;  // frame in which the current wait began
    double until = 0.0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    bool running = false;  // inside a resume
    bool stopRequested = false;
    bool finished = false;
};

class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<SteppedClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that static accessors (Time, Input, Log context...) use: the most
    // recently constructed one that is still alive.
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    SceneManager& scenes() { return *scenes_; }
    TypeRegistry& types() { return types_; }
    Layers& layers() { return layers_; }
    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    Clock& clock() { return *clock_; }

    // Runs one frame (see the frame order above).
    void Step();
    void StepFrames(int frames);
    // Steps until the condition holds or maxFrames have run; true when it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 100000);
    // Steps until `seconds` of scaled time have passed.
    void StepSeconds(double seconds);
    // With a real clock: seconds to sleep before the next frame to keep the target
    // frame rate (0 when unpaced or late). Frames are due on a fixed schedule, one frame
    // interval after the one before was due (not after it started), so a wake-up that
    // comes late (a timer's whole milliseconds, a busy main loop) is made up by the next
    // wait instead of slowing the rate; a frame late by a whole interval or more, and the
    // first frame at a new rate, start the schedule again from themselves (missed frames
    // are not run in a burst).
    double SecondsUntilNextFrame() const;
    // The run (see the top of this file). Run() is the whole run, pacing with sleeps when
    // the clock is real; a host with its own main loop calls StartRun(), then RunFrame()
    // when SecondsUntilNextFrame() says, until it returns false.
    void Run(double seconds = -1.0);
    void Run(RunLimits limits);
    void StartRun(RunLimits limits = {});
    // Runs one frame of the run (starting it first if needed) and returns whether the run
    // goes on; when it does not, EndRun() has run. An exception from the frame ends the
    // run (EndRun) and goes on to the caller. No frame once the run has ended.
    bool RunFrame();
    // Ends the run (see E1-E4 above); does nothing the second time.
    void EndRun();
    bool runStarted() const { return runStarted_; }
    bool runEnded() const { return runEnded_; }
    std::int64_t runFrames() const { return runFrames_; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Sends the quit step to every component (once).
    void NotifyQuit();
    // Sends the pause step to every component.
    void NotifyPause(bool paused);

    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    bool insideFrame() const { return insideFrame_; }
    bool inEndOfFrame() const { return inEndOfFrame_; }
    std::uint64_t frameCount() const { return time_.frameCount; }

    // Raised for every scene object and component just before it is destroyed (after its
    // destroy step), so that services holding raw pointers to it (tweens) can let go.
    Event<Object*> destroying;

    // Keeps a service alive as long as the runtime: services go, newest first, after the
    // scenes have been unloaded.
    void KeepAlive(std::shared_ptr<void> service) { services_.KeepAlive(std::move(service)); }

    // The runtime's one service of type T: made by `make()` (returning std::shared_ptr<T>)
    // the first time it is asked for, then the same object for the runtime's lifetime.
    // The runtime's services are the current ServiceSet while it is the current runtime.
    template <class T, class Make>
    T& Service(Make&& make) {
        return services_.Get<T>(std::forward<Make>(make));
    }
    ServiceSet& services() { return services_; }

    // Loads project settings (layer names, tags) from a JSON file; a missing file is fine.
    void LoadProjectSettings(const std::filesystem::path& file);

    // -- used by the engine's own classes -----------------------------------------
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    // Runs creation and enable steps for components that were built without them,
    // in execution order (scene load, template instantiation).
    void RunCreation(const std::vector<Component*>& components);
    void CreateAndEnable(Component& c);
    void Disable(Component& c);
    void QueueDestroy(Object& o);
    void DestroyNow(SceneObject& o);
    RoutineHandle Start(Component& owner, Routine routine);
    void StopRoutinesOf(Component& owner);
    void Resume(RoutineTask& task);
    bool buildingScene() const { return building_ > 0; }
    struct BuildGuard {
        Runtime& r;
        explicit BuildGuard(Runtime& rt) : r(rt) { ++r.building_; }
        ~BuildGuard() { --r.building_; }
    };

private:
    void RunPhase(FramePhase phase);
    void RunFirstFrameSteps();
    void ResumeRoutines(bool endOfFrame);
    void FlushDestroys();
    void Compact();
    void DestroyComponentNow(Component& c);

    std::unique_ptr<Clock> clock_;
    TimeState time_;
    InputState input_;
    TypeRegistry types_;
    Layers layers_;
    std::unique_ptr<SceneManager> scenes_;

    // Live components, sorted by (execution order, creation). Each slot keeps its sort keys,
    // so a component is found by binary search; a destroyed one leaves an empty slot (no
    // shifting of the rest), and empty slots are dropped at the frame's start and end.
    struct ComponentSlot {
        int order;
        std::uint64_t sequence;
        Component* component;
    };
    struct ComponentList {
        std::vector<ComponentSlot> slots;
        std::size_t emptySlots = 0;
        void Remove(const Component& c);
        void Compact();
    };
    static void InsertSorted(std::vector<ComponentSlot>& slots, const ComponentSlot& slot);
    ComponentList components_;  // all of them
    // Those whose type has a per-frame (after-frame) step of its own; the others' steps
    // would do nothing, so those phases walk only these lists. Components that go are
    // dropped from them all at once, before they are next walked.
    std::vector<ComponentSlot> frameStepped_;
    std::vector<ComponentSlot> afterFrameStepped_;
    bool stepListsStale_ = false;
    void PruneStepLists();
    void CompactComponents();
    void FillFrameList(const std::vector<ComponentSlot>& list);
    // The scene being unloaded as a whole: its objects leave its lists all at once.
    Scene* unloading_ = nullptr;

public:
    // Destroys every object of `scene` at once (the scene manager's unload), in linear time.
    void DestroyScene(Scene& scene);

private:
    bool componentsDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<std::shared_ptr<RoutineTask>> routines_;
    // Weak, so that an object freed before the flush (with its scene, or with its parent in
    // the same flush) is no longer reached through the queue.
    std::vector<std::weak_ptr<Object>> destroyQueue_;
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    // By pointer, so a running hook stays where it is while hooks are added; a removed one
    // is marked and dropped once no phase is running.
    std::vector<std::unique_ptr<Hook>> hooks_;
    int runningPhases_ = 0;
    bool hooksRemoved_ = false;
    std::vector<Component*> frameList_;  // reused each phase
    // Reused lists for a scene object's walk of a sub-tree whose activity changes (see
    // SceneObject::RefreshActiveInHierarchy): one per level of nesting, since the walk
    // recurses and the steps it runs may start other walks. By pointer, so that a level
    // stays put while deeper ones are added.
    struct ActivityLists {
        std::vector<Ref<Component>> components;
        std::vector<Transform*> children;
    };
    std::vector<std::unique_ptr<ActivityLists>> activityLists_;
    std::size_t activityDepth_ = 0;
    friend class SceneObject;
    void CompactHooks();
    HookId nextHook_ = 0;
    std::uint64_t nextSequence_ = 0;
    double lastFrameRealTime_ = 0.0;
    double nextFrameDue_ = 0.0;   // real time the pacing schedule has the next frame at
    double pacedInterval_ = 0.0;  // the frame interval that schedule is for
    double PacingInterval() const;
    double fixedAccumulator_ = 0.0;
    bool insideFrame_ = false;
    bool inEndOfFrame_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    bool runStarted_ = false;
    bool runEnded_ = false;
    RunLimits runLimits_;
    std::int64_t runFrames_ = 0;
    int building_ = 0;
    Runtime* previous_ = nullptr;
    ServiceSet services_;
};

// Static access to the current runtime's input.
namespace Input {
InputState& State();
bool GetBackKeyDown();
}  // namespace Input

}  // namespace Engine
