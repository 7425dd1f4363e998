#pragma once
// Tweens and sequences: values animated over time, owned and advanced by a Manager.
//
// Frame phase. The engine calls Manager::Update(scaledDt, unscaledDt) once per frame,
// in the runtime's Animation phase (after routines, before the after-frame step; see
// platform/engine/Runtime.h). All tween callbacks run inside that call, on the main
// thread, except those that a control call runs at once (Complete, Kill, Rewind).
//
// Model.
//  - A tween animates one property through a Plug (getter/setter lambdas plus the
//    interpolation). Its start value is read when the tween starts (the first update
//    after its delay, or when a sequence reaches it), not when it is made.
//  - A sequence is a timeline of child tweens, nested sequences and callbacks; its
//    duration is its furthest child end (or its appended intervals).
//  - Timing of one tween: optional start delay (first play only), then `loops` passes of
//    `duration` (-1: endless), each restarting or going back and forth (LoopType).
//  - Made tweens start playing in the next Update unless the manager's auto-play
//    default is off; they are killed after completing unless auto-kill is off.
//  - Default ease of a tween that sets none: Ease::OutQuad (Manager::DefaultEase()).
//    Sequences, delayed calls and shakes use Ease::Linear unless told otherwise.
//  - Several root tweens on one property all apply every frame, in creation order, so
//    the newest one wins. Inside a sequence, children that finish in a frame apply
//    before the children that are running, each group in insertion order (going
//    backwards: the rewound ones latest-inserted first, then the running ones).
//  - Callbacks inside a sequence run when its time passes them, forwards or backwards;
//    not when a tween is rewound, restarted or loops back to its start.
//  - A tween added to a sequence is driven by it: control calls on the child's handle
//    (Play, Pause, Kill, Complete, ...) do nothing; its settings still apply.
//    Endless loops count as one loop inside a sequence.
//  - Handles stay safe after the tween is killed or finished: they read as inactive and
//    control calls do nothing. A tween being advanced can be paused or killed from its
//    own callbacks; Complete, Rewind and Restart of a sequence from a callback inside
//    that sequence are ignored.
//  - Kill-by-target looks at root tweens only: a sequence that contains tweens of the
//    target is not touched unless it has that target itself (KillContaining does reach
//    into sequences). The tweens of each target are kept together, so that killing the
//    tweens of a target (IsTweening, Kill, KillContaining) costs as much as it has
//    tweens, however many others run; tweens without a target are looked through.
//  - No allocation happens in Update for tweens that are already running. Dead tweens
//    are kept and reused once no handle refers to them any more, so making tweens of the
//    package's kinds allocates nothing once enough have been made and let go (plugs of up
//    to 160 bytes are built inside the tween; getters and setters whose captures fit
//    std::function's small buffer do not allocate either).
//
// A new target property is a getter, a setter and the target's identity, e.g. for some
// element `e` with a float member `fill`:
//   Manager::Current().To<float>([&e] { return e.fill; },
//                                [&e](const float& v) { e.fill = v; }, to, duration, &e);
// (FadeTo for the alpha of a colour, TypeText for texts.)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

namespace Tween {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

enum class LoopType : std::uint8_t {
    Restart,  // every loop starts again from the start
    Yoyo,     // odd loops run from the end back to the start
};

// How a tween reaches its property. Capture() is called once, when the tween starts;
// Apply() whenever the tween moves. `eased` is the eased progress (it may leave [0, 1]
// with elastic and back eases), `linear` the loop's time fraction in [0, 1].
// Apply(1, 1) must leave the property at exactly the end value.
class Plug {
public:
    virtual ~Plug() = default;
    virtual void Capture() = 0;
    virtual void Apply(float eased, float linear) = 0;
};

// Interpolation of value types; exact at t == 0 and t == 1. Specialise it to tween a
// new value type with Manager::To.
template <class T>
struct Interpolator {
    static T Lerp(const T& a, const T& b, float t) { return a * (1.0f - t) + b * t; }
};

template <>
struct Interpolator<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) {
        const float u = 1.0f - t;
        return {a.r * u + b.r * t, a.g * u + b.g * t, a.b * u + b.b * t, a.a * u + b.a * t};
    }
};

// Shortest arc, unclamped (an overshooting ease turns past the end and back).
template <>
struct Interpolator<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        if (t == 0.0f) return a;
        if (t == 1.0f) return b;
        return Engine::Math::SlerpUnclamped(a, b, t);
    }
};

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(const T&)>;

// A property read through a getter when the tween starts (or fixed, for from-to tweens)
// and written through a setter.
template <class T>
class ValuePlug final : public Plug {
public:
    ValuePlug(Getter<T> getter, Setter<T> setter, const T& end)
        : getter_(std::move(getter)), setter_(std::move(setter)), start_(end), end_(end) {}
    ValuePlug(const T& from, const T& to, Setter<T> setter)
        : setter_(std::move(setter)), start_(from), end_(to) {}
    void Capture() override {
        if (getter_) start_ = getter_();
    }
    void Apply(float eased, float /*linear*/) override {
        setter_(Interpolator<T>::Lerp(start_, end_, eased));
    }

private:
    Getter<T> getter_;
    Setter<T> setter_;
    T start_;
    T end_;
};

class Manager;
class Sequence;

namespace detail {
struct Node;
void NotifyRemoved(Manager& manager);             // a root tween was killed or nested
void ForgetTarget(Manager& manager, Node& node);  // the tween goes away or changes target
// One target with tweens: the first of its tweens (linked through the tweens).
struct TargetSlot {
    const void* target = nullptr;
    Node* first = nullptr;
};
}  // namespace detail

// Refers to a tween or sequence. Cheap to copy; an empty handle or one whose tween was
// killed reads as inactive and ignores every call.
class Handle {
public:
    Handle() = default;

    // -- state ----------------------------------------------------------------------
    bool IsValid() const { return node_ != nullptr; }
    // Made and not killed (a tween that auto-killed after completing is inactive).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsBackwards() const;
    // Reached its end playing forwards (stays true after an auto-kill that followed).
    bool IsComplete() const;
    bool IsNested() const;  // driven by a sequence
    // One loop's duration, or all loops' (infinity for endless loops); no delay.
    float Duration(bool includeLoops = false) const;
    float Elapsed() const;       // position inside the current loop
    float FullPosition() const;  // position over all loops, delay excluded
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float DelayElapsed() const;
    float TimeScale() const;
    Ease GetEase() const;
    const void* Target() const;

    // -- settings (return *this for chaining) --------------------------------------
    Handle& SetEase(Ease ease, float overshootOrAmplitude = kUseDefault,
                    float period = kUseDefault);
    // Waits before the first play; inside a sequence it shifts the child's start.
    Handle& SetDelay(float seconds);
    Handle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Handle& SetAutoKill(bool autoKill);
    Handle& SetTimeScale(float scale);
    Handle& SetUnscaled(bool unscaled);  // advance on unscaled (real) time
    Handle& SetTarget(const void* target);
    // One of each; setting one again replaces it. A callback may safely replace
    // itself while it runs.
    Handle& OnComplete(std::function<void()> callback);
    // On reaching the start while playing backwards, and on every Rewind call.
    Handle& OnRewind(std::function<void()> callback);
    // On any kill: Kill, kill by target, KillAll, or auto-kill after completion.
    Handle& OnKill(std::function<void()> callback);

    // -- control (root tweens only) ------------------------------------------------
    // Resumes in the current direction; does nothing at the end of that direction.
    void Play();
    void Pause();
    void PlayForward();
    void PlayBackwards();
    void Flip();  // reverses the direction; playing or paused state stays
    // Back to the start (values too, when it had started), paused, not complete; runs
    // the rewind callback. Without includeDelay the start delay stays used up.
    void Rewind(bool includeDelay = true);
    // Rewind (without the rewind callback), then play forwards.
    void Restart(bool includeDelay = true);
    // Goes to the end at once (skipping a pending delay), passing every sequence
    // callback on the way; runs the completion callback inside this call and then
    // auto-kills when set. A tween playing backwards goes to its start instead and runs
    // its rewind callback. Endless loops: the end of the current loop.
    void Complete();
    // Kills without completing (no completion, rewind or sequence callbacks; the on-kill
    // callback runs). With complete = true, Complete() first.
    void Kill(bool complete = false);

    friend bool operator==(const Handle& a, const Handle& b) { return a.node_ == b.node_; }

protected:
    explicit Handle(std::shared_ptr<detail::Node> node) : node_(std::move(node)) {}
    detail::Node* Root() const;  // the node when it is an active root tween, else null

    std::shared_ptr<detail::Node> node_;

    friend class Manager;
    friend class Sequence;
};

class Sequence : public Handle {
public:
    Sequence() = default;

    // Children must be active, not yet started and not in a sequence; the sequence
    // must not have started. A refused call changes nothing.
    Sequence& Append(const Handle& child);  // at the current duration
    // At the start time of the child appended or inserted last (0 when none).
    Sequence& Join(const Handle& child);
    Sequence& Insert(float time, const Handle& child);  // negative times count as 0
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

private:
    explicit Sequence(std::shared_ptr<detail::Node> node) : Handle(std::move(node)) {}
    bool Editable() const;
    friend class Manager;
};

// Owns and advances tweens. One per engine runtime; tests make their own.
class Manager {
public:
    Manager();
    ~Manager();  // kills everything without callbacks
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The process-wide manager that the property bindings use; set by the engine.
    // Current() aborts with a message when none is set.
    static Manager& Current();
    static Manager* CurrentOrNull();
    static void SetCurrent(Manager* manager);

    // Advances every playing root tween by its time (scaled or unscaled) times its own
    // time scale. Tweens made during the call first advance in the next call. A nested
    // call (from a callback) does nothing.
    void Update(float scaledDt, float unscaledDt);

    // -- making tweens ----------------------------------------------------------------
    // Any property: the plug reads and writes it.
    Handle Create(std::unique_ptr<Plug> plug, float duration, const void* target = nullptr);
    // The same with the plug built in place (inside the tween when it is small enough,
    // so that making a tween from a recycled one allocates nothing).
    template <class P, class... A>
    Handle Emplace(float duration, const void* target, A&&... args) {
        static_assert(std::is_base_of_v<Plug, P>);
        auto make = [&](void* where) -> Plug* {
            if (where != nullptr) return new (where) P(std::forward<A>(args)...);
            return new P(std::forward<A>(args)...);
        };
        using Make = decltype(make);
        return CreateWith(sizeof(P), alignof(P),
                          PlugMaker{&make,
                                    [](void* context, void* where) -> Plug* {
                                        return (*static_cast<Make*>(context))(where);
                                    }},
                          duration, target);
    }

    // getter() is read when the tween starts; setter() gets every value, the exact end
    // value last. T: float, Vector2/3/4, Color, Quaternion (shortest arc) or any type
    // with an Interpolator.
    template <class T>
    Handle To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter,
              const T& end, float duration, const void* target = nullptr) {
        return Emplace<ValuePlug<T>>(duration, target, std::move(getter), std::move(setter), end);
    }

    // Fixed start and end; nothing is read.
    template <class T>
    Handle FromTo(const T& from, const T& to, float duration,
                  std::type_identity_t<Setter<T>> setter, const void* target = nullptr) {
        return Emplace<ValuePlug<T>>(duration, target, from, to, std::move(setter));
    }

    // Alpha of a colour property: the colour is read every step, so its other
    // channels may change meanwhile; only alpha is written from the tween.
    Handle FadeTo(Getter<Color> getter, Setter<Color> setter, float alpha, float duration,
                  const void* target = nullptr);

    // Types a text from what it shows to `to` (see TypeTextAt in TextTween.h); the
    // setter is called only when the shown text changes.
    Handle TypeText(Getter<std::string> getter, Setter<std::string> setter, std::string to,
                    float duration, bool richText = true, const void* target = nullptr);

    // Shakes a rotation about its start: `vibrato` shakes per second of duration (at
    // least one), each up to `strength` Euler degrees per axis, with alternating sign;
    // `randomness` (degrees, 0-180) turns each shake's direction at random (0:
    // deterministic, no random draws); `fadeOut` shrinks the shakes towards the end.
    // Ends exactly at the start rotation. Ease: Linear.
    Handle ShakeRotation(Getter<Quaternion> getter, Setter<Quaternion> setter, float duration,
                         const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                         bool fadeOut = true, const void* target = nullptr);

    // Moves a position to `end` (eased) while hopping `jumps` times up to `height`
    // along y (a parabola over linear time); ends exactly at `end`.
    Handle Jump(Getter<Vector3> getter, Setter<Vector3> setter, const Vector3& end, float height,
                int jumps, float duration, const void* target = nullptr);

    Sequence CreateSequence();

    // Calls `callback` once after `delay` seconds of scaled or unscaled time.
    Handle DelayedCall(float delay, std::function<void()> callback, bool unscaled = false);

    // -- global operations ------------------------------------------------------------
    // Kill every root tween (with complete: complete each first). Returns the count.
    std::size_t KillAll(bool complete = false);
    // Root tweens whose target is `target` (object identity).
    std::size_t Kill(const void* target, bool complete = false);
    // Root tweens that have the target or contain a tween of it at any depth; for
    // objects that are going away.
    std::size_t KillContaining(const void* target);
    bool IsTweening(const void* target) const;  // an active, playing root tween of it
    std::size_t ActiveCount() const;            // active root tweens
    std::size_t PlayingCount() const;

    // -- defaults and randomness ------------------------------------------------------
    Ease DefaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    void SetDefaultAutoPlay(bool autoPlay) { defaultAutoPlay_ = autoPlay; }

    // The generator behind every random draw of the package (shakes); seed it for
    // repeatable runs. Callers may draw from it too (e.g. for random gaps in a sequence).
    void Seed(std::uint32_t seed) { random_.seed(seed); }
    std::mt19937& Random() { return random_; }
    float RandomRange(float lo, float hi);

private:
    friend class Handle;
    friend class Sequence;
    friend void detail::NotifyRemoved(Manager& manager);
    friend void detail::ForgetTarget(Manager& manager, detail::Node& node);

    // Builds a plug at `where` (inside the tween), or on the heap when `where` is none.
    struct PlugMaker {
        void* context;
        Plug* (*make)(void* context, void* where);
    };
    Handle CreateWith(std::size_t size, std::size_t align, PlugMaker maker, float duration,
                      const void* target);
    std::shared_ptr<detail::Node> NewNode(bool sequence, const void* target);
    void Compact();
    // Keeps a dead tween for reuse: at once when nothing else refers to it, else once
    // the last handle has let go (checked in each Update).
    void Recycle(std::shared_ptr<detail::Node>& node);
    void CollectLetGo();
    // The tweens of each target, at any depth; killed ones stay until they are released.
    detail::Node* FirstOf(const void* target) const;
    void LinkTarget(detail::Node& node);  // node.target set, not linked yet
    void UnlinkTarget(detail::Node& node);
    void GrowTargets();
    // Live root tweens (in creation order) that are, or contain, a tween of `target`.
    std::vector<std::shared_ptr<detail::Node>> RootsOf(const void* target, bool nested) const;

    std::vector<std::shared_ptr<detail::Node>> roots_;  // creation order
    std::vector<std::shared_ptr<detail::Node>> released_;
    std::vector<std::shared_ptr<detail::Node>> pool_;     // dead tweens ready for reuse
    std::vector<std::shared_ptr<detail::Node>> waiting_;  // dead tweens that handles still see
    // Open addressing by target (a power of two long, at most half full; empty when no
    // tween has had a target), so that indexing a tween allocates nothing once it has grown.
    std::vector<detail::TargetSlot> targets_;
    std::size_t targetCount_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
    bool defaultAutoKill_ = true;
    bool defaultAutoPlay_ = true;
    bool updating_ = false;
    bool dirty_ = false;
    std::mt19937 random_;
};

// For a frame-stepped routine: true once the tween has completed or is no longer active
// (killed, or never made). `co_await Engine::WaitUntil{Tween::CompletedOrKilled(h)};`
std::function<bool()> CompletedOrKilled(Handle handle);

}  // namespace Tween
