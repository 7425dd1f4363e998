/*
 * Checks ray casts against box, sphere and plane colliders placed in a scene of a stepped runtime.
 * Each test puts objects into the active scene, casts through the static Physics functions and
 * compares the nearest hit, or the ordered buffer of hits, with distances worked out by hand. Most
 * rays run from the origin along +z, so a hit's distance equals its z. Tables of factories build
 * one shape at a time and destroy it before the next, since a leftover collider would be hit as
 * well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine;

namespace {

// Gives each test its own runtime with an empty active scene, and resets the trigger setting on
// both sides of the test.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // The physics types are registered before a scene is loaded, as scene data names its
        // components by type.
        RegisterPhysicsTypes(runtime.types());
        Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
        // Set here and again in the destructor, so that the test which turns it off cannot
        // influence another one.
        Physics::SetQueriesHitTriggers(true);
    }
    ~PhysicsTest() override { Physics::SetQueriesHitTriggers(true); }

    // Position and layer are set before the component is added, so the collider is in its place
    // from the moment it exists. The object goes into the active scene, which the constructor has
    // to have set.
    template <class C>
    C* Make(const char* name, const Vector3& position, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<C>();
    }

    // Destroys the whole object at once, because these tests run no frames in which a delayed
    // destruction could happen.
    void Remove(Collider* c) { runtime.DestroyNow(*c->sceneObject()); }

    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    const Ray forward{Vector3(0.0f), Vector3(0, 0, 1)};
};

TEST_F(PhysicsTest, EachShapeIsHitWhereTheRayEntersIt) {
    struct Case {
        const char* what;
        // A factory and not a finished collider: the shape is built when its turn comes, so no
        // other row's shape stands in the ray.
        std::function<Collider*()> make;
        float distance;
        Vector3 normal;
    };
    std::vector<Case> cases = {
        {"box",
         [&] {
             // The default box has side 1, so its near face lies at 5 - 0.5 = 4.5.
             return Make<BoxCollider>("Box", {0, 0, 5});
         },
         4.5f,
         {0, 0, -1}},
        {"scaled box",
         [&] {
             auto* b = Make<BoxCollider>("Box", {0, 0, 5});
             // Scaling by 4 along z makes half the depth 2, so the ray enters at 5 - 2 = 3.
             b->transform().SetLocalScale({1, 1, 4});
             return b;
         },
         3.0f,
         {0, 0, -1}},
        {"box with a centre offset",
         [&] {
             auto* b = Make<BoxCollider>("Box", {0, 0, 5});
             // The offset moves the box's middle to z = 6, and the near face to 5.5.
             b->center = {0, 0, 1};
             return b;
         },
         5.5f,
         {0, 0, -1}},
        {"turned box",
         [&] {
             auto* b = Make<BoxCollider>("Box", {0, 0, 5});
             // The face is met slantwise: its distance from the middle along the ray is 0.5 / cos
             // 30° = 0.577, so the hit is at about 4.423. The normal turns with the box.
             b->transform().SetRotation(Math::Euler(0, 30, 0));
             return b;
         },
         5.0f - 0.5f / std::cos(30.0f * Math::Deg2Rad),
         {-0.5f, 0, -std::cos(30.0f * Math::Deg2Rad)}},
        {"sphere",
         [&] {
             return Make<SphereCollider>("Sphere", {0, 0, 5});
         },
         4.5f,
         {0, 0, -1}},
        {"scaled sphere (largest axis)",
         [&] {
             auto* s = Make<SphereCollider>("Sphere", {0, 0, 5});
             // A sphere stays round and takes the largest scale: 0.5 * 4 = 2, which gives 5 - 2 =
             // 3 although z itself is not scaled.
             s->transform().SetLocalScale({4, 1, 1});
             return s;
         },
         3.0f,
         {0, 0, -1}},
        {"plane facing the ray",
         [&] {
             auto* p = Make<PlaneCollider>("Plane", {0, 0, 6});
             // An unturned plane faces +y; this turn points it to -z, towards the ray's origin.
             p->transform().SetRotation(Math::Euler(-90, 0, 0));
             return p;
         },
         6.0f,
         {0, 0, -1}},
        {"plane seen from behind",
         [&] {
             auto* p = Make<PlaneCollider>("Plane", {0, 0, 6});
             // Now the plane faces away from the origin, yet it is hit, and the reported normal
             // still points back against the ray.
             p->transform().SetRotation(Math::Euler(90, 0, 0));
             return p;
         },
         6.0f,
         {0, 0, -1}},
    };
    for (Case& c : cases) {
        Collider* collider = c.make();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(forward, hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(hit.point - forward.GetPoint(c.distance)), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f) << c.what;
        EXPECT_EQ(hit.collider.get(), collider) << c.what;
        EXPECT_EQ(hit.transform(), &collider->transform()) << c.what;
        Remove(collider);
    }
}

TEST_F(PhysicsTest, MissesShapesBesideBehindOrAroundTheOrigin) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"box beside the ray",
         [&] {
             Make<BoxCollider>("Box", {2, 0, 5});
         }},
        {"box behind the origin",
         [&] {
             Make<BoxCollider>("Box", {0, 0, -5});
         }},
        {"box around the origin",
         [&] {
             // The box reaches from z = -0.3 to 0.7, so the ray starts inside it. A shape that
             // holds the origin is not hit, not even where the ray leaves it.
             Make<BoxCollider>("Box", {0, 0, 0.2f});
         }},
        {"box of zero size",
         [&] {
             // Flat in y, though the ray runs exactly through it: a box without volume is never
             // hit.
             Make<BoxCollider>("Box", {0, 0, 5})->size = {1, 0, 1};
         }},
        {"box scaled to nothing",
         [&] {
             Make<BoxCollider>("Box", {0, 0, 5})->transform().SetLocalScale({1, 1, 0});
         }},
        {"sphere around the origin",
         [&] {
             Make<SphereCollider>("Sphere", {0, 0, 0.3f});
         }},
        {"sphere of radius zero",
         [&] {
             Make<SphereCollider>("Sphere", {0, 0, 5})->radius = 0.0f;
         }},
        {"plane along the ray",
         [&] {
             // Left unturned, the plane contains the ray, which therefore has no single entry
             // point.
             Make<PlaneCollider>("Plane", {0, 0, 5});
         }},
        {"plane through the origin",
         [&] {
             // The plane faces the ray, but the distance would be 0, and that does not count as a
             // hit.
             Make<PlaneCollider>("Plane", {0, 0, 0})
                 ->transform()
                 .SetRotation(Math::Euler(-90, 0, 0));
         }},
        {"plane too small to reach the ray",
         [&] {
             auto* p = Make<PlaneCollider>("Plane", {3, 0, 5});
             p->transform().SetRotation(Math::Euler(-90, 0, 0));
             // Half the width is 2, so the plane covers x from 1 to 5 and the ray at x = 0 passes
             // beside it.
             p->size = {4, 4};
         }},
        {"plane of zero size",
         [&] {
             auto* p = Make<PlaneCollider>("Plane", {0, 0, 5});
             p->transform().SetRotation(Math::Euler(-90, 0, 0));
             p->size = {0, 4};
         }},
    };
    for (Case& c : cases) {
        c.make();
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(forward, hit)) << c.what;
        // Iterates over a copy, because each removal takes a collider out of the list.
        for (Collider* collider : std::vector<Collider*>(Collider::All())) Remove(collider);
    }
}

TEST_F(PhysicsTest, NearestHitWithinLayerMaskAndDistance) {
    // The last argument is a layer number, while the casts below take a mask: 1u << 4 selects
    // layer 4. The objects are made out of distance order, so being first does not help.
    Make<BoxCollider>("Far", {0, 0, 20}, 4);
    Make<BoxCollider>("Near", {0, 0, 5}, 8);
    Make<SphereCollider>("Middle", {0, 0, 10}, 4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider->objectName(), "Near");
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, 1u << 4));
    EXPECT_EQ(hit.collider->objectName(), "Middle");
    // The sphere's middle is at 10 and its radius 0.5, so a cast of length 9 ends before its
    // surface.
    EXPECT_FALSE(Physics::Raycast(forward, hit, 9.0f, 1u << 4));
    EXPECT_TRUE(Physics::Raycast(forward, hit, 9.5f, 1u << 4));  // the sphere's surface is at 9.5
    EXPECT_FALSE(Physics::Raycast(forward, Physics::kInfinity, 1u << 5));
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreNotHit) {
    BoxCollider* box = Make<BoxCollider>("Box", {0, 0, 5});
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(forward));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(forward));
    // The collider itself stays enabled here; the inactive object alone takes it out of the cast.
    box->sceneObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(forward));
}

TEST_F(PhysicsTest, TriggersAreHitUnlessLeftOut) {
    Make<BoxCollider>("Trigger", {0, 0, 3})->isTrigger = true;
    Make<BoxCollider>("Solid", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider->objectName(), "Trigger");
    // The argument of a single cast overrides the general setting in both directions: Ignore while
    // triggers are on, and Collide further down while they are off.
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, Physics::kAllLayers,
                                 Physics::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->objectName(), "Solid");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider->objectName(), "Solid");
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, Physics::kAllLayers,
                                 Physics::QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->objectName(), "Trigger");
}

TEST_F(PhysicsTest, BufferCastFillsNearestFirstAndKeepsTheNearestWhenFull) {
    Make<BoxCollider>("C", {0, 0, 30});
    Make<BoxCollider>("A", {0, 0, 10});
    Make<SphereCollider>("Tie1", {0, 0, 20});
    Make<BoxCollider>("Tie2", {0, 0, 20});  // same entry distance as Tie1, enabled later
    Make<BoxCollider>("Beside", {5, 0, 15});

    std::array<RaycastHit, 8> big;
    // Five objects exist, but the one at x = 5 lies beside the ray.
    ASSERT_EQ(Physics::RaycastNonAlloc(forward, big), 4);
    const char* order[] = {"A", "Tie1", "Tie2", "C"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(big[static_cast<std::size_t>(i)].collider->objectName(), order[i]);

    std::array<RaycastHit, 2> small;
    ASSERT_EQ(Physics::RaycastNonAlloc(forward, small), 2);
    EXPECT_EQ(small[0].collider->objectName(), "A");
    EXPECT_EQ(small[1].collider->objectName(), "Tie1");

    // Entries lie at 9.5, 19.5, 19.5 and 29.5, so a length of 25 leaves three.
    EXPECT_EQ(Physics::RaycastNonAlloc(forward, big, 25.0f), 3);
    EXPECT_EQ(Physics::RaycastNonAlloc(forward, std::span<RaycastHit>()), 0);
}

TEST_F(PhysicsTest, FixedBufferCastKeepsTheNearestSixOfManyWithoutAllocating) {
    // Enabled far to near, with two ties, and more than the buffer holds.
    const float distances[] = {90, 80, 70, 60, 50, 40, 40, 30, 20, 10, 10};
    int n = 0;
    // The number in the name is the enabling order: Box0 stands at 90, Box9 and Box10 both at 10.
    for (float z : distances) Make<BoxCollider>(("Box" + std::to_string(n++)).c_str(), {0, 0, z});
    std::array<RaycastHit, 6> hits;
    RaycastHit sentinel;
    // No real hit has a negative distance, so this value marks entries that the cast did not
    // write.
    sentinel.distance = -1.0f;
    hits.fill(sentinel);

    // Only the cast stands between the two readings, as any other code there could allocate and
    // spoil the comparison.
    const std::size_t before = TestSupport::AllocationCount();
    const int count = Physics::RaycastNonAlloc(forward, hits);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    ASSERT_EQ(count, 6);
    // Nearest first; equal distances in enabling order (Box9 before Box10, Box5 before Box6).
    const char* order[] = {"Box9", "Box10", "Box8", "Box7", "Box5", "Box6"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(hits[i].collider->objectName(), order[i]);

    // A cast with fewer hits writes only its own and leaves the rest of the buffer.
    hits.fill(sentinel);
    // Box9, Box10 and Box8 are within 25, so entries 3 to 5 must still hold the sentinel.
    EXPECT_EQ(Physics::RaycastNonAlloc(forward, hits, 25.0f), 3);
    EXPECT_FLOAT_EQ(hits[3].distance, -1.0f);
    EXPECT_FLOAT_EQ(hits[5].distance, -1.0f);
}

TEST_F(PhysicsTest, CollidersComeFromSceneData) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vospera-physics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes the file at the end of the statement, so the text is
    // complete before the scene is loaded.
    std::ofstream(folder / "P.json") << R"({"objects": [
        {"name": "Floor", "layer": 4, "position": [0, -1, 0],
         "components": [{"type": "PlaneCollider", "size": [2, 2]}]},
        {"name": "Ball", "position": [0, 0, 4], "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    ASSERT_NE(runtime.scenes().LoadScene("P"), nullptr);
    // Removed before the remaining assertions, since a failing one would leave the test and the
    // folder behind.
    std::filesystem::remove_all(folder);

    RaycastHit hit;
    // From y = 5 down to the floor at y = -1 makes 6. The mask also shows that the layer was read
    // from the data.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit, 10.0f, 1u << 4));
    EXPECT_EQ(hit.collider->objectName(), "Floor");
    EXPECT_NEAR(hit.distance, 6.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider->objectName(), "Ball");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
}

}  // namespace
