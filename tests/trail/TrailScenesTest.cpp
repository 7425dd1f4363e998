// The trail scenes of the repository: the trail item with the main route, the same with
// the second route, and the trail renderer's sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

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

// Each test gets its own runtime on a clock that moves 1/60 s per step, with tweens, item types
// and trail types set up before any scene is loaded.
class TrailScenesTest : public ::testing::Test {
protected:
    TrailScenesTest() : runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0)) {
        Tween::AttachToRuntime(runtime);
        RegisterArItemTypes(runtime.types());
        RegisterTrailTypes(runtime.types());
        // Without the environment variable the scenes folder is looked up under the working
        // directory, so a manual run has to start in the directory that holds it.
        const char* source = std::getenv("VOSPERA_SOURCE_DIR");
        auto scenes = std::filesystem::path(source ? source : ".") / "scenes";
        runtime.LoadProjectSettings(scenes / "project.json");
        runtime.scenes().SetSceneFolder(scenes);
    }
    Engine::Runtime runtime;
};

// Both scenes run through one runtime in turn, so each pass has to leave nothing behind that the
// next lookup by type could find.
TEST_F(TrailScenesTest, TheTrailItemDrawsEachRouteBetweenItsMarks) {
    struct {
        const char* scene;
        std::size_t points;
    } cases[] = {{"Trail_Main", 5039}, {"Trail_Durudu", 639}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The capture opens before the load and belongs to one pass, so the count of 1 below
        // covers this scene's messages alone.
        Engine::Log::ScopedCapture log;
        Engine::Scene* scene = runtime.scenes().LoadScene(c.scene);
        ASSERT_NE(scene, nullptr);
        runtime.StepFrames(3);
        auto* renderer = Engine::FindObjectOfType<VosperaTrackRenderer>();
        ASSERT_NE(renderer, nullptr);
        // This number is also the upper bound further down, where simplification has to drop at
        // least one point.
        ASSERT_EQ(renderer->fittedPoints().size(), c.points);
        auto* line = renderer->GetComponent<LineRendering::XRLineRenderer>();
        ASSERT_NE(line, nullptr);
        const auto& simplified = renderer->simplifiedPoints();
        EXPECT_EQ(line->GetVertexCount(), int(simplified.size()));
        EXPECT_GT(simplified.size(), 20u) << "the route keeps its shape at the scene's tolerance";
        EXPECT_LT(simplified.size(), c.points);
        // Three frames have run but the message appears once: the route is not simplified again
        // while its tolerance stays the same.
        EXPECT_EQ(log->Count("Simplified point count: " + std::to_string(simplified.size())), 1u);
        // Simplification keeps the first and last point, so the ends of the line can still be
        // compared with the marks, here within 1e-5.
        EXPECT_TRUE(Engine::Math::Approximately(line->GetPosition(0),
                                                renderer->startPoint->Position(), 1e-5f));
        EXPECT_TRUE(Engine::Math::Approximately(line->GetPosition(line->GetVertexCount() - 1),
                                                renderer->endPoint->Position(), 1e-5f));
        EXPECT_FALSE(line->useWorldSpace()) << "the line is drawn relative to the item";
        auto* item = Engine::FindObjectOfType<AugmentedReality::Items::ARItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->IsIndicator()) << "the director has shown the item in full";
        // The unload is asynchronous. The two frames give it time to finish, because
        // FindObjectOfType in the next pass could otherwise return this scene's renderer.
        runtime.scenes().UnloadSceneAsync(scene);
        runtime.StepFrames(2);
    }
}

// Each route, fitted between its scene's marks, lies on the item's plate: inside its
// edges, never below its surface, and resting on it (the lowest point just above it; the
// rest is the route's own relief).
TEST_F(TrailScenesTest, EveryFittedPointLiesOnThePlate) {
    for (const char* name : {"Trail_Main", "Trail_Durudu"}) {
        SCOPED_TRACE(name);
        Engine::Scene* scene = runtime.scenes().LoadScene(name);
        ASSERT_NE(scene, nullptr);
        runtime.StepFrames(3);
        auto* renderer = Engine::FindObjectOfType<VosperaTrackRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        // The plate is looked up from the renderer's parent, so the route object and "Model" must
        // stay siblings under the same item.
        Engine::Transform* plate = renderer->transform().Parent()->Find("Model/Plate");
        ASSERT_NE(plate, nullptr);
        auto* drawn = plate->sceneObject()->GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->drawnMesh(), nullptr);
        // The plate's own box (a flat mesh: its top is the surface), and each point in the
        // plate's frame; the plate is not scaled vertically, so heights are scene units.
        const Engine::Bounds box = drawn->drawnMesh()->bounds();
        const float surface = box.max().y;
        // InverseTransformPoint divides by the plate's scale, so the height limits below are scene
        // units only at a vertical scale of 1. At a scale of 2, a gap of 0.06 would read as 0.03
        // and pass.
        ASSERT_FLOAT_EQ(plate->LossyScale().y, 1.0f);
        const auto& fitted = renderer->fittedPoints();
        ASSERT_FALSE(fitted.empty());
        std::size_t outside = 0, below = 0;
        // Starting at infinity lets the first point set the minimum; the check for an empty list
        // above guarantees that there is one.
        float lowest = std::numeric_limits<float>::infinity();
        for (const Vector3& world : fitted) {
            const Vector3 p = plate->InverseTransformPoint(world);
            // The comparison adds 0 or 1 per point, and a point exactly on an edge counts as
            // inside.
            outside +=
                p.x < box.min().x || p.x > box.max().x || p.z < box.min().z || p.z > box.max().z;
            below += p.y < surface;
            lowest = std::min(lowest, p.y - surface);
        }
        EXPECT_EQ(outside, 0u) << "points past the plate's edges";
        EXPECT_EQ(below, 0u) << "points below the plate's surface at y " << surface;
        // Together with the zero count of points below, this puts the lowest point between 0 and
        // 0.03 above the surface.
        EXPECT_LE(lowest, 0.03f) << "the route floats above the plate";
        runtime.scenes().UnloadSceneAsync(scene);
        runtime.StepFrames(2);
    }
}

TEST_F(TrailScenesTest, TheSampleTrailFollowsItsMovingObject) {
    ASSERT_NE(runtime.scenes().LoadScene("TrailRendererSample"), nullptr);
    // Thirty steps of 1/60 s give the object half a second to move and leave a trail.
    runtime.StepFrames(30);
    auto* trail = Engine::FindObjectOfType<LineRendering::XRTrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->maxTrailPoints(), 40);
    EXPECT_GT(trail->positionCount(), 5);
    EXPECT_TRUE(trail->meshRenderer()->enabled());
    // The points are kept in a ring, so the newest one is at the head slot and not at the end of
    // the list. It has to equal the object's current position exactly, with no lag of a frame.
    EXPECT_EQ(trail->ringPoints()[std::size_t(trail->headSlot())], trail->transform().Position());
}

}  // namespace
