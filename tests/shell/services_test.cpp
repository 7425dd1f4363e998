/*
 * Calls the shell's static services for frame rate, screen, permissions, store and sharing, and
 * checks what they leave in the simulated platform. The services return little, so the tests read
 * the effect from Time, Screen, Permissions, Application, ShareSheet and the captured log. That
 * state is global and outlives a single call, so table rows either set a starting value or reset
 * the device first. The fixture supplies a runtime and a scratch data path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "localization/Localization.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/device/ShareSheet.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "shell/PermissionHandler.h"
#include "shell/QualityController.h"
#include "shell/ScreenController.h"
#include "shell/StoreHelper.h"
#include "tests/support/TestFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The same strings set the simulated answer and are expected in the request list, so they must
// match the names PermissionHandler asks for.
constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kLocation = "android.permission.ACCESS_FINE_LOCATION";

// Holds the runtime for the length of a test. None of the tests here steps it; they read the state
// straight after each call.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() : runtime(std::make_unique<SteppedClock>(0.1)) {
        folder = TestSupport::FreshTestFolder("vospera-services");
        Application::SetPersistentDataPath(folder.string());
    }
    ~ServicesTest() override { fs::remove_all(folder); }

    Runtime runtime;
    fs::path folder;
};

// The third row repeats the first to show that fast mode comes back in full after slow mode,
// including the fixed step, which goes from 1.0 to 0.05 s.
TEST_F(ServicesTest, FrameRateModes) {
    struct Case {
        void (*operation)();
        const char* log;
        int frameRate;
        float fixedStep;
    };
    const Case cases[] = {
        {&QualityController::SpeedUpMorvel, "SpeedUp Morvel", 60, 0.05f},
        {&QualityController::SlowDownMorvel, "SlowDown Morvel", 6, 1.0f},
        {&QualityController::SpeedUpMorvel, "SpeedUp Morvel", 60, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Starts from a value other than 0, so the check for 0 below passes only if the operation
        // itself wrote it.
        Time::SetVSyncCount(2);
        // A new capture for each row keeps the message of the first SpeedUpMorvel from satisfying
        // the third row.
        Log::ScopedCapture log;
        c.operation();
        EXPECT_EQ(Time::TargetFrameRate(), c.frameRate);
        EXPECT_EQ(Time::VSyncCount(), 0);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), c.fixedStep);
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.log));
    }
}

// Each row runs its operations in order and checks the final state. Lock and unlock change the
// three autorotation flags, while UsePortrait and UseLandscape set the orientation and leave the
// flags as they were: after a lock, landscape still shows all three as false.
TEST_F(ServicesTest, OrientationOperations) {
    struct Rotation {
        bool left, right, portrait;
    };
    struct Case {
        const char* name;
        std::vector<void (*)()> operations;
        ScreenOrientation orientation;
        Rotation rotation;
        const char* log;  // nullptr: the operations log nothing
    };
    const Case cases[] = {
        {"unlock",
         {&ScreenController::UnlockOrientation},
         ScreenOrientation::AutoRotation,
         {true, true, true},
         nullptr},
        {"lock",
         {&ScreenController::LockOrientation},
         ScreenOrientation::Portrait,
         {false, false, false},
         nullptr},
        {"lock, unlock",
         {&ScreenController::LockOrientation, &ScreenController::UnlockOrientation},
         ScreenOrientation::AutoRotation,
         {true, true, true},
         nullptr},
        {"unlock, portrait",
         {&ScreenController::UnlockOrientation, &ScreenController::UsePortrait},
         ScreenOrientation::Portrait,
         {true, true, true},
         "SHOW PORTRAIT"},
        {"lock, landscape",
         {&ScreenController::LockOrientation, &ScreenController::UseLandscape},
         ScreenOrientation::LandscapeLeft,
         {false, false, false},
         "SHOW LANDSCAPE"},
    };
    // Every row runs with the upside-down flag on and off, because the operations must leave that
    // flag alone.
    for (const bool upsideDown : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (upsideDown ? ", upside down on" : ", off"));
            // Clears the orientation and flags of the previous row. The upside-down flag is set
            // after it, or the reset could undo it.
            Device::ResetForTests();
            Screen::SetAutorotateToPortraitUpsideDown(upsideDown);
            Log::ScopedCapture log;
            for (auto operation : c.operations) operation();
            EXPECT_EQ(Screen::Orientation(), c.orientation);
            EXPECT_EQ(Screen::AutorotateToLandscapeLeft(), c.rotation.left);
            EXPECT_EQ(Screen::AutorotateToLandscapeRight(), c.rotation.right);
            EXPECT_EQ(Screen::AutorotateToPortrait(), c.rotation.portrait);
            EXPECT_EQ(Screen::AutorotateToPortraitUpsideDown(), upsideDown);
            if (c.log) {
                EXPECT_TRUE(log->Contains(LogLevel::Info, c.log));
            } else {
                // A row without an expected message demands an empty log, so a newly added log
                // line in lock or unlock fails here.
                EXPECT_TRUE(log->entries.empty());
            }
        }
    }
}

// Separates the wanted orientation from the one on show. A turn of the device is remembered while
// the screen is locked and takes effect on unlock; locking again returns to portrait.
TEST_F(ServicesTest, UnlockedScreenTurnsWithTheDeviceAndLockBringsPortraitBack) {
    std::vector<ScreenOrientation> shown;
    auto listener =
        Screen::OrientationChanged().AddListener([&](ScreenOrientation o) { shown.push_back(o); });
    ScreenController::LockOrientation();
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::Portrait);
    ScreenController::UnlockOrientation();
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeRight);
    // Width follows the orientation on show: 1920 in landscape and 1080 in portrait.
    EXPECT_EQ(Screen::Width(), 1920);
    ScreenController::LockOrientation();
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 1080);
    // Two entries for four calls: the first lock and the turn under lock change nothing on show
    // and so must not reach the listener.
    EXPECT_EQ(shown, (std::vector<ScreenOrientation>{ScreenOrientation::LandscapeRight,
                                                     ScreenOrientation::Portrait}));
}

// For each setting, asks for camera and location twice. A granted permission is never requested, a
// denied one is requested each time, and Ask is granted by the first request.
TEST_F(ServicesTest, PermissionsAreAskedOnlyWhenNotGranted) {
    struct Case {
        PermissionSetting setting;
        bool asked;
        bool grantedAfter;
    };
    const Case cases[] = {
        {PermissionSetting::Granted, false, true},
        {PermissionSetting::Denied, true, false},
        {PermissionSetting::Ask, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        // Empties the request list too, so the counts below belong to this row alone.
        Device::ResetForTests();
        Permissions::SetSetting(kCamera, c.setting);
        Permissions::SetSetting(kLocation, c.setting);

        PermissionHandler::RequestCameraPermission();
        EXPECT_EQ(Permissions::Requests(),
                  c.asked ? std::vector<std::string>{kCamera} : std::vector<std::string>{});
        EXPECT_EQ(PermissionHandler::HasCameraPermission(), c.grantedAfter);
        // Asking for the camera must not grant location, which at this point has only its initial
        // setting.
        EXPECT_EQ(Permissions::IsGranted(kLocation), c.setting == PermissionSetting::Granted);

        PermissionHandler::RequestLocationPermission();
        EXPECT_EQ(Permissions::IsGranted(kLocation), c.grantedAfter);
        // A second round asks again only what is still refused.
        PermissionHandler::RequestCameraPermission();
        PermissionHandler::RequestLocationPermission();
        // Granted gives 0 requests. Ask gives 2, one for each permission in the first round, as
        // the second finds both granted. Denied gives 4, two in each of the two rounds.
        const std::size_t expected =
            c.setting == PermissionSetting::Granted ? 0 : (c.grantedAfter ? 2 : 4);
        EXPECT_EQ(Permissions::Requests().size(), expected);
    }
}

// The identifier is set to a value made for the test, so the address proves that it is read at run
// time. Comparing the whole list also shows that one page was opened.
TEST_F(ServicesTest, AppRateOpensTheStorePageOfTheAppsIdentifier) {
    Application::SetIdentifier("org.example.trail");
    StoreHelper::AppRate();
    EXPECT_EQ(Application::OpenedUrls(),
              std::vector<std::string>{"market://details?id=org.example.trail"});
}

TEST_F(ServicesTest, AppRecommendSharesTheTextOfTheCurrentLanguage) {
    // Both store addresses follow the localized text, iOS first, with a blank line before each.
    const std::string stores = std::string("\n\niOS: ") + VOSPERA_IOS_STORE_URL +
                               "\n\nAndroid: " + VOSPERA_ANDROID_STORE_URL;
    struct Case {
        bool german;
        const char* subject;
        const char* textStart;
    };
    const Case cases[] = {
        {true, "Du brauchst die VOspera App!", "Hast du deine Wanderschuhe schon an?"},
        {false, "You need the VOspera app!", "Are you ready for a hike?"},
    };
    for (const Case& c : cases) {
        // The language flag is global, so each row sets it before sharing; the last row leaves it
        // on English.
        Localization::IsGerman = c.german;
        StoreHelper::AppRecommend();
        const ShareRecord& shared = ShareSheet::History().back();
        EXPECT_EQ(shared.content.subject, c.subject);
        EXPECT_EQ(shared.content.text, Localization::GetText("morvel_recommend_text") + stores);
        // An rfind limited to position 0 tests whether the text starts with the phrase. This pins
        // the actual wording, which the comparison with GetText above would not notice changing.
        EXPECT_EQ(shared.content.text.rfind(c.textStart, 0), 0u) << shared.content.text;
        EXPECT_TRUE(shared.content.files.empty());
    }
    // One share for each language, and recommending the app must not open a store page as AppRate
    // does.
    EXPECT_EQ(ShareSheet::History().size(), 2u);
    EXPECT_TRUE(Application::OpenedUrls().empty());
}

}  // namespace
