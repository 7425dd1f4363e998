/*
 * Switches a camera object between live AR and a sky-textured view by overwriting a few settings
 * on its sibling components and later writing the saved ones back. OnCreate looks the siblings up
 * once, and both switching methods then work through those references, testing each before use, so
 * an object with only some of them still switches what it has. _panoramaMode tells
 * SetSkyboxTexture whether the current settings are AR ones worth saving.
 */
#include "ar_session/ARCameraPanoramaSwitch.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"

namespace Panorama {

void ARCameraPanoramaSwitch::OnCreate() {
    _camera.Reset(GetComponent<Engine::Camera>());
    _skybox.Reset(GetComponent<Engine::Skybox>());
    _trackedPoseDriver.Reset(GetComponent<Engine::AR::CameraPoseDriver>());
    _arCameraBackground.Reset(GetComponent<Engine::AR::CameraBackground>());
    _gyroPoseProvider.Reset(GetComponent<GyroPoseProvider>());
    if (!_camera) Engine::Log::Warning("ARCameraPanoramaSwitch: no camera on the object", this);
    if (!_skybox) Engine::Log::Warning("ARCameraPanoramaSwitch: no sky on the object", this);
    if (_trackedPoseDriver && !_gyroPoseProvider)
        Engine::Log::Warning("ARCameraPanoramaSwitch: no GyroPoseProvider on the object", this);
    // Sky and gyroscope are turned off so that the object starts in AR mode, whatever enabled
    // state the scene gave them.
    if (Engine::Skybox* sky = _skybox.get()) sky->SetEnabled(false);
    if (GyroPoseProvider* gyro = _gyroPoseProvider.get()) gyro->SetEnabled(false);
    // Saved here as well, so that a RemoveSkyboxTexture without an earlier SetSkyboxTexture writes
    // back the scene's values and not the member defaults.
    if (Engine::Camera* camera = _camera.get()) {
        _originalClearFlags = camera->clearFlags;
        _originalCullingMask = camera->cullingMask.value;
    }
    if (Engine::AR::CameraPoseDriver* driver = _trackedPoseDriver.get())
        _originalPoseProvider.Reset(driver->GetPoseProvider());
}

void ARCameraPanoramaSwitch::RememberArSettings() {
    if (Engine::Camera* camera = _camera.get()) {
        _originalClearFlags = camera->clearFlags;
        _originalCullingMask = camera->cullingMask.value;
    }
    if (Engine::AR::CameraPoseDriver* driver = _trackedPoseDriver.get())
        _originalPoseProvider.Reset(driver->GetPoseProvider());
}

void ARCameraPanoramaSwitch::SetSkyboxTexture(std::shared_ptr<Engine::Texture> skyboxTexture) {
    if (!skyboxTexture) return;
    // Must run before the flag and the components change. On a second texture in a row the culling
    // mask is already 0, and saving that would leave the AR camera drawing no layer after the
    // restore.
    if (!_panoramaMode) RememberArSettings();
    _panoramaMode = true;
    if (Engine::AR::CameraBackground* background = _arCameraBackground.get())
        background->SetEnabled(false);
    if (Engine::Skybox* sky = _skybox.get()) {
        // A material already on the sky is kept and only its main texture is replaced, so later
        // calls reuse the one made here.
        if (!sky->material)
            sky->material = std::make_shared<Engine::Material>(
                "PanoramaSky", Engine::Color::White(), "Skybox/Panoramic");
        sky->material->SetMainTexture(std::move(skyboxTexture));
        sky->SetEnabled(true);
    }
    if (Engine::Camera* camera = _camera.get()) {
        camera->clearFlags = Engine::CameraClearFlags::Skybox;
        camera->cullingMask.value = 0;
    }
    if (Engine::AR::CameraPoseDriver* driver = _trackedPoseDriver.get()) {
        // Without a gyroscope provider the driver keeps its current one, so the camera still
        // follows that pose in panorama mode.
        if (GyroPoseProvider* gyro = _gyroPoseProvider.get()) {
            gyro->SetEnabled(true);
            driver->SetPoseProvider(gyro);
        }
    }
}

void ARCameraPanoramaSwitch::RemoveSkyboxTexture() {
    _panoramaMode = false;
    if (Engine::Skybox* sky = _skybox.get()) sky->SetEnabled(false);
    if (Engine::Camera* camera = _camera.get()) {
        camera->clearFlags = _originalClearFlags;
        camera->cullingMask.value = _originalCullingMask;
    }
    if (Engine::AR::CameraBackground* background = _arCameraBackground.get())
        background->SetEnabled(true);
    if (Engine::AR::CameraPoseDriver* driver = _trackedPoseDriver.get()) {
        // The driver gets its old provider back before the gyroscope is disabled, so it is not
        // left reading from a disabled one.
        driver->SetPoseProvider(_originalPoseProvider.get());
        if (GyroPoseProvider* gyro = _gyroPoseProvider.get()) gyro->SetEnabled(false);
    }
}

}  // namespace Panorama
