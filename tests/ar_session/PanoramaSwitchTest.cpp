/*
 * Checks that the panorama switch turns an AR camera into a sky view steered by the gyroscope, and
 * that leaving this mode brings back the exact settings it found. The fixture builds the camera
 * object with or without its optional components, and Now() takes a snapshot of the settings that
 * a test compares before and after a round trip. MakeCamera has to run first, because the fixture
 * starts with an empty scene and null pointers. The last test feeds a simulated attitude into the
 * runtime's input and steps a frame, so that the pose can reach the camera's transform.
 */
#include "SessionTestUtil.h"
#include "ar_session/ARCameraPanoramaSwitch.h"
#include "ar_session/GyroPoseProvider.h"
#include "platform/ar/CameraComponents.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/render/Camera.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

using namespace Engine;
using Panorama::ARCameraPanoramaSwitch;
using Panorama::GyroPoseProvider;

namespace {

// A provider that stands for the AR framework's own tracking source.
class FixedProvider : public AR::PoseProvider {
public:
    // The tests compare the address of the provider, so the constant pose just has to be a valid
    // one.
    bool TryGetPoseFromProvider(Pose& output) override {
        output = Pose{{1, 2, 3}, Math::Identity()};
        return true;
    }
};

class PanoramaSwitchTest : public SessionTest::SessionFixture {
protected:
    PanoramaSwitchTest() { EmptyScene(); }

    // Selects the optional components. originalProvider needs driver too, since MakeCamera sets
    // the provider through the driver pointer.
    struct Parts {
        bool background = true;
        bool driver = true;
        bool originalProvider = false;
    };
    // The AR camera's object as the scene brings it; the switch comes last.
    void MakeCamera(Parts parts) {
        eye = SceneObject::Create("ARCamera");
        eye->transform().SetLocalPosition({0.5f, 1.5f, -2.0f});
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        // Neither 0 nor all ones, so a restore that wrote a blanket mask instead of the saved one
        // would show.
        camera->cullingMask.value = 0x0000FF3Fu;
        sky = eye->AddComponent<Skybox>();
        sky->material = std::make_shared<Material>("Sky", Color::White(), "Skybox/Panoramic");
        if (parts.background) background = eye->AddComponent<AR::CameraBackground>();
        if (parts.driver) driver = eye->AddComponent<AR::CameraPoseDriver>();
        if (parts.originalProvider) {
            original = eye->AddComponent<FixedProvider>();
            driver->SetPoseProvider(original);
        }
        gyro = eye->AddComponent<GyroPoseProvider>();
        panorama = eye->AddComponent<ARCameraPanoramaSwitch>();
    }

    struct Settings {
        CameraClearFlags clear;
        std::uint32_t mask;
        bool background;
        AR::PoseProvider* provider;
        bool sky;
        bool gyro;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    // A missing background reads as false and a missing driver as null, so variants without them
    // can still be compared as a whole.
    Settings Now() const {
        return {camera->clearFlags,
                camera->cullingMask.value,
                background ? background->enabled() : false,
                driver ? driver->GetPoseProvider() : nullptr,
                sky->enabled(),
                gyro->enabled()};
    }

    std::shared_ptr<Texture2D> image = std::make_shared<Texture2D>(8, 4);
    SceneObject* eye = nullptr;
    Camera* camera = nullptr;
    Skybox* sky = nullptr;
    AR::CameraBackground* background = nullptr;
    AR::CameraPoseDriver* driver = nullptr;
    FixedProvider* original = nullptr;
    GyroPoseProvider* gyro = nullptr;
    ARCameraPanoramaSwitch* panorama = nullptr;
};

TEST_F(PanoramaSwitchTest, SwitchesToTheGyroSkyAndBackExactly) {
    const Parts variants[] = {{true, true, false}, {true, true, true}, {false, false, false}};
    for (const Parts& parts : variants) {
        MakeCamera(parts);
        const Settings before = Now();
        EXPECT_FALSE(before.sky);   // off after creation
        EXPECT_FALSE(before.gyro);  // off after creation

        panorama->SetSkyboxTexture(image);
        EXPECT_TRUE(panorama->InPanoramaMode());
        EXPECT_EQ(camera->clearFlags, CameraClearFlags::Skybox);
        EXPECT_EQ(camera->cullingMask.value, 0u);
        EXPECT_TRUE(sky->enabled());
        EXPECT_EQ(sky->material->mainTexture(), image);
        if (background) {
            EXPECT_FALSE(background->enabled());
        }
        if (driver) {
            EXPECT_EQ(driver->GetPoseProvider(), gyro);
            EXPECT_TRUE(gyro->enabled());
        }

        panorama->RemoveSkyboxTexture();
        EXPECT_FALSE(panorama->InPanoramaMode());
        // On a failure the flags print as digits: 110 is the variant with background and driver
        // but no provider of its own.
        EXPECT_TRUE(Now() == before) << parts.background << parts.driver << parts.originalProvider;
        runtime.DestroyNow(*eye);
        // MakeCamera assigns these three only when the variant asks for them. Without the reset,
        // the last variant would read pointers into the destroyed object.
        background = nullptr;
        driver = nullptr;
        original = nullptr;
    }
}

TEST_F(PanoramaSwitchTest, ASecondSwitchWithoutRestoreStillRestoresTheArSettings) {
    MakeCamera({true, true, true});
    const Settings before = Now();
    panorama->SetSkyboxTexture(image);
    auto other = std::make_shared<Texture2D>(4, 2);
    // This call must not save the settings again: it would record the mask 0 and the gyro
    // provider, and the restore would then bring those back instead of 0x0000FF3F and the original
    // provider.
    panorama->SetSkyboxTexture(other);
    EXPECT_EQ(sky->material->mainTexture(), other);
    panorama->RemoveSkyboxTexture();
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(camera->cullingMask.value, 0x0000FF3Fu);
    EXPECT_EQ(driver->GetPoseProvider(), original);
}

TEST_F(PanoramaSwitchTest, NoTextureChangesNothingAndARestoreInArModeShowsNothingNew) {
    MakeCamera({true, true, false});
    const Settings before = Now();
    panorama->SetSkyboxTexture(nullptr);
    EXPECT_FALSE(panorama->InPanoramaMode());
    EXPECT_TRUE(Now() == before);
    // No switch came before, so there are no saved settings to apply; the camera must not receive
    // empty defaults.
    panorama->RemoveSkyboxTexture();
    EXPECT_TRUE(Now() == before);
}

TEST_F(PanoramaSwitchTest, InPanoramaModeTheCameraLooksWhereTheGyroscopeLooksFromTheOrigin) {
    MakeCamera({true, true, false});
    // Turned off first, so the later check shows that panorama mode itself turned the gyroscope
    // on.
    runtime.input().SetGyroEnabled(false);
    panorama->SetSkyboxTexture(image);
    SimulatedAttitude attitude;
    // A heading of 90 degrees turns the forward axis from (0, 0, 1) to (1, 0, 0).
    attitude.Set(90.0f, 0.0f);
    attitude.Apply(runtime.input());
    runtime.Step();
    EXPECT_TRUE(runtime.input().GyroEnabled());
    SessionTest::ExpectNear(eye->transform().LocalPosition(), Vector3(0.0f));
    SessionTest::ExpectNear(eye->transform().Forward(), Vector3(1, 0, 0));

    // Back in AR mode the camera no longer follows the gyroscope.
    panorama->RemoveSkyboxTexture();
    // A camera still following would now face (0, 0, 1); it keeps the direction it had when
    // panorama mode ended.
    attitude.Set(0.0f, 0.0f);
    attitude.Apply(runtime.input());
    runtime.Step();
    SessionTest::ExpectNear(eye->transform().Forward(), Vector3(1, 0, 0));
}

}  // namespace
