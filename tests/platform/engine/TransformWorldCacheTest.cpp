// World values of a transform are kept between reads: every change that moves a
// transform, its parent chain or its place in the hierarchy must reach the world values
// of the transform and all its descendants. Each case reads every world value first (so
// that all are kept), makes one change and compares with values worked out afresh from
// the local values along the parent chain.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Transform.h"
#include "tests/platform/math/MathTestUtil.h"

namespace Engine {
namespace {

// World values worked out from the local ones alone.
struct Expected {
    Matrix4x4 matrix{1.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

Expected Recompute(const Transform& t) {
    Expected e;
    for (const Transform* p = &t; p != nullptr; p = p->Parent()) {
        e.matrix = Math::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * e.matrix;
        e.rotation = p->LocalRotation() * e.rotation;
    }
    return e;
}

// Reads every kind of world value, so that each one is kept.
void ReadAll(const Transform& t) {
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LossyScale();
    (void)t.LocalToWorldMatrix();
    (void)t.WorldToLocalMatrix();
    (void)t.TransformPoint(Vector3(1.0f));
    (void)t.InverseTransformPoint(Vector3(1.0f));
}

::testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                      float tolerance = 1e-4f) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!(std::abs(actual[c][r] - expected[c][r]) <= tolerance)) {
                return ::testing::AssertionFailure() << "element [" << c << "][" << r << "] is "
                                                     << actual[c][r] << ", not " << expected[c][r];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void ExpectFollows(const Transform& t, const std::string& who) {
    SCOPED_TRACE(who);
    const Expected e = Recompute(t);
    EXPECT_TRUE(MatrixNear(t.LocalToWorldMatrix(), e.matrix));
    EXPECT_TRUE(MatrixNear(t.WorldToLocalMatrix(), glm::inverse(e.matrix)));
    EXPECT_TRUE(VecNear(t.Position(), Vector3(e.matrix[3]), 1e-4f));
    EXPECT_TRUE(RotNear(t.Rotation(), e.rotation, 1e-2f));
    EXPECT_TRUE(VecNear(t.Forward(), e.rotation * Vector3(0, 0, 1), 1e-4f));
    const Vector3 p(0.5f, -1.0f, 2.0f);
    EXPECT_TRUE(VecNear(t.TransformPoint(p), Math::MultiplyPoint3x4(e.matrix, p), 1e-4f));
    EXPECT_TRUE(VecNear(t.InverseTransformPoint(p),
                        Math::MultiplyPoint3x4(glm::inverse(e.matrix), p), 1e-4f));
    EXPECT_TRUE(VecNear(t.TransformVector(p), Math::MultiplyVector(e.matrix, p), 1e-4f));
    Vector3 scale(0.0f);
    for (int i = 0; i < 3; ++i) {
        Vector3 axis(0.0f);
        axis[i] = 1.0f;
        scale[i] = glm::dot(Vector3(e.matrix[i]), e.rotation * axis);
    }
    EXPECT_TRUE(VecNear(t.LossyScale(), scale, 1e-4f));
}

// parent (a root) / child / grandchild, a sibling of the child, and a separate root
// `other` to move things under. Every local value is away from identity.
struct Hierarchy {
    std::unique_ptr<Transform> parent = std::make_unique<Transform>(nullptr);
    Transform child{nullptr};
    Transform sibling{nullptr};
    Transform grandchild{nullptr};
    Transform other{nullptr};

    Hierarchy() {
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalEulerAngles({10, 40, 0});
        parent->SetLocalScale({2, 2, 2});
        child.SetParent(parent.get(), false);
        child.SetLocalPosition({0, 1, -2});
        child.SetLocalEulerAngles({0, 0, 30});
        child.SetLocalScale({1, 0.5f, 1.5f});
        sibling.SetParent(parent.get(), false);
        grandchild.SetParent(&child, false);
        grandchild.SetLocalPosition({3, 0, 1});
        grandchild.SetLocalEulerAngles({20, 0, 5});
        other.SetLocalPosition({-4, 0, 7});
        other.SetLocalEulerAngles({0, -70, 15});
        other.SetLocalScale({0.5f, 3, 1});
    }
};

struct Mutation {
    const char* name;
    std::function<void(Hierarchy&)> apply;
    bool movesChild;  // the child's world values change
};

TEST(TransformWorldCacheTest, WorldValuesFollowEveryChange) {
    const Vector3 target(5, -1, 9);
    const std::vector<Mutation> mutations = {
        {"parent local position",
         [](Hierarchy& h) {
             h.parent->SetLocalPosition({0, 5, 0});
         },
         true},
        {"parent local rotation",
         [](Hierarchy& h) { h.parent->SetLocalRotation(Math::Euler(0, 0, 60)); }, true},
        {"parent local Euler angles",
         [](Hierarchy& h) {
             h.parent->SetLocalEulerAngles({30, 0, 0});
         },
         true},
        {"parent local scale",
         [](Hierarchy& h) {
             h.parent->SetLocalScale({1, 3, 0.5f});
         },
         true},
        {"parent world position",
         [](Hierarchy& h) {
             h.parent->SetPosition({7, 7, 7});
         },
         true},
        {"parent world rotation", [](Hierarchy& h) { h.parent->SetRotation(Math::Euler(5, 5, 5)); },
         true},
        {"parent world Euler angles",
         [](Hierarchy& h) {
             h.parent->SetEulerAngles({0, 90, 0});
         },
         true},
        {"parent position and rotation",
         [](Hierarchy& h) {
             h.parent->SetPositionAndRotation({1, 1, 1}, Math::Euler(0, 45, 0));
         },
         true},
        {"parent looks at a point", [&](Hierarchy& h) { h.parent->LookAt(target); }, true},
        {"parent looks at a transform", [](Hierarchy& h) { h.parent->LookAt(h.other); }, true},
        {"parent rotates locally",
         [](Hierarchy& h) {
             h.parent->Rotate({0, 20, 0});
         },
         true},
        {"parent rotates in world space",
         [](Hierarchy& h) {
             h.parent->Rotate({0, 20, 0}, true);
         },
         true},
        {"parent translates locally",
         [](Hierarchy& h) {
             h.parent->Translate({1, 0, 0});
         },
         true},
        {"parent translates in world space",
         [](Hierarchy& h) {
             h.parent->Translate({1, 0, 0}, true);
         },
         true},
        {"child local position",
         [](Hierarchy& h) {
             h.child.SetLocalPosition({2, 2, 2});
         },
         true},
        {"child world position",
         [](Hierarchy& h) {
             h.child.SetPosition({-3, 0, 0});
         },
         true},
        {"child world rotation", [](Hierarchy& h) { h.child.SetRotation(Math::Euler(0, 10, 80)); },
         true},
        {"child looks at a point", [&](Hierarchy& h) { h.child.LookAt(target); }, true},
        {"child translates",
         [](Hierarchy& h) {
             h.child.Translate({0, 0, 2});
         },
         true},
        {"child moves to another parent keeping its local values",
         [](Hierarchy& h) { h.child.SetParent(&h.other, false); }, true},
        {"child moves to another parent keeping its world pose",
         // The pose stays; the scale is refitted, so the values may still move a little.
         [](Hierarchy& h) { h.child.SetParent(&h.other, true); }, false},
        {"child becomes a root keeping its local values",
         [](Hierarchy& h) { h.child.SetParent(nullptr, false); }, true},
        {"the new parent moves after the child moved under it",
         [](Hierarchy& h) {
             h.child.SetParent(&h.other, false);
             ReadAll(h.grandchild);
             h.other.SetLocalPosition({0, -9, 0});
         },
         true},
        {"the old parent moves after the child left it",
         [](Hierarchy& h) {
             h.child.SetParent(&h.other, false);
             ReadAll(h.grandchild);
             h.parent->SetLocalPosition({0, -9, 0});
         },
         true},
        {"the parent goes away", [](Hierarchy& h) { h.parent.reset(); }, true},
        {"child changes places with its sibling", [](Hierarchy& h) { h.child.SetSiblingIndex(1); },
         false},
        {"grandchild moves up to the parent",
         [](Hierarchy& h) { h.grandchild.SetParent(h.parent.get(), false); }, false},
    };

    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.name);
        Hierarchy h;
        for (const Transform* t : {h.parent.get(), &h.child, &h.grandchild, &h.other}) ReadAll(*t);
        const Matrix4x4 childBefore = h.child.LocalToWorldMatrix();
        const Matrix4x4 grandchildBefore = h.grandchild.LocalToWorldMatrix();

        m.apply(h);

        if (h.parent) ExpectFollows(*h.parent, "parent");
        ExpectFollows(h.child, "child");
        ExpectFollows(h.grandchild, "grandchild");
        ExpectFollows(h.other, "other");
        if (m.movesChild) {
            // The case is only worth something when the values it checks did change.
            EXPECT_FALSE(MatrixNear(h.child.LocalToWorldMatrix(), childBefore));
            EXPECT_FALSE(MatrixNear(h.grandchild.LocalToWorldMatrix(), grandchildBefore));
        }
    }
}

// Only some kinds of values read before a change: the ones not read must still come out
// right after it, and so must those read.
TEST(TransformWorldCacheTest, ValuesReadOneKindAtATimeFollowAChangeAboveThem) {
    const std::vector<std::pair<const char*, std::function<void(const Transform&)>>> reads = {
        {"rotation", [](const Transform& t) { (void)t.Rotation(); }},
        {"matrix", [](const Transform& t) { (void)t.LocalToWorldMatrix(); }},
        {"inverse", [](const Transform& t) { (void)t.WorldToLocalMatrix(); }},
        {"scale", [](const Transform& t) { (void)t.LossyScale(); }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        Hierarchy h;
        read(h.grandchild);
        h.parent->SetLocalPosition({9, 0, 0});
        read(h.child);  // the middle is brought up to date before the bottom is read again
        h.parent->SetLocalEulerAngles({0, 0, 80});
        ExpectFollows(h.grandchild, "grandchild");
        ExpectFollows(h.child, "child");
    }
}

}  // namespace
}  // namespace Engine
