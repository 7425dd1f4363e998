#pragma once
// Comparisons for engine math values that print both sides on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Math.h"

// In glm's namespace so that argument-dependent lookup (and so GoogleTest) finds them.
namespace glm {

inline std::ostream& operator<<(std::ostream& os, const vec3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const quat& q) {
    return os << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
}

}  // namespace glm

namespace Engine {

inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

inline ::testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected,
                                          float tolerance = 1e-5f) {
    if (IsFinite(actual) && Math::Distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation (q and -q are the same rotation) within toleranceDegrees.
inline ::testing::AssertionResult RotNear(const Quaternion& actual, const Quaternion& expected,
                                          float toleranceDegrees = 1e-3f) {
    if (IsFinite(actual) && Math::Approximately(actual, expected, toleranceDegrees)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                         << Math::Angle(actual, expected) << " degrees";
}

}  // namespace Engine
