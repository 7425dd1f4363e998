/*
 * Runs the fixed physics step: listeners first, then bodies, then trigger pairs. Its state is one
 * World per runtime, made together with the hook that calls Simulate. Bodies are copied into Ball
 * records, moved against the static shapes and then separated from each other, and their
 * transforms are written back only at the end. Trigger detection then reads those new transforms
 * and compares the overlaps with the previous step's pairs to choose enter, stay or exit reports.
 * Disabling a collider ends its pairs at once through ColliderLeaving, outside that comparison.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Shapes.h"

namespace Engine::Physics {
namespace {

constexpr float kBounceThreshold = 1.0f;  // slower hits do not bounce
constexpr int kMaxSubSteps = 32;

// The ids outlive the colliders: once a Ref is empty the pair can still be compared and removed.
struct TriggerPair {
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint64_t idA = 0;  // instance ids, the smaller first
    std::uint64_t idB = 0;
};

// Ordering by id makes a pair equal to itself whichever collider the list yields first: ids 9 and
// 4 are stored as 4 and 9 either way. Disabling and enabling again can change the list order
// between steps.
TriggerPair MakePair(Collider& a, Collider& b) {
    TriggerPair p{Ref<Collider>(&a), Ref<Collider>(&b), a.InstanceId(), b.InstanceId()};
    if (p.idB < p.idA) {
        std::swap(p.a, p.b);
        std::swap(p.idA, p.idB);
    }
    return p;
}

bool SamePair(const TriggerPair& x, const TriggerPair& y) {
    return x.idA == y.idA && x.idB == y.idB;
}

// Colliders and bodies come from the Members base, which is all that the collider code sees; the
// rest is private to this step.
struct World : Members {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<FixedStepListener*> listeners;
    std::vector<TriggerPair> pairs;  // overlapping at the last step

    bool Holds(const TriggerPair& p) const {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const TriggerPair& q) { return SamePair(p, q); });
    }
};

World& TheWorld() {
    Runtime& runtime = Runtime::Current();
    return runtime.Service<World>([&runtime] {
        // Adding the hook inside the factory ties it to the making of the World, so later calls of
        // TheWorld do not add further simulation steps.
        runtime.AddHook(FramePhase::FixedStep, [] { Simulate(Time::FixedDeltaTime()); });
        return std::make_shared<World>();
    });
}

enum class Report { Enter, Stay, Exit };

// Tells every listening component on `self`'s object about `other`.
void Deliver(Collider& self, Collider& other, Report report) {
    SceneObject* object = self.sceneObject();
    if (object == nullptr) return;
    // A listener may add, remove or destroy components, so the walk uses its own list of
    // references; one that has become empty fails the cast below and is skipped.
    std::vector<Ref<Component>> components;
    for (const auto& c : object->Components()) {
        if (!c->IsDestroyed()) components.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : components) {
        auto* listener = dynamic_cast<TriggerListener*>(ref.get());
        if (listener == nullptr) continue;
        // An exception is logged against its component and the remaining listeners are still told.
        try {
            switch (report) {
                case Report::Enter:
                    listener->OnTriggerEnter(other);
                    break;
                case Report::Stay:
                    listener->OnTriggerStay(other);
                    break;
                case Report::Exit:
                    listener->OnTriggerExit(other);
                    break;
            }
        } catch (const std::exception& e) {
            Log::Exception(e, ref.get());
        } catch (...) {
            Log::Error("Unknown exception", ref.get());
        }
    }
}

// Enter and stay reports go out only while the pair lasts: the first half may end it (a
// collider disabled in the listener reports its exits at once).
void DeliverBoth(const World& world, const TriggerPair& p, Report report) {
    // Evaluated again before the second half, because the first may have destroyed a collider or
    // ended the pair. Exits skip the Holds test, since their pairs have already been taken out of
    // the world's list.
    auto current = [&] {
        return p.a.get() != nullptr && p.b.get() != nullptr &&
               (report == Report::Exit || world.Holds(p));
    };
    if (!current()) return;
    Deliver(*p.a.get(), *p.b.get(), report);
    if (!current()) return;
    Deliver(*p.b.get(), *p.a.get(), report);
}

// ---- bodies ---------------------------------------------------------------------------

struct Ball {
    // Position and rotation here are working copies for one step, while velocities are changed
    // directly on the body.
    Rigidbody* body = nullptr;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 offset{0.0f};  // from the position to the sphere's centre
    float radius = 0.0f;   // 0: no shape
};

struct StaticShape {
    const SceneObject* object;
    Shape shape;
};

void Turn(Ball& ball, float dt) {
    const Vector3& w = ball.body->angularVelocity;
    const float speed = glm::length(w);
    // Besides saving work, this keeps the axis w / speed from dividing by zero.
    if (speed <= 0.0f) return;
    // The angular velocity is a world-space axis whose length is radians per second, hence the
    // multiplication from the left. Normalising keeps rounding errors from building up over many
    // steps.
    ball.rotation = glm::normalize(glm::angleAxis(speed * dt, w / speed) * ball.rotation);
}

// Takes away the ball's speed into the surface with normal n (pointing at the ball) and lets
// friction act at the contact point.
void Bounce(Ball& ball, const Vector3& n) {
    Rigidbody& b = *ball.body;
    const float m = b.effectiveMass();
    const float r = ball.radius;
    const Vector3 arm = -n * r;  // centre to contact point
    Vector3 contactVelocity = b.velocity + glm::cross(b.angularVelocity, arm);
    const float vn = glm::dot(contactVelocity, n);
    // A ball already moving away or along the surface needs no impulse; applying one would pull it
    // back toward the surface.
    if (vn >= 0.0f) return;
    const float e = -vn >= kBounceThreshold ? std::clamp(b.bounciness, 0.0f, 1.0f) : 0.0f;
    // Cancels the approach speed and adds back the share e of it. With mass 2, vn -4 and
    // bounciness 0.5, jn is 12, the velocity gains 6 along n and the ball leaves at 2.
    const float jn = -(1.0f + e) * vn * m;
    b.velocity += n * (jn / m);

    contactVelocity = b.velocity + glm::cross(b.angularVelocity, arm);
    const Vector3 slip = contactVelocity - n * glm::dot(contactVelocity, n);
    const float slipSpeed = glm::length(slip);
    if (slipSpeed <= 1e-7f) return;
    // A solid ball (inertia 2/5 m r^2): an impulse j against the slip at the contact point
    // changes the slip speed by 3.5 j / m.
    const float jt = std::min(m * slipSpeed / 3.5f, std::max(b.friction, 0.0f) * jn);
    // jt is the smaller of the impulse that stops the slip and the friction limit. With mass 1 and
    // slip 7, stopping takes 2; if jn is 4 and friction 0.3 the limit is 1.2, so the slip falls by
    // 4.2 to 2.8 and the ball slides on.
    const Vector3 impulse = -slip / slipSpeed * jt;
    b.velocity += impulse / m;
    b.angularVelocity += glm::cross(arm, impulse) / (0.4f * m * r * r);
}

void MoveBall(Ball& ball, const std::vector<StaticShape>& statics, float dt) {
    Rigidbody& b = *ball.body;
    // A body without a sphere moves freely and touches nothing.
    if (ball.radius <= 0.0f) {
        ball.position += b.velocity * dt;
        Turn(ball, dt);
        return;
    }
    const float travel = glm::length(b.velocity) * dt;
    // Sub-steps of at most a quarter radius keep a ball from jumping through thin shapes. Radius
    // 0.5 at speed 10 and dt 0.02 travels 0.2, and 0.2 / 0.125 = 1.6 rounds up to 2 steps. The cap
    // holds that length up to a travel of 8 radii; beyond it the sub-steps grow longer.
    const int steps =
        std::clamp(static_cast<int>(std::ceil(travel / (0.25f * ball.radius))), 1, kMaxSubSteps);
    const float h = dt / static_cast<float>(steps);
    const SceneObject* own = b.sceneObject();
    for (int step = 0; step < steps; ++step) {
        ball.position += b.velocity * h;
        Turn(ball, h);
        for (const StaticShape& s : statics) {
            if (s.object == own) continue;
            // Rebuilt for each shape, because an earlier contact in this sub-step may have pushed
            // the ball.
            const Sphere sphere{ball.position + ball.offset, ball.radius};
            std::optional<Contact> contact = SphereContact(sphere, s.shape, -b.velocity);
            if (!contact) continue;
            ball.position += contact->normal * contact->depth;
            Bounce(ball, contact->normal);
        }
    }
}

void CollideBalls(Ball& x, Ball& y) {
    if (x.radius <= 0.0f || y.radius <= 0.0f) return;
    Rigidbody& a = *x.body;
    Rigidbody& b = *y.body;
    Shape other;
    other.kind = Shape::Kind::Sphere;
    other.sphere = {y.position + y.offset, y.radius};
    std::optional<Contact> contact =
        SphereContact({x.position + x.offset, x.radius}, other, b.velocity - a.velocity);
    if (!contact) return;
    const float ia = 1.0f / a.effectiveMass();
    const float ib = 1.0f / b.effectiveMass();
    const Vector3 n = contact->normal;  // from y toward x
    // The overlap is shared by inverse mass, so the lighter ball gives way more: with masses 1 and
    // 3, x moves three quarters of the depth and y one quarter.
    x.position += n * (contact->depth * ia / (ia + ib));
    y.position -= n * (contact->depth * ib / (ia + ib));
    const float vn = glm::dot(a.velocity - b.velocity, n);
    if (vn >= 0.0f) return;
    // The less bouncy of the two balls decides the rebound.
    const float e = -vn >= kBounceThreshold
                        ? std::clamp(std::min(a.bounciness, b.bounciness), 0.0f, 1.0f)
                        : 0.0f;
    // The impulse j changes the approach speed by j * (ia + ib), so the balls part at e times the
    // speed at which they met.
    const float j = -(1.0f + e) * vn / (ia + ib);
    a.velocity += n * (j * ia);
    b.velocity -= n * (j * ib);
}

void StepBodies(const World& world, float dt) {
    std::vector<Ball> balls;
    for (Rigidbody* b : world.bodies) {
        // Kinematic bodies stay out of this list, so their solid colliders count as static shapes
        // below.
        if (b->IsActiveAndEnabled() && !b->isKinematic) balls.push_back(Ball{b});
    }
    if (balls.empty()) return;
    auto moving = [&](const SceneObject* o) {
        return std::any_of(balls.begin(), balls.end(),
                           [&](const Ball& ball) { return ball.body->sceneObject() == o; });
    };
    // Solid shapes are gathered once for the step. Colliders on moving objects are left out, as
    // ball pairs are handled by CollideBalls.
    std::vector<StaticShape> statics;
    for (Collider* c : world.colliders) {
        if (!c->IsActiveAndEnabled() || c->isTrigger || moving(c->sceneObject())) continue;
        if (std::optional<Shape> s = ShapeOf(*c)) statics.push_back({c->sceneObject(), *s});
    }
    for (Ball& ball : balls) {
        Rigidbody& b = *ball.body;
        // Gravity comes before the move, so MoveBall works with the velocity that already includes
        // it.
        b.Accelerate(world.gravity, dt);
        const Transform& t = b.transform();
        ball.position = t.Position();
        ball.rotation = t.Rotation();
        if (const SphereCollider* s = b.shape()) {
            ball.radius = s->worldRadius();
            ball.offset = s->worldCenter() - ball.position;
        }
        MoveBall(ball, statics, dt);
    }
    // Runs after every ball has moved, and starting j at i + 1 visits each pair once.
    for (std::size_t i = 0; i < balls.size(); ++i) {
        for (std::size_t j = i + 1; j < balls.size(); ++j) CollideBalls(balls[i], balls[j]);
    }
    // Writing back waits until all contacts are solved, so that both the moves and the separations
    // reach the transforms in one update.
    for (Ball& ball : balls) {
        ball.body->transform().SetPositionAndRotation(ball.position, ball.rotation);
    }
}

// ---- triggers -------------------------------------------------------------------------

void UpdateTriggers(World& world) {
    struct Entry {
        Collider* collider;
        Shape shape;
        Bounds bounds;
    };
    std::vector<Entry> live;
    for (Collider* c : world.colliders) {
        if (!c->IsActiveAndEnabled()) continue;
        // Shape and box are computed once per collider, since each is compared with many others.
        if (std::optional<Shape> s = ShapeOf(*c)) live.push_back({c, *s, c->bounds()});
    }
    std::vector<TriggerPair> now;
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            const Entry& a = live[i];
            const Entry& b = live[j];
            // A pair needs at least one trigger, and its colliders must sit on different objects.
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (a.collider->sceneObject() == b.collider->sceneObject()) continue;
            // The cheap box test spares most distant pairs the exact shape test.
            if (!a.bounds.Intersects(b.bounds) || !Overlap(a.shape, b.shape)) continue;
            now.push_back(MakePair(*a.collider, *b.collider));
        }
    }
    std::vector<TriggerPair> entered;
    std::vector<TriggerPair> stayed;
    std::vector<TriggerPair> left;
    // Must run before world.pairs is replaced, because Holds still answers for the previous step
    // here.
    for (const TriggerPair& p : now) (world.Holds(p) ? stayed : entered).push_back(p);
    for (const TriggerPair& p : world.pairs) {
        if (std::none_of(now.begin(), now.end(),
                         [&](const TriggerPair& q) { return SamePair(p, q); }))
            left.push_back(p);
    }
    // Stored before any report goes out: DeliverBoth asks Holds, and with the old list no enter
    // report would pass. Pairs ended by a listener leave world.pairs, while the loops below walk
    // their own lists.
    world.pairs = now;
    // A listener may end pairs (disabling a collider reports its exits at once); a pair that
    // ended so hears nothing more from this step.
    for (const TriggerPair& p : entered) DeliverBoth(world, p, Report::Enter);
    for (const TriggerPair& p : stayed) DeliverBoth(world, p, Report::Stay);
    for (const TriggerPair& p : left) DeliverBoth(world, p, Report::Exit);
}

}  // namespace

Vector3 Gravity() {
    return TheWorld().gravity;
}

// Adding a listener twice has no further effect. Only its address is kept, so it must be removed
// before it is destroyed.
void AddFixedStepListener(FixedStepListener& listener) {
    World& world = TheWorld();
    if (std::find(world.listeners.begin(), world.listeners.end(), &listener) ==
        world.listeners.end())
        world.listeners.push_back(&listener);
}

void RemoveFixedStepListener(FixedStepListener& listener) {
    std::erase(TheWorld().listeners, &listener);
}

void Simulate(float dt) {
    World& world = TheWorld();
    // Listeners may join or leave while being called, so a copy is walked; one that joins now is
    // first called in the next step.
    const std::vector<FixedStepListener*> listeners = world.listeners;
    for (FixedStepListener* l : listeners) {
        // One that left during this step (or was destroyed with it) is not called.
        if (std::find(world.listeners.begin(), world.listeners.end(), l) == world.listeners.end())
            continue;
        try {
            l->OnFixedStep();
        } catch (const std::exception& e) {
            Log::Exception(e, dynamic_cast<const Object*>(l));
        } catch (...) {
            Log::Error("Unknown exception", dynamic_cast<const Object*>(l));
        }
    }
    // With a dt of zero or less no body moves, yet listeners are still called and triggers still
    // updated.
    if (dt > 0.0f) StepBodies(world, dt);
    UpdateTriggers(world);
}

// Tests the shapes alone, whether or not the colliders are enabled or triggers; a collider without
// a shape overlaps nothing.
bool Overlap(const Collider& a, const Collider& b) {
    std::optional<Shape> sa = ShapeOf(a);
    std::optional<Shape> sb = ShapeOf(b);
    return sa && sb && Overlap(*sa, *sb);
}

namespace detail {

Members& EnsureStep() {
    return TheWorld();
}

const Members& CurrentMembers() {
    // Looking up must not create a World, so without a runtime or before first use callers get
    // this shared empty list.
    static const Members none;
    Runtime* runtime = Runtime::CurrentOrNull();
    const World* world = runtime != nullptr ? runtime->services().Find<World>() : nullptr;
    return world != nullptr ? *world : none;
}

void ColliderLeaving(Members& members, Collider& collider) {
    // The cast holds because the Members handed out by EnsureStep are the base of a World.
    World& world = static_cast<World&>(members);
    const std::uint64_t id = collider.InstanceId();
    std::vector<TriggerPair> ended;
    // The pairs are removed before any listener is told. A listener that disables another collider
    // therefore cannot change the vector during this walk, nor have the same exit reported twice.
    std::erase_if(world.pairs, [&](const TriggerPair& p) {
        if (p.idA != id && p.idB != id) return false;
        ended.push_back(p);
        return true;
    });
    for (const TriggerPair& p : ended) DeliverBoth(world, p, Report::Exit);
}

}  // namespace detail

}  // namespace Engine::Physics
