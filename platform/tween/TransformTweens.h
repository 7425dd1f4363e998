#pragma once
// Tweens of a Transform's position, rotation and scale. Each one is made in
// Tween::Manager::Current() with the transform as its target (kill them with
// Manager::Kill(&transform)), reads its start value when it starts and uses the
// manager's default ease unless noted. The transform must outlive its tweens: kill
// them (Manager::KillContaining) before the transform goes away.
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace Tween {

enum class RotateMode {
    Fast,           // shortest way to the target rotation (quaternion arc)
    FastBeyond360,  // Euler angles interpolated as numbers: (0, 720, 0) turns twice
};

// Local position (relative to the parent).
Handle LocalMove(Engine::Transform& transform, const Vector3& to, float duration);
Handle LocalMoveX(Engine::Transform& transform, float to, float duration);
Handle LocalMoveY(Engine::Transform& transform, float to, float duration);
Handle LocalMoveZ(Engine::Transform& transform, float to, float duration);

// World position.
Handle Move(Engine::Transform& transform, const Vector3& to, float duration);
Handle MoveY(Engine::Transform& transform, float to, float duration);

// Rotation to Euler angles in degrees (engine convention, see Math.h). In
// FastBeyond360 mode the start angles are the transform's Euler angles, each in
// [0, 360), when the tween starts.
Handle LocalRotate(Engine::Transform& transform, const Vector3& eulerDegrees, float duration,
                   RotateMode mode = RotateMode::Fast);
Handle Rotate(Engine::Transform& transform, const Vector3& eulerDegrees, float duration,
              RotateMode mode = RotateMode::Fast);
Handle LocalRotateQuaternion(Engine::Transform& transform, const Quaternion& to, float duration);

// Local scale.
Handle Scale(Engine::Transform& transform, const Vector3& to, float duration);
Handle Scale(Engine::Transform& transform, float uniform, float duration);

// Shakes the local rotation about its start and ends there (see Manager::ShakeRotation).
Handle ShakeRotation(Engine::Transform& transform, float duration, const Vector3& strength,
                     int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
Handle ShakeRotation(Engine::Transform& transform, float duration, float strength, int vibrato = 10,
                     float randomness = 90.0f, bool fadeOut = true);

// Moves the world (Jump) or local (LocalJump) position to `end` while hopping `jumps`
// times up to `height` along y of that space.
Handle Jump(Engine::Transform& transform, const Vector3& end, float height, int jumps,
            float duration);
Handle LocalJump(Engine::Transform& transform, const Vector3& end, float height, int jumps,
                 float duration);

}  // namespace Tween
