#pragma once
// Sets a transform's world position and rotation from a pose in one step, at once or
// interpolated from where the transform stands now. `t` is clamped to [0, 1].
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"

class TransformExtension {
public:
    TransformExtension() = delete;

    static void SetPose(::Engine::Transform& transform, const ::Engine::Pose& pose);
    // Straight-line position, normalised linear quaternion interpolation (shortest arc).
    static void SetPoseLerp(::Engine::Transform& transform, const ::Engine::Pose& pose, float t);
    // Spherical: the position vector turns about the world origin while its length changes
    // linearly; the rotation follows a spherical quaternion interpolation.
    static void SetPoseSlerp(::Engine::Transform& transform, const ::Engine::Pose& pose, float t);
};
