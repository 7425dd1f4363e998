/*
 * Checks how an engine view draws frames and serves screen captures, both headless and on a
 * surface. Stepping the runtime drives everything: in a step the view draws if a capture is due or
 * its surface is shown, then hands the captured pixels to a worker that writes the PNG. A file can
 * therefore be looked for only after WaitForWrites or after the view is gone. Tests are skipped
 * where no graphics context can be made. The last test forks a process and kills it while it
 * writes, to check that a picture appears under its final name only when complete.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/Application.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EngineView.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "tests/platform/render/HeadlessFixture.h"
#include "tests/support/TestFolder.h"

using namespace Engine;

namespace {

class EngineViewTest : public ::testing::Test {
protected:
    EngineViewTest() {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        // Sets the size of the pictures that the headless view captures.
        Screen::SetSize(64, 96);
        SceneObject* o = SceneObject::Create("Camera");
        // Five units back along z, so the cube at the origin sits in the middle of the picture
        // with background around it.
        o->transform().SetPosition({0, 0, -5});
        camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 1, 1);
        auto* cube = SceneObject::Create("Cube")->AddComponent<MeshRenderer>();
        cube->mesh = "cube";
        // Unlit, so the cube's pixels are exactly the material colour and can be compared without
        // a tolerance.
        cube->SetSharedMaterial(std::make_shared<Material>("Red", Color(1, 0, 0, 1), "Unlit"));
    }
    // Creating the view here lets a skip keep the test body from running, so the bodies can use
    // the view without a null check.
    void SetUp() override {
        std::string error;
        view = EngineView::Create(runtime, nullptr, &error);
        if (!view) GTEST_SKIP() << error;
    }
    // Each step advances the clock by 0.1 seconds, which fixes the frame that a scheduled capture
    // falls on.
    Runtime runtime{std::make_unique<SteppedClock>(0.1)};
    Camera* camera = nullptr;
    // Declared after the runtime and so destroyed before it, as the view works on that runtime.
    std::unique_ptr<EngineView> view;
};

TEST_F(EngineViewTest, ScheduledCaptureSavesTheFrameAtItsTime) {
    const auto folder = TestSupport::FreshTestFolder("vospera-engine-view");
    // Scheduled out of order on purpose: the time decides which capture comes first, not the order
    // of the calls.
    view->ScheduleCapture(0.35, folder / "late.png");
    view->ScheduleCapture(0.15, folder / "early.png");
    runtime.StepFrames(2);           // real time 0.1, 0.2
    ScreenCapture::WaitForWrites();  // the frame hands the pixels over; a worker writes
    EXPECT_TRUE(std::filesystem::exists(folder / "early.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "late.png"));
    EXPECT_EQ(view->framesDrawn(), 1u);  // headless draws only the captured frames
    // Time goes on to 0.3 and 0.4; the capture due at 0.35 is taken on the second of these frames.
    runtime.StepFrames(2);
    EXPECT_EQ(view->scheduledCaptures(), 0);
    // The schedule is empty as soon as the pixels are taken, but the file may still be being
    // written, so wait before reading it.
    ScreenCapture::WaitForWrites();

    TestSupport::Picture p;
    ASSERT_TRUE(TestSupport::ReadPng(folder / "late.png", p));
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 96);
    EXPECT_EQ(p.At(0, 0), (std::array<int, 4>{0, 0, 255, 255}));    // background
    EXPECT_EQ(p.At(32, 48), (std::array<int, 4>{255, 0, 0, 255}));  // the cube in the middle
}

TEST_F(EngineViewTest, ACaptureRequestedByTheAppIsServedThatFrame) {
    const auto folder = TestSupport::FreshTestFolder("vospera-engine-view");
    // The relative name given to CaptureScreenshot is resolved against this folder.
    Application::SetPersistentDataPath(folder.string());
    ScreenCapture::CaptureScreenshot("shot.png");
    runtime.Step();
    // Nothing pending means that the frame has taken the request, not that the file is on disk.
    EXPECT_EQ(ScreenCapture::PendingCount(), 0);
    ScreenCapture::WaitForWrites();
    TestSupport::Picture p;
    ASSERT_TRUE(TestSupport::ReadPng(folder / "shot.png", p));
    EXPECT_EQ(p.width, 64);
}

TEST_F(EngineViewTest, TheViewServesCapturesWhileItLivesAndFinishesThemWhenItGoes) {
    const auto folder = TestSupport::FreshTestFolder("vospera-engine-view");
    int completions = 0;
    bool ok = false;
    // The callback refers to locals by reference, so it has to run before the test returns;
    // resetting the view below makes sure of that.
    ScreenCapture::CaptureToFile(folder / "last.png",
                                 [&](bool success, const std::filesystem::path&) {
                                     ++completions;
                                     ok = success;
                                 });
    runtime.Step();  // served: the pixels go to the writer
    // Serving a capture does not complete it: the callback has not run by the end of the step.
    EXPECT_EQ(completions, 0);
    view.reset();  // the view's last capture is written and completed as it goes
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ok);
    TestSupport::Picture p;
    EXPECT_TRUE(TestSupport::ReadPng(folder / "last.png", p));

    // With no view left nothing can serve a capture: it fails at once.
    ScreenCapture::CaptureToFile(folder / "late.png",
                                 [&](bool success, const std::filesystem::path&) {
                                     ++completions;
                                     ok = success;
                                 });
    // The callback has already run, with false, by the time CaptureToFile returns, and no request
    // is left queued.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ScreenCapture::PendingCount(), 0);
}

// A surface that is covered (the web view over the whole window): nothing is drawn but
// the frames a capture asks for.
class FakeSurface : public RenderSurface {
public:
    // Differs from the 64 x 96 screen, so the size of the presented buffer shows that the
    // surface's own size was used.
    int pixelWidth() const override { return 40; }
    int pixelHeight() const override { return 30; }
    float scale() const override { return 1.0f; }
    bool MakeCurrent() override { return true; }  // the fixture's context is current
    bool IsShown() const override { return shown; }
    void Present(std::span<const std::uint8_t> rgba, int width, int height) override {
        ++presented;
        lastSize = rgba.size();
        // Four bytes per pixel with no row padding. The cast comes first so that the whole product
        // is computed as size_t.
        EXPECT_EQ(static_cast<std::size_t>(width) * height * 4, rgba.size());
    }
    bool shown = false;
    int presented = 0;
    std::size_t lastSize = 0;
};

TEST_F(EngineViewTest, ACoveredSurfaceIsNotDrawn) {
    // Lets go of the headless view, so that the windowed one is the only view the runtime drives.
    view.reset();
    TestSupport::HeadlessRenderer context;  // makes a context current for the surface
    if (!context.ok()) GTEST_SKIP() << context.error();
    // Declared before the view that keeps using it, so it is destroyed after that view.
    FakeSurface surface;
    auto windowed = EngineView::Create(runtime, &surface);
    ASSERT_NE(windowed, nullptr);
    runtime.StepFrames(3);
    EXPECT_EQ(windowed->framesDrawn(), 0u);
    EXPECT_EQ(surface.presented, 0);
    // The view asks IsShown as frames go by, so flipping the flag is enough for drawing to start
    // with the next step.
    surface.shown = true;
    runtime.StepFrames(2);
    EXPECT_EQ(windowed->framesDrawn(), 2u);
    EXPECT_EQ(surface.presented, 2);
    // 40 * 30 pixels of 4 bytes, 4800 in all.
    EXPECT_EQ(surface.lastSize, 40u * 30u * 4u);
}

// A capture killed while it writes never leaves a partial file under the final name: the
// child writes big pictures to one name again and again until it is killed.
TEST(CaptureKillTest, AKilledCaptureLeavesNoPartialFile) {
    // The folder is made once for all rounds, so a later round may find the picture of an earlier
    // one; that too must be complete.
    const auto folder = TestSupport::FreshTestFolder("vospera-capture-kill");
    const auto path = folder / "shot.png";
    for (int round = 0; round < 3; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // About 5.8 MB of noise, which hardly compresses, so each write takes long enough for
            // the kill to have a good chance of landing inside one.
            std::vector<std::uint8_t> pixels(1200u * 1200u * 4u);
            std::uint32_t seed = 12345u + static_cast<std::uint32_t>(round);
            for (auto& b : pixels)
                b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
            // The child must never leave this loop, or it would go on running the test program as
            // a second copy.
            for (;;) ScreenCapture::WritePngAtomically(path, 1200, 1200, pixels);
        }
        // Waits 150, 220 and 290 ms, so that the kill lands at different points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 70 * round));
        // SIGKILL cannot be caught, so the child gets no chance to tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child and makes sure it has ended before the file is examined.
        waitpid(child, &status, 0);
        // Having no file is a valid outcome: the child was killed before its first picture was
        // finished.
        if (!std::filesystem::exists(path)) continue;
        TestSupport::Picture p;
        ASSERT_TRUE(TestSupport::ReadPng(path, p)) << "round " << round;
        EXPECT_EQ(p.width, 1200);
    }
}

}  // namespace
