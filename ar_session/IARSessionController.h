#pragma once
// The AR session abstraction the scene flow talks to; implemented on the device
// (ARDeviceSessionController) and in the editor (ARDebugSessionController).
#include <memory>

#include "ar_session/IARPlaneHit.h"
#include "platform/ar/ArTypes.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace AugmentedReality {

// The AR system state, values 0 to 7 (see Engine::AR::SystemState).
using ARSystemState = Engine::AR::SystemState;

class IARSessionController {
public:
    virtual ~IARSessionController() = default;

    // The camera that renders the AR view.
    virtual Engine::Camera* ARCamera() const = 0;
    virtual ARSystemState GetARSystemState() = 0;
    // True when a detected floor plane lies in front of the camera within the
    // controller's angle.
    virtual bool HasDetectedPlaneInsight() = 0;
    virtual void ShowPointCloud() = 0;
    virtual void HidePointCloud() = 0;
    virtual void ShowPlanes() = 0;
    virtual void HidePlanes() = 0;
    // Ray cast from the aiming point: a new hit and true, or none (the out parameter is
    // always written) and false.
    virtual bool TryGetArPlaneHit(std::shared_ptr<IARPlaneHit>& arPlaneHit) = 0;
    // Anchors the target at the hit pose: it becomes the child of an anchor there, with
    // local position zero and local rotation identity; when no anchor can be made, it
    // stays where it is.
    virtual void AttachToReferencePoint(const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                        Engine::Transform& targetTransform) = 0;
    // Releases the anchor of the last attach; anchored content is not destroyed with it.
    virtual void DetachFromReferencePoint() = 0;
    // Moves the content toward the hit pose, first aligning the hit with the camera when
    // alignWidthCamera is true.
    virtual void MoveTransformToPose(Engine::Transform& content,
                                     const std::shared_ptr<IARPlaneHit>& arPlaneHit,
                                     bool alignWidthCamera) = 0;
};

}  // namespace AugmentedReality
