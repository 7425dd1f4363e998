/*
 * Exercises the device's shared state through static calls: screen orientation and size,
 * permissions, share records and background requests. The fixture gives each test a fresh set of
 * services and a scratch data folder, so neither settings nor share folders carry over from one
 * test to the next. Tests that count events keep what AddListener returns in a local, so the
 * listener stays attached while the calls under test run. The cut-off share test forks a child
 * that dies in the middle of a copy, and then the parent checks what is left on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/device/ShareSheet.h"
#include "tests/support/TestFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the data path is set with the service
    // scope in place.
    DeviceTest() {
        folder = TestSupport::FreshTestFolder("vospera-device");
        Application::SetPersistentDataPath(folder.string());
    }
    // A destructor body runs before the members go, so the folder path is still valid and the
    // scope still active while the files are deleted.
    ~DeviceTest() override { fs::remove_all(folder); }

    // Every test has device state of its own, from the defaults.
    ServiceSet services;
    // Must stay declared after services: it is built from that set, and members are destroyed in
    // reverse order, so the scope ends before the set it refers to.
    ServiceSet::Scope scope{services};
    fs::path folder;
};

// ---- screen ----------------------------------------------------------------------------

TEST_F(DeviceTest, AutoRotationFollowsThePostureWhereAllowed) {
    // Collects each announced change, so the comparison at the end also shows that calls which
    // leave the screen alone announce nothing.
    std::vector<ScreenOrientation> changes;
    auto listener = Screen::OrientationChanged().AddListener([&](ScreenOrientation o) {
        // The state is already updated when listeners run.
        EXPECT_EQ(Screen::CurrentOrientation(), o);
        changes.push_back(o);
    });
    ASSERT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
    ASSERT_EQ(Screen::CurrentOrientation(), ScreenOrientation::Portrait);

    // Portrait to landscape swaps the sides: the default 1080 by 1920 becomes 1920 by 1080.
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);

    // A posture that may not be followed leaves the screen as it is.
    Screen::SetAutorotateToLandscapeRight(false);
    // The posture is remembered even though it is not followed; that is why allowing landscape
    // right again turns the screen without a new posture report.
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);
    // Allowing it again turns the screen at once.
    Screen::SetAutorotateToLandscapeRight(true);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Width(), 1920);  // landscape to landscape: no swap

    // The shown orientation is no longer allowed and neither is the posture: the first
    // allowed of portrait, landscape left, landscape right, upside down.
    Screen::SetAutorotateToPortrait(false);
    // Turning portrait off changed nothing, as landscape right was still allowed and shown. This
    // call takes away the shown one; portrait is skipped in the fallback order, so landscape left
    // is next.
    Screen::SetAutorotateToLandscapeRight(false);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);

    // Nothing allowed: stays.
    Screen::SetAutorotateToPortraitUpsideDown(false);
    // Landscape left is both the one shown and the last one allowed. With no candidate left the
    // screen keeps it, and no event is raised.
    Screen::SetAutorotateToLandscapeLeft(false);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);

    // Eight calls, three changes: the first posture, landscape right allowed again, and landscape
    // right taken away.
    EXPECT_EQ(changes, (std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft,
                                                       ScreenOrientation::LandscapeRight,
                                                       ScreenOrientation::LandscapeLeft}));
}

// With a fixed orientation the posture is stored but not shown. Width and height swap only between
// a portrait and a landscape orientation, so 720 by 1280 stays as it is upside down and becomes
// 1280 by 720 in landscape right.
TEST_F(DeviceTest, AFixedOrientationIgnoresThePostureAndSwapsTheSizeOnlyAcrossKinds) {
    int events = 0;
    auto listener = Screen::OrientationChanged().AddListener([&](ScreenOrientation) { ++events; });
    Screen::SetSize(720, 1280);

    // Portrait to portrait upside down keeps the size but is still a change of orientation, so it
    // counts as the first event.
    Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::Width(), 720);
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::PortraitUpsideDown);

    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);  // no change, no event
    // One event for upside down and one for landscape right; the ignored posture and the repeated
    // call add none.
    EXPECT_EQ(events, 2);

    // Back to automatic rotation: follows the posture reported meanwhile.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    // The landscape left posture was reported while the orientation was fixed, and takes effect
    // only now.
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(events, 3);
    // AutoRotation is no posture.
    Screen::SetDeviceOrientation(ScreenOrientation::AutoRotation);
    // The value is refused and the last real posture is kept, so automatic rotation still has
    // something to follow.
    EXPECT_EQ(Screen::DeviceOrientation(), ScreenOrientation::LandscapeLeft);
}

// A safe area is a rectangle within the current size, so a new size, by rotation or by SetSize,
// puts it back to the whole screen. Kept across the rotation, the first one would reach down to 60
// + 1780 = 1840 on a screen only 1080 high.
TEST_F(DeviceTest, SafeAreaHoldsUntilTheSizeChanges) {
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
    Screen::SetSafeArea(Rect(0, 60, 1080, 1780));
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 60, 1080, 1780));
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1920, 1080));
    // A second inset, so that SetSize too has something to put back.
    Screen::SetSafeArea(Rect(80, 0, 1760, 1080));
    Screen::SetSize(1000, 500);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 500));
}

// The exception must stay inside SetOrientation: if it came out, the test would fail at that call.
// The capture has to exist before the call, since the log entry is written during it.
TEST_F(DeviceTest, AFailingListenerIsLoggedAndTheChangeStands) {
    Log::ScopedCapture log;
    auto orientationListener = Screen::OrientationChanged().AddListener(
        [](ScreenOrientation) { throw std::runtime_error("window gone"); });
    bool fullScreen = true;
    auto fullScreenListener =
        Screen::FullScreenChanged().AddListener([&](bool v) { fullScreen = v; });

    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The orientation is stored before listeners run, so a throwing listener cannot undo it.
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "window gone"));

    // A different event after the failure: its listener still gets the new value.
    Screen::SetFullScreen(false);
    EXPECT_FALSE(Screen::FullScreen());
    EXPECT_FALSE(fullScreen);
}

// ---- permissions -----------------------------------------------------------------------

TEST_F(DeviceTest, PermissionsFollowTheirSetting) {
    // What IsGranted should say for one setting before and after a request. Only Ask differs
    // between the two: the request itself turns the answer to granted.
    struct Case {
        PermissionSetting setting;
        bool before;
        bool afterRequest;
    };
    const Case cases[] = {
        {PermissionSetting::Granted, true, true},
        {PermissionSetting::Denied, false, false},
        {PermissionSetting::Ask, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        // Requests adds up over calls, so without the reset the second pass would find two entries
        // instead of one.
        Device::ResetForTests();
        Permissions::SetSetting("android.permission.CAMERA", c.setting);
        EXPECT_EQ(Permissions::IsGranted("android.permission.CAMERA"), c.before);
        Permissions::Request("android.permission.CAMERA");
        EXPECT_EQ(Permissions::IsGranted("android.permission.CAMERA"), c.afterRequest);
        EXPECT_EQ(Permissions::Requests(), std::vector<std::string>{"android.permission.CAMERA"});
        // Other permissions follow the default setting.
        EXPECT_TRUE(Permissions::IsGranted("android.permission.ACCESS_FINE_LOCATION"));
    }
}

// A permission with no setting of its own takes the default. A request settles the answer for that
// name, so "a" stays denied when the default changes, while "c", never requested, follows the new
// default.
TEST_F(DeviceTest, DefaultSettingAndParsing) {
    Permissions::SetDefaultSetting(PermissionSetting::Denied);
    EXPECT_FALSE(Permissions::IsGranted("a"));
    Permissions::Request("a");
    Permissions::Request("b");
    EXPECT_FALSE(Permissions::IsGranted("b"));
    // Refused requests are recorded as well, in the order they were made.
    EXPECT_EQ(Permissions::Requests(), (std::vector<std::string>{"a", "b"}));
    // Changing the default later does not touch permissions already asked about.
    Permissions::SetDefaultSetting(PermissionSetting::Granted);
    EXPECT_FALSE(Permissions::IsGranted("a"));
    EXPECT_TRUE(Permissions::IsGranted("c"));

    // Case does not matter, and both "ask" and "asked" are taken. Unknown or empty text gives
    // nullopt instead of some fallback setting, so the caller has to handle it.
    EXPECT_EQ(Permissions::ParseSetting("granted"), PermissionSetting::Granted);
    EXPECT_EQ(Permissions::ParseSetting("DENIED"), PermissionSetting::Denied);
    EXPECT_EQ(Permissions::ParseSetting("asked"), PermissionSetting::Ask);
    EXPECT_EQ(Permissions::ParseSetting("ask"), PermissionSetting::Ask);
    EXPECT_EQ(Permissions::ParseSetting("yes"), std::nullopt);
    EXPECT_EQ(Permissions::ParseSetting(""), std::nullopt);
}

// ---- share sheet -----------------------------------------------------------------------

TEST_F(DeviceTest, ShareWritesARecordAndCopiesTheFiles) {
    Log::ScopedCapture log;
    const fs::path shot = folder / "shot.png";
    ASSERT_TRUE(Files::WriteAll(shot, "PNGDATA"));
    // Numbering goes on after the folders already there (a folder with another name
    // does not count).
    fs::create_directories(ShareSheet::ShareFolder() / "0007");
    fs::create_directories(ShareSheet::ShareFolder() / "notes");

    // One file that exists and one that does not: the share still goes through with what can be
    // copied.
    const ShareRecord record =
        ShareSheet::Share({"Subject", "Text\nline", {shot, folder / "missing.png"}});

    // The number is one above the highest in use, 0007, and not the first free one, which would be
    // 0001.
    EXPECT_EQ(record.folder, ShareSheet::ShareFolder() / "0008");
    EXPECT_EQ(Files::ReadAll(record.folder / "shot.png"), "PNGDATA");
    ASSERT_EQ(record.missingFiles.size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "missing.png"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Subject"));

    // The record on disk lists copied files by bare name, as they lie beside it in the folder. The
    // line break in the text must survive being written and parsed again.
    const auto text = Files::ReadAll(record.folder / "share.json");
    ASSERT_TRUE(text.has_value());
    const nlohmann::json doc = nlohmann::json::parse(*text);
    EXPECT_EQ(doc["subject"], "Subject");
    EXPECT_EQ(doc["text"], "Text\nline");
    EXPECT_EQ(doc["files"], nlohmann::json::array({"shot.png"}));
    EXPECT_EQ(doc["missingFiles"].size(), 1u);

    // Empty text and no files still make a record, and it takes the number after the 0008 just
    // written.
    const ShareRecord second = ShareSheet::Share({"Again", "", {}});
    EXPECT_EQ(second.folder, ShareSheet::ShareFolder() / "0009");
    ASSERT_EQ(ShareSheet::History().size(), 2u);
    EXPECT_EQ(ShareSheet::History()[0].content.subject, "Subject");
    EXPECT_EQ(ShareSheet::History()[1].content.subject, "Again");
}

// A share cut off part way (the file size limit below the copied file's size: SIGXFSZ
// kills the process in the copy) leaves no numbered record, only its temporary folder,
// and the next share removes that and takes the number.
TEST_F(DeviceTest, AShareCutOffLeavesNoRecordAndTheNextShareRemovesWhatItLeft) {
    // The file is 256 KiB, four times the limit the child sets, so its copy is bound to be cut off
    // after it has begun.
    const fs::path shot = folder / "shot.png";
    ASSERT_TRUE(Files::WriteAll(shot, std::string(256 * 1024, 'p')));
    ASSERT_TRUE(Files::CreateDirectories(ShareSheet::ShareFolder()));
    // Other writers' and other names' files stay.
    for (const char* name : {"notes.part-1", "0005.part", "0005.tmp-1"})
        ASSERT_TRUE(Files::WriteAll(ShareSheet::ShareFolder() / name, "other"));

    // The limits and the killing signal must hit a process of their own. The child works on the
    // same folder on disk, so the parent can look at what it left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ would by default dump core; a core limit of zero keeps that file from being
        // written.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        // A write past 64 KiB now raises SIGXFSZ, whose default action ends the process on the
        // spot, with no destructors and no clean-up.
        rlimit size{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &size);
        ShareSheet::Share({"", "", {shot}});
        // Reached only if the copy was not cut off. _exit keeps the child from running the
        // remaining tests or exit handlers, or flushing output buffers inherited from the parent;
        // the normal exit then fails the signal check below.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other ending means the copy was not interrupted as intended, and the checks after this
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    // Directory order is unspecified, so the names are sorted to allow indexing and whole-list
    // comparison.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(ShareSheet::ShareFolder()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> left = names();
    EXPECT_EQ(std::count(left.begin(), left.end(), "0001"), 0);
    // The three decoys and the temporary folder. "0001" sorts before "0005" and "notes", which
    // puts the temporary folder at index 0; only its prefix is compared, as the test does not fix
    // the ending.
    ASSERT_EQ(left.size(), 4u);
    EXPECT_TRUE(left[0].starts_with("0001.part-")) << left[0];

    // The parent has no size limit, so the same file now copies in full. Neither the leftover nor
    // "0005.part" counts as a used number, so this share gets 0001.
    const ShareRecord record = ShareSheet::Share({"", "", {shot}});
    EXPECT_EQ(record.folder, ShareSheet::ShareFolder() / "0001");
    ASSERT_EQ(record.copiedFiles.size(), 1u);
    EXPECT_EQ(Files::ReadAll(record.copiedFiles[0]), Files::ReadAll(shot));
    EXPECT_TRUE(Files::Exists(record.folder / "share.json"));
    // Only the leftover is gone. The decoys each miss part of the pattern of four digits, ".part-"
    // and an ending, so they must not be removed.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"0001", "0005.part", "0005.tmp-1", "notes.part-1"}));
}

// ---- background and reset --------------------------------------------------------------

TEST_F(DeviceTest, MovingToTheBackgroundIsRecordedAndAnnounced) {
    Log::ScopedCapture log;
    int announced = 0;
    auto listener = Device::MovedToBackground().AddListener([&] { ++announced; });
    Device::MoveAppToBackground();
    Device::MoveAppToBackground();
    // Repeated requests are not merged: each one is counted, announced and logged.
    EXPECT_EQ(Device::BackgroundRequestCount(), 2);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(log->Count("Move app to background"), 2u);
}

// Moves settings in each service away from their defaults, resets, and reads them back.
TEST_F(DeviceTest, ResetPutsEveryServiceBack) {
    int events = 0;
    auto listener = Screen::OrientationChanged().AddListener([&](ScreenOrientation) { ++events; });
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetFullScreen(false);
    Permissions::SetSetting("x", PermissionSetting::Denied);
    Permissions::Request("x");
    ShareSheet::Share({"s", "t", {}});
    Device::MoveAppToBackground();

    Device::ResetForTests();
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::Portrait);
    // Landscape had made the width 1920, so 1080 shows that the size was put back along with the
    // orientation.
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_TRUE(Screen::AutorotateToPortraitUpsideDown());
    EXPECT_TRUE(Screen::FullScreen());
    EXPECT_TRUE(Permissions::IsGranted("x"));
    EXPECT_TRUE(Permissions::Requests().empty());
    EXPECT_TRUE(ShareSheet::History().empty());
    EXPECT_EQ(Device::BackgroundRequestCount(), 0);
    // Listeners are dropped too.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The single event comes from the call before the reset. Neither the reset itself nor the
    // later change reaches this listener, although its connection is still held.
    EXPECT_EQ(events, 1);
}

}  // namespace
