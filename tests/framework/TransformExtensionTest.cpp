/*
 * Checks that poses set or blended through TransformExtension land in world space, on a child of a
 * moved, turned and scaled parent. The fixture builds both objects and places the child at a known
 * start; the tests then call a setter and compare the world position and rotation read back. A
 * blend starts from the pose the transform holds at the time of the call, so the object is placed
 * again wherever the starting pose matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/TransformExtension.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Math.h"

using namespace Engine;

namespace {

class TransformExtensionTest : public ::testing::Test {
protected:
    TransformExtensionTest() {
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        // Under a moved, turned and scaled parent, so that world and local values differ.
        parent = SceneObject::Create("Parent");
        parent->transform().SetLocalPosition({1, 2, 3});
        parent->transform().SetLocalRotation(Math::Euler(0, 90, 0));
        parent->transform().SetLocalScale({2, 2, 2});
        object = SceneObject::Create("Object", &parent->transform());
        Place(start);
    }
    Transform& t() { return object->transform(); }
    void Place(const Pose& p) { t().SetPositionAndRotation(p.position, p.rotation); }

    Runtime runtime{std::make_unique<SteppedClock>(0.1)};
    SceneObject* parent = nullptr;
    SceneObject* object = nullptr;
    // Default member initialisers run before the constructor's body, so start is ready when the
    // body places the object. Both positions lie 4 from the origin and 90 degrees apart, and the
    // rotations differ by 90 degrees too.
    const Pose start{{4, 0, 0}, Math::Euler(0, 0, 0)};
    const Pose target{{0, 0, 4}, Math::Euler(0, 90, 0)};
};

TEST_F(TransformExtensionTest, SetPoseSetsTheWorldPoseUnderAParent) {
    TransformExtension::SetPose(t(), target);
    EXPECT_TRUE(Math::Approximately(t().Position(), target.position));
    EXPECT_TRUE(Math::Approximately(t().Rotation(), target.rotation));
    // The parent's turn about y leaves y alone, so the local y is (0 - 2) / 2 = -1 where the
    // target's is 0.
    EXPECT_FALSE(Math::Approximately(t().LocalPosition(), target.position));
}

TEST_F(TransformExtensionTest, LerpAndSlerpClampTheirParameter) {
    struct Case {
        float t;
        float expected;  // the clamped parameter
    };
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Place(start);
        TransformExtension::SetPoseLerp(t(), target, c.t);
        // The lerp cuts straight across: at 0.25 it gives (3, 0, 1), about 3.16 from the origin,
        // where the slerp below keeps 4.
        EXPECT_TRUE(Math::Approximately(
            t().Position(), start.position + (target.position - start.position) * c.expected,
            1e-4f));
        // Normalised linear blend of the two quaternions (same hemisphere here).
        const Quaternion blend =
            glm::normalize(start.rotation * (1.0f - c.expected) + target.rotation * c.expected);
        EXPECT_TRUE(Math::Approximately(t().Rotation(), blend, 0.01f));

        Place(start);
        TransformExtension::SetPoseSlerp(t(), target, c.t);
        // Both positions are 4 from the origin: the path turns around it by 90 degrees.
        EXPECT_NEAR(Math::Magnitude(t().Position()), 4.0f, 1e-4f);
        EXPECT_NEAR(Math::Angle(t().Position(), start.position), 90.0f * c.expected, 0.05f);
        EXPECT_NEAR(Math::Angle(t().Rotation(), start.rotation), 90.0f * c.expected, 0.05f);
    }
}

TEST_F(TransformExtensionTest, AtTheEndsLerpLeavesThePoseOrSetsItExactly) {
    const Pose odd{{0.1f, -7.3f, 2.9f}, Math::Euler(10, 20, 30)};
    Place(odd);
    const Vector3 before = t().Position();
    const Quaternion rotationBefore = t().Rotation();
    TransformExtension::SetPoseLerp(t(), target, 0.0f);
    EXPECT_TRUE(Math::Approximately(t().Position(), before, 1e-5f));
    EXPECT_TRUE(Math::Approximately(t().Rotation(), rotationBefore));
    TransformExtension::SetPoseLerp(t(), target, 1.0f);
    EXPECT_TRUE(Math::Approximately(t().Position(), target.position, 1e-5f));
    EXPECT_TRUE(Math::Approximately(t().Rotation(), target.rotation));
}

TEST_F(TransformExtensionTest, SlerpChangesTheLengthLinearlyWhileTurning) {
    Place({{2, 0, 0}, Math::Identity()});
    // Halfway between lengths 2 and 6 is 4, and halfway through the 90 degree turn is 45, so the
    // point is near (2.83, 2.83, 0).
    TransformExtension::SetPoseSlerp(t(), {{0, 6, 0}, Math::Identity()}, 0.5f);
    EXPECT_NEAR(Math::Magnitude(t().Position()), 4.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(t().Position(), Vector3(1, 0, 0)), 45.0f, 0.05f);
    EXPECT_NEAR(t().Position().z, 0.0f, 1e-5f);
}

}  // namespace
