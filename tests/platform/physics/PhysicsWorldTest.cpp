/*
 * Checks the simulated side of physics: trigger reports, overlap tests, fixed-step listeners and
 * the motion of rigid bodies. Most tests place objects, advance by fixed steps of 0.02 s through
 * Physics::Simulate, and compare what recorder components heard or where bodies ended up. Others
 * run whole frames, in which the runtime decides how many fixed steps fall due. The last test
 * keeps two runtimes alive and checks that casts, steps and reports stay within the one that is
 * current.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;

namespace {

// Writes every report it hears as "enter Other", "stay Other" or "exit Other".
class Recorder : public Component, public TriggerListener {
public:
    std::vector<std::string> heard;
    // Called inside the enter report, after it was noted, so that a test can change the world in
    // the middle of reporting.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        heard.push_back("enter " + other.objectName());
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { heard.push_back("stay " + other.objectName()); }
    void OnTriggerExit(Collider& other) override { heard.push_back("exit " + other.objectName()); }
    // Looks for the text at position 0 only, so "exit" counts every exit and "enter Ball" only
    // those of objects whose name starts that way.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& h : heard) n += h.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// Counts the fixed steps it is called for. It is registered exactly while it is enabled, so
// disabling the component is how a test makes it leave.
class Stepper : public Component, public FixedStepListener {
public:
    int steps = 0;
    std::function<void()> during;
    void OnFixedStep() override {
        // Counted before the callback runs, so the callback already sees the current step.
        ++steps;
        if (during) during();
    }

protected:
    void OnEnable() override { Physics::AddFixedStepListener(*this); }
    void OnDisable() override { Physics::RemoveFixedStepListener(*this); }
};

// Holds a runtime with an active scene, and pointers to the volume and ball pair that many tests
// share. The pointers stay null until Volume() is called.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest() {
        RegisterPhysicsTypes(runtime.types());
        Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
    }

    template <class C>
    C* Make(const char* name, const Vector3& position) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        return o->AddComponent<C>();
    }
    // A trigger box of side 2 at the origin ("Volume") and a small ball ("Ball") far away,
    // each with a recorder.
    void Volume() {
        // Each call replaces the four pointers, so a test that calls this repeatedly has to
        // destroy the earlier pair itself.
        volume = Make<BoxCollider>("Volume", {0, 0, 0});
        volume->size = Vector3(2.0f);
        volume->isTrigger = true;
        volumeHears = volume->sceneObject()->AddComponent<Recorder>();
        // The box reaches to x = 1 and the ball only to 9.9, so no pair exists until a test moves
        // the ball.
        ball = Make<SphereCollider>("Ball", {10, 0, 0});
        ball->radius = 0.1f;
        ballHears = ball->sceneObject()->AddComponent<Recorder>();
    }
    // Runs one fixed step directly, without a frame, so the number of calls is the number of
    // steps.
    void Step() { Physics::Simulate(0.02f); }

public:
    // These members are public because the drop-out table's lambdas reach the runtime through a
    // PhysicsWorldTest reference, which protected access from a derived test class would not
    // allow.
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    BoxCollider* volume = nullptr;
    SphereCollider* ball = nullptr;
    Recorder* volumeHears = nullptr;
    Recorder* ballHears = nullptr;
};

using Heard = std::vector<std::string>;

TEST_F(PhysicsWorldTest, ReportsEnterThenStayEachStepThenExitToBothObjects) {
    Volume();
    Step();
    // The step before the ball arrives must report nothing.
    EXPECT_TRUE(volumeHears->heard.empty());
    ball->transform().SetPosition({0.5f, 0, 0});
    Step();
    // Of the three steps inside, the first gives the enter and the other two a stay each.
    Step();
    Step();
    ball->transform().SetPosition({5, 0, 0});
    Step();
    // One step more than the exit needs, to show that it is reported once.
    Step();
    EXPECT_EQ(volumeHears->heard, (Heard{"enter Ball", "stay Ball", "stay Ball", "exit Ball"}));
    EXPECT_EQ(ballHears->heard,
              (Heard{"enter Volume", "stay Volume", "stay Volume", "exit Volume"}));
}

TEST_F(PhysicsWorldTest, ExitIsReportedAtOnceWhenEitherColliderDropsOutWhileInside) {
    struct Case {
        const char* what;
        // Also decides which recorder remains: the one on the other side has to hear the exit.
        bool volumeSide;  // the volume drops out, else the ball
        std::function<void(PhysicsWorldTest&, Collider&)> dropOut;
    };
    const Case cases[] = {
        {"volume disabled", true, [](PhysicsWorldTest&, Collider& c) { c.SetEnabled(false); }},
        {"volume deactivated", true,
         [](PhysicsWorldTest&, Collider& c) { c.sceneObject()->SetActive(false); }},
        {"volume destroyed", true,
         [](PhysicsWorldTest& t, Collider& c) { t.runtime.DestroyNow(*c.sceneObject()); }},
        {"ball disabled", false, [](PhysicsWorldTest&, Collider& c) { c.SetEnabled(false); }},
        {"ball deactivated", false,
         [](PhysicsWorldTest&, Collider& c) { c.sceneObject()->SetActive(false); }},
        {"ball destroyed", false,
         [](PhysicsWorldTest& t, Collider& c) { t.runtime.DestroyNow(*c.sceneObject()); }},
    };
    for (const Case& c : cases) {
        Volume();
        // Held as references because the raw pointers cannot show whether an object was destroyed;
        // the cleanup at the end asks these.
        const Ref<SceneObject> volumeObject(volume->sceneObject());
        const Ref<SceneObject> ballObject(ball->sceneObject());
        ball->transform().SetPosition({0, 0, 0});
        Step();
        Recorder* stays = c.volumeSide ? ballHears : volumeHears;
        Recorder* goes = c.volumeSide ? volumeHears : ballHears;
        // Read from the row's label, so a row that destroys its object needs the word "destroyed"
        // in its text.
        const bool goesAway = std::string(c.what).find("destroyed") != std::string::npos;
        c.dropOut(*this, c.volumeSide ? static_cast<Collider&>(*volume) : *ball);
        // No step has run since the drop-out, so the exit must have been reported by the
        // disabling, deactivating or destroying itself.
        EXPECT_EQ(stays->Count("exit"), 1) << c.what;
        // A destroyed object took its recorder with it, so that pointer must not be read.
        if (!goesAway) {
            EXPECT_EQ(goes->Count("exit"), 1) << c.what;
        }
        Step();  // no second exit, no new enter
        // Just the enter and the exit.
        EXPECT_EQ(stays->heard.size(), 2u) << c.what;
        for (SceneObject* o : {volumeObject.get(), ballObject.get()})
            if (o != nullptr) runtime.DestroyNow(*o);
    }
}

TEST_F(PhysicsWorldTest, ReenteringAfterReactivationStartsANewPair) {
    Volume();
    ball->transform().SetPosition({0, 0, 0});
    Step();
    // Off and on again without a step between them. The old pair still ends at once, so the next
    // step reports an enter and not a stay.
    volume->sceneObject()->SetActive(false);
    volume->sceneObject()->SetActive(true);
    Step();
    Step();
    EXPECT_EQ(ballHears->heard,
              (Heard{"enter Volume", "exit Volume", "enter Volume", "stay Volume"}));
}

TEST_F(PhysicsWorldTest, OnlyPairsWithATriggerOnDifferentObjectsAreReported) {
    Volume();
    volume->isTrigger = false;
    ball->transform().SetPosition({0, 0, 0});
    // A second collider on the same object, so reports about it carry the name "Volume" too.
    auto* sameObject = volume->sceneObject()->AddComponent<SphereCollider>();
    sameObject->isTrigger = true;
    Step();
    // The ball meets the volume's own trigger sphere only; the two solid colliders and the
    // volume's two colliders with each other are no pairs.
    EXPECT_EQ(ballHears->heard, (Heard{"enter Volume"}));
    EXPECT_EQ(volumeHears->heard, (Heard{"enter Ball"}));
}

TEST_F(PhysicsWorldTest, AListenerThatEndsAPairInItsEnterHearsNoStayForIt) {
    Volume();
    // The ball's collider is disabled from within the first enter report, while the ball's own
    // recorder has not been told yet.
    volumeHears->onEnter = [](Collider& other) { other.SetEnabled(false); };
    ball->transform().SetPosition({0, 0, 0});
    Step();
    Step();
    EXPECT_EQ(volumeHears->heard, (Heard{"enter Ball", "exit Ball"}));
    // The pair ended before the ball's turn came, so it hears the exit without an enter before it.
    EXPECT_EQ(ballHears->heard, (Heard{"exit Volume"}));
}

TEST_F(PhysicsWorldTest, ShapesOverlapWhereTheyShould) {
    struct Case {
        const char* what;
        // Builds both shapes when the row's turn comes; they are destroyed after the comparison,
        // so the rows do not meet each other.
        std::function<std::pair<Collider*, Collider*>()> make;
        bool overlap;
    };
    auto box = [&](const char* name, Vector3 at, Vector3 size, Vector3 euler = Vector3(0.0f)) {
        auto* b = Make<BoxCollider>(name, at);
        b->size = size;
        b->transform().SetEulerAngles(euler);
        return b;
    };
    auto sphere = [&](const char* name, Vector3 at, float r) {
        auto* s = Make<SphereCollider>(name, at);
        s->radius = r;
        return s;
    };
    auto plane = [&](const char* name, Vector3 at, Vector3 euler = Vector3(0.0f)) {
        auto* p = Make<PlaneCollider>(name, at);
        p->size = {2, 2};
        p->transform().SetEulerAngles(euler);
        return p;
    };
    const std::vector<Case> cases = {
        {"boxes apart",
         [&] {
             // The half sides add up to 0.5 + 0.5 = 1, less than the 1.2 between the middles; at
             // 0.9 in the next row they overlap.
             return std::pair{box("A", {0, 0, 0}, Vector3(1)), box("B", {1.2f, 0, 0}, Vector3(1))};
         },
         false},
        {"boxes touching",
         [&] {
             return std::pair{box("A", {0, 0, 0}, Vector3(1)), box("B", {0.9f, 0, 0}, Vector3(1))};
         },
         true},
        // Their world boxes overlap, but the turned box's corner stays clear of the other.
        {"turned box beside a box",
         [&] {
             // The turned box reaches 0.707 along x and y, so the world boxes overlap: 0.5 + 0.707
             // = 1.207 > 1.15. Along the diagonal the middles are 1.626 apart, while the shapes
             // reach only 0.707 + 0.5 = 1.207.
             return std::pair{box("A", {0, 0, 0}, Vector3(1)),
                              box("B", {1.15f, 1.15f, 0}, Vector3(1), {0, 0, 45})};
         },
         false},
        {"turned box reaching in",
         [&] {
             // Now a corner of the turned box points at the other: 0.5 + 0.707 = 1.207 is more
             // than the distance of 1.1.
             return std::pair{box("A", {0, 0, 0}, Vector3(1)),
                              box("B", {1.1f, 0, 0}, Vector3(1), {0, 0, 45})};
         },
         true},
        {"sphere near a box corner",
         [&] {
             // The nearest point is the corner at (0.5, 0.5), which is 0.4 * 1.414 = 0.566 away,
             // more than the radius. Checking x and y separately would wrongly find an overlap, as
             // each gap is only 0.4.
             return std::pair<Collider*, Collider*>{box("A", {0, 0, 0}, Vector3(1)),
                                                    sphere("S", {0.9f, 0.9f, 0}, 0.5f)};
         },
         false},
        {"sphere at a box face",
         [&] {
             // The same 0.9 along one axis leaves a gap of 0.4 to the face, less than the radius.
             return std::pair<Collider*, Collider*>{box("A", {0, 0, 0}, Vector3(1)),
                                                    sphere("S", {0.9f, 0, 0}, 0.5f)};
         },
         true},
        {"sphere above a plane",
         [&] {
             return std::pair<Collider*, Collider*>{plane("P", {0, 0, 0}),
                                                    sphere("S", {0, 0.6f, 0}, 0.5f)};
         },
         false},
        {"sphere on a plane",
         [&] {
             return std::pair<Collider*, Collider*>{plane("P", {0, 0, 0}),
                                                    sphere("S", {0, 0.4f, 0}, 0.5f)};
         },
         true},
        {"sphere beside a plane's edge",
         [&] {
             // The plane ends at x = 1, so the sphere is 0.6 away from its edge although it lies
             // at the plane's height.
             return std::pair<Collider*, Collider*>{plane("P", {0, 0, 0}),
                                                    sphere("S", {1.6f, 0, 0}, 0.5f)};
         },
         false},
        {"box through a tilted plane",
         [&] {
             // Turned by 90 degrees, the plane stands at z = 0, and the box spans z from -0.2 to
             // 0.8.
             return std::pair<Collider*, Collider*>{plane("P", {0, 0, 0}, {90, 0, 0}),
                                                    box("A", {0, 0, 0.3f}, Vector3(1))};
         },
         true},
        {"zero-size box",
         [&] {
             // A box without height overlaps nothing, even in the middle of another box.
             return std::pair{box("A", {0, 0, 0}, {1, 0, 1}), box("B", {0, 0, 0}, Vector3(1))};
         },
         false},
        {"spheres",
         [&] {
             return std::pair<Collider*, Collider*>{sphere("S", {0, 0, 0}, 0.5f),
                                                    sphere("T", {0.9f, 0, 0}, 0.5f)};
         },
         true},
    };
    for (const Case& c : cases) {
        auto [a, b] = c.make();
        EXPECT_EQ(Physics::Overlap(*a, *b), c.overlap) << c.what;
        // The answer must not depend on the order of the arguments, above all for pairs of
        // different shapes.
        EXPECT_EQ(Physics::Overlap(*b, *a), c.overlap) << c.what;
        runtime.DestroyNow(*a->sceneObject());
        runtime.DestroyNow(*b->sceneObject());
    }
}

TEST_F(PhysicsWorldTest, TheFixedStepRunsOncePerElapsedStepInTheFrame) {
    auto* stepper = Make<Stepper>("Stepper", {0, 0, 0});
    Time::SetFixedDeltaTime(0.05f);
    // 0.62 / 0.05 = 12.4, so 12 steps are due. As a frame is shorter than a step, some frames run
    // none and the time carries over. The total lies clear of a multiple of 0.05, so rounding
    // cannot change the count.
    runtime.StepFrames(31);  // 31 frames of 0.02 s: 0.62 s
    EXPECT_EQ(stepper->steps, 12);
    stepper->SetEnabled(false);
    runtime.StepFrames(10);
    EXPECT_EQ(stepper->steps, 12);
}

TEST_F(PhysicsWorldTest, AListenerThatLeavesDuringAStepIsNotCalledInIt) {
    auto* first = Make<Stepper>("First", {0, 0, 0});
    auto* second = Make<Stepper>("Second", {0, 0, 0});
    // The first stepper was enabled first and is called first; it removes the second one while the
    // step's listeners are being called.
    first->during = [second] { second->SetEnabled(false); };
    Physics::Simulate(0.02f);
    EXPECT_EQ(first->steps, 1);
    EXPECT_EQ(second->steps, 0);
}

// ---- bodies ------------------------------------------------------------------------------

class BodyTest : public PhysicsWorldTest {
protected:
    // Returns the body and not the collider. A sphere is added to the same object, which gives the
    // body its shape for contacts.
    Rigidbody* Ball(const Vector3& at, float radius = 0.1f) {
        auto* b = Make<Rigidbody>("Ball", at);
        b->sceneObject()->AddComponent<SphereCollider>()->radius = radius;
        return b;
    }
    PlaneCollider* Floor() {
        auto* floor = Make<PlaneCollider>("Floor", {0, 0, 0});
        // Large enough that no ball in these tests rolls over its edge. The surface lies at y = 0,
        // so a resting ball's middle is at its radius.
        floor->size = {100, 100};
        return floor;
    }
    // Fifty steps make one second of simulated time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
};

TEST_F(BodyTest, FallsUnderGravityAndIsPushedByForces) {
    Rigidbody* body = Ball({0, 10, 0});
    body->mass = 2.0f;
    Steps(50);  // one second
    // 50 steps * 0.02 s * 9.81. The small tolerance leaves no room for drag on the fall.
    EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
    // Velocity first, then position, in each step: 9.81 * 0.02^2 * (1 + ... + 50).
    EXPECT_NEAR(body->transform().Position().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);

    body->useGravity = false;
    // Clears the speed from the fall, so that only the forces below count.
    body->velocity = Vector3(0.0f);
    body->AddForce({10, 0, 0});
    // Forces given before a step add up: 10 + 10 = 20, which at mass 2 gives a speed of 20 / 2 *
    // 0.02 = 0.2.
    body->AddForce({10, 0, 0});
    Step();
    EXPECT_NEAR(body->velocity.x, 20.0f / 2.0f * 0.02f, 1e-6f);  // force / mass * dt
    EXPECT_EQ(body->pendingForce(), Vector3(0.0f));
    Step();
    EXPECT_NEAR(body->velocity.x, 0.2f, 1e-6f);  // the force lasted one step
}

TEST_F(BodyTest, KinematicDisabledAndInactiveBodiesStayPut) {
    Rigidbody* kinematic = Ball({0, 5, 0});
    kinematic->isKinematic = true;
    Rigidbody* disabled = Ball({1, 5, 0});
    disabled->SetEnabled(false);
    Rigidbody* inactive = Ball({2, 5, 0});
    inactive->sceneObject()->SetActive(false);
    // Ten steps would lower a free body by 9.81 * 0.0004 * 55 = 0.22, so exact equality shows that
    // none of them moved.
    Steps(10);
    EXPECT_EQ(kinematic->transform().Position(), Vector3(0, 5, 0));
    EXPECT_EQ(disabled->transform().Position(), Vector3(1, 5, 0));
    EXPECT_EQ(inactive->transform().Position(), Vector3(2, 5, 0));
}

TEST_F(BodyTest, ADroppedBallComesToRestOnTheFloor) {
    Floor();
    Rigidbody* body = Ball({0, 1, 0}, 0.1f);
    // Three seconds. The fall of 0.9 takes less than half a second, and the rest is left for the
    // bounces to die out.
    Steps(150);
    EXPECT_NEAR(body->transform().Position().y, 0.1f, 2e-3f);
    // The tolerance is wide because gravity alone adds 0.196 in a step, which a resting ball may
    // show until the contact takes it away.
    EXPECT_NEAR(body->velocity.y, 0.0f, 0.25f);
    // Another second shows that the resting ball neither sinks nor creeps upwards.
    Steps(50);
    EXPECT_NEAR(body->transform().Position().y, 0.1f, 2e-3f);
}

TEST_F(BodyTest, AFastBallDoesNotPassThroughTheThinFloor) {
    Floor();
    Rigidbody* body = Ball({0, 1, 0}, 0.05f);
    body->velocity = {0, -40, 0};  // 0.8 units in one step
    // The first step ends near y = 0.2 and the second would end near -0.6, with no step in contact
    // with the floor. The movement between two positions has to be checked, not the positions
    // alone.
    Steps(20);
    EXPECT_GT(body->transform().Position().y, 0.04f);
}

TEST_F(BodyTest, AThrownBallLandsAndRolls) {
    Floor();
    // Placed at its radius, the ball touches the floor from the start.
    Rigidbody* body = Ball({0, 0.1f, 0}, 0.1f);
    // Without drag on the spin, the speed reached by rolling stays constant and can be compared
    // with the formula.
    body->angularDrag = 0.0f;
    body->velocity = {2, 0, 0};  // sliding along the floor without spin
    Steps(100);
    // Friction turns the slide into rolling: a solid ball keeps 5/7 of its speed and then
    // spins at speed / radius, so that the contact point rests on the floor.
    EXPECT_NEAR(body->velocity.x, 2.0f * 5.0f / 7.0f, 0.02f);
    // A ball rolling towards +x spins about -z, hence the absolute value. Expected are about 1.43
    // / 0.1 = 14.3.
    EXPECT_NEAR(std::abs(body->angularVelocity.z), body->velocity.x / 0.1f, 0.1f);
    EXPECT_NEAR(body->transform().Position().y, 0.1f, 2e-3f);
    // The speed of the ball's lowest point: its own motion plus the part from the spin, which
    // cancel when it rolls without slipping.
    const Vector3 contactVelocity =
        body->velocity + glm::cross(body->angularVelocity, Vector3(0, -0.1f, 0));
    EXPECT_LT(glm::length(contactVelocity), 0.02f);
    // And the ball turns as it rolls.
    EXPECT_FALSE(Math::Approximately(body->transform().Rotation(), Math::Identity()));
}

TEST_F(BodyTest, AngularDragSlowsARollingBallToAStop) {
    Floor();
    Rigidbody* body = Ball({0, 0.1f, 0}, 0.1f);
    // The drag acts on the spin; friction at the floor carries the loss over to the speed along
    // it.
    body->angularDrag = 2.0f;
    body->velocity = {2, 0, 0};
    Steps(500);
    EXPECT_LT(glm::length(body->velocity), 0.05f);
}

TEST_F(BodyTest, BouncinessDecidesHowABallComesBackFromAWall) {
    struct Case {
        float bounciness;
        float speed;
        float expectBack;
    };
    // The speed after the wall is bounciness * speed: 0.5 * 4 = 2. The last row would come back at
    // 0.5 by that rule, but such a slow contact ends at rest.
    const Case cases[] = {
        {0.0f, 5.0f, 0.0f},
        {1.0f, 5.0f, 5.0f},
        {0.5f, 4.0f, 2.0f},
        {1.0f, 0.5f, 0.0f},  // too slow to bounce
    };
    for (const Case& c : cases) {
        auto* wall = Make<BoxCollider>("Wall", {2, 0, 0});
        Rigidbody* body = Ball({0, 0, 0}, 0.1f);
        body->useGravity = false;
        body->bounciness = c.bounciness;
        body->velocity = {c.speed, 0, 0};
        // Four seconds. The slowest ball needs 2.8 s for the 1.4 units up to the wall, so each row
        // has met it by then.
        Steps(200);
        // The ball comes back towards -x, so the sign is turned.
        EXPECT_NEAR(-body->velocity.x, c.expectBack, 1e-3f) << c.bounciness << " " << c.speed;
        // The wall's near face is at x = 1.5 and the ball's middle must stay one radius before it.
        EXPECT_LE(body->transform().Position().x, 1.5f - 0.1f + 1e-4f);
        // Both objects go before the next row, which builds its wall and ball in the same places.
        runtime.DestroyNow(*wall->sceneObject());
        runtime.DestroyNow(*body->sceneObject());
    }
}

TEST_F(BodyTest, BallsPushEachOtherKeepingTheirMomentum) {
    Rigidbody* a = Ball({0, 0, 0}, 0.1f);
    Rigidbody* b = Ball({1, 0, 0}, 0.1f);
    // Without gravity the motion stays on the x axis, and momentum can change only through the
    // contact.
    for (Rigidbody* r : {a, b}) r->useGravity = false;
    b->mass = 3.0f;
    a->velocity = {4, 0, 0};
    Steps(50);
    // Only the first ball moves at the start, with speed 4 and its default mass, so the sum has to
    // stay at 4 whatever the bounce does.
    EXPECT_NEAR(a->velocity.x * a->mass + b->velocity.x * b->mass, 4.0f, 1e-4f);
    EXPECT_GT(b->velocity.x, 0.5f);
    // Two radii of 0.1 make 0.2, the least distance without overlap.
    EXPECT_GE(b->transform().Position().x - a->transform().Position().x, 0.2f - 1e-4f);
}

TEST_F(BodyTest, BallsIgnoreTriggersButTriggerThem) {
    auto* trigger = Make<BoxCollider>("Volume", {0, -1, 0});
    trigger->isTrigger = true;
    auto* hears = trigger->sceneObject()->AddComponent<Recorder>();
    Rigidbody* body = Ball({0, 1, 0}, 0.1f);
    // A free fall of two seconds covers nearly 20 units. The ball crosses the volume, which is 1
    // high, at little more than 0.1 a step, so steps do find it inside.
    Steps(100);
    EXPECT_LT(body->transform().Position().y, -3.0f);
    EXPECT_EQ(hears->Count("enter Ball"), 1);
    EXPECT_EQ(hears->Count("exit Ball"), 1);
}

TEST_F(BodyTest, RaysStillHitTheBallsAndTheFloor) {
    Floor();
    Rigidbody* body = Ball({0, 1, 0}, 0.1f);
    // The ball has moved since it was made, so the cast has to see the position that the steps
    // gave it.
    Steps(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.transform(), &body->transform());
}

// ---- one world per runtime ------------------------------------------------------------

// With a second runtime alive, each one casts, steps and reports over its own colliders and
// bodies only; one disabled while the other runtime is current leaves its own world.
TEST_F(BodyTest, EachLiveRuntimeCastsStepsAndReportsOnlyItsOwnObjects) {
    Volume();  // the outer trigger volume at the origin
    auto* outerWall = Make<BoxCollider>("Outer wall", {0, 20, 5});
    Rigidbody* outerBall = Ball({0, 3, 0});
    // At y = 20 the ray meets the walls only; volumes, balls and the floor lie far below.
    const Ray along({0, 20, 0}, {0, 0, 1});
    RaycastHit hit;
    std::vector<Collider*> outerSeen;
    Collider* outerHit = nullptr;
    // The hook looks from inside the outer runtime's own frame, the one time it is current while
    // the inner one lives. Its findings are stored here and checked after the step.
    runtime.AddHook(FramePhase::EarlyFrame, [&] {
        outerSeen = Collider::All();
        RaycastHit h;
        outerHit = Physics::Raycast(along, h) ? h.collider.get() : nullptr;
    });
    {
        // From here on the new runtime is current: Make, Floor, Ball and the static Physics calls
        // work on it until the block ends.
        Runtime inner(std::make_unique<SteppedClock>(0.02));
        RegisterPhysicsTypes(inner.types());
        inner.scenes().SetActiveScene(inner.scenes().CreateScene("Inner"));
        auto* innerWall = Make<BoxCollider>("Inner wall", {0, 20, 10});
        auto* innerVolume = Make<BoxCollider>("Inner volume", {0, 0, 0});
        innerVolume->isTrigger = true;
        auto* visitor = Make<SphereCollider>("Visitor", {0, 0, 0});
        visitor->radius = 0.5f;
        Recorder* visitorHears = visitor->sceneObject()->AddComponent<Recorder>();
        PlaneCollider* floor = Floor();
        Rigidbody* innerBall = Ball({5, 3, 0});

        ASSERT_TRUE(Physics::Raycast(along, hit));
        EXPECT_EQ(hit.collider.get(), innerWall);
        // The inner wall's face is at 10 - 0.5. The outer wall would be nearer, at 4.5, if the
        // cast could see it.
        EXPECT_FLOAT_EQ(hit.distance, 9.5f);
        std::array<RaycastHit, 4> hits;
        EXPECT_EQ(Physics::RaycastNonAlloc(along, hits), 1);
        const std::vector<Collider*> innerColliders = {innerWall, innerVolume, visitor, floor,
                                                       innerBall->GetComponent<SphereCollider>()};
        // The list is in enabling order, and so is the expected one.
        EXPECT_EQ(Collider::All(), innerColliders);
        EXPECT_EQ(Rigidbody::All(), std::vector<Rigidbody*>{innerBall});

        inner.StepFrames(10);
        EXPECT_EQ(visitorHears->Count("enter Inner volume"), 1);
        EXPECT_EQ(visitorHears->Count("enter Volume"), 0) << "the outer runtime's trigger";
        // The inner visitor sits exactly where the outer volume is, yet that volume hears nothing.
        EXPECT_TRUE(volumeHears->heard.empty());
        EXPECT_LT(innerBall->transform().Position().y, 3.0f);
        EXPECT_EQ(outerBall->transform().Position(), Vector3(0, 3, 0));

        // Remembered so that the outer step can be shown to add no report in the inner world.
        const std::size_t heard = visitorHears->heard.size();
        runtime.Step();  // the outer runtime is current in its own frame
        EXPECT_EQ(outerHit, outerWall);
        EXPECT_EQ(outerSeen, (std::vector<Collider*>{volume, ball, outerWall,
                                                     outerBall->GetComponent<SphereCollider>()}));
        EXPECT_EQ(visitorHears->heard.size(), heard) << "the outer step reports nothing here";
        EXPECT_LT(outerBall->transform().Position().y, 3.0f) << "the outer step moves its own";

        outerWall->SetEnabled(false);  // while the inner runtime is current
        runtime.Step();
        // The hook cast again in that step and no longer found the wall, so the disabling reached
        // the world the wall belongs to and not the current one.
        EXPECT_EQ(outerHit, nullptr);
        // After the outer runtime's step the inner one is current again, and its wall is still
        // there.
        ASSERT_TRUE(Physics::Raycast(along, hit));
        EXPECT_EQ(hit.collider.get(), innerWall);
    }
    // The inner runtime's objects left with it.
    EXPECT_EQ(Collider::All(),
              (std::vector<Collider*>{volume, ball, outerBall->GetComponent<SphereCollider>()}));
    // The outer runtime is current again. Its wall is still disabled and the inner wall is gone,
    // so the ray meets nothing.
    EXPECT_FALSE(Physics::Raycast(along, hit));
}

}  // namespace
