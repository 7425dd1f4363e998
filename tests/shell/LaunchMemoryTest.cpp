// Launching an AR scene from the page and closing it again, through the shell's own routines,
// many times: the memory held afterwards must not grow with the number of launches (an
// unloaded scene, its objects and its templates are all given back). Counted with
// tests/support/AllocationCounter, so this is a program of its own.
#include <gtest/gtest.h>

#include <cstddef>

#include "ShellTestFixture.h"
#include "platform/engine/SceneObject.h"
#include "shell/MainController.h"
#include "tests/support/AllocationCounter.h"

namespace {

class LaunchMemoryTest : public ShellTest::ShellFixture {
protected:
    // One launch and close as the page does them; false when a step did not happen.
    bool LaunchAndClose() {
        Send("launchArScene%20AR_Memory");
        if (!StepUntil([this] { return ActiveSceneName() == "AR_Memory"; }, 2.0)) return false;
        if (!StepUntil([this] { return !Shell().IsChangingScene(); }, 2.0)) return false;
        Shell().ShutdownArScene();
        if (!StepUntil([this] { return !Shell().IsChangingScene(); }, 10.0)) return false;
        return runtime.scenes().sceneCount() == 1 && ActiveSceneName() == "PWA_Root";
    }
};

TEST_F(LaunchMemoryTest, MemoryHeldAfterFiftyLaunchesIsWhatOneLeft) {
    WriteScene("AR_Memory", R"({
        "templates": {"Marker": {"children": [{"name": "Pin"}, {"name": "Label"}]},
                      "Brick": {"children": [{"name": "Top"}, {"name": "Side"}]}},
        "objects": [{"name": "Content", "children": [{"name": "A"}, {"name": "B"}]},
                    {"name": "Ground"}]})");
    BootToIdle();
    ASSERT_TRUE(LaunchAndClose());
    runtime.StepFrames(2);
    View().ClearExecutedScripts();
    const std::size_t afterOne = TestSupport::AllocatedBytes();
    for (int i = 1; i < 50; ++i) ASSERT_TRUE(LaunchAndClose()) << "launch " << i + 1;
    runtime.StepFrames(2);
    View().ClearExecutedScripts();
    const std::size_t afterFifty = TestSupport::AllocatedBytes();
    EXPECT_LE(afterFifty, afterOne) << "grew by " << (afterFifty - afterOne) << " bytes";
}

}  // namespace
