/*
 * Builds tweens of a transform's position, rotation and scale out of getter and setter pairs
 * handed to the current manager. The closures hold a plain pointer to the transform, and the same
 * pointer goes along as the tween's target, which is what the kill calls look up. Some overloads
 * convert their input and forward to a more general one. A current manager must be set before the
 * first call, or Manager::Current() aborts.
 */
#include "platform/tween/TransformTweens.h"

namespace Tween {

namespace {

using Engine::Transform;

Getter<Vector3> LocalPosition(Transform* t) {
    return [t] { return t->LocalPosition(); };
}
Setter<Vector3> SetLocalPosition(Transform* t) {
    return [t](const Vector3& p) { t->SetLocalPosition(p); };
}
Getter<Vector3> WorldPosition(Transform* t) {
    return [t] { return t->Position(); };
}
Setter<Vector3> SetWorldPosition(Transform* t) {
    return [t](const Vector3& p) { t->SetPosition(p); };
}

// One axis of the local position.
Handle LocalAxis(Transform& transform, int axis, float to, float duration) {
    Transform* t = &transform;
    return Manager::Current().To<float>([t, axis] { return t->LocalPosition()[axis]; },
                                        [t, axis](const float& v) {
                                            // The position is read afresh on each step and one
                                            // component replaced, so an x and a y tween can run
                                            // side by side: with p = (1, 5, 0) and v = 2 this
                                            // writes (2, 5, 0).
                                            Vector3 p = t->LocalPosition();
                                            p[axis] = v;
                                            t->SetLocalPosition(p);
                                        },
                                        to, duration, t);
}

// One axis of the world position.
Handle WorldAxis(Transform& transform, int axis, float to, float duration) {
    Transform* t = &transform;
    return Manager::Current().To<float>([t, axis] { return t->Position()[axis]; },
                                        [t, axis](const float& v) {
                                            // Goes through world space both ways, so the other two
                                            // axes keep the world values they have at this step.
                                            Vector3 p = t->Position();
                                            p[axis] = v;
                                            t->SetPosition(p);
                                        },
                                        to, duration, t);
}

}  // namespace

Handle LocalMove(Transform& transform, const Vector3& to, float duration) {
    // Getter and setter must belong to the same space: a world start value written as a local one
    // would make a child of a moved parent jump on the first step.
    return Manager::Current().To<Vector3>(LocalPosition(&transform), SetLocalPosition(&transform),
                                          to, duration, &transform);
}
Handle LocalMoveX(Transform& transform, float to, float duration) {
    return LocalAxis(transform, 0, to, duration);
}
Handle LocalMoveY(Transform& transform, float to, float duration) {
    return LocalAxis(transform, 1, to, duration);
}
Handle LocalMoveZ(Transform& transform, float to, float duration) {
    return LocalAxis(transform, 2, to, duration);
}

Handle Move(Transform& transform, const Vector3& to, float duration) {
    return Manager::Current().To<Vector3>(WorldPosition(&transform), SetWorldPosition(&transform),
                                          to, duration, &transform);
}
Handle MoveY(Transform& transform, float to, float duration) {
    return WorldAxis(transform, 1, to, duration);
}
Handle LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration,
                   RotateMode mode) {
    Transform* t = &transform;
    // Numbers are interpolated here, not rotations: from y = 350 to y = 10 the object turns back
    // through 340 degrees, where the quaternion path turns 20.
    if (mode == RotateMode::FastBeyond360) {
        return Manager::Current().To<Vector3>([t] { return t->LocalEulerAngles(); },
                                              [t](const Vector3& e) { t->SetLocalEulerAngles(e); },
                                              eulerDegrees, duration, t);
    }
    // The angles become a quaternion at the call, so full turns are lost: (0, 720, 0) is the same
    // rotation as (0, 0, 0).
    return LocalRotateQuaternion(transform, Engine::Math::Euler(eulerDegrees), duration);
}

Handle Rotate(Transform& transform, const Vector3& eulerDegrees, float duration, RotateMode mode) {
    Transform* t = &transform;
    if (mode == RotateMode::FastBeyond360) {
        return Manager::Current().To<Vector3>([t] { return t->EulerAngles(); },
                                              [t](const Vector3& e) { t->SetEulerAngles(e); },
                                              eulerDegrees, duration, t);
    }
    return Manager::Current().To<Quaternion>([t] { return t->Rotation(); },
                                             [t](const Quaternion& q) { t->SetRotation(q); },
                                             Engine::Math::Euler(eulerDegrees), duration, t);
}

Handle LocalRotateQuaternion(Transform& transform, const Quaternion& to, float duration) {
    Transform* t = &transform;
    return Manager::Current().To<Quaternion>([t] { return t->LocalRotation(); },
                                             [t](const Quaternion& q) { t->SetLocalRotation(q); },
                                             to, duration, t);
}

Handle Scale(Transform& transform, const Vector3& to, float duration) {
    Transform* t = &transform;
    return Manager::Current().To<Vector3>([t] { return t->LocalScale(); },
                                          [t](const Vector3& s) { t->SetLocalScale(s); }, to,
                                          duration, t);
}

Handle Scale(Transform& transform, float uniform, float duration) {
    // The start scale is still read per axis: (1, 2, 1) scaled to 3 ends at (3, 3, 3), with y
    // moving half as far as x.
    return Scale(transform, Vector3(uniform), duration);
}

Handle ShakeRotation(Transform& transform, float duration, const Vector3& strength, int vibrato,
                     float randomness, bool fadeOut) {
    Transform* t = &transform;
    return Manager::Current().ShakeRotation([t] { return t->LocalRotation(); },
                                            [t](const Quaternion& q) { t->SetLocalRotation(q); },
                                            duration, strength, vibrato, randomness, fadeOut, t);
}

Handle ShakeRotation(Transform& transform, float duration, float strength, int vibrato,
                     float randomness, bool fadeOut) {
    return ShakeRotation(transform, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Handle Jump(Transform& transform, const Vector3& end, float height, int jumps, float duration) {
    // The hop is added to the world y, so it points up however the parent is turned; LocalJump
    // hops along the parent's y instead.
    return Manager::Current().Jump(WorldPosition(&transform), SetWorldPosition(&transform), end,
                                   height, jumps, duration, &transform);
}

Handle LocalJump(Transform& transform, const Vector3& end, float height, int jumps,
                 float duration) {
    return Manager::Current().Jump(LocalPosition(&transform), SetLocalPosition(&transform), end,
                                   height, jumps, duration, &transform);
}

}  // namespace Tween
