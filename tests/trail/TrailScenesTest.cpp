// The trail scenes of the repository: the trail item with the main route, the same with
// the second route, and the trail renderer's sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ar_items/ARItem.h"
#include "ar_items/ArItemTypes.h"
#include "line_rendering/XRLineRenderer.h"
#include "line_rendering/XRTrailRenderer.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/EngineTweens.h"
#include "tests/platform/math/MathTestUtil.h"
#include "trail/TrailTypes.h"
#include "trail/VosperaTrackRenderer.h"

namespace {

using Engine::Vector3;
using namespace Experiences::E0_TalvenmarkWeg;

class TrailScenesTest : public ::testing::Test {
protected:
    TrailScenesTest() : runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0)) {
        Tween::AttachToRuntime(runtime);
        RegisterArItemTypes(runtime.types());
        RegisterTrailTypes(runtime.types());
        const char* source = std::getenv("VOSPERA_SOURCE_DIR");
        auto scenes = std::filesystem::path(source ? source : ".") / "scenes";
        runtime.LoadProjectSettings(scenes / "project.json");
        runtime.scenes().SetSceneFolder(scenes);
    }
    Engine::Runtime runtime;
};

TEST_F(TrailScenesTest, TheTrailItemDrawsEachRouteBetweenItsMarks) {
    struct {
        const char* scene;
        std::size_t points;
    } cases[] = {{"Trail_Main", 5039}, {"Trail_Durudu", 639}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Engine::Log::ScopedCapture log;
        Engine::Scene* scene = runtime.scenes().LoadScene(c.scene);
        ASSERT_NE(scene, nullptr);
        runtime.StepFrames(3);
        auto* renderer = Engine::FindObjectOfType<VosperaTrackRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->fittedPoints().size(), c.points);
        auto* line = renderer->GetComponent<LineRendering::XRLineRenderer>();
        ASSERT_NE(line, nullptr);
        const auto& simplified = renderer->simplifiedPoints();
        EXPECT_EQ(line->GetVertexCount(), int(simplified.size()));
        EXPECT_GT(simplified.size(), 20u) << "the route keeps its shape at the scene's tolerance";
        EXPECT_LT(simplified.size(), c.points);
        EXPECT_EQ(log->Count("Simplified point count: " + std::to_string(simplified.size())), 1u);
        EXPECT_TRUE(Engine::Math::Approximately(line->GetPosition(0),
                                                renderer->startPoint->Position(), 1e-5f));
        EXPECT_TRUE(Engine::Math::Approximately(line->GetPosition(line->GetVertexCount() - 1),
                                                renderer->endPoint->Position(), 1e-5f));
        EXPECT_FALSE(line->useWorldSpace()) << "the line is drawn relative to the item";
        auto* item = Engine::FindObjectOfType<AugmentedReality::Items::ARItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->IsIndicator()) << "the director has shown the item in full";
        runtime.scenes().UnloadSceneAsync(scene);
        runtime.StepFrames(2);
    }
}

TEST_F(TrailScenesTest, TheSampleTrailFollowsItsMovingObject) {
    ASSERT_NE(runtime.scenes().LoadScene("TrailRendererSample"), nullptr);
    runtime.StepFrames(30);
    auto* trail = Engine::FindObjectOfType<LineRendering::XRTrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->maxTrailPoints(), 40);
    EXPECT_GT(trail->positionCount(), 5);
    EXPECT_TRUE(trail->meshRenderer()->enabled());
    EXPECT_EQ(trail->ringPoints()[std::size_t(trail->headSlot())], trail->transform().Position());
}

}  // namespace
