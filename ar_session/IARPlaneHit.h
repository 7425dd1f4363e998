#pragma once
// A placement hit: where the camera was when the hit was made and where content is to
// be placed.
#include "platform/math/Math.h"

namespace AugmentedReality {

class IARPlaneHit {
public:
    virtual ~IARPlaneHit() = default;
    virtual const Engine::Pose& CameraPose() const = 0;
    virtual const Engine::Pose& HitPose() const = 0;
    // Turns the hit's rotation about the vertical axis to face the way the camera looked.
    virtual void AlignHitRotationWithCamera() = 0;
};

}  // namespace AugmentedReality
