/*
 * Writes position and rotation through one SetPositionAndRotation call, either the pose itself or
 * a blend from the transform's current values.
 */
#include "framework/TransformExtension.h"

using ::Engine::Math::Clamp01;

void TransformExtension::SetPose(::Engine::Transform& transform, const ::Engine::Pose& pose) {
    transform.SetPositionAndRotation(pose.position, pose.rotation);
}

void TransformExtension::SetPoseLerp(::Engine::Transform& transform, const ::Engine::Pose& pose,
                                     float t) {
    // The blend starts from the current pose, so t is a share of the remaining way: two calls with
    // 0.5 towards the same pose cover three quarters of a straight path.
    const float k = Clamp01(t);
    transform.SetPositionAndRotation(::Engine::Math::Lerp(transform.Position(), pose.position, k),
                                     ::Engine::Math::Lerp(transform.Rotation(), pose.rotation, k));
}

void TransformExtension::SetPoseSlerp(::Engine::Transform& transform, const ::Engine::Pose& pose,
                                      float t) {
    const float k = Clamp01(t);
    transform.SetPositionAndRotation(::Engine::Math::Slerp(transform.Position(), pose.position, k),
                                     ::Engine::Math::Slerp(transform.Rotation(), pose.rotation, k));
}
