#pragma once
// A pose provider for the AR camera's pose driver that answers with the device gyroscope's
// attitude: at the origin of the driver's frame, turned the way the device looks.
//
// The device reports its attitude (x, y, z, w) in a right-handed frame; the provider changes
// the handedness by negating z and w, then turns the result by RotationToFront, 90 degrees
// about x (the front rotation applied last). The first pose request switches the gyroscope
// on when it is off; nothing here switches it off again.
#include "platform/ar/CameraComponents.h"
#include "platform/math/Math.h"

namespace Panorama {

class GyroPoseProvider : public Engine::AR::PoseProvider {
public:
    static inline const Engine::Quaternion RotationToFront = Engine::Math::Euler(90.0f, 0.0f, 0.0f);

    // Always true.
    bool TryGetPoseFromProvider(Engine::Pose& output) override;

private:
    static Engine::Quaternion GyroToMorvelZ(const Engine::Quaternion& q);
    // The same change of handedness without the front rotation.
    static Engine::Quaternion GyroToMorvelY(const Engine::Quaternion& q);
};

}  // namespace Panorama
