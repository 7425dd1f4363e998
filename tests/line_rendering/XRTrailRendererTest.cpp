#include "line_rendering/XRTrailRenderer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tests/line_rendering/LineTestUtil.h"
#include "tests/support/TestFolder.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Gradient;
using Engine::Vector3;
using LineRendering::XRTrailRenderer;

// Frames of 0.125 s, exact in binary, so that budgets reach 0 exactly.
class XRTrailRendererTest : public LineTest::LineFixture {
protected:
    XRTrailRendererTest() : LineFixture(0.125) {
        owner = Object("Mover");
        trail = owner->AddComponent<XRTrailRenderer>();
        trail->SetColorGradient(Gradient({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}}));
        runtime.Step();  // first frame
    }
    void MoveTo(const Vector3& p) {
        owner->transform().SetPosition(p);
        runtime.Step();
    }
    const LineRendering::XRMeshChain& Chain() const { return *trail->meshChain(); }
    float SizeOf(int element) const { return Chain().shapeData()[std::size_t(element * 4)].z; }
    bool Visible() const { return owner->GetComponent<Engine::MeshRenderer>()->enabled(); }

    Engine::SceneObject* owner;
    XRTrailRenderer* trail;
};

TEST_F(XRTrailRendererTest, RecordsOnlyPastTheMinimumDistance) {
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(trail->maxTrailPoints(), 20);
    EXPECT_EQ(Chain().reservedElements(), 40);
    EXPECT_TRUE(Chain().worldSpaceData());
    EXPECT_TRUE(Chain().centerAtRoot);
    MoveTo({0.1f, 0, 0});  // exactly the minimum distance: nothing
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FALSE(Visible());

    MoveTo({0.3f, 0, 0});
    EXPECT_EQ(trail->positionCount(), 1);
    EXPECT_TRUE(Visible());
    // Two points: where the object was at the clear, with the full budget, and the object.
    EXPECT_EQ(trail->ringPoints()[0], Vector3(0));
    EXPECT_EQ(trail->ringPoints()[1], Vector3(0.3f, 0, 0));
    EXPECT_FLOAT_EQ(trail->pointTimes()[0], 5.0f - 0.125f);
    EXPECT_FLOAT_EQ(trail->pointTimes()[1], 0.125f);
    // One pipe from c(0) at the old position to c(1) at the object.
    const auto& colors = Chain().colors();
    EXPECT_EQ(colors[4], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(colors[6], (Color32{0, 0, 255, 255}));
    EXPECT_EQ(Chain().vertices()[6], Vector3(0.3f, 0, 0));
    EXPECT_EQ(SizeOf(3), 0.0f) << "slots outside the trail draw nothing";
}

TEST_F(XRTrailRendererTest, ClampsItsSettings) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float in, time, distance;
    } cases[] = {{-1, 0, 0.01f}, {0.001f, 0.001f, 0.01f}, {2, 2, 2}, {nan, 0, 0.01f}};
    for (const auto& c : cases) {
        trail->SetTime(c.in);
        trail->SetMinVertexDistance(c.in);
        EXPECT_EQ(trail->time(), c.time) << c.in;
        EXPECT_EQ(trail->minVertexDistance(), c.distance) << c.in;
    }
}

TEST_F(XRTrailRendererTest, ScenesGetTheSameClamps) {
    auto folder = TestSupport::FreshTestFolder("vospera-trail");
    std::ofstream(folder / "Clamped.json") << R"({"objects": [{"name": "Loaded", "components": [
        {"type": "XRTrailRenderer", "m_Time": -3, "m_MinVertexDistance": 0,
         "m_MaxTrailPoints": 1}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    ASSERT_NE(runtime.scenes().LoadScene("Clamped"), nullptr);
    XRTrailRenderer* t = nullptr;
    for (auto* o : runtime.scenes().GetSceneByName("Clamped")->GetRootObjects())
        t = o->GetComponent<XRTrailRenderer>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->time(), 0.0f);
    EXPECT_EQ(t->minVertexDistance(), 0.01f);
    EXPECT_EQ(t->maxTrailPoints(), 3) << "a ring of fewer than 3 slots becomes 3";
    EXPECT_EQ(t->meshChain()->reservedElements(), 6);
    std::filesystem::remove_all(folder);
}

TEST_F(XRTrailRendererTest, BudgetsGrowAtTheHeadAndRunOutAtTheTail) {
    trail->SetTime(0.5f);
    MoveTo({1, 0, 0});
    MoveTo({2, 0, 0});
    EXPECT_EQ(trail->positionCount(), 2);
    // Tail (the start position): 0.5 - 2 frames. Middle point: gathered one frame while it
    // was the head, keeps it now. Head: one frame.
    EXPECT_FLOAT_EQ(trail->pointTimes()[0], 0.25f);
    EXPECT_FLOAT_EQ(trail->pointTimes()[1], 0.125f);
    EXPECT_FLOAT_EQ(trail->pointTimes()[2], 0.125f);
    runtime.Step();
    runtime.Step();  // the tail's budget reaches 0: the start point goes
    EXPECT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->tailSlot(), 1);
    EXPECT_EQ(SizeOf(0), 0.0f);
    EXPECT_FLOAT_EQ(trail->pointTimes()[2], 0.375f);
    runtime.Step();  // the middle point had 0.125 left
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(owner->IsDestroyPending()) << "no autodestruct unless asked";
    for (int i = 0; i < 8; ++i) runtime.Step();
    EXPECT_FLOAT_EQ(trail->pointTimes()[2], 0.5f) << "the head's budget stops at m_Time";
}

TEST_F(XRTrailRendererTest, FullRingStealsTheOldestPointOrMovesTheNewest) {
    for (bool steal : {true, false}) {
        SCOPED_TRACE(steal ? "stealing" : "not stealing");
        trail->SetStealLastPointWhenEmpty(steal);
        trail->Clear();
        // A frame between moves: each point gathers two frames of budget while it is the
        // newest, so that the point that becomes the tail through stealing outlives its
        // first frame as the tail.
        for (int i = 1; i <= 19; ++i) {
            MoveTo({float(i), 0, float(steal)});
            runtime.Step();
        }
        ASSERT_EQ(trail->positionCount(), 19) << "20 slots hold 19 segments";
        int tail = trail->tailSlot();
        MoveTo({20, 0, float(steal)});
        EXPECT_EQ(trail->positionCount(), 19);
        if (steal) {
            EXPECT_EQ(trail->tailSlot(), (tail + 1) % 20);
            EXPECT_EQ(trail->headSlot(), tail);
            EXPECT_EQ(trail->ringPoints()[std::size_t(tail)], Vector3(20, 0, 1));
        } else {
            EXPECT_EQ(trail->tailSlot(), tail);
            EXPECT_EQ(trail->ringPoints()[std::size_t(trail->headSlot())], Vector3(20, 0, 0));
            int before = (trail->headSlot() + 19) % 20;
            EXPECT_EQ(trail->ringPoints()[std::size_t(before)], Vector3(18, 0, 0))
                << "older points stay put";
        }
    }
}

TEST_F(XRTrailRendererTest, AutodestructsOnlyInTheFrameTheLastSegmentGoes) {
    trail->SetAutodestruct(true);
    trail->SetTime(0.25f);
    runtime.Step();
    trail->Clear();
    runtime.Step();
    EXPECT_FALSE(owner->IsDestroyPending()) << "an emptied trail after Clear() stays";
    Engine::Ref<Engine::SceneObject> ref(owner);
    MoveTo({1, 0, 0});
    EXPECT_TRUE(ref);
    runtime.Step();  // the last segment goes; the object is destroyed at the frame's end
    EXPECT_FALSE(ref);
}

TEST_F(XRTrailRendererTest, SmoothingSlidesTheTailTowardsItsSuccessor) {
    trail->SetSmoothInterpolation(true);
    trail->SetTime(1.0f);
    MoveTo({1, 0, 0});
    // The fresh tail is seeded with its full budget, so it slides from the first frame on:
    // one eighth of its budget spent, one eighth of the way to its successor.
    EXPECT_NEAR(Chain().vertices()[0].x, 0.125f, 1e-5f);
    MoveTo({1, 0, 1});
    EXPECT_NEAR(Chain().vertices()[0].x, 0.25f, 1e-5f);
    EXPECT_NEAR(Chain().vertices()[4].x, 0.25f, 1e-5f) << "the pipe starts on the slid point";
    EXPECT_EQ(Chain().vertices()[6], Vector3(1, 0, 0));
}

TEST_F(XRTrailRendererTest, AVisibleFrameReusesItsBuffers) {
    MoveTo({1, 0, 0});
    const Vector3* verts = Chain().vertices().data();
    const auto* meshVerts = MeshOf(owner).vertices().data();
    for (int i = 2; i < 40; ++i) MoveTo({float(i), 0, 0});
    EXPECT_EQ(Chain().vertices().data(), verts);
    EXPECT_EQ(MeshOf(owner).vertices().data(), meshVerts);
}

}  // namespace
