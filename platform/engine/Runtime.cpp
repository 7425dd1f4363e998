/*
 * Drives a world of scenes frame by frame. Step advances the clock, flushes queued destroys,
 * applies scene operations, then runs fixed steps, component callbacks, routines and hook phases
 * in a fixed order before flushing destroys again. Components sit in lists sorted by execution
 * order and registration sequence, and insertion, removal and pruning rely on that order.
 * Component callbacks and hooks run through Guarded, so a failure is logged and the frame goes on.
 * Code called from here finds its runtime through one global, which Step, StartRun, EndRun and the
 * notifications set for their duration and then put back.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;

// The current runtime and, with it, the current services.
void MakeCurrent(Runtime* runtime) {
    g_current = runtime;
    ServiceSet::SetCurrent(runtime ? &runtime->services() : nullptr);
}

std::string ContextName(const Object* o) {
    if (!o) return {};
    // A component goes by its object's name.
    if (auto* c = dynamic_cast<const Component*>(o)) return c->objectName();
    return o->name();
}

// Runs one callback and turns whatever it throws into a log entry with the context object, so a
// failing component does not keep the ones after it from running.
template <class F>
void Guarded(F&& f, const Object* context) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, context);
    } catch (...) {
        Log::Error("Unknown exception", context);
    }
}

// Execution order first, then creation order.
bool SortsBefore(int orderA, std::uint64_t seqA, int orderB, std::uint64_t seqB) {
    // Sequences are unique within a runtime, so this is a strict total order and a binary search
    // can land on one exact slot: (0, 7) comes before (0, 9), and both before (5, 1).
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), scenes_(std::make_unique<SceneManager>(*this)) {
    previous_ = g_current;
    MakeCurrent(this);
    Log::SetContextNameResolver(&ContextName);
}

Runtime::~Runtime() {
    Runtime* saved = g_current;
    // Unloading runs OnDisable and OnDestroy, which may ask for the current runtime and its
    // services, so this runtime is current meanwhile and the services are cleared after the
    // scenes.
    MakeCurrent(this);
    scenes_->UnloadAll();
    routines_.clear();
    services_.Clear();
    // If another runtime was current it stays so; if this one was, going back to previous_ keeps
    // the global from pointing at this one after it is gone.
    MakeCurrent(saved == this ? previous_ : saved);
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists");
    return *g_current;
}
Runtime* Runtime::CurrentOrNull() {
    return g_current;
}

// ---- components ----------------------------------------------------------------------

void Runtime::InsertSorted(std::vector<ComponentSlot>& slots, const ComponentSlot& slot) {
    auto it = std::upper_bound(slots.begin(), slots.end(), slot,
                               [](const ComponentSlot& a, const ComponentSlot& b) {
                                   return SortsBefore(a.order, a.sequence, b.order, b.sequence);
                               });
    slots.insert(it, slot);
}

void Runtime::ComponentList::Remove(const Component& c) {
    // The search relies on executionOrder_ and sequence_ still being the values the slot was
    // inserted with.
    const ComponentSlot key{c.executionOrder_, c.sequence_, nullptr};
    auto it = std::lower_bound(slots.begin(), slots.end(), key,
                               [](const ComponentSlot& a, const ComponentSlot& b) {
                                   return SortsBefore(a.order, a.sequence, b.order, b.sequence);
                               });
    if (it != slots.end() && it->component == &c) {
        // The slot is emptied, not erased, so removal moves no other slot while a caller is
        // walking the list; Compact closes the gaps later.
        it->component = nullptr;
        ++emptySlots;
    }
}

void Runtime::ComponentList::Compact() {
    if (emptySlots == 0) return;
    std::erase_if(slots, [](const ComponentSlot& s) { return s.component == nullptr; });
    emptySlots = 0;
}

void Runtime::RegisterComponent(Component& c) {
    c.sequence_ = ++nextSequence_;
    // A registered type knows its steps; otherwise those AddComponent found stay (all
    // steps for a component made elsewhere).
    if (const ComponentType* type = types_.Find(std::type_index(typeid(c)))) {
        c.executionOrder_ = type->executionOrder;
        c.frameSteps_ = type->frameSteps;
    } else {
        c.executionOrder_ = 0;
    }
    const ComponentSlot slot{c.executionOrder_, c.sequence_, &c};
    InsertSorted(components_.slots, slot);
    if ((c.frameSteps_ & Component::kFrameStep) != 0) InsertSorted(frameStepped_, slot);
    if ((c.frameSteps_ & Component::kAfterFrameStep) != 0) InsertSorted(afterFrameStepped_, slot);
}

void Runtime::UnregisterComponent(Component& c) {
    components_.Remove(c);
    // The step lists let go of it before they are next walked (PruneStepLists).
    if (c.frameSteps_ != 0) stepListsStale_ = true;
    if (c.startQueued_) std::erase(startQueue_, &c);
}

void Runtime::PruneStepLists() {
    if (!stepListsStale_) return;
    stepListsStale_ = false;
    // A step list keeps a component while the list of all has it: both are sorted alike,
    // so one pass over each finds the ones gone (their slot is empty, or compacted away).
    for (std::vector<ComponentSlot>* list : {&frameStepped_, &afterFrameStepped_}) {
        // Take sequences 1, 2 and 4 of equal order, with the slot of 2 emptied: a step list of 1,
        // 2, 3 keeps 1, drops 2 for its empty slot, and drops 3 because the cursor has moved on to
        // 4. The cursor does not go back, so the step list must be visited in order.
        auto all = components_.slots.begin();
        const auto end = components_.slots.end();
        std::erase_if(*list, [&](const ComponentSlot& s) {
            while (all != end && SortsBefore(all->order, all->sequence, s.order, s.sequence)) {
                ++all;
            }
            return all == end || all->sequence != s.sequence || all->component == nullptr;
        });
    }
}

void Runtime::CompactComponents() {
    PruneStepLists();
    components_.Compact();
}

void Runtime::FillFrameList(const std::vector<ComponentSlot>& list) {
    PruneStepLists();
    frameList_.clear();
    for (const ComponentSlot& s : list) {
        if (s.component) frameList_.push_back(s.component);
    }
}

void Runtime::CreateAndEnable(Component& c) {
    SceneObject* o = c.sceneObject();
    if (c.IsDestroyed() || !o || !o->activeInHierarchy()) return;
    if (!c.created_) {
        c.created_ = true;
        Guarded([&] { c.OnCreate(); }, &c);
    }
    // Tested afresh because OnCreate may have disabled or destroyed the component or deactivated
    // its object.
    if (c.enabled_ && !c.enabledCalled_ && !c.IsDestroyPending() && o->activeInHierarchy()) {
        c.enabledCalled_ = true;
        Guarded([&] { c.OnEnable(); }, &c);
        // A component switched off and on again before its first frame is still queued and must
        // not be queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    }
}

void Runtime::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Guarded([&] { c.OnDisable(); }, &c);
}

void Runtime::RunCreation(const std::vector<Component*>& components) {
    std::vector<Component*> sorted = components;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Component* a, const Component* b) {
        return a->executionOrder_ < b->executionOrder_;
    });
    // Weak references, because one component's callbacks may lead to the destruction of another
    // further down the list.
    std::vector<Ref<Component>> refs(sorted.begin(), sorted.end());
    for (auto& r : refs) {
        if (Component* c = r.get()) CreateAndEnable(*c);
    }
}

void Runtime::RunFirstFrameSteps() {
    if (startQueue_.empty()) return;
    std::vector<Component*> queue;
    // The queue is taken whole, so components enabled by an OnFirstFrame below wait for the next
    // call.
    queue.swap(startQueue_);
    std::stable_sort(queue.begin(), queue.end(), [](const Component* a, const Component* b) {
        return SortsBefore(a->executionOrder_, a->sequence_, b->executionOrder_, b->sequence_);
    });
    std::vector<Ref<Component>> refs(queue.begin(), queue.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared even when the component is skipped as inactive: CreateAndEnable then queues it
        // again on its next enable, as started_ is still false.
        c->startQueued_ = false;
        if (c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        Guarded([&] { c->OnFirstFrame(); }, c);
    }
}

// ---- destroy -------------------------------------------------------------------------

void Runtime::QueueDestroy(Object& o) {
    if (o.IsDestroyPending()) return;
    o.destroyPending_ = true;
    destroyQueue_.push_back(o.weak_from_this());
}

// Tears down in a set order: disable, stop routines, OnDestroy if it was created, then the
// destroying event. destroyed_ is set after them, so a Ref to the component still resolves inside
// those callbacks.
void Runtime::DestroyComponentNow(Component& c) {
    if (c.IsDestroyed()) return;
    Disable(c);
    StopRoutinesOf(c);
    if (c.created_) Guarded([&] { c.OnDestroy(); }, &c);
    Guarded([&] { destroying.Invoke(&c); }, &c);
    c.destroyed_ = true;
    UnregisterComponent(c);
}

void Runtime::DestroyNow(SceneObject& o) {
    if (o.IsDestroyed()) return;
    o.destroyPending_ = true;
    // Children first, so that every component still sees its parents while it goes.
    std::vector<Transform*> children = o.transform().Children();
    // Works on a copy of the child list, since a destroyed child detaches itself from this parent
    // unless its scene is being unloaded.
    for (Transform* child : children) DestroyNow(*child->sceneObject());
    for (auto& c : o.components_) {
        c->destroyPending_ = true;
        DestroyComponentNow(*c);
    }
    Guarded([&] { destroying.Invoke(&o); }, &o);
    o.destroyed_ = true;
    // A scene unloaded as a whole lets go of all its objects at the end (DestroyScene).
    if (unloading_ != nullptr && o.scene_ == unloading_) return;
    o.transform().SetParent(nullptr, false);
    if (Scene* s = o.scene_) {
        std::erase(s->roots_, &o.transform());
        auto keep =
            std::find_if(s->objects_.begin(), s->objects_.end(),
                         [&](const std::shared_ptr<SceneObject>& p) { return p.get() == &o; });
        if (keep != s->objects_.end()) {
            // Moved out first so the object outlives its slot in the list: its components are
            // released while it still exists, and it goes when hold does, unless someone else
            // shares it.
            std::shared_ptr<SceneObject> hold = std::move(*keep);
            s->objects_.erase(keep);
            hold->components_.clear();
        }
    }
}

void Runtime::DestroyScene(Scene& scene) {
    // DestroyNow reads unloading_ to skip removing each object from the scene's lists, which keeps
    // the indices below stable and saves a search per object. The old value is put back so that
    // unloads can nest.
    Scene* saved = std::exchange(unloading_, &scene);
    // Roots in order; each sub-tree children first.
    const std::vector<Transform*> roots = scene.roots_;
    for (Transform* root : roots) {
        if (SceneObject* o = root->sceneObject(); o && !o->IsDestroyed()) DestroyNow(*o);
    }
    // Objects made in the scene while it went (by destroy steps) go too.
    for (std::size_t i = 0; i < scene.objects_.size(); ++i) {
        // The loop reads the size again on each turn, because a destroy callback may append
        // further objects.
        SceneObject& o = *scene.objects_[i];
        if (!o.IsDestroyed()) DestroyNow(o);
    }
    unloading_ = saved;
    // Every object of the scene is destroyed: drop them together.
    std::vector<std::shared_ptr<SceneObject>> objects;
    objects.swap(scene.objects_);
    scene.roots_.clear();
    for (auto& o : objects) o->components_.clear();
    objects.clear();
    // Destroys asked for during the unload named objects that are gone now.
    std::erase_if(destroyQueue_, [](const std::weak_ptr<Object>& w) { return w.expired(); });
}

void Runtime::FlushDestroys() {
    // Repeats until nothing is queued, so a Destroy called from an OnDestroy is carried out in the
    // same flush.
    while (!destroyQueue_.empty()) {
        std::vector<std::weak_ptr<Object>> queue;
        queue.swap(destroyQueue_);
        // Keep the objects alive while the queue is worked through.
        std::vector<std::shared_ptr<Object>> hold;
        hold.reserve(queue.size());
        for (const std::weak_ptr<Object>& w : queue) {
            if (std::shared_ptr<Object> o = w.lock()) hold.push_back(std::move(o));
        }
        for (const std::shared_ptr<Object>& held : hold) {
            Object* o = held.get();
            if (o->IsDestroyed()) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                DestroyNow(*so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
                if (SceneObject* owner = c->sceneObject()) {
                    std::erase_if(owner->components_, [&](const std::shared_ptr<Component>& p) {
                        return p.get() == c;
                    });
                }
            }
        }
    }
}

// Deferred: the object is only marked and queued until the next FlushDestroys, which Step runs
// near its start and at its end.
void Destroy(Object* object) {
    if (!object || object->IsDestroyPending()) return;
    Runtime::Current().QueueDestroy(*object);
}

// ---- routines ------------------------------------------------------------------------

RoutineHandle Runtime::Start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    SceneObject* o = owner.sceneObject();
    if (owner.IsDestroyPending() || !o || !o->activeInHierarchy()) {
        Log::Warning("Routine not started: the object '" + owner.objectName() + "' is inactive",
                     &owner);
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->owner = &owner;
    task->root = std::move(routine);
    // Set before the first resume, because the first co_await already reaches the task through the
    // promise.
    task->root.handle().promise().task = task.get();
    task->current = task->root.handle();
    task->startFrame = time_.frameCount;
    routines_.push_back(task);
    owner.routines_.push_back(task);
    Resume(*task);
    return RoutineHandle(task);
}

// Runs one step: resuming current returns once a wait suspends the coroutine or the root routine
// ends. The end of a nested routine does not return here; it passes control straight to its
// parent.
void Runtime::Resume(RoutineTask& task) {
    // A wait condition may have stopped the routine just before, in which case its coroutine is
    // already destroyed.
    if (task.finished) return;
    task.running = true;
    task.wait = RoutineTask::Wait::Running;
    // The old condition and operation are released before the step, which may store new ones;
    // clearing them afterwards would wipe those.
    task.condition = nullptr;
    task.operation.reset();
    task.current.resume();
    task.running = false;
    bool done = task.root.handle().done();
    if (done) {
        // An exception in a nested routine reaches the root's promise only if no parent catches it
        // at its co_await.
        if (auto ex = task.root.handle().promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Exception(e, task.owner);
            } catch (...) {
                Log::Error("Unknown exception in a routine", task.owner);
            }
        }
    }
    if (done || task.stopRequested) {
        task.finished = true;
        // Keeps the task alive while it leaves its owner's list (the caller may hold it only
        // there).
        std::shared_ptr<RoutineTask> self;
        if (Component* owner = task.owner) {
            auto it = std::find_if(
                owner->routines_.begin(), owner->routines_.end(),
                [&](const std::shared_ptr<RoutineTask>& t) { return t.get() == &task; });
            if (it != owner->routines_.end()) {
                self = *it;
                owner->routines_.erase(it);
            }
        }
        task.root = Routine();
    }
}

void Runtime::StopRoutinesOf(Component& owner) {
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    // Swapping empties the owner's list up front; a routine still running is put back, since
    // Resume looks for it there when it ends the routine.
    tasks.swap(owner.routines_);
    for (auto& t : tasks) {
        if (t->finished) continue;
        if (t->running) {
            t->stopRequested = true;
            owner.routines_.push_back(t);  // ends when its current step reaches a wait
        } else {
            t->finished = true;
            t->root = Routine();
        }
    }
}

void Runtime::ResumeRoutines(bool endOfFrame) {
    // The count is fixed up front, so routines started by a resumed one are first looked at in a
    // later pass; indexing stays valid when they make the vector grow.
    const std::size_t count = routines_.size();
    const std::uint64_t frame = time_.frameCount;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineTask> task = routines_[i];
        if (task->finished || task->running) continue;
        bool ready = false;
        using W = RoutineTask::Wait;
        try {
            if (endOfFrame) {
                // For this wait, until holds a frame number, not a time.
                ready =
                    task->wait == W::EndOfFrame && frame >= static_cast<std::uint64_t>(task->until);
            } else if (task->wait != W::EndOfFrame && frame > task->startFrame) {
                switch (task->wait) {
                    case W::Frame:
                        ready = true;
                        break;
                    case W::Seconds:
                        // A 0.5 second wait begun at time 2.0 has until 2.5 and resumes in the
                        // first frame whose time is at least that, so it may overshoot by part of
                        // a frame.
                        ready = time_.time >= task->until;
                        break;
                    case W::RealSeconds:
                        ready = time_.realtimeSinceStartup >= task->until;
                        break;
                    case W::Until:
                        ready = task->condition();
                        break;
                    case W::While:
                        ready = !task->condition();
                        break;
                    case W::Async:
                        ready = !task->operation || task->operation->isDone();
                        break;
                    default:
                        break;
                }
            }
        } catch (const std::exception& e) {
            // A failing condition ends its routine.
            Log::Exception(e, task->owner);
            task->finished = true;
            if (task->owner) std::erase(task->owner->routines_, task);
            task->root = Routine();
            continue;
        }
        if (ready) Resume(*task);
    }
}

void Runtime::Compact() {
    // Finished tasks stay listed until here, so that the walk by index in ResumeRoutines is not
    // disturbed.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

// ---- frame ---------------------------------------------------------------------------

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    // Each hook has its own heap block, so the reference RunPhase holds survives growth of the
    // vector when a hook adds another.
    hooks_.push_back(std::make_unique<Hook>(Hook{++nextHook_, phase, std::move(hook)}));
    return nextHook_;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& h : hooks_) {
        // Only marked at first: a hook may remove itself, and its function must outlive its own
        // call.
        if (h->id == id) h->removed = true;
    }
    hooksRemoved_ = true;
    CompactHooks();
}

void Runtime::CompactHooks() {
    if (runningPhases_ > 0 || !hooksRemoved_) return;
    std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
    hooksRemoved_ = false;
}

void Runtime::RunPhase(FramePhase phase) {
    // Hooks added while the phase runs join from the next time it runs.
    struct Running {
        Runtime& r;
        explicit Running(Runtime& rt) : r(rt) { ++r.runningPhases_; }
        ~Running() {
            --r.runningPhases_;
            r.CompactHooks();
        }
    } running(*this);
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Hook& h = *hooks_[i];
        if (h.phase == phase && !h.removed) Guarded(h.fn, nullptr);
    }
}

void Runtime::Step() {
    // Restores the frame flags and the current runtime however the frame ends.
    struct FrameScope {
        Runtime& r;
        Runtime* saved;
        explicit FrameScope(Runtime& rt) : r(rt), saved(g_current) {
            MakeCurrent(&r);
            r.insideFrame_ = true;
        }
        ~FrameScope() {
            r.insideFrame_ = false;
            r.inEndOfFrame_ = false;
            MakeCurrent(saved);
        }
    } scope(*this);

    // 1. Time
    clock_->BeginFrame();
    double now = clock_->Now();
    double real = std::max(0.0, now - lastFrameRealTime_);
    lastFrameRealTime_ = now;
    if (const double interval = PacingInterval(); interval > 0.0) {
        // The first frame, a new rate or a frame late by a whole interval starts the schedule
        // again here. Frames stepped early (without waiting) keep it within a quarter of an
        // interval more than one interval ahead.
        if (interval != pacedInterval_ || nextFrameDue_ + interval <= now) {
            nextFrameDue_ = now + interval;
        } else {
            // At 50 frames per second the interval is 0.02. Due at 1.000 but run at 1.005, the
            // next frame is due at 1.020, so the delay does not add up; run early at 0.980, the
            // next is due at 1.005 instead of 1.020.
            nextFrameDue_ = std::min(nextFrameDue_ + interval, now + 1.25 * interval);
        }
        pacedInterval_ = interval;
    }
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(real);
    // A 2 second stall with a maximum of 0.1 and a time scale of 0.5 gives a deltaTime of 0.05,
    // while unscaledDeltaTime stays 2.
    float clamped = std::min(static_cast<float>(real), time_.maximumDeltaTime);
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.realtimeSinceStartup = now;

    // Destroys asked for between frames are done before the frame's steps.
    FlushDestroys();
    CompactComponents();

    // 2. Scenes
    scenes_->ProcessOperations();

    // 3. Fixed steps
    if (time_.fixedDeltaTime > 0.0f) {
        fixedAccumulator_ += time_.deltaTime;
        int steps = 0;
        // With a fixed step of 0.02, a deltaTime of 0.05 runs two steps and carries about 0.01
        // into the next frame.
        while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < 8) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            RunPhase(FramePhase::FixedStep);
            ++steps;
        }
        // At the cap the backlog is dropped, so slow fixed steps cannot pile up ever more work for
        // later frames.
        if (steps == 8) fixedAccumulator_ = 0.0;
    }

    // 4. Early hooks
    RunPhase(FramePhase::EarlyFrame);

    // 5. First-frame steps
    RunFirstFrameSteps();

    // 6. Per-frame steps (components added during the frame wait for the next one). The
    // list is taken into reused storage, since steps may create or destroy components.
    FillFrameList(frameStepped_);
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        // Destroy only marks and queues, so a component destroyed by an earlier step is still in
        // memory here and is skipped by the pending test.
        if (!c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        Guarded([&] { c->OnFrame(); }, c);
    }

    // 7. Routines
    ResumeRoutines(false);

    // 8. Timeline
    RunPhase(FramePhase::Timeline);

    // 9. Animation
    RunPhase(FramePhase::Animation);

    // 10. Animators
    RunPhase(FramePhase::Animator);

    // 11. After-frame steps
    FillFrameList(afterFrameStepped_);
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (!c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        Guarded([&] { c->OnAfterFrame(); }, c);
    }
    frameList_.clear();

    // 12. Render
    RunPhase(FramePhase::Render);

    // 13. End of frame
    inEndOfFrame_ = true;
    // inEndOfFrame_ is already set, so a routine that waits for the end of frame again inside this
    // pass is aimed at the next frame.
    ResumeRoutines(true);
    RunPhase(FramePhase::EndOfFrame);
    inEndOfFrame_ = false;

    // 14. Destroys, input flags
    FlushDestroys();
    Compact();
    CompactComponents();
    input_.EndFrame();
}

void Runtime::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool Runtime::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

void Runtime::StepSeconds(double seconds) {
    // Counts scaled game time. The small margin absorbs rounding, so a sum just short of the
    // target does not cost an extra frame.
    double end = time_.time + seconds - 1e-9;
    while (time_.time < end) Step();
}

// Zero means no pacing, as with a clock that is not real. A vSyncCount of 2 gives 2 / 60, about
// 0.033 seconds, and overrides targetFrameRate.
double Runtime::PacingInterval() const {
    if (!clock_->IsReal()) return 0.0;
    if (time_.vSyncCount > 0) return time_.vSyncCount / 60.0;
    if (time_.targetFrameRate > 0) return 1.0 / time_.targetFrameRate;
    return 0.0;
}

double Runtime::SecondsUntilNextFrame() const {
    const double interval = PacingInterval();
    if (interval <= 0.0) return 0.0;
    // A schedule made for another rate (the target changed since the last frame) is not used.
    const double due = interval == pacedInterval_ ? nextFrameDue_ : lastFrameRealTime_ + interval;
    return std::max(0.0, due - clock_->Now());
}

void Runtime::Run(double seconds) {
    Run(RunLimits{seconds, -1});
}

void Runtime::Run(RunLimits limits) {
    StartRun(limits);
    while (RunFrame()) {
        double wait = SecondsUntilNextFrame();
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void Runtime::StartRun(RunLimits limits) {
    // Only the first call counts: its limits stay, and the RunStart hooks run once.
    if (runStarted_) return;
    runStarted_ = true;
    runLimits_ = limits;
    Runtime* saved = g_current;
    MakeCurrent(this);
    RunPhase(FramePhase::RunStart);
    MakeCurrent(saved);
}

bool Runtime::RunFrame() {
    if (runEnded_) return false;
    // Lets a host call RunFrame without Run or StartRun; once the run has started this does
    // nothing.
    StartRun(runLimits_);
    if (quitRequested_ || Application::IsQuitting()) {
        EndRun();
        return false;
    }
    try {
        Step();
    } catch (...) {
        EndRun();
        throw;
    }
    ++runFrames_;
    // A negative limit means none. Seconds are compared with realtimeSinceStartup, not with the
    // time since StartRun.
    const bool timeUp =
        runLimits_.seconds >= 0.0 && time_.realtimeSinceStartup >= runLimits_.seconds - 1e-9;
    const bool framesUp = runLimits_.frames >= 0 && runFrames_ >= runLimits_.frames;
    if (quitRequested_ || Application::IsQuitting() || timeUp || framesUp) {
        EndRun();
        return false;
    }
    return true;
}

void Runtime::EndRun() {
    if (runEnded_) return;
    runEnded_ = true;
    // Marking the run as started as well keeps a later StartRun from firing RunStart hooks after
    // RunEnd.
    runStarted_ = true;
    quitRequested_ = true;
    Runtime* saved = g_current;
    MakeCurrent(this);
    Application::SetQuitting(true);
    // The quitting flag is already up when components get the pause notice, and the pause comes
    // before the quit notice; an application already paused gets no second one.
    if (!Application::IsPaused()) {
        Application::SetPaused(true);
        NotifyPause(true);
    }
    NotifyQuit();
    RunPhase(FramePhase::RunEnd);
    MakeCurrent(saved);
}

void Runtime::NotifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    Runtime* saved = g_current;
    MakeCurrent(this);
    // Collected first as weak references, since a callback may add or remove components while the
    // loop runs.
    std::vector<Ref<Component>> all;
    all.reserve(components_.slots.size());
    for (const ComponentSlot& slot : components_.slots) {
        if (slot.component) all.emplace_back(slot.component);
    }
    for (auto& r : all) {
        Component* c = r.get();
        if (c && c->created_) Guarded([&] { c->OnApplicationQuit(); }, c);
    }
    MakeCurrent(saved);
}

void Runtime::NotifyPause(bool paused) {
    Runtime* saved = g_current;
    MakeCurrent(this);
    std::vector<Ref<Component>> all;
    all.reserve(components_.slots.size());
    for (const ComponentSlot& slot : components_.slots) {
        if (slot.component) all.emplace_back(slot.component);
    }
    for (auto& r : all) {
        Component* c = r.get();
        // Unlike the quit notice, this one skips components whose object is inactive; whether the
        // component itself is enabled is not asked.
        if (c && c->created_ && c->sceneObject()->activeInHierarchy())
            Guarded([&] { c->OnApplicationPause(paused); }, c);
    }
    MakeCurrent(saved);
}

void Runtime::LoadProjectSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return;
    Json j;
    try {
        j = Json::parse(in);
    } catch (const std::exception& e) {
        throw SceneDataError(file.string() + ": " + e.what());
    }
    if (j.contains("layers")) {
        for (auto& [key, value] : j["layers"].items()) {
            // Keys are layer numbers written as text: "8" names layer 8, and a number outside 0 to
            // 31 is ignored by SetLayerName.
            layers_.SetLayerName(std::stoi(key), value.get<std::string>());
        }
    }
    if (j.contains("tags")) {
        for (auto& t : j["tags"]) layers_.AddTag(t.get<std::string>());
    }
    if (j.contains("executionOrder")) {
        for (auto& [key, value] : j["executionOrder"].items()) {
            // Components take their type's order when they register, so an order set here does not
            // move those already registered.
            types_.SetExecutionOrder(key, value.get<int>());
        }
    }
}

namespace Input {
InputState& State() {
    return Runtime::Current().input();
}
bool GetBackKeyDown() {
    return State().GetBackKeyDown();
}
}  // namespace Input

}  // namespace Engine
