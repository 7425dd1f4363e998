#include <gmock/gmock.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "PanelTestUtil.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/ShareSheet.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"
#include "ui/ShowingPanel.h"

using namespace Engine;

namespace {

class ShowingPanelTest : public PanelTest::PanelFixture {
protected:
    ShowingPanelTest() {
        panel =
            MakePanel<UI::ShowingPanel>("ShowingPanel", [&](UI::ShowingPanel& p, RectTransform* r) {
                p.closeButton.Reset(MakeButton("CloseButton", r));
                p.resetButton.Reset(MakeButton("ResetButton", r));
                p.photoButton.Reset(MakeButton("PhotoButton", r));
            });
        runtime.Step();
        panel->Show();
        // Stands in for the renderer: serves captures after the frame is drawn, with the
        // controls' state of that frame in the first pixel (red while any is shown).
        runtime.AddHook(FramePhase::Render, [this] {
            if (!serveCaptures) return;
            const bool controls = panel->resetButton->sceneObject()->activeInHierarchy() ||
                                  panel->photoButton->sceneObject()->activeInHierarchy() ||
                                  panel->closeButton->sceneObject()->activeInHierarchy();
            ScreenCapture::ServePending(2, 2, [controls] {
                std::vector<std::uint8_t> rgba(2 * 2 * 4, 255);
                if (controls) rgba[1] = rgba[2] = 0;
                return rgba;
            });
        });
    }
    ~ShowingPanelTest() override {
        ScreenCapture::FailPending();
        ScreenCapture::WaitForWrites();
    }

    bool ControlsShown() const {
        return panel->resetButton->sceneObject()->activeSelf() &&
               panel->photoButton->sceneObject()->activeSelf() &&
               panel->closeButton->sceneObject()->activeSelf();
    }
    bool ControlsHidden() const {
        return !panel->resetButton->sceneObject()->activeSelf() &&
               !panel->photoButton->sceneObject()->activeSelf() &&
               !panel->closeButton->sceneObject()->activeSelf();
    }
    std::vector<std::string> WaitLines(const CaptureLogHandler& log) const {
        std::vector<std::string> out;
        for (const LogEntry& e : log.entries)
            if (e.text.starts_with("Waiting for photo: ")) out.push_back(e.text);
        return out;
    }

    UI::ShowingPanel* panel = nullptr;
    // The stand-in renderer: registered, and serving while serveCaptures is on.
    std::unique_ptr<ScreenCapture::ServerRegistration> serving =
        std::make_unique<ScreenCapture::ServerRegistration>();
    bool serveCaptures = true;
};

TEST_F(ShowingPanelTest, TheShareCapturesWithoutControlsAndSharesTheWholeFile) {
    const std::filesystem::path path = UI::ShowingPanel::ScreenshotPath();
    ASSERT_TRUE(Files::WriteAll(path, "an old screenshot"));
    Log::ScopedCapture log;

    panel->photoButton->Press();  // the photo button starts the share
    EXPECT_TRUE(log->Contains(LogLevel::Info, "TAKING SCREENSHOT"));
    EXPECT_FALSE(std::filesystem::exists(path));  // the old file went at once
    EXPECT_TRUE(ControlsHidden());
    EXPECT_TRUE(panel->IsSharing());
    panel->OnShareScreenShot();  // a second share does not start meanwhile
    EXPECT_EQ(log->Count("TAKING SCREENSHOT"), 1u);

    ASSERT_TRUE(runtime.StepUntil([&] { return !panel->IsSharing(); }, 100));
    EXPECT_TRUE(ControlsShown());

    // The captured frame showed no controls, and the whole PNG was shared.
    auto texture = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    const ShareRecord& share = ShareSheet::History().back();
    ASSERT_EQ(share.content.files.size(), 1u);
    EXPECT_EQ(share.content.files[0], path);
    EXPECT_EQ(share.copiedFiles.size(), 1u);
    EXPECT_TRUE(share.content.subject.empty());
    EXPECT_TRUE(share.content.text.empty());

    // The first line names the path; the others (if the capture took a wait) the seconds.
    const std::vector<std::string> lines = WaitLines(*log);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], ::testing::EndsWith(" @ " + path.string()));
}

TEST_F(ShowingPanelTest, WithoutACaptureTheShareGivesUpAfterTenSeconds) {
    serveCaptures = false;
    Log::ScopedCapture log;
    const std::size_t sharesBefore = ShareSheet::History().size();
    panel->OnShareScreenShot();
    runtime.StepSeconds(9.9);
    EXPECT_TRUE(panel->IsSharing());
    EXPECT_TRUE(ControlsHidden());
    runtime.StepSeconds(0.3);
    EXPECT_FALSE(panel->IsSharing());
    EXPECT_TRUE(ControlsShown());
    // Shared all the same (nothing to copy), after one line per 0.05 s wait.
    ASSERT_EQ(ShareSheet::History().size(), sharesBefore + 1);
    EXPECT_EQ(ShareSheet::History().back().missingFiles.size(), 1u);
    // After the path line, one line per wait with the seconds waited so far: from 0, at
    // least 0.05 s apart, the last under 10 s.
    const std::vector<std::string> lines = WaitLines(*log);
    ASSERT_GT(lines.size(), 100u);
    std::vector<double> waited;
    for (std::size_t i = 1; i < lines.size(); ++i)
        waited.push_back(std::stod(lines[i].substr(lines[i].rfind(" @ ") + 3)));
    EXPECT_EQ(waited.front(), 0.0);
    for (std::size_t i = 1; i < waited.size(); ++i) EXPECT_GE(waited[i] - waited[i - 1], 0.0499);
    EXPECT_LT(waited.back(), 10.0);
    EXPECT_GT(waited.back(), 9.9);
}

// Nothing draws the engine's view (a headless run that cannot draw): the capture fails at
// once, and the share goes on as after a capture that failed, without the 10 s wait.
TEST_F(ShowingPanelTest, ACaptureNoRendererCanServeEndsTheWaitAtOnce) {
    serving.reset();
    Log::ScopedCapture log;
    const std::size_t sharesBefore = ShareSheet::History().size();
    panel->OnShareScreenShot();
    runtime.StepFrames(3);  // the capture's frame, the frame after the wait, one more
    EXPECT_FALSE(panel->IsSharing());
    EXPECT_TRUE(ControlsShown());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Screen capture failed"));
    ASSERT_EQ(ShareSheet::History().size(), sharesBefore + 1);
    EXPECT_EQ(ShareSheet::History().back().missingFiles.size(), 1u);
    EXPECT_EQ(WaitLines(*log).size(), 1u);  // the path line, and no wait
}

TEST_F(ShowingPanelTest, HidingDuringAShareBringsTheControlsBackAtTheNextShow) {
    serveCaptures = false;
    panel->OnShareScreenShot();
    runtime.Step();
    panel->Hide();
    EXPECT_FALSE(panel->IsSharing());
    EXPECT_TRUE(ControlsHidden());
    panel->Show();
    EXPECT_TRUE(ControlsShown());
    // And a share can start again.
    serveCaptures = true;
    panel->OnShareScreenShot();
    EXPECT_TRUE(runtime.StepUntil([&] { return !panel->IsSharing(); }, 100));
}

// A share's capture cut off by a kill leaves its temporary beside the screenshot: a
// panel that can share removes it when it is made, and nothing of other names.
TEST_F(ShowingPanelTest, APanelRemovesWhatACutOffCaptureOfTheScreenshotLeft) {
    const std::filesystem::path shot = UI::ShowingPanel::ScreenshotPath();
    const std::filesystem::path data = shot.parent_path();
    const std::string cutOff = shot.filename().string() + ".part-4242-1";
    for (const std::string& name :
         {cutOff, std::string("other.png.part-4242-1"), std::string("db.json.tmp-0123456789ab")})
        ASSERT_TRUE(Files::WriteAll(data / name, "left"));
    MakePanel<UI::ShowingPanel>("SecondPanel", [&](UI::ShowingPanel& p, RectTransform* r) {
        p.photoButton.Reset(MakeButton("PhotoButton", r));
    });
    EXPECT_FALSE(std::filesystem::exists(data / cutOff));
    EXPECT_TRUE(std::filesystem::exists(data / "other.png.part-4242-1"));
    EXPECT_TRUE(std::filesystem::exists(data / "db.json.tmp-0123456789ab"));
}

TEST_F(ShowingPanelTest, APanelWithoutAPhotoButtonNeverShares) {
    auto* bare =
        MakePanel<UI::ShowingPanel>("BarePanel", [&](UI::ShowingPanel& p, RectTransform* r) {
            p.closeButton.Reset(MakeButton("CloseButton", r));
            p.resetButton.Reset(MakeButton("ResetButton", r));
        });
    runtime.Step();
    bare->Show();
    int resets = 0;
    Connection c = bare->OnResetClick().AddListener([&] { ++resets; });
    bare->resetButton->Press();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(bare->IsSharing());
}

TEST(ShowingPanelFileTest, AFileIsUnavailableUntilItCanBeRead) {
    const std::filesystem::path folder = TestSupport::FreshTestFolder("vospera-showing-file");
    EXPECT_TRUE(UI::ShowingPanel::IsFileUnavailable(folder / "none.png"));
    EXPECT_TRUE(UI::ShowingPanel::IsFileUnavailable(folder));  // a folder is no file
    ASSERT_TRUE(Files::WriteAll(folder / "shot.png", "png"));
    EXPECT_FALSE(UI::ShowingPanel::IsFileUnavailable(folder / "shot.png"));
    std::filesystem::permissions(folder / "shot.png", std::filesystem::perms::none);
    if (::geteuid() != 0) {
        EXPECT_TRUE(UI::ShowingPanel::IsFileUnavailable(folder / "shot.png"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
