/*
 * Builds small Transform hierarchies, mostly on the stack, and checks them against poses worked
 * out by hand. Local values go in through setters, world values are read back through the parent
 * chain, and further tests write world values and read the local ones. Two fixtures rebuild a
 * fresh hierarchy for each of their tests, while the remaining tests build their own. Reparenting
 * is checked through poses, child lists and a recording observer, whose list has to be cleared
 * once the setup links are made. Comparisons use tolerances where rounding enters, and exact
 * equality for pointers, counts and order.
 */
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/math/MathTestUtil.h"

namespace Engine {
namespace {

const Vector3 kX(1, 0, 0);
const Vector3 kY(0, 1, 0);
const Vector3 kZ(0, 0, 1);

// root:  at (10, 0, 0), turned 90 degrees right (yaw), uniform scale 2
// child: at (0, 0, 1) in root, rolled 90 degrees, unit scale
// leaf:  at (1, 0, 0) in child, no rotation, scale (1, 2, 3)
class ChainTest : public ::testing::Test {
protected:
    // Each link is made with false before the local pose is assigned, so the numbers below are the
    // final local values. A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test
    // runs on a half-built chain.
    void SetUp() override {
        root.SetLocalPosition({10, 0, 0});
        root.SetLocalRotation(Math::Euler(0, 90, 0));
        root.SetLocalScale(Vector3(2));
        ASSERT_TRUE(child.SetParent(&root, false));
        child.SetLocalPosition({0, 0, 1});
        child.SetLocalRotation(Math::Euler(0, 0, 90));
        ASSERT_TRUE(leaf.SetParent(&child, false));
        leaf.SetLocalPosition({1, 0, 0});
        leaf.SetLocalScale({1, 2, 3});
    }

    // Members are destroyed in reverse order, so leaf goes first and root last, and each parent
    // outlives its child.
    Transform root{nullptr};
    Transform child{nullptr};
    Transform leaf{nullptr};
};

TEST_F(ChainTest, WorldValuesComeFromTheParentChain) {
    // Child origin: (0, 0, 1) scaled to (0, 0, 2), yawed to (2, 0, 0), moved to (12, 0, 0).
    EXPECT_TRUE(VecNear(child.Position(), {12, 0, 0}));
    // Leaf origin: rolled to (0, 1, 0), plus (0, 0, 1), scaled (0, 2, 2), yawed (2, 2, 0).
    EXPECT_TRUE(VecNear(leaf.Position(), {12, 2, 0}));
    // Roll takes right to up and up to left; the yaw then takes left to forward.
    EXPECT_TRUE(VecNear(leaf.Right(), kY));
    EXPECT_TRUE(VecNear(leaf.Up(), kZ));
    EXPECT_TRUE(VecNear(leaf.Forward(), kX));
    // The parent's rotation stands on the left: the roll is applied first, then the root's yaw.
    // Swapping the factors would give a different rotation.
    EXPECT_TRUE(RotNear(leaf.Rotation(), Math::Euler(0, 90, 0) * Math::Euler(0, 0, 90)));
    // The root's uniform 2 multiplies the leaf's (1, 2, 3). Because it is uniform, the rotations
    // in between do not mix the axes.
    EXPECT_TRUE(VecNear(leaf.LossyScale(), {2, 4, 6}));
    // These are angles in degrees with magnitudes up to 90, so the tolerance is wider than for
    // unit vectors.
    EXPECT_TRUE(VecNear(leaf.EulerAngles(), Math::EulerAngles(leaf.Rotation()), 1e-3f));
}

TEST_F(ChainTest, PointVectorAndDirectionConversions) {
    // Leaf-local (1, 1, 1): scaled to (1, 2, 3) in the child, so 2 right, 4 up, 6 forward
    // of the leaf in world units after the root's scale.
    EXPECT_TRUE(VecNear(leaf.TransformPoint({1, 1, 1}), Vector3(12, 2, 0) + Vector3(6, 2, 4)));
    // A vector ignores the origin: 2 along right (+y), 4 along up (+z) and 6 along forward (+x)
    // give (6, 2, 4).
    EXPECT_TRUE(VecNear(leaf.TransformVector({1, 1, 1}), {6, 2, 4}));
    // Directions are rotated but not scaled. The leaf's axes are a permutation of the world axes,
    // so (1, 1, 1) maps to itself; the next check uses a single axis, which would reveal a mix-up
    // that this symmetric input hides.
    EXPECT_TRUE(VecNear(leaf.TransformDirection({1, 1, 1}), {1, 1, 1}));
    EXPECT_TRUE(VecNear(leaf.TransformDirection(kZ), kX));

    // Covers the origin, where a point picks up the translation but a vector stays zero, as well
    // as mixed signs and a fraction.
    const Vector3 samples[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    // The three transforms sit at depths 0, 1 and 2, so the conversions are tested with no parent,
    // one parent and two.
    for (const Transform* t : {&root, &child, &leaf}) {
        const Matrix4x4 toWorld = t->LocalToWorldMatrix();
        const Matrix4x4 toLocal = t->WorldToLocalMatrix();
        for (const Vector3& p : samples) {
            SCOPED_TRACE(::testing::Message() << "point " << p);
            EXPECT_TRUE(VecNear(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-4f));
            EXPECT_TRUE(VecNear(t->InverseTransformVector(t->TransformVector(p)), p, 1e-4f));
            EXPECT_TRUE(VecNear(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-4f));
            // The matrices and the direct methods must describe the same mapping, so each matrix
            // is compared with its method and not just with its own inverse.
            EXPECT_TRUE(VecNear(Math::MultiplyPoint3x4(toWorld, p), t->TransformPoint(p), 1e-4f));
            EXPECT_TRUE(
                VecNear(Math::MultiplyPoint3x4(toLocal, p), t->InverseTransformPoint(p), 1e-4f));
            EXPECT_TRUE(VecNear(Math::MultiplyVector(toWorld, p), t->TransformVector(p), 1e-4f));
        }
    }
}

TEST_F(ChainTest, SettingWorldValuesWritesTheLocalOnes) {
    child.SetPosition({12, 4, 0});
    // (2, 4, 0) from the root's origin: yawed back to (0, 4, 2), halved to (0, 2, 1).
    EXPECT_TRUE(VecNear(child.LocalPosition(), {0, 2, 1}));
    EXPECT_TRUE(VecNear(child.Position(), {12, 4, 0}));

    child.SetRotation(Math::Identity());
    // World identity under a root yawed by 90 needs a local yaw of -90 to cancel it.
    EXPECT_TRUE(RotNear(child.LocalRotation(), Math::Euler(0, -90, 0)));
    EXPECT_TRUE(RotNear(child.Rotation(), Math::Identity()));

    leaf.SetEulerAngles({30, 40, 50});
    EXPECT_TRUE(RotNear(leaf.Rotation(), Math::Euler(30, 40, 50)));
    EXPECT_TRUE(VecNear(leaf.EulerAngles(), {30, 40, 50}, 1e-3f));

    // With child now at (12, 4, 0) and unrotated, the leaf's offset of 1 is doubled by the root,
    // which puts it at (14, 4, 0). The later EXPECT_FALSE proves that the setter really moved it.
    const Vector3 leafPosition = leaf.Position();
    leaf.SetPositionAndRotation({1, 2, 3}, Math::Euler(0, 0, 45));
    EXPECT_TRUE(VecNear(leaf.Position(), {1, 2, 3}, 1e-5f));
    EXPECT_TRUE(RotNear(leaf.Rotation(), Math::Euler(0, 0, 45)));
    EXPECT_FALSE(VecNear(leaf.Position(), leafPosition));

    // A parent change is seen by the descendants at once.
    root.SetLocalPosition({0, 0, 0});
    // The root moved from x = 10 to x = 0, so the leaf's world x drops from 1 to -9 although
    // nothing was set on the leaf itself.
    EXPECT_TRUE(VecNear(leaf.Position(), {-9, 2, 3}, 1e-4f));
}

TEST(TransformTest, LossyScaleFollowsTheOwnAxesUnderNonUniformParents) {
    Transform parent(nullptr);
    parent.SetLocalScale({2, 1, 1});
    Transform child(nullptr);
    // Rotation and scale are assigned after linking, so the expected values do not depend on what
    // SetParent does to them by default.
    ASSERT_TRUE(child.SetParent(&parent));
    child.SetLocalRotation(Math::Euler(0, 0, 90));  // own x lies along the parent's y
    child.SetLocalScale({1, 1, 3});
    // Own x meets the parent's y factor, 1 * 1 = 1; own y lies along the parent's -x, 1 * 2 = 2;
    // own z gives 3 * 1 = 3. Multiplying the scales component by component would wrongly give (2,
    // 1, 3).
    EXPECT_TRUE(VecNear(child.LossyScale(), {1, 2, 3}));
    EXPECT_TRUE(VecNear(child.TransformVector(kX), {0, 1, 0}));
    EXPECT_TRUE(VecNear(child.TransformVector(kY), {-2, 0, 0}));
}

TEST(TransformTest, ZeroScaleDoesNotProduceNaN) {
    Transform parent(nullptr);
    // A zero on x flattens that axis, so no true inverse exists. The checks demand finite results
    // and do not fix which value comes back.
    parent.SetLocalScale({0, 1, 1});
    Transform child(nullptr);
    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_TRUE(IsFinite(parent.InverseTransformPoint({1, 2, 3})));
    EXPECT_TRUE(IsFinite(child.InverseTransformVector({1, 2, 3})));
    // Writing a world position has to go back through the parent's zero scale, so this setter
    // needs the same protection from dividing by zero as the inverse conversions.
    child.SetPosition({5, 5, 5});
    EXPECT_TRUE(IsFinite(child.LocalPosition()));
    EXPECT_TRUE(IsFinite(Math::MultiplyPoint3x4(child.WorldToLocalMatrix(), {1, 1, 1})));
}

// --- SetParent -------------------------------------------------------------

class RecordingObserver final : public TransformObserver {
public:
    // The parent is read during the callback, so each record shows whether the link had already
    // been updated when the observer was told.
    void OnParentChanged(Transform& transform, Transform* oldParent) override {
        calls.push_back({&transform, oldParent, transform.Parent()});
    }
    // The pointers are kept for identity comparisons and own nothing.
    struct Call {
        Transform* transform;
        Transform* oldParent;
        Transform* newParent;
    };
    std::vector<Call> calls;
};

class ReparentTest : public ::testing::Test {
protected:
    void SetUp() override {
        a.SetLocalPosition({1, 2, 3});
        a.SetLocalRotation(Math::Euler(0, 90, 0));
        a.SetLocalScale(Vector3(2));
        b.SetLocalPosition({-5, 0, 4});
        b.SetLocalRotation(Math::Euler(0, 0, 90));
        b.SetLocalScale({1, 3, 0.5f});
        ASSERT_TRUE(item.SetParent(&a, false));
        item.SetLocalPosition({0.5f, 1, -1});
        item.SetLocalRotation(Math::Euler(10, 20, 30));
        item.SetLocalScale({1, 1, 1});
        // Linking item to a above was itself a parent change, so its record is dropped and tests
        // count from zero.
        observer.calls.clear();
    }

    // Declared before item, which holds its address, so the observer is constructed first and
    // destroyed last.
    RecordingObserver observer;
    Transform a{nullptr};
    Transform b{nullptr};
    Transform item{nullptr, &observer};
};

TEST_F(ReparentTest, KeepingTheWorldPose) {
    // Under a, (0.5, 1, -1) is scaled to (1, 2, -2), yawed to (-2, 2, -1) and moved to (-1, 4, 2).
    const Vector3 position = item.Position();
    const Quaternion rotation = item.Rotation();
    // A point away from item's origin also depends on rotation and scale, so it catches errors
    // that the position alone would miss.
    const Vector3 probe = item.TransformPoint({1, 2, 3});

    // To the root: the local values become the world values, a's scale included.
    ASSERT_TRUE(item.SetParent(nullptr, true));
    EXPECT_EQ(item.Parent(), nullptr);
    EXPECT_EQ(a.ChildCount(), 0u);
    EXPECT_TRUE(VecNear(item.LocalPosition(), position, 1e-5f));
    EXPECT_TRUE(RotNear(item.LocalRotation(), rotation));
    EXPECT_TRUE(VecNear(item.LocalScale(), {2, 2, 2}, 1e-5f));
    EXPECT_TRUE(VecNear(item.TransformPoint({1, 2, 3}), probe, 1e-4f));

    // Back under a: the original local values come back.
    ASSERT_TRUE(item.SetParent(&a, true));
    EXPECT_TRUE(VecNear(item.LocalPosition(), {0.5f, 1, -1}, 1e-5f));
    EXPECT_TRUE(RotNear(item.LocalRotation(), Math::Euler(10, 20, 30)));
    EXPECT_TRUE(VecNear(item.LocalScale(), {1, 1, 1}, 1e-5f));

    // Under b, whose non-uniform scale meets item's own rotation at an angle, some
    // shear would be needed to keep the scale; position and rotation are still exact.
    ASSERT_TRUE(item.SetParent(&b, true));
    EXPECT_EQ(item.Parent(), &b);
    EXPECT_TRUE(VecNear(item.Position(), position, 1e-4f));
    EXPECT_TRUE(RotNear(item.Rotation(), rotation));
    // The scale has no exact answer here, so it is required to be finite and no value is compared.
    EXPECT_TRUE(IsFinite(item.LocalScale()));
}

TEST_F(ReparentTest, KeepingTheWorldScaleWithoutShear) {
    // Under a parent whose axes line up with item's, a non-uniform scale is kept exactly.
    b.SetLocalRotation(item.Rotation());
    const Vector3 probe = item.TransformPoint({1, 2, 3});
    ASSERT_TRUE(item.SetParent(&b, true));
    // The world scale of 2 on each axis is divided by b's (1, 3, 0.5), giving (2, 2/3, 4).
    EXPECT_TRUE(VecNear(item.LocalScale(), {2, 2.0f / 3.0f, 4}, 1e-5f));
    EXPECT_TRUE(VecNear(item.LossyScale(), {2, 2, 2}, 1e-5f));
    EXPECT_TRUE(VecNear(item.TransformPoint({1, 2, 3}), probe, 1e-4f));
}

TEST(HierarchyTest, KeepingTheWorldPoseUnderAMirroredParent) {
    Transform mirror(nullptr);
    mirror.SetLocalScale({-2, 1, 1});
    Transform item(nullptr);
    ASSERT_TRUE(item.SetParent(&mirror, false));
    item.SetLocalPosition({1, 0, 0});
    // The probe is (2, 1, 1) in mirror and (-4, 1, 1) in the world. After unparenting, -2 + (-2 *
    // 1) = -4 again, which holds only if the negative x scale is kept.
    const Vector3 probe = item.TransformPoint({1, 1, 1});
    ASSERT_TRUE(item.SetParent(nullptr, true));
    EXPECT_TRUE(VecNear(item.LocalScale(), {-2, 1, 1}));  // the sign survives
    EXPECT_TRUE(VecNear(item.Position(), {-2, 0, 0}));
    EXPECT_TRUE(VecNear(item.TransformPoint({1, 1, 1}), probe));
}

TEST_F(ReparentTest, KeepingTheLocalValues) {
    const Vector3 position = item.Position();
    ASSERT_TRUE(item.SetParent(&b, false));
    EXPECT_TRUE(VecNear(item.LocalPosition(), {0.5f, 1, -1}));
    EXPECT_TRUE(RotNear(item.LocalRotation(), Math::Euler(10, 20, 30)));
    EXPECT_TRUE(VecNear(item.LocalScale(), {1, 1, 1}));
    // Under b, the unchanged local position is scaled to (0.5, 3, -0.5), rolled to (-3, 0.5, -0.5)
    // and moved to (-8, 0.5, 3.5), well away from the old (-1, 4, 2).
    EXPECT_TRUE(VecNear(item.Position(), b.TransformPoint({0.5f, 1, -1})));
    EXPECT_FALSE(VecNear(item.Position(), position, 1e-3f));
}

TEST_F(ReparentTest, ObserverHearsEveryRealChangeOnly) {
    ASSERT_TRUE(item.SetParent(&b));
    ASSERT_TRUE(item.SetParent(&b));  // same parent again: nothing changes
    ASSERT_TRUE(item.SetParent(nullptr));
    ASSERT_TRUE(item.SetParent(nullptr));

    // ASSERT rather than EXPECT, because the lines below index into the vector and must not run if
    // it is shorter.
    ASSERT_EQ(observer.calls.size(), 2u);
    EXPECT_EQ(observer.calls[0].transform, &item);
    EXPECT_EQ(observer.calls[0].oldParent, &a);
    EXPECT_EQ(observer.calls[0].newParent, &b);  // told after the change
    EXPECT_EQ(observer.calls[1].oldParent, &b);
    EXPECT_EQ(observer.calls[1].newParent, nullptr);
    EXPECT_EQ(a.ChildCount(), 0u);
    EXPECT_EQ(b.ChildCount(), 0u);
}

TEST(HierarchyTest, CyclesAreRefused) {
    RecordingObserver observer;
    Transform top(nullptr, &observer);
    Transform middle(nullptr, &observer);
    Transform bottom(nullptr, &observer);
    ASSERT_TRUE(middle.SetParent(&top));
    ASSERT_TRUE(bottom.SetParent(&middle));
    // The two links just made were reported as well. Without clearing them, the check that refused
    // calls stay silent would fail.
    observer.calls.clear();

    // Self, child and grandchild are each tried as the new parent, so the ancestor test has to
    // walk the whole chain. A refusal returns false, leaves the links as they were and notifies
    // nobody.
    EXPECT_FALSE(top.SetParent(&top));
    EXPECT_FALSE(top.SetParent(&middle));
    EXPECT_FALSE(top.SetParent(&bottom));
    EXPECT_FALSE(middle.SetParent(&bottom));
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(middle.Parent(), &top);
    EXPECT_EQ(bottom.Parent(), &middle);
    EXPECT_EQ(top.ChildCount(), 1u);

    // Moving a descendant up within its own subtree is fine.
    EXPECT_TRUE(bottom.SetParent(&top));
    EXPECT_EQ(top.ChildCount(), 2u);
    EXPECT_EQ(middle.ChildCount(), 0u);
    EXPECT_EQ(bottom.Root(), &top);

    EXPECT_TRUE(bottom.IsChildOf(top));
    // A transform counts as a child of itself, so callers that need a strict descendant must
    // exclude that case.
    EXPECT_TRUE(bottom.IsChildOf(bottom));
    EXPECT_FALSE(top.IsChildOf(bottom));
    EXPECT_FALSE(middle.IsChildOf(bottom));
}

TEST(HierarchyTest, SiblingOrder) {
    Transform parent(nullptr);
    Transform other(nullptr);
    Transform c0(nullptr), c1(nullptr), c2(nullptr), c3(nullptr);
    for (Transform* c : {&c0, &c1, &c2, &c3}) ASSERT_TRUE(c->SetParent(&parent));
    using Order = std::vector<Transform*>;
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(parent.Children(), (Order{&c0, &c1, &c2, &c3}));
    EXPECT_EQ(c2.SiblingIndex(), 2u);

    c3.SetSiblingIndex(0);
    EXPECT_EQ(parent.Children(), (Order{&c3, &c0, &c1, &c2}));
    // The index is the final position, counted after removal: taking c3 out leaves c0, c1, c2, and
    // inserting at 2 puts it before c2.
    c3.SetSiblingIndex(2);
    EXPECT_EQ(parent.Children(), (Order{&c0, &c1, &c3, &c2}));
    c0.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(parent.Children(), (Order{&c1, &c3, &c2, &c0}));
    c1.SetAsLastSibling();
    EXPECT_EQ(parent.Children(), (Order{&c3, &c2, &c0, &c1}));
    EXPECT_EQ(c0.SiblingIndex(), 2u);
    EXPECT_EQ(parent.GetChild(1), &c2);

    // Leaving removes from the list, joining appends.
    ASSERT_TRUE(c2.SetParent(&other));
    EXPECT_EQ(parent.Children(), (Order{&c3, &c0, &c1}));
    ASSERT_TRUE(c2.SetParent(&parent));
    EXPECT_EQ(parent.Children(), (Order{&c3, &c0, &c1, &c2}));

    other.SetSiblingIndex(3);  // a root: no-op
    EXPECT_EQ(other.SiblingIndex(), 0u);
}

TEST(HierarchyTest, DestructionUnlinksBothWays) {
    Transform parent(nullptr);
    // Held by pointer so that it can be destroyed in the middle of the test while its parent and
    // child are still alive.
    auto middle = std::make_unique<Transform>(nullptr);
    Transform grandchild(nullptr);
    Transform sibling(nullptr);
    ASSERT_TRUE(middle->SetParent(&parent));
    ASSERT_TRUE(sibling.SetParent(&parent));
    ASSERT_TRUE(grandchild.SetParent(middle.get()));

    middle.reset();
    EXPECT_EQ(parent.Children(), std::vector<Transform*>{&sibling});
    // The grandchild becomes a root. It is not handed up to parent, whose list now holds just
    // sibling.
    EXPECT_EQ(grandchild.Parent(), nullptr);
    EXPECT_EQ(grandchild.Root(), &grandchild);
}

TEST(HierarchyTest, FindWalksChildNames) {
    Transform body(nullptr);
    std::vector<std::unique_ptr<Transform>> parts;
    // The returned reference stays valid when parts grows, because the vector moves the
    // unique_ptrs and not the transforms they own. EXPECT is used inside since ASSERT needs a
    // function returning void.
    auto add = [&parts](const char* name, Transform& parent) -> Transform& {
        parts.push_back(std::make_unique<Transform>(nullptr));
        parts.back()->SetName(name);
        EXPECT_TRUE(parts.back()->SetParent(&parent));
        return *parts.back();
    };
    Transform& arm = add("Arm", body);
    Transform& hand = add("Hand", arm);
    Transform& finger = add("Finger", hand);
    // A second branch with the same names: a path through "Arm" must resolve in the first one, and
    // this one is reached by searching from secondArm.
    Transform& secondArm = add("Arm", body);
    Transform& secondHand = add("Hand", secondArm);
    // Sixth call to add, so the table below refers to it as parts[5]; adding a part before it
    // would shift that index. It also shows that "Hand" does not match by prefix.
    add("Hand Rest", body);
    Transform& unnamed = add("", body);
    add("Arm", unnamed);  // reachable by no path: an empty segment matches nothing

    struct Case {
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        {"Arm", &arm},  // the first child of that name
        {"Arm/Hand", &hand},
        {"Arm/Hand/Finger", &finger},
        {"Hand", nullptr},  // a grandchild is not a child
        {"Arm/Finger", nullptr},
        {"Leg", nullptr},
        {"", nullptr},
        {"Arm/", nullptr},
        {"/Arm", nullptr},
        {"Arm//Hand", nullptr},
        {"Hand Rest", parts[5].get()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(body.Find(c.path), c.expected) << "path '" << c.path << "'";
    }
    EXPECT_EQ(secondArm.Find("Hand"), &secondHand);
    EXPECT_EQ(arm.Find("Hand/Finger"), &finger);
}

// --- LookAt, Rotate, Translate ---------------------------------------------

TEST(LookAtTest, PointsForwardAtTheTargetWithUpAsCloseToWorldUpAsPossible) {
    struct Case {
        const char* what;
        Vector3 direction;
    };
    const Case cases[] = {
        {"along +x", {1, 0, 0}},    {"along -z", {0, 0, -1}},      {"oblique", {2, -1, 3}},
        {"straight up", {0, 1, 0}}, {"straight down", {0, -5, 0}},
    };
    // Under a turned, scaled parent, so that world and local values differ.
    Transform parent(nullptr);
    parent.SetLocalRotation(Math::Euler(20, 130, -15));
    parent.SetLocalScale({2, 2, 2});
    parent.SetLocalPosition({3, -1, 4});
    Transform eye(nullptr);
    ASSERT_TRUE(eye.SetParent(&parent, false));
    eye.SetLocalPosition({1, 2, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is rebuilt from the current position and lies along the wanted direction. The
        // rotation left by the previous case carries over, so the result must not depend on it.
        eye.LookAt(eye.Position() + c.direction * 4.0f);
        const Vector3 forward = Math::Normalize(c.direction);
        EXPECT_TRUE(VecNear(eye.Forward(), forward, 1e-5f));
        EXPECT_NEAR(glm::dot(eye.Up(), eye.Forward()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(eye.Right(), eye.Forward()), 0.0f, 1e-5f);
        // Looking straight up or down, forward is parallel to world up, so the eye's up is
        // horizontal and its y is 0, which would fail the check below. The oblique case has y of
        // about -0.27 and is included.
        if (std::abs(forward.y) < 0.99f) {
            // Right stays level and up points upwards: no roll.
            EXPECT_NEAR(eye.Right().y, 0.0f, 1e-5f);
            EXPECT_GT(eye.Up().y, 0.0f);
        }
    }
}

TEST(LookAtTest, LookingAlongKnownAxesGivesKnownRotations) {
    Transform eye(nullptr);
    eye.SetPosition({1, 1, 1});
    Transform target(nullptr);
    target.SetPosition({6, 1, 1});
    eye.LookAt(target);
    EXPECT_TRUE(RotNear(eye.Rotation(), Math::Euler(0, 90, 0)));
    eye.LookAt(Vector3(1, 1, -3));
    EXPECT_TRUE(RotNear(eye.Rotation(), Math::Euler(0, 180, 0)));
    // Forward stays +z, so only the roll differs: a roll of +90 takes up to left, hence -90 takes
    // it to +x.
    eye.LookAt(Vector3(1, 1, 2), Vector3(1, 0, 0));  // world up along +x
    EXPECT_TRUE(RotNear(eye.Rotation(), Math::Euler(0, 0, -90)));
}

TEST(LookAtTest, TargetAtOwnPositionLeavesRotationUnchanged) {
    Transform eye(nullptr);
    eye.SetPosition({1, 2, 3});
    eye.SetRotation(Math::Euler(10, 20, 30));
    // The direction to the target is the zero vector, which has no heading and cannot be
    // normalised, so the previous rotation must be kept.
    eye.LookAt(Vector3(1, 2, 3));
    EXPECT_TRUE(RotNear(eye.Rotation(), Math::Euler(10, 20, 30)));
    EXPECT_TRUE(IsFinite(eye.Rotation()));
    eye.LookAt(eye);
    EXPECT_TRUE(RotNear(eye.Rotation(), Math::Euler(10, 20, 30)));
}

TEST(TransformTest, RotateAndTranslateInLocalOrWorldSpace) {
    Transform parent(nullptr);
    parent.SetLocalRotation(Math::Euler(0, 90, 0));
    Transform t(nullptr);
    ASSERT_TRUE(t.SetParent(&parent, false));

    // Pitching about the own right axis (world -z here) looks down.
    t.Rotate({90, 0, 0});
    EXPECT_TRUE(VecNear(t.Forward(), -kY));
    // Clears the pitch so that the world-space case starts from the parent's yaw alone, with
    // forward along +x.
    t.SetLocalRotation(Math::Identity());
    // Pitching about the world x axis leaves a forward along +x alone.
    t.Rotate({90, 0, 0}, true);
    EXPECT_TRUE(VecNear(t.Forward(), kX));
    EXPECT_TRUE(VecNear(t.Up(), kZ));

    t.SetRotation(Math::Identity());
    t.SetLocalEulerAngles({0, 90, 0});  // world forward now -z
    EXPECT_TRUE(VecNear(t.LocalEulerAngles(), {0, 90, 0}, 1e-3f));
    t.SetPosition({0, 0, 0});
    // Without the flag the offset follows the transform's own axes, so 2 forward ends at z = -2.
    // The same offset in world space then brings it back to 0.
    t.Translate({0, 0, 2});
    EXPECT_TRUE(VecNear(t.Position(), {0, 0, -2}));
    t.Translate({0, 0, 2}, true);
    EXPECT_TRUE(VecNear(t.Position(), {0, 0, 0}));
}

TEST(TransformTest, SetLocalRotationNormalises) {
    Transform t(nullptr);
    // The constructor takes w first, so this is identity at twice unit length. Halving is exact in
    // floating point, which allows the exact comparison.
    t.SetLocalRotation(Quaternion(2, 0, 0, 0));
    EXPECT_EQ(t.LocalRotation(), Math::Identity());
    // A zero quaternion has no length to divide by; the test asks for a finite result without
    // fixing which rotation it is.
    t.SetLocalRotation(Quaternion(0, 0, 0, 0));
    EXPECT_TRUE(IsFinite(t.LocalRotation()));
}

}  // namespace
}  // namespace Engine
