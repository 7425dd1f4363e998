/*
 * Checks how a route is fitted between two marks, how the fitted points are simplified into a
 * line, and when the director shows its item. The objects are built in code: the fixture's helpers
 * create marks, a route and a renderer, and the test then steps the runtime. References and
 * tolerance are set after the component is added but before the first step, because that step does
 * the fitting and the first simplification. Results are read from the renderer's point lists, from
 * the line and from the captured log, whose message texts are therefore part of what the tests
 * depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "ar_items/ARItem.h"
#include "line_rendering/XRLineRenderer.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/EngineTweens.h"
#include "tests/platform/math/MathTestUtil.h"
#include "trail/TrailTypes.h"
#include "trail/VosperaTrackDirector.h"
#include "trail/VosperaTrackRenderer.h"
#include "trail/routes/MainTrackData.h"

namespace {

using Engine::Vector3;
using namespace Experiences::E0_TalvenmarkWeg;

// A route given in the test.
class ListedTrack final : public TrackPoints {
public:
    // Points() hands out a view of this vector, so changing its size invalidates a span obtained
    // earlier.
    std::vector<Vector3> points;
    std::span<const Vector3> Points() const override { return points; }
};

// Stands in for a real item and records how often and when it was asked to show itself; a shownAt
// of -1 means not yet.
class CountingItem final : public AugmentedReality::Items::ARItem {
public:
    int shown = 0;
    double shownAt = -1;
    void ShowFullObject() override {
        ++shown;
        shownAt = Engine::Time::TimeSinceStart();
    }

protected:
    void UpdateScale(float) override {}
};

class TrailTest : public ::testing::Test {
protected:
    // The steps are 5 ms long, fine enough to measure the director's start delay to within a few
    // frames.
    TrailTest() : runtime(std::make_unique<Engine::SteppedClock>(0.005)) {
        Tween::AttachToRuntime(runtime);
        RegisterTrailTypes(runtime.types());
        Engine::Scene* scene = runtime.scenes().CreateScene("Trail");
        runtime.scenes().SetActiveScene(scene);
    }
    Engine::Transform* Mark(const char* name, const Vector3& p) {
        auto* o = Engine::SceneObject::Create(name);
        o->transform().SetPosition(p);
        return &o->transform();
    }
    // The route renderer on an object with a line, fitted between the two marks.
    VosperaTrackRenderer* Renderer(TrackPoints* route, Engine::Transform* s, Engine::Transform* e,
                                   bool withLine = true) {
        auto* o = Engine::SceneObject::Create("Route");
        // Without a line the member keeps its earlier value, which is null in a fresh fixture.
        // Repeated calls make it point to the latest object's line.
        if (withLine) line = o->AddComponent<LineRendering::XRLineRenderer>();
        auto* r = o->AddComponent<VosperaTrackRenderer>();
        // The route and both marks may be null, which is how the warning cases are built.
        r->track.Reset(route);
        r->startPoint = s;
        r->endPoint = e;
        return r;
    }
    ListedTrack* Listed(std::vector<Vector3> points) {
        auto* t = Engine::SceneObject::Create("Listed")->AddComponent<ListedTrack>();
        t->points = std::move(points);
        return t;
    }
    Engine::Runtime runtime;
    LineRendering::XRLineRenderer* line = nullptr;
};

TEST_F(TrailTest, FitsTheRouteBetweenTheMarks) {
    // A bent route that does not start at the origin: the first point still lands on the
    // start mark, the route turned about it and scaled uniformly.
    const Vector3 first(10, 0, 0);
    std::vector<Vector3> route{first, first + Vector3(3, 0, 0), first + Vector3(3, 4, 0),
                               first + Vector3(6, 0, 8)};
    // The route's ends differ by (6, 0, 8), which is 10 long, and the marks by (0, 0, 5), so the
    // scale is 5 / 10 = 0.5.
    const Vector3 s(1, 2, 3), e(1, 2, 8);  // 5 apart; the route's ends are 10 apart
    auto* r = Renderer(Listed(route), Mark("S", s), Mark("E", e));
    runtime.Step();
    const auto& fitted = r->fittedPoints();
    ASSERT_EQ(fitted.size(), route.size());
    EXPECT_TRUE(Engine::Math::Approximately(fitted.front(), s));
    EXPECT_TRUE(Engine::Math::Approximately(fitted.back(), e, 1e-5f)) << fitted.back();
    const float k = 0.5f;
    // The rotation takes the route's end-to-end direction to that of the marks. For the last
    // point, (6, 0, 8) turns into (0, 0, 10), is halved to (0, 0, 5) and lands on (1, 2, 8), the
    // end mark.
    Engine::Quaternion rot = Engine::Math::FromToRotation(Vector3(6, 0, 8), e - s);
    for (std::size_t i = 0; i < route.size(); ++i) {
        Vector3 expected = Engine::Math::Rotate(rot, route[i] - first) * k + s;
        EXPECT_TRUE(Engine::Math::Approximately(fitted[i], expected, 1e-5f)) << i;
        if (i > 0) {
            // Distances between neighbours do not depend on the rotation, so this checks the
            // uniform scale by itself: the first step of 3 becomes 1.5 and the second of 4 becomes
            // 2.
            EXPECT_NEAR(Engine::Math::Distance(fitted[i], fitted[i - 1]),
                        k * Engine::Math::Distance(route[i], route[i - 1]), 1e-5f);
        }
    }
}

TEST_F(TrailTest, FitsTheMainRouteBetweenMarksOneUnitApart) {
    auto* o = Engine::SceneObject::Create("Main");
    auto* main = o->AddComponent<MainTrackData>();
    // The marks differ by (0.6, 0, 0.8), which has length 1, so the scale is simply one over the
    // distance between the route's ends.
    const Vector3 s(0.2f, 0.0f, -0.3f), e(0.8f, 0.0f, 0.5f);
    auto* r = Renderer(main, Mark("S", s), Mark("E", e));
    runtime.Step();
    const auto& fitted = r->fittedPoints();
    ASSERT_EQ(fitted.size(), 5039u);
    EXPECT_TRUE(Engine::Math::Approximately(fitted.front(), s, 1e-6f));
    EXPECT_TRUE(Engine::Math::Approximately(fitted.back(), e, 1e-5f)) << fitted.back();
    // k = 1 / 18480.35: the longest stored step, 414.1 units, becomes about 0.0224.
    float k = 1.0f / 18480.35f;
    EXPECT_NEAR(k, 0.0000541f, 1e-7f);
    EXPECT_NEAR(Engine::Math::Distance(fitted[3574], fitted[3575]), 414.08f * k, 1e-5f);
}

// Marks that coincide are valid input: the scale is 0 / |(2, 5, 1)| = 0, every offset from the
// first point vanishes, and the start position is left exactly.
TEST_F(TrailTest, CoincidingMarksPutEveryPointOnTheStart) {
    auto* r = Renderer(Listed({{0, 0, 0}, {1, 0, 0}, {2, 5, 1}}), Mark("S", {4, 4, 4}),
                       Mark("E", {4, 4, 4}));
    runtime.Step();
    ASSERT_EQ(r->fittedPoints().size(), 3u);
    for (const Vector3& p : r->fittedPoints()) EXPECT_EQ(p, Vector3(4, 4, 4));
}

TEST_F(TrailTest, WarnsAndSkipsWhatCannotBeFitted) {
    // Marks 1 apart cannot rescue a route whose own ends coincide: the scale would be 1 / 0. That
    // differs from coinciding marks, which give a scale of 0 and are fitted.
    struct {
        const char* name;
        bool track, start, end;
        std::vector<Vector3> points;
    } cases[] = {
        {"no track", false, true, true, {}},
        {"no start mark", true, false, true, {{0, 0, 0}, {1, 0, 0}}},
        {"no end mark", true, true, false, {{0, 0, 0}, {1, 0, 0}}},
        {"ends coincide", true, true, true, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"empty route", true, true, true, {}},
    };
    for (const auto& c : cases) {
        Engine::Log::ScopedCapture log;
        auto* r =
            Renderer(c.track ? Listed(c.points) : nullptr, c.start ? Mark("S", {0, 0, 0}) : nullptr,
                     c.end ? Mark("E", {1, 0, 0}) : nullptr);
        // Several frames are run to show that a skipped route stays skipped and is not simplified
        // later.
        runtime.StepFrames(3);
        EXPECT_TRUE(r->fittedPoints().empty()) << c.name;
        EXPECT_EQ(line->GetVertexCount(), 0) << c.name;
        EXPECT_EQ(log->Count("Simplified point count"), 0u) << c.name;
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "VosperaTrackRenderer")) << c.name;
        // The renderer is removed before the next case, whose warning check could otherwise be met
        // by a message from this one.
        Engine::Destroy(r->sceneObject());
    }
}

TEST_F(TrailTest, SimplifiesOnTheFirstFrameAndWhenTheToleranceChanges) {
    // A zigzag with 0.1-unit teeth on a 10-unit line between marks 10 apart (k = 1).
    std::vector<Vector3> zig;
    // Odd points are raised by 0.1 and both ends lie on the axis, so the fit changes nothing and
    // the teeth keep their height for the tolerances below.
    for (int i = 0; i <= 10; ++i) zig.emplace_back(float(i), i % 2 ? 0.1f : 0.0f, 0.0f);
    zig.back().y = 0;
    Engine::Log::ScopedCapture log;
    auto* r = Renderer(Listed(zig), Mark("S", {0, 0, 0}), Mark("E", {10, 0, 0}));
    r->tolerance = 0.0f;
    runtime.Step();
    EXPECT_EQ(log->Count("Simplified point count: 11"), 1u) << "tolerance 0 keeps every tooth";
    // The message goes with a change in the number of points: from 0 to 11 here, and from 11 to 2
    // further down.
    EXPECT_EQ(log->Count("New positions does not match size"), 1u);
    EXPECT_EQ(line->GetVertexCount(), 11);
    // The renderer remembers the tolerance it last used, and a new value is compared with this
    // one.
    EXPECT_EQ(r->simplifiedTolerance(), 0.0f);

    r->tolerance = 1e-6f;  // not more than 1e-6 away: nothing new
    runtime.Step();
    EXPECT_EQ(log->Count("Simplified point count"), 1u);

    // The teeth are 0.1 high, less than 0.2, so only the two ends remain.
    r->tolerance = 0.2f;
    runtime.Step();
    EXPECT_EQ(log->Count("Simplified point count: 2"), 1u);
    EXPECT_EQ(line->GetVertexCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(10, 0, 0));
    EXPECT_EQ(log->Count("New positions does not match size"), 2u);
    runtime.StepFrames(3);
    EXPECT_EQ(log->Count("Simplified point count"), 2u) << "nothing again while it stays";
    // The simplified points are a copy: the line's own list is not the renderer's.
    EXPECT_NE(line->positions().data(), r->simplifiedPoints().data());
}

// The simplified list is filled even when there is no line to receive it. The middle point is 1
// unit off the straight line between the ends, so the default tolerance keeps all three.
TEST_F(TrailTest, SimplifiesWithoutALineToo) {
    Engine::Log::ScopedCapture log;
    auto* r = Renderer(Listed({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), Mark("S", {0, 0, 0}),
                       Mark("E", {2, 0, 0}), false);
    runtime.Step();
    EXPECT_EQ(r->simplifiedPoints().size(), 3u);
    EXPECT_EQ(log->Count("Simplified point count: 3"), 1u);
}

TEST_F(TrailTest, TheDirectorShowsTheItemOnceAfterTheStartDelay) {
    auto* item = Engine::SceneObject::Create("Item")->AddComponent<CountingItem>();
    auto* director = Engine::SceneObject::Create("Director")->AddComponent<VosperaTrackDirector>();
    director->itemManager.Reset(item);
    // The start time is taken before the first step, so the measured delay includes the frame in
    // which the director starts.
    double start = Engine::Time::TimeSinceStart();
    // Twenty steps cover 0.1 s, well after the item is shown, so a second call would be counted
    // too.
    runtime.StepFrames(20);
    EXPECT_EQ(item->shown, 1);
    EXPECT_GE(item->shownAt - start, VosperaTrackDirector::START_DELAY);
    // The upper limit allows two 5 ms frames past the delay, plus a little for rounding.
    EXPECT_LE(item->shownAt - start, VosperaTrackDirector::START_DELAY + 0.011);

    Engine::Log::ScopedCapture log;
    // A director without an item must warn and carry on through the following frames.
    Engine::SceneObject::Create("Lonely")->AddComponent<VosperaTrackDirector>();
    runtime.StepFrames(5);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "no item"));
}

}  // namespace
