#pragma once
// Turns the AR camera on its object into a 360-degree panorama viewer and back.
//
// Panorama mode (SetSkyboxTexture with a texture): the device camera image is hidden, the
// camera clears with its own sky, whose material shows the texture, draws no scene layer,
// and takes its rotation from the gyroscope (GyroPoseProvider installed in the pose driver).
// AR mode (after creation and RemoveSkyboxTexture): everything as it was before.
//
// The clear mode, layer mask and pose provider to restore are remembered when the camera
// leaves AR mode, and only then: switching to panorama mode twice keeps the AR settings, so
// the restore can never bring back the panorama's. A missing camera background or pose
// driver is skipped.
#include <cstdint>
#include <memory>

#include "ar_session/GyroPoseProvider.h"
#include "platform/ar/CameraComponents.h"
#include "platform/engine/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

namespace Panorama {

class ARCameraPanoramaSwitch : public Engine::Component {
public:
    // Nothing changes without a texture.
    void SetSkyboxTexture(std::shared_ptr<Engine::Texture> skyboxTexture);
    void RemoveSkyboxTexture();

    bool InPanoramaMode() const { return _panoramaMode; }

protected:
    void OnCreate() override;

private:
    void RememberArSettings();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Skybox> _skybox;
    Engine::Ref<Engine::AR::CameraPoseDriver> _trackedPoseDriver;
    Engine::Ref<GyroPoseProvider> _gyroPoseProvider;
    Engine::Ref<Engine::AR::CameraBackground> _arCameraBackground;
    Engine::CameraClearFlags _originalClearFlags = Engine::CameraClearFlags::Skybox;
    std::uint32_t _originalCullingMask = 0xFFFFFFFFu;
    Engine::Ref<Engine::AR::PoseProvider> _originalPoseProvider;
    bool _panoramaMode = false;
};

}  // namespace Panorama
