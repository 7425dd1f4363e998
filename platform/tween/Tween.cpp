/*
 * Runs tweens and sequences as a tree of nodes that a manager owns, advances and recycles. Update
 * advances the playing roots; Advance spends the delay, MoveNode cuts the move at loop boundaries,
 * and RenderLoop eases the time and hands it to a plug or, for a sequence, to RenderSequence,
 * which moves the children in turn. Handles share ownership of nodes and steer the roots. Killing
 * marks nodes and sets the manager's dirty flag; Compact later drops, releases and pools them, so
 * that node pointers hold while Update's callbacks run. The tree is built before its first render
 * and fixed after it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Tween {

namespace detail {

// A sequence's time before anything was rendered (or after it went back to its start):
// callbacks at time 0 are still ahead.
constexpr double kBeforeStart = -1.0;

struct Entry {
    double at = 0.0;             // insert time; the child's delay comes on top
    std::shared_ptr<Node> node;  // a child tween or sequence, or
    std::function<void()> callback;
};

// A tween's plug, built inside the node when it fits (the package's own plugs do).
class PlugSlot {
public:
    // A plug that is larger or needs stricter alignment gets no place here: Storage returns null
    // and CreateWith records it as not inlined, which makes reset() delete it.
    static constexpr std::size_t kInlineSize = 160;
    PlugSlot() = default;
    PlugSlot(const PlugSlot&) = delete;
    PlugSlot& operator=(const PlugSlot&) = delete;
    ~PlugSlot() { reset(); }

    Plug* get() const { return plug_; }
    Plug* operator->() const { return plug_; }
    explicit operator bool() const { return plug_ != nullptr; }
    void reset() {
        // Emptied before the destructor runs, so captured state that calls back in finds no plug
        // instead of one half destroyed. An inline plug gets a destructor call alone, since its
        // bytes belong to the slot.
        Plug* p = std::exchange(plug_, nullptr);
        if (p == nullptr) return;
        if (inlined_) {
            p->~Plug();
        } else {
            delete p;
        }
        inlined_ = false;
    }
    void Own(std::unique_ptr<Plug> plug) {
        reset();
        plug_ = plug.release();
    }
    // Where a plug of that size and alignment can be built in place, or none.
    void* Storage(std::size_t size, std::size_t align) {
        return size <= kInlineSize && align <= alignof(std::max_align_t) ? storage_ : nullptr;
    }
    void Adopt(Plug* plug, bool inlined) {
        plug_ = plug;
        inlined_ = inlined;
    }

private:
    alignas(std::max_align_t) unsigned char storage_[kInlineSize];
    Plug* plug_ = nullptr;
    bool inlined_ = false;
};

// One struct serves both kinds, so a pooled node can return as either. A field not cleared by
// Release or set by NewNode needs a line in ResetNode, or a reused node starts with a dead tween's
// state.
struct Node {
    Manager* manager = nullptr;
    // Non-owning; the parent's entry holds the child. A node with a parent no longer counts as a
    // root, even while Compact has yet to take it out of the roots.
    Node* parent = nullptr;  // the sequence that drives this one
    bool sequence = false;
    bool playing = false;
    bool backwards = false;
    bool complete = false;
    bool killed = false;
    bool started = false;  // start values read (tweens) or first rendered (sequences)
    bool autoKill = true;
    bool unscaled = false;
    bool rendering = false;  // a sequence inside RenderSequence
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1: endless (root tweens only)
    float easeParam = kUseDefault;
    float easePeriod = kUseDefault;
    float timeScale = 1.0f;
    double duration = 0.0;  // one loop
    double delay = 0.0;
    double delayElapsed = 0.0;
    // With duration 2 and 3 loops it runs from 0 to 6; 5 means one second into the last loop.
    double position = 0.0;  // over all loops, delay excluded
    const void* target = nullptr;

    std::function<void()> onComplete;
    std::function<void()> onRewind;
    std::function<void()> onKill;
    // Counts the sets of the slot, so Invoke can tell that a running callback replaced or cleared
    // it.
    std::uint32_t onCompleteVersion = 0;
    std::uint32_t onRewindVersion = 0;
    std::uint32_t onKillVersion = 0;
    std::uint32_t rootIndex = 0;  // place in the manager's roots while it is one
    // The next tween of the same target, while this one is listed under it (here, with
    // the place in the roots, to fill room the layout leaves anyway).
    Node* nextOfTarget = nullptr;

    PlugSlot plug;  // tweens

    std::vector<Entry> entries;  // sequences, in insertion order
    double minDuration = 0.0;    // from appended intervals
    double lastInsert = 0.0;     // start of the last child, for Join
    double lastTime = kBeforeStart;
    // The tween before this one among those of the same target (see nextOfTarget).
    Node* previousOfTarget = nullptr;
};

}  // namespace detail

using detail::Entry;
using detail::kBeforeStart;
using detail::Node;

namespace {

Manager* g_current = nullptr;

// Times come in as floats but are kept in double. A float such as 0.3f lies a little off
// the decimal value it was written as; taking its shortest decimal form keeps sums of
// frame times and the times they are compared with on the decimal grid, so that six
// frames of 0.05 s reach a callback at 0.3 s.
double Seconds(float value) {
    if (!std::isfinite(value) || value == 0.0f) return static_cast<double>(value);
    char text[32];
    // 0.3f widened to double is about 0.300000012; its shortest text is "0.3", which parses to the
    // double nearest 0.3. If the parse fails, `exact` keeps the widened value.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    double exact = static_cast<double>(value);
    std::from_chars(text, written.ptr, exact);
    return exact;
}

double Total(const Node& n) {
    return n.loops < 0 ? std::numeric_limits<double>::infinity()
                       : n.duration * static_cast<double>(n.loops);
}

std::int64_t LoopOf(const Node& n, double position) {
    if (!(n.duration > 0.0)) return 0;
    double loop = std::floor(position / n.duration);
    // With duration 2, position 2 already belongs to loop 1, but the very end stays in the last
    // loop: position 6 of 3 loops gives 3, cut to 2.
    if (n.loops >= 0) loop = std::min(loop, static_cast<double>(n.loops - 1));
    return static_cast<std::int64_t>(std::max(loop, 0.0));
}

double EntryStart(const Entry& e) {
    return e.node ? e.at + e.node->delay : e.at;
}

double EntryEnd(const Entry& e, double start) {
    return e.node ? start + Total(*e.node) : start;
}

// Rewind, Restart and Complete do nothing while this holds: RenderSequence is then in the middle
// of its passes with `prev` and `now` fixed, and moving the node from a callback would mix two
// moves.
bool Busy(const Node* n) {
    for (; n != nullptr; n = n->parent) {
        if (n->rendering) return true;
    }
    return false;
}

const Node* Top(const Node* n) {
    while (n->parent != nullptr) n = n->parent;
    return n;
}

// Walks up from s, as a longer child lengthens its ancestors too; null does nothing. A child
// inserted at 1 with delay 0.5, duration 2 and 2 loops ends at 5.5.
void RecomputeDuration(Node* s) {
    for (; s != nullptr; s = s->parent) {
        double d = s->minDuration;
        for (const Entry& e : s->entries) d = std::max(d, EntryEnd(e, EntryStart(e)));
        s->duration = d;
    }
}

// Runs a callback slot without copying it; a callback that sets a new one for its own
// slot while running keeps the new one.
void Invoke(std::function<void()>& slot, const std::uint32_t& version) {
    if (!slot) return;
    std::function<void()> callback = std::move(slot);
    slot = nullptr;
    // An empty slot alone could also mean that the callback cleared it on purpose; the version
    // tells the two apart. The node must outlive the call, since slot and version are read
    // afterwards.
    const std::uint32_t before = version;
    callback();
    if (version == before && !slot) slot = std::move(callback);
}

// Marks the whole subtree, so handles to children turn inactive at once and running render loops
// stop. The entries stay, because such a loop may still be walking them. Kill callbacks of nested
// nodes are not run.
void MarkKilled(Node& n) {
    n.killed = true;
    n.playing = false;
    for (Entry& e : n.entries) {
        if (e.node) MarkKilled(*e.node);
    }
}

// Drops everything a dead tween holds (callbacks may capture handles to it). With a
// recycler, children that nothing else refers to are handed to it for reuse.
template <class Recycler>
void Release(Node& n, Recycler&& recycle) {
    n.onComplete = nullptr;
    n.onRewind = nullptr;
    n.onKill = nullptr;
    n.plug.reset();
    // Unlinking needs both the manager and the target, so it comes before the manager is cleared.
    if (n.manager != nullptr) detail::ForgetTarget(*n.manager, n);
    n.manager = nullptr;
    // Taken out first: destructors of captured state may call back into the package.
    std::vector<Entry> entries;
    entries.swap(n.entries);
    for (Entry& e : entries) {
        if (!e.node) continue;
        Release(*e.node, recycle);
        recycle(e.node);
    }
    entries.clear();
    if (n.entries.empty()) n.entries.swap(entries);  // keeps the list's room for reuse
}

void Release(Node& n) {
    Release(n, [](std::shared_ptr<Node>&) {});
}

// A released node made as good as new (the room of its list stays).
void ResetNode(Node& n) {
    n.parent = nullptr;
    n.sequence = false;
    n.playing = false;
    n.backwards = false;
    n.complete = false;
    n.killed = false;
    n.started = false;
    n.autoKill = true;
    n.unscaled = false;
    n.rendering = false;
    n.loopType = LoopType::Restart;
    n.ease = Ease::Linear;
    n.loops = 1;
    n.easeParam = kUseDefault;
    n.easePeriod = kUseDefault;
    n.timeScale = 1.0f;
    n.duration = 0.0;
    n.delay = 0.0;
    n.delayElapsed = 0.0;
    n.position = 0.0;
    n.target = nullptr;
    n.onCompleteVersion = 0;
    n.onRewindVersion = 0;
    n.onKillVersion = 0;
    n.entries.clear();
    n.minDuration = 0.0;
    n.lastInsert = 0.0;
    n.lastTime = kBeforeStart;
}

// Declared early because the calls are circular: MoveNode, RenderLoop, RenderSequence, then
// MoveNode for the children.
bool MoveNode(Node& n, double target, bool forward, bool fire);

void RenderSequence(Node& s, double now, bool forward, bool fire) {
    const double prev = s.lastTime;
    if (prev == kBeforeStart && !forward) return;  // already at its start
    if (now == prev) return;
    s.lastTime = now;
    const bool wasRendering = s.rendering;
    s.rendering = true;
    // Entries cannot be added once the top node has started, so the count and the references taken
    // below hold through callbacks.
    const std::size_t count = s.entries.size();
    // Direction comes from the times, not from `forward`: an odd yoyo loop moves back in time
    // while the sequence plays forward.
    if (now > prev) {
        // Children that finish by `now` and callbacks passed, then the running children.
        for (std::size_t i = 0; i < count && !s.killed; ++i) {
            Entry& e = s.entries[i];
            const double start = EntryStart(e);
            const double end = EntryEnd(e, start);
            // Skips what lies ahead, was finished before, or is still running. For a step from 0.5
            // to 4, a child spanning 1 to 3 passes and is moved to its end, 2 seconds in. Running
            // children follow in a second pass, so where two write the same property the running
            // one has the last word.
            if (start > now || end <= prev || end > now) continue;
            if (e.node) {
                MoveNode(*e.node, end - start, true, fire);
            } else if (fire && e.callback) {
                e.callback();
            }
        }
        for (std::size_t i = 0; i < count && !s.killed; ++i) {
            Entry& e = s.entries[i];
            const double start = EntryStart(e);
            // A callback ends where it starts, so one of these tests skips it and e.node is a
            // child below.
            if (start > now || EntryEnd(e, start) <= now) continue;
            MoveNode(*e.node, now - start, true, fire);
        }
    } else {
        // Children whose start is passed going back (latest inserted first) and callbacks
        // passed, then the running children.
        for (std::size_t i = count; i-- > 0 && !s.killed;) {
            Entry& e = s.entries[i];
            const double start = EntryStart(e);
            if (start >= prev || start < now) continue;
            if (e.node) {
                // A child not shown yet has no start value; moving it now would capture one and
                // write to its property.
                if (e.node->started) MoveNode(*e.node, 0.0, false, fire);
            } else if (fire && e.callback) {
                e.callback();
            }
        }
        for (std::size_t i = 0; i < count && !s.killed; ++i) {
            Entry& e = s.entries[i];
            const double start = EntryStart(e);
            // The order of tests matters: a callback has no node, but it starts and ends at one
            // time, so one of the first two tests rejects it before e.node is read.
            if (start >= now || EntryEnd(e, start) < now || !e.node->started) continue;
            MoveNode(*e.node, now - start, false, fire);
        }
        if (now <= 0.0) s.lastTime = kBeforeStart;
    }
    s.rendering = wasRendering;
}

// Shows one loop of a node at `local` seconds into that loop.
void RenderLoop(Node& n, std::int64_t loop, double local, bool forward, bool fire) {
    // Odd loops of a yoyo run back: with duration 2, second 0.5 of loop 1 gives 0.25, mirrored to
    // 0.75.
    const bool mirrored = n.loopType == LoopType::Yoyo && loop % 2 == 1;
    double linear =
        n.duration > 0.0 ? std::clamp(local / n.duration, 0.0, 1.0) : (forward ? 1.0 : 0.0);
    if (mirrored) linear = 1.0 - linear;
    const float lin = static_cast<float>(linear);
    if (!n.sequence) {
        // Captured right before the first Apply, so a tween behind a delay or late in a sequence
        // starts from what the property holds by then. A rewind does not reset `started`, so
        // replays run from the same start value.
        if (!n.started) {
            n.started = true;
            if (n.plug) n.plug->Capture();
        }
        if (n.plug) n.plug->Apply(Evaluate(n.ease, lin, n.easeParam, n.easePeriod), lin);
        return;
    }
    n.started = true;
    double time = 0.0;
    // Linear sequences skip the trip through float, which would shift times off the decimal grid
    // that Seconds keeps and could miss a callback due exactly at a step.
    if (n.ease == Ease::Linear) {
        const double clamped = std::clamp(local, 0.0, n.duration);
        time = mirrored ? n.duration - clamped : clamped;
    } else {
        time = static_cast<double>(Evaluate(n.ease, lin, n.easeParam, n.easePeriod)) * n.duration;
    }
    RenderSequence(n, std::clamp(time, 0.0, n.duration), forward, fire);
}

// Crossing from one loop into the next (forward) or the previous one (backward): a
// restarting sequence jumps to the other end without callbacks.
void LoopJump(Node& n, bool forward) {
    // A yoyo loop begins where the last one ended, and a plain tween is simply drawn at its next
    // position, so neither needs a jump.
    if (!n.sequence || n.loopType != LoopType::Restart) return;
    if (forward) {
        RenderSequence(n, 0.0, false, false);
        n.lastTime = kBeforeStart;
    } else {
        RenderSequence(n, n.duration, true, false);
    }
}

// Moves a node to `target` (position over all loops). Returns true when this move
// completed it; a nested node's completion callback runs here.
bool MoveNode(Node& n, double target, bool forward, bool fire) {
    const double total = Total(n);
    target = std::clamp(target, 0.0, total);
    if (!(n.duration > 0.0)) {
        n.position = target;
        // The last loop matters for a yoyo: with 2 loops of no length it is loop 1, which is
        // mirrored, so a tween ends on its start value.
        const std::int64_t last = n.loops > 0 ? n.loops - 1 : 0;
        RenderLoop(n, forward ? last : 0, 0.0, forward, fire);
    } else {
        std::int64_t from = LoopOf(n, n.position);
        const std::int64_t to = LoopOf(n, target);
        n.position = target;
        // Loops in between are shown to their end, so that a long frame skips no callbacks. From
        // position 1 to 5 with duration 2 this finishes loops 0 and 1, and the last render shows
        // loop 2 at 5 - 4 = 1.
        while (from < to && !n.killed) {
            RenderLoop(n, from, n.duration, true, fire);
            ++from;
            LoopJump(n, true);
        }
        while (from > to && !n.killed) {
            RenderLoop(n, from, 0.0, false, fire);
            --from;
            LoopJump(n, false);
        }
        if (n.killed) return false;
        RenderLoop(n, to, target - static_cast<double>(to) * n.duration, forward, fire);
    }
    if (n.killed) return false;
    // A node of no length has a position equal to its total both ways, so there the direction
    // decides.
    const bool done = n.loops >= 0 && (n.duration > 0.0 ? n.position >= total : forward);
    if (!done) {
        n.complete = false;
        return false;
    }
    // Completion is reported once, until a move back from the end clears the flag.
    if (n.complete) return false;
    n.complete = true;
    if (fire && n.parent != nullptr) Invoke(n.onComplete, n.onCompleteVersion);
    return true;
}

void RewindNode(Node& n) {
    if (n.started) {
        if (n.sequence) {
            RenderSequence(n, 0.0, false, false);
            // RenderSequence returns early when lastTime is already 0, so this is set by hand;
            // otherwise callbacks at 0 would not run on the replay.
            n.lastTime = kBeforeStart;
        } else {
            RenderLoop(n, 0, 0.0, false, false);
        }
    }
    n.position = 0.0;
    n.complete = false;
}

void KillNode(Node& n) {
    if (n.killed) return;
    // Marked before the callback runs, so a second kill from inside it returns at once and handles
    // already report the tween as dead. The node stays in the roots until Compact.
    MarkKilled(n);
    if (n.manager != nullptr) detail::NotifyRemoved(*n.manager);
    Invoke(n.onKill, n.onKillVersion);
}

// A root tween reached its end: completion callback, then auto-kill.
void FinishRoot(Node& n) {
    n.playing = false;
    Invoke(n.onComplete, n.onCompleteVersion);
    // The callback may have restarted or rewound the tween, which clears `complete`; it then lives
    // on.
    if (!n.killed && n.complete && n.autoKill) KillNode(n);
}

void Advance(Node& n, double dt) {
    double step = n.timeScale == 1.0f ? dt : dt * Seconds(n.timeScale);
    step = std::max(0.0, step);
    if (!n.backwards) {
        if (n.delayElapsed < n.delay) {
            n.delayElapsed += step;
            if (n.delayElapsed < n.delay) return;
            // The part of the step beyond the delay goes to the tween: delay 0.5 with 0.4 elapsed
            // and a step of 0.25 leaves 0.15.
            step = n.delayElapsed - n.delay;
            n.delayElapsed = n.delay;
        }
        if (MoveNode(n, n.position + step, true, true) && !n.killed) FinishRoot(n);
    } else {
        MoveNode(n, n.position - step, false, true);
        if (!n.killed && n.position <= 0.0) {
            n.playing = false;
            Invoke(n.onRewind, n.onRewindVersion);
        }
    }
}

bool Contains(const Node& n, const void* target) {
    if (n.target == target) return true;
    for (const Entry& e : n.entries) {
        if (e.node && Contains(*e.node, target)) return true;
    }
    return false;
}

// -- property plugs of the core ------------------------------------------------------

class AlphaPlug final : public Plug {
public:
    AlphaPlug(Getter<Color> getter, Setter<Color> setter, float alpha)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(alpha) {}
    void Capture() override { start_ = getter_().a; }
    void Apply(float eased, float /*linear*/) override {
        // The colour is read again on each step and its alpha replaced, so a tween of the other
        // channels can run at the same time.
        Color c = getter_();
        c.a = start_ * (1.0f - eased) + end_ * eased;
        setter_(c);
    }

private:
    Getter<Color> getter_;
    Setter<Color> setter_;
    float start_ = 0.0f;
    float end_;
};

// SplitMix64 step, used as a hash: the same input gives the same bits, so shake offsets need not
// be stored.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

float UnitFloat(std::uint64_t bits) {  // [0, 1)
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and rounding cannot
    // reach 1.
    return static_cast<float>(bits >> 40) / static_cast<float>(1ull << 24);
}

// Swings between offsets at evenly spaced keys around the captured rotation. An offset depends on
// the key number and values fixed at construction, so playing back passes through the same poses.
class ShakeRotationPlug final : public Plug {
public:
    ShakeRotationPlug(Getter<Quaternion> getter, Setter<Quaternion> setter, const Vector3& strength,
                      int shakes, float randomness, bool fadeOut, std::uint64_t seed)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          strength_(strength),
          shakes_(shakes),
          randomness_(randomness),
          fadeOut_(fadeOut),
          seed_(seed) {}
    void Capture() override { start_ = getter_(); }
    void Apply(float eased, float /*linear*/) override {
        // Written as a negated test so that a NaN also lands on the start rotation.
        if (!(eased > 0.0f) || eased >= 1.0f) {
            setter_(start_);
            return;
        }
        // Key offsets at i / (shakes + 1) for i = 0 .. shakes + 1; the first and last are 0.
        const float x = eased * static_cast<float>(shakes_ + 1);
        // With 3 shakes and eased = 0.375, x is 1.5: key 1, halfway (f = 0.5) to key 2.
        const int key = static_cast<int>(x);
        const float f = x - static_cast<float>(key);
        const Vector3 a = Offset(key);
        const Vector3 b = Offset(key + 1);
        setter_(start_ * Engine::Math::Euler(a + (b - a) * f));
    }

private:
    Vector3 Offset(int key) const {
        if (key <= 0 || key > shakes_) return Vector3(0.0f);
        // With 3 shakes and fade-out, keys 1, 2 and 3 get 0.75, 0.5 and 0.25 of the strength, with
        // signs +, - and +.
        const float amplitude =
            fadeOut_ ? static_cast<float>(shakes_ + 1 - key) / static_cast<float>(shakes_ + 1)
                     : 1.0f;
        const float sign = key % 2 == 1 ? 1.0f : -1.0f;
        Vector3 v = strength_ * (sign * amplitude);
        if (randomness_ > 0.0f) {
            const std::uint64_t h1 = SplitMix(seed_ + static_cast<std::uint64_t>(key) * 3);
            const std::uint64_t h2 = SplitMix(h1);
            const std::uint64_t h3 = SplitMix(h2);
            const float z = UnitFloat(h1) * 2.0f - 1.0f;
            const float phi = UnitFloat(h2) * 2.0f * Engine::Math::PI;
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const Vector3 axis(r * std::cos(phi), r * std::sin(phi), z);
            const float angle = (UnitFloat(h3) * 2.0f - 1.0f) * randomness_;
            v = Engine::Math::AngleAxis(angle, axis) * v;
        }
        return v;
    }

    Getter<Quaternion> getter_;
    Setter<Quaternion> setter_;
    Quaternion start_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 strength_;
    int shakes_;
    float randomness_;
    bool fadeOut_;
    std::uint64_t seed_;
};

// Travels along the straight line by eased progress but hops by linear progress, so the hops take
// equal time whatever the ease.
class JumpPlug final : public Plug {
public:
    JumpPlug(Getter<Vector3> getter, Setter<Vector3> setter, const Vector3& end, float height,
             int jumps)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          height_(height),
          jumps_(jumps) {}
    void Capture() override { start_ = getter_(); }
    void Apply(float eased, float linear) override {
        if (linear >= 1.0f) {
            setter_(end_);
            return;
        }
        Vector3 p = Interpolator<Vector3>::Lerp(start_, end_, eased);
        // With 2 jumps, linear 0.25 gives hop 0.5 and 4 * 0.5 * 0.5 = 1, the full height; linear
        // 0.5 gives f = 0, back on the line.
        const float hop = linear * static_cast<float>(jumps_);
        const float f = hop - std::floor(hop);
        p.y += height_ * 4.0f * f * (1.0f - f);
        setter_(p);
    }

private:
    Getter<Vector3> getter_;
    Setter<Vector3> setter_;
    Vector3 start_{0.0f};
    Vector3 end_;
    float height_;
    int jumps_;
};

}  // namespace

// -- Handle ------------------------------------------------------------------------------

Node* Handle::Root() const {
    // The gate for playback control: a killed node or one inside a sequence gives null, so Play,
    // Pause, Kill and the like leave it alone.
    return node_ && !node_->killed && node_->parent == nullptr ? node_.get() : nullptr;
}

bool Handle::IsActive() const {
    return node_ && !node_->killed;
}
bool Handle::IsPlaying() const {
    return IsActive() && node_->playing;
}
bool Handle::IsBackwards() const {
    return node_ && node_->backwards;
}
bool Handle::IsComplete() const {
    return node_ && node_->complete;
}
bool Handle::IsNested() const {
    return node_ && node_->parent != nullptr;
}
float Handle::Duration(bool includeLoops) const {
    if (!node_) return 0.0f;
    return static_cast<float>(includeLoops ? Total(*node_) : node_->duration);
}
float Handle::Elapsed() const {
    if (!node_) return 0.0f;
    // At the very end this reports the full loop length, not 0: position 6 of 3 loops of 2 seconds
    // stays in loop 2.
    const double loopStart = static_cast<double>(LoopOf(*node_, node_->position)) * node_->duration;
    return static_cast<float>(node_->position - loopStart);
}
float Handle::FullPosition() const {
    return node_ ? static_cast<float>(node_->position) : 0.0f;
}
int Handle::CompletedLoops() const {
    if (!node_) return 0;
    const Node& n = *node_;
    if (n.complete) return std::max(n.loops, 1);
    if (!(n.duration > 0.0)) return 0;
    return static_cast<int>(std::floor(n.position / n.duration));
}
int Handle::Loops() const {
    return node_ ? node_->loops : 0;
}
float Handle::Delay() const {
    return node_ ? static_cast<float>(node_->delay) : 0.0f;
}
float Handle::DelayElapsed() const {
    return node_ ? static_cast<float>(node_->delayElapsed) : 0.0f;
}
float Handle::TimeScale() const {
    return node_ ? node_->timeScale : 1.0f;
}
Ease Handle::GetEase() const {
    return node_ ? node_->ease : Ease::Linear;
}
const void* Handle::Target() const {
    return node_ ? node_->target : nullptr;
}

Handle& Handle::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (IsActive()) {
        node_->ease = ease;
        node_->easeParam = overshootOrAmplitude;
        node_->easePeriod = period;
    }
    return *this;
}

Handle& Handle::SetDelay(float seconds) {
    if (IsActive()) {
        node_->delay = std::max(0.0, Seconds(seconds));
        // A delay shortened below what has elapsed counts as fully spent. The parent's length is
        // then worked out again, because a child's delay is part of its span.
        node_->delayElapsed = std::min(node_->delayElapsed, node_->delay);
        RecomputeDuration(node_->parent);
    }
    return *this;
}

Handle& Handle::SetLoops(int loops, LoopType type) {
    if (IsActive()) {
        // An endless child would give its parent an infinite length, so it becomes a single loop.
        // For a root, -5 becomes -1 and 0 becomes 1.
        if (loops < 0) loops = node_->parent != nullptr ? 1 : -1;
        node_->loops = std::max(loops, loops < 0 ? -1 : 1);
        node_->loopType = type;
        RecomputeDuration(node_->parent);
    }
    return *this;
}

Handle& Handle::SetAutoKill(bool autoKill) {
    if (IsActive()) node_->autoKill = autoKill;
    return *this;
}

Handle& Handle::SetTimeScale(float scale) {
    // Applied by Advance, which runs on roots; inside a sequence the parent's time sets the pace.
    // A negative scale becomes 0, which freezes the tween.
    if (IsActive()) node_->timeScale = std::max(0.0f, scale);
    return *this;
}

Handle& Handle::SetUnscaled(bool unscaled) {
    if (IsActive()) node_->unscaled = unscaled;
    return *this;
}

Handle& Handle::SetTarget(const void* target) {
    if (IsActive() && node_->target != target) {
        Manager* manager = node_->manager;
        // Unlinking looks the slot up by the old target, so it must come before the assignment.
        if (manager != nullptr) detail::ForgetTarget(*manager, *node_);
        node_->target = target;
        if (manager != nullptr && target != nullptr) manager->LinkTarget(*node_);
    }
    return *this;
}

Handle& Handle::OnComplete(std::function<void()> callback) {
    if (IsActive()) {
        node_->onComplete = std::move(callback);
        ++node_->onCompleteVersion;
    }
    return *this;
}

Handle& Handle::OnRewind(std::function<void()> callback) {
    if (IsActive()) {
        node_->onRewind = std::move(callback);
        ++node_->onRewindVersion;
    }
    return *this;
}

Handle& Handle::OnKill(std::function<void()> callback) {
    if (IsActive()) {
        node_->onKill = std::move(callback);
        ++node_->onKillVersion;
    }
    return *this;
}

void Handle::Play() {
    Node* n = Root();
    if (n == nullptr) return;
    // At the end of its direction there is nothing left to play; a restart, rewind or change of
    // direction has to come first.
    if (!n->backwards && n->complete) return;
    if (n->backwards && n->position <= 0.0) return;
    n->playing = true;
}

void Handle::Pause() {
    if (Node* n = Root()) n->playing = false;
}

void Handle::PlayForward() {
    if (Node* n = Root()) {
        n->backwards = false;
        Play();
    }
}

void Handle::PlayBackwards() {
    if (Node* n = Root()) {
        n->backwards = true;
        Play();
    }
}

void Handle::Flip() {
    if (Node* n = Root()) n->backwards = !n->backwards;
}

void Handle::Rewind(bool includeDelay) {
    Node* n = Root();
    if (n == nullptr || Busy(n)) return;
    RewindNode(*n);
    if (includeDelay) n->delayElapsed = 0.0;
    n->playing = false;
    Invoke(n->onRewind, n->onRewindVersion);
}

void Handle::Restart(bool includeDelay) {
    Node* n = Root();
    if (n == nullptr || Busy(n)) return;
    RewindNode(*n);
    if (includeDelay) n->delayElapsed = 0.0;
    n->backwards = false;
    n->playing = true;
}

void Handle::Complete() {
    Node* n = Root();
    if (n == nullptr || Busy(n)) return;
    const std::shared_ptr<Node> keep = node_;  // callbacks may drop the caller's handle
    // Completing a tween that plays backwards means reaching its start, so this ends with the
    // rewind callback and without auto-kill.
    if (n->backwards) {
        if (n->position <= 0.0) return;
        MoveNode(*n, 0.0, false, true);
        if (n->killed) return;
        n->playing = false;
        Invoke(n->onRewind, n->onRewindVersion);
        return;
    }
    if (n->complete) return;
    n->delayElapsed = n->delay;
    if (n->loops < 0) {
        // An endless tween finishes its current loop: position 5 with duration 2 lies in loop 2
        // and ends at 6. MoveNode would not do, as it takes 6 for the start of loop 3.
        const std::int64_t loop = LoopOf(*n, n->position);
        RenderLoop(*n, loop, n->duration, true, true);
        if (n->killed) return;
        n->position = static_cast<double>(loop) * n->duration + n->duration;
        n->complete = true;
    } else {
        MoveNode(*n, Total(*n), true, true);
        if (n->killed || !n->complete) return;
    }
    FinishRoot(*n);
}

void Handle::Kill(bool complete) {
    Node* n = Root();
    if (n == nullptr) return;
    const std::shared_ptr<Node> keep = node_;
    if (complete) {
        Complete();
        if (n->killed) return;
    }
    KillNode(*n);
}

// -- Sequence ----------------------------------------------------------------------------

bool Sequence::Editable() const {
    // Looks at the top of the tree, since the first render fixes the times of nested sequences
    // too.
    return node_ && !node_->killed && node_->sequence && !Top(node_.get())->started;
}

Sequence& Sequence::Insert(float time, const Handle& child) {
    if (!Editable()) return *this;
    Node* c = child.node_.get();
    // A refused child leaves the sequence unchanged without notice. One that has started is
    // refused because it already holds a start value from outside the sequence.
    if (c == nullptr || c->killed || c->parent != nullptr || c->started || c == node_.get() ||
        c->manager != node_->manager) {
        return *this;
    }
    for (const Node* a = node_->parent; a != nullptr; a = a->parent) {
        // A child that contains this sequence would close a cycle, and walks through the tree
        // would not end.
        if (a == c) return *this;
    }
    const double at = std::max(0.0, Seconds(time));
    c->parent = node_.get();
    c->playing = false;
    c->backwards = false;
    c->delayElapsed = 0.0;
    if (c->loops < 0) c->loops = 1;
    node_->entries.push_back(Entry{at, child.node_, {}});
    node_->lastInsert = at;
    if (node_->manager != nullptr) detail::NotifyRemoved(*node_->manager);  // off the roots
    RecomputeDuration(node_.get());
    return *this;
}

Sequence& Sequence::Append(const Handle& child) {
    if (!Editable()) return *this;
    // Passing through float and Seconds brings a sum back to the decimal grid: 0.1 + 0.2 in double
    // is slightly above 0.3 and is stored as 0.3.
    return Insert(static_cast<float>(node_->duration), child);
}

Sequence& Sequence::Join(const Handle& child) {
    if (!Editable()) return *this;
    // lastInsert leaves out the previous child's delay, so the joined child starts together with
    // that delay, not after it. Callbacks do not change it.
    return Insert(static_cast<float>(node_->lastInsert), child);
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!Editable()) return *this;
    // Duration 2 plus 0.5 sets the floor to 2.5, where the next Append goes; without it the gap
    // would vanish at the next recompute, as no entry marks it.
    node_->minDuration = node_->duration + std::max(0.0, Seconds(seconds));
    RecomputeDuration(node_.get());
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!Editable()) return *this;
    return InsertCallback(static_cast<float>(node_->duration), std::move(callback));
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (!Editable()) return *this;
    node_->entries.push_back(Entry{std::max(0.0, Seconds(time)), nullptr, std::move(callback)});
    RecomputeDuration(node_.get());
    return *this;
}

// -- Manager -----------------------------------------------------------------------------

Manager::Manager() = default;

Manager::~Manager() {
    // Marked in a pass of their own, so destructors run by Release find handles to the manager's
    // other tweens already inactive.
    for (const auto& n : roots_) MarkKilled(*n);
    for (const auto& n : roots_) Release(*n);
    roots_.clear();
    if (g_current == this) g_current = nullptr;
}

Manager& Manager::Current() {
    if (g_current == nullptr) {
        std::fputs("Tween::Manager::Current(): no tween manager has been set\n", stderr);
        std::abort();
    }
    return *g_current;
}

Manager* Manager::CurrentOrNull() {
    return g_current;
}

void Manager::SetCurrent(Manager* manager) {
    g_current = manager;
}

void detail::NotifyRemoved(Manager& manager) {
    // Removal waits for Compact, which Update runs before and after its loop over the roots, not
    // within it.
    manager.dirty_ = true;
}

void detail::ForgetTarget(Manager& manager, Node& node) {
    if (node.target != nullptr) manager.UnlinkTarget(node);
}

namespace {
// Addresses of aligned objects share their low bits, so the bits are mixed before masking. `mask`
// must be a power of two minus one.
std::size_t HomeOf(const void* target, std::size_t mask) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & mask;
}
}  // namespace

Node* Manager::FirstOf(const void* target) const {
    if (targets_.empty()) return nullptr;
    const std::size_t mask = targets_.size() - 1;
    // Linear probing: an empty slot proves the target absent. LinkTarget keeps at least half of
    // the table empty, so the search ends.
    for (std::size_t i = HomeOf(target, mask);; i = (i + 1) & mask) {
        const detail::TargetSlot& slot = targets_[i];
        if (slot.target == target) return slot.first;
        if (slot.target == nullptr) return nullptr;
    }
}

void Manager::GrowTargets() {
    std::vector<detail::TargetSlot> old;
    old.swap(targets_);
    // Doubling from 16 keeps the size a power of two, which the masks need. Slots are copied with
    // their list heads, so the nodes are not touched.
    targets_.resize(std::max<std::size_t>(16, old.size() * 2));
    const std::size_t mask = targets_.size() - 1;
    for (const detail::TargetSlot& slot : old) {
        if (slot.target == nullptr) continue;
        std::size_t i = HomeOf(slot.target, mask);
        while (targets_[i].target != nullptr) i = (i + 1) & mask;
        targets_[i] = slot;
    }
}

void Manager::LinkTarget(Node& node) {
    // Of 16 slots 8 may be taken; at 8 taken the next link computes 18 > 16 and doubles the table
    // first.
    if ((targetCount_ + 1) * 2 > targets_.size()) GrowTargets();
    const std::size_t mask = targets_.size() - 1;
    std::size_t i = HomeOf(node.target, mask);
    while (targets_[i].target != nullptr && targets_[i].target != node.target) i = (i + 1) & mask;
    detail::TargetSlot& slot = targets_[i];
    if (slot.target == nullptr) {
        slot.target = node.target;
        ++targetCount_;
    }
    node.previousOfTarget = nullptr;
    node.nextOfTarget = slot.first;
    if (slot.first != nullptr) slot.first->previousOfTarget = &node;
    slot.first = &node;
}

void Manager::UnlinkTarget(Node& node) {
    Node* const previous = std::exchange(node.previousOfTarget, nullptr);
    Node* const next = std::exchange(node.nextOfTarget, nullptr);
    if (next != nullptr) next->previousOfTarget = previous;
    // Inside the list the neighbours are enough; the table refers to the first node alone.
    if (previous != nullptr) {
        previous->nextOfTarget = next;
        return;
    }
    // The first of its target: the slot moves on to the next, or is emptied.
    if (targets_.empty()) return;
    const std::size_t mask = targets_.size() - 1;
    std::size_t i = HomeOf(node.target, mask);
    while (targets_[i].target != node.target) {
        if (targets_[i].target == nullptr) return;  // not listed
        i = (i + 1) & mask;
    }
    if (targets_[i].first != &node) return;  // not listed
    targets_[i].first = next;
    if (next != nullptr) return;
    // Backward shift: later slots of the same run move into the hole when their home
    // allows, so that lookups need no markers of removed slots.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; targets_[j].target != nullptr; j = (j + 1) & mask) {
        const std::size_t home = HomeOf(targets_[j].target, mask);
        // Distances wrap around the table's end. With a hole at 3, the slot at 5 with home 2 moves
        // (3 >= 2), while one with home 4 stays (1 < 2), since a search from 4 would not pass 3.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            targets_[hole] = targets_[j];
            hole = j;
        }
    }
    targets_[hole] = detail::TargetSlot{};
    --targetCount_;
}

// Returns owning copies, so callers can run callbacks that change the roots or the target lists
// while they walk the result.
std::vector<std::shared_ptr<Node>> Manager::RootsOf(const void* target, bool nested) const {
    std::vector<std::shared_ptr<Node>> roots;
    if (target == nullptr) {
        // Tweens without a target are not listed: looked for among the roots.
        for (const auto& n : roots_) {
            if (!n->killed && n->parent == nullptr &&
                (nested ? Contains(*n, target) : n->target == target)) {
                roots.push_back(n);
            }
        }
        return roots;
    }
    for (Node* n = FirstOf(target); n != nullptr; n = n->nextOfTarget) {
        const Node* root = nested ? Top(n) : n;
        if (root->killed || root->parent != nullptr) continue;
        if (root->rootIndex >= roots_.size() || roots_[root->rootIndex].get() != root) continue;
        roots.push_back(roots_[root->rootIndex]);
    }
    // The roots are in creation order.
    std::sort(roots.begin(), roots.end(),
              [](const auto& a, const auto& b) { return a->rootIndex < b->rootIndex; });
    // Several children of one sequence may share the target and bring up the same root; sorting
    // has put those copies side by side.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

void Manager::Recycle(std::shared_ptr<Node>& node) {
    if (!node) return;
    if (node.use_count() != 1) {
        // A handle still sees it: reused once the last handle has let go.
        waiting_.push_back(std::move(node));
        return;
    }
    ResetNode(*node);
    pool_.push_back(std::move(node));
}

void Manager::CollectLetGo() {
    for (std::size_t i = 0; i < waiting_.size();) {
        if (waiting_[i].use_count() != 1) {
            ++i;
            continue;
        }
        ResetNode(*waiting_[i]);
        pool_.push_back(std::move(waiting_[i]));
        waiting_[i] = std::move(waiting_.back());
        waiting_.pop_back();
    }
}

std::shared_ptr<Node> Manager::NewNode(bool sequence, const void* target) {
    std::shared_ptr<Node> node;
    if (pool_.empty()) {
        node = std::make_shared<Node>();
    } else {
        node = std::move(pool_.back());
        pool_.pop_back();
    }
    node->manager = this;
    node->sequence = sequence;
    // Room for a typical sequence, kept when the node is reused.
    if (sequence && node->entries.capacity() < 8) node->entries.reserve(8);
    node->target = target;
    node->rootIndex = static_cast<std::uint32_t>(roots_.size());
    if (target != nullptr) LinkTarget(*node);
    node->ease = sequence ? Ease::Linear : defaultEase_;
    node->autoKill = defaultAutoKill_;
    node->playing = defaultAutoPlay_;
    roots_.push_back(node);
    return node;
}

void Manager::Update(float scaledDt, float unscaledDt) {
    if (updating_) return;
    // Clears the flag also when a callback throws; left set, it would turn later updates into
    // no-ops.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{updating_};
    updating_ = true;
    if (dirty_) Compact();
    if (!waiting_.empty()) CollectLetGo();
    const double scaled = Seconds(scaledDt);
    const double unscaled = Seconds(unscaledDt);
    // Tweens made by callbacks land beyond this count and first advance in the next Update. Nodes
    // are reached by index because such a push may move the vector's storage.
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* n = roots_[i].get();
        if (n->killed || n->parent != nullptr || !n->playing) continue;
        Advance(*n, n->unscaled ? unscaled : scaled);
    }
    updating_ = false;
    if (dirty_) Compact();
}

void Manager::Compact() {
    dirty_ = false;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        std::shared_ptr<Node>& n = roots_[i];
        if (n->killed) {
            released_.push_back(std::move(n));
        } else if (n->parent == nullptr) {
            // Survivors keep their order, which RootsOf relies on as creation order. Nested nodes
            // drop out here, while their parent's entry keeps them alive.
            n->rootIndex = static_cast<std::uint32_t>(keep);
            if (keep != i) roots_[keep] = std::move(n);
            ++keep;
        }
    }
    roots_.resize(keep);
    // Released last: destructors of captured state may call back into the manager.
    auto recycle = [this](std::shared_ptr<Node>& n) { Recycle(n); };
    for (auto& n : released_) {
        Release(*n, recycle);
        Recycle(n);
    }
    released_.clear();
}

Handle Manager::Create(std::unique_ptr<Plug> plug, float duration, const void* target) {
    auto node = NewNode(false, target);
    node->plug.Own(std::move(plug));
    node->duration = std::max(0.0, Seconds(duration));
    return Handle(std::move(node));
}

Handle Manager::CreateWith(std::size_t size, std::size_t align, PlugMaker maker, float duration,
                           const void* target) {
    auto node = NewNode(false, target);
    void* where = node->plug.Storage(size, align);
    node->plug.Adopt(maker.make(maker.context, where), where != nullptr);
    node->duration = std::max(0.0, Seconds(duration));
    return Handle(std::move(node));
}

Handle Manager::FadeTo(Getter<Color> getter, Setter<Color> setter, float alpha, float duration,
                       const void* target) {
    return Emplace<AlphaPlug>(duration, target, std::move(getter), std::move(setter), alpha);
}

Handle Manager::ShakeRotation(Getter<Quaternion> getter, Setter<Quaternion> setter, float duration,
                              const Vector3& strength, int vibrato, float randomness, bool fadeOut,
                              const void* target) {
    // vibrato counts shakes per second: 10 for 0.5 seconds makes 5, and a very short tween still
    // gets one.
    const int shakes = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(vibrato) * std::max(0.0f, duration))));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::uint64_t seed = 0;
    if (randomness > 0.0f) seed = (static_cast<std::uint64_t>(random_()) << 32) | random_();
    Handle h = Emplace<ShakeRotationPlug>(duration, target, std::move(getter), std::move(setter),
                                          strength, shakes, randomness, fadeOut, seed);
    // Replaces the manager's default ease, so that the shakes are spaced evenly in time.
    h.SetEase(Ease::Linear);
    return h;
}

Handle Manager::Jump(Getter<Vector3> getter, Setter<Vector3> setter, const Vector3& end,
                     float height, int jumps, float duration, const void* target) {
    return Emplace<JumpPlug>(duration, target, std::move(getter), std::move(setter), end, height,
                             std::max(1, jumps));
}

Sequence Manager::CreateSequence() {
    return Sequence(NewNode(true, nullptr));
}

Handle Manager::DelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    Sequence s = CreateSequence();
    // The interval comes first and puts the callback at the end: a delay of 2 gives a sequence of
    // length 2 with its callback at 2. With delay 0 it runs at the first update that plays the
    // sequence.
    s.AppendInterval(delay).AppendCallback(std::move(callback));
    s.SetUnscaled(unscaled);
    return s;
}

std::size_t Manager::KillAll(bool complete) {
    std::size_t killed = 0;
    // Tweens that callbacks create during the kills lie beyond the count. The size is checked
    // again because a callback may run Update, which compacts the roots.
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count && i < roots_.size(); ++i) {
        const Node& n = *roots_[i];
        if (n.killed || n.parent != nullptr) continue;
        Handle(roots_[i]).Kill(complete);
        ++killed;
    }
    return killed;
}

std::size_t Manager::Kill(const void* target, bool complete) {
    std::size_t killed = 0;
    for (const std::shared_ptr<Node>& n : RootsOf(target, false)) {
        // Earlier kills' callbacks may have killed or nested it meanwhile.
        if (n->killed || n->parent != nullptr || n->target != target) continue;
        Handle(n).Kill(complete);
        ++killed;
    }
    return killed;
}

std::size_t Manager::KillContaining(const void* target) {
    std::size_t killed = 0;
    // Kills the top sequence as a whole even when the target belongs to a single child, since
    // children cannot be killed alone.
    for (const std::shared_ptr<Node>& n : RootsOf(target, true)) {
        if (n->killed || n->parent != nullptr) continue;
        Handle(n).Kill();
        ++killed;
    }
    return killed;
}

bool Manager::IsTweening(const void* target) const {
    if (target == nullptr) {
        return std::any_of(roots_.begin(), roots_.end(), [](const auto& n) {
            return !n->killed && n->parent == nullptr && n->playing && n->target == nullptr;
        });
    }
    for (const Node* n = FirstOf(target); n != nullptr; n = n->nextOfTarget) {
        if (!n->killed && n->parent == nullptr && n->playing) return true;
    }
    return false;
}

std::size_t Manager::ActiveCount() const {
    // Killed and nested nodes may still sit in the roots until the next Compact, so the size of
    // the list could be too high.
    return static_cast<std::size_t>(std::count_if(roots_.begin(), roots_.end(), [](const auto& n) {
        return !n->killed && n->parent == nullptr;
    }));
}

std::size_t Manager::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(roots_.begin(), roots_.end(), [](const auto& n) {
        return !n->killed && n->parent == nullptr && n->playing;
    }));
}

float Manager::RandomRange(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

std::function<bool()> CompletedOrKilled(Handle handle) {
    // The captured handle keeps the node from being pooled and reused, so the answer stays about
    // this tween.
    return [handle = std::move(handle)] { return !handle.IsActive() || handle.IsComplete(); };
}

}  // namespace Tween
