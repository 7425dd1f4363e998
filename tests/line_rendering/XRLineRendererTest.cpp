/*
 * Checks how a line of points becomes a chain of mesh elements, and which parts of it each kind of
 * change rewrites. An element has four vertices: element 2i is point i and element 2i + 1 is the
 * pipe from it to the next point, with one more pipe back to the first point in a loop. Setters
 * update the chain's arrays, which the tests read directly, and a runtime step then brings the
 * changes to the mesh, so upload counts and bounds are compared across steps. Widths and colours
 * follow t, the share of the line's length in steps, not in distance.
 */
#include "line_rendering/XRLineRenderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "tests/line_rendering/LineTestUtil.h"

namespace {

using Engine::AnimationCurve;
using Engine::Color;
using Engine::Color32;
using Engine::Gradient;
using Engine::Keyframe;
using Engine::Vector3;
using Engine::Vector4;
using LineRendering::MeshRefreshFlag;
using LineRendering::XRLineRenderer;
using LineRendering::XRMeshChain;

// Looked up in the captured log, so the text, its double space included, has to match what the
// renderer writes.
constexpr const char* kSizeWarning =
    "New positions does not match size of existing array.  Adjusting vertex count as well";

// Points on a parabola, such as (0,0,0), (1,1,0), (2,4,0): no two are equal, so a vertex tells
// which point it was taken from.
std::vector<Vector3> Points(int n) {
    std::vector<Vector3> p;
    for (int i = 0; i < n; ++i) p.emplace_back(float(i), float(i * i), 0.0f);
    return p;
}

class XRLineRendererTest : public LineTest::LineFixture {
protected:
    XRLineRenderer* Line(int n, bool loop = false) {
        owner = Object("Line");
        auto* line = owner->AddComponent<XRLineRenderer>();
        // The loop flag is set first so that the build below already includes the closing pipe.
        // The true passed with the positions marks the size change as known, which keeps the
        // warning out of the log.
        line->SetLoop(loop);
        line->SetPositions(Points(n), true);
        return line;
    }
    // Width 2t along the line and a grey ramp from black to white, so that each element's
    // sizes and colours tell the t it was given.
    static void Ramps(XRLineRenderer& line) {
        line.SetWidthMultiplier(2.0f);
        // A slope of 1 at both keys makes the curve a straight line, so its value at t is t
        // itself.
        line.SetWidthCurve(AnimationCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)}));
        line.SetColorGradient(Gradient({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 1}}, {{1, 0}}));
    }
    static const XRMeshChain& Chain(const XRLineRenderer& line) { return *line.meshChain(); }
    static Vector4 Shape(const XRLineRenderer& line, int element, int corner) {
        return Chain(line).shapeData()[std::size_t(element * 4 + corner)];
    }
    static Color32 ColorOf(const XRLineRenderer& line, int element, int corner) {
        return Chain(line).colors()[std::size_t(element * 4 + corner)];
    }
    // The object of the line made last; a second call of Line replaces it, and MeshOf(owner) then
    // reads the newer mesh.
    Engine::SceneObject* owner = nullptr;
};

TEST_F(XRLineRendererTest, LaysPointsAndPipesAlongTheLine) {
    // Points, loop, elements, step, t at which the closing pipe (if any) ends.
    struct {
        // An open line of n points has 2n - 1 elements and a step of 1 / (n - 1); a loop has 2n
        // elements and a step of 1 / n. So 3 open points give 5 and 0.5, and 5 looped points give
        // 10 and 0.2. Below two points an open line keeps step 1, and no points give no elements.
        int n;
        bool loop;
        int elements;
        float step;
    } cases[] = {
        {0, false, 0, 1.0f}, {0, true, 0, 1.0f},  {1, false, 1, 1.0f}, {1, true, 2, 1.0f},
        {2, true, 4, 0.5f},  {3, false, 5, 0.5f}, {5, true, 10, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " loop " << c.loop);
        XRLineRenderer* line = Line(c.n, c.loop);
        Ramps(*line);
        ASSERT_EQ(Chain(*line).reservedElements(), c.elements);
        EXPECT_FLOAT_EQ(line->stepSize(), c.step);
        auto p = Points(c.n);
        for (int i = 0; i < c.n; ++i) {
            float t = float(i) * c.step;
            // Each point is followed by a pipe, so two elements of four vertices, 8 in all,
            // separate one point from the next.
            EXPECT_EQ(Chain(*line).vertices()[std::size_t(8 * i)], p[i]) << "point " << i;
            EXPECT_NEAR(Shape(*line, 2 * i, 0).z, 2 * t, 1e-5f) << "point " << i;
            EXPECT_NEAR(ColorOf(*line, 2 * i, 0).r, int(t * 255.0f), 1) << "point " << i;
        }
        for (int i = 0; i + 1 < c.n; ++i) {
            // In a pipe z holds the width at its start and w the width at its end: with 3 open
            // points, pipe 1 goes from 1 to 2.
            Vector4 start = Shape(*line, 2 * i + 1, 0);
            EXPECT_NEAR(start.z, 2 * float(i) * c.step, 1e-5f) << "pipe " << i;
            EXPECT_NEAR(start.w, 2 * float(i + 1) * c.step, 1e-5f) << "pipe " << i;
        }
        if (c.loop && c.n > 0) {
            int closing = 2 * c.n - 1;
            std::size_t v = std::size_t(closing * 4);
            EXPECT_EQ(Chain(*line).vertices()[v], p[c.n - 1]);
            EXPECT_EQ(Chain(*line).vertices()[v + 2], p[0]);
            EXPECT_NEAR(Shape(*line, closing, 0).z, 2 * float(c.n - 1) * c.step, 1e-5f);
            EXPECT_NEAR(Shape(*line, closing, 0).w, 2.0f, 1e-5f) << "the closing pipe ends at t 1";
            // White at the far corner: the pipe's end takes the colour of t 1, although it lies on
            // the first point, whose own colour is that of t 0.
            EXPECT_EQ(ColorOf(*line, closing, 3).r, 255);
        }
        // Removes this case's object before the next one is built.
        Engine::Destroy(owner);
        runtime.Step();
    }
}

TEST_F(XRLineRendererTest, SameCountRewritesOnlyPositionsAndAllocatesNothing) {
    XRLineRenderer* line = Line(4);
    Ramps(*line);
    // Sends the uploads of the first build, so that the counts taken next cover only the moves
    // below.
    runtime.Step();
    const Engine::Mesh& mesh = MeshOf(owner);
    Engine::MeshUploadCounts before = mesh.uploadCounts();
    auto shapes =
        std::vector<Vector4>(Chain(*line).shapeData().begin(), Chain(*line).shapeData().end());
    // The address is kept to show that the same storage is written again.
    const Vector3* buffer = Chain(*line).vertices().data();

    Engine::Log::ScopedCapture log;
    auto moved = Points(4);
    for (auto& p : moved) p += Vector3(0, 0, 5);
    line->SetPositions(moved);
    line->SetPositions(moved);  // two writes in one frame: one upload
    EXPECT_TRUE(line->meshNeedsRefreshing());
    runtime.Step();
    EXPECT_EQ(log->Count(kSizeWarning), 0u);
    EXPECT_EQ(Chain(*line).vertices().data(), buffer);
    // Vertices 4 and 6 are corners 0 and 2 of the first pipe, its start and its end.
    EXPECT_EQ(Chain(*line).vertices()[4], moved[0]);
    EXPECT_EQ(Chain(*line).vertices()[6], moved[1]);
    EXPECT_TRUE(std::equal(shapes.begin(), shapes.end(), Chain(*line).shapeData().begin()));
    Engine::MeshUploadCounts after = mesh.uploadCounts();
    EXPECT_EQ(after.positions - before.positions, 1);
    // The neighbouring points move with the positions, so uv1 is uploaded with them. Sizes and
    // colours depend on t, which the count alone decides, so they stay as they are.
    EXPECT_EQ(after.uv1 - before.uv1, 1);
    EXPECT_EQ(after.colors, before.colors);
    EXPECT_EQ(after.uv0, before.uv0);
}

TEST_F(XRLineRendererTest, AnotherCountRebuildsWithOneWarning) {
    XRLineRenderer* line = Line(4);
    Engine::Log::ScopedCapture log;
    line->SetPositions(Points(6));
    EXPECT_EQ(log->Count(kSizeWarning), 1u);
    EXPECT_EQ(Chain(*line).reservedElements(), 11);
    line->SetPositions(Points(3), true);
    EXPECT_EQ(log->Count(kSizeWarning), 1u) << "a known size change is not announced";
    EXPECT_EQ(Chain(*line).reservedElements(), 5);
    // An empty line stays empty without rebuilding again and again.
    line->SetPositions({}, true);
    const auto* mesh = Chain(*line).mesh().get();
    // Index uploads stand for rebuilds here: neither the empty write nor the width change may add
    // one.
    int uploads = mesh->uploadCounts().indices;
    line->SetPositions({});
    line->SetWidthMultiplier(3);
    EXPECT_EQ(mesh->uploadCounts().indices, uploads);
    EXPECT_EQ(log->Count(kSizeWarning), 1u);
}

TEST_F(XRLineRendererTest, LoopSwitchAddsAndRemovesTheClosingPipe) {
    XRLineRenderer* line = Line(3);
    line->SetLoop(true);
    ASSERT_EQ(Chain(*line).reservedElements(), 6);
    // Element 5 is the closing pipe of three points, and its corner 2 lies on the first point.
    EXPECT_EQ(Chain(*line).vertices()[5 * 4 + 2], Points(3)[0]);
    // The closing pipe takes a share of t as well, so switching the loop moves the t of points
    // along the whole line, not just at its end.
    EXPECT_FLOAT_EQ(line->stepSize(), 1.0f / 3.0f);
    line->SetLoop(false);
    EXPECT_EQ(Chain(*line).reservedElements(), 5);
    EXPECT_FLOAT_EQ(line->stepSize(), 0.5f);
}

// Moving one point of a 4-point line rewrites its point element and the pipes that end on
// it, the closing pipe of a loop included (from the last point, to the first), and nothing
// else; every rewritten element is where a full rebuild would put it, uv1 included.
TEST_F(XRLineRendererTest, SetPositionTouchesOnlyItsElements) {
    struct {
        bool loop;
        int index;
        // Point i touches its own element 2i and the pipes 2i - 1 and 2i + 1. In the loop, point 0
        // has the closing pipe 7 before it; in the open line the end points have only one pipe.
        std::vector<int> touched;
    } cases[] = {
        {true, 0, {0, 1, 7}}, {true, 1, {1, 2, 3}},  {true, 3, {5, 6, 7}},
        {false, 0, {0, 1}},   {false, 2, {3, 4, 5}}, {false, 3, {5, 6}},
    };
    // Differs from all the old points; a rewrite with an equal value would not show up in the
    // comparison of before and after.
    const Vector3 p(9, 9, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " point " << c.index);
        XRLineRenderer* line = Line(4, c.loop);
        std::vector<Vector3> before(Chain(*line).vertices().begin(), Chain(*line).vertices().end());
        line->SetPosition(c.index, p);
        EXPECT_EQ(line->GetPosition(c.index), p);
        std::vector<Vector3> after(Chain(*line).vertices().begin(), Chain(*line).vertices().end());
        std::vector<Vector4> others;
        for (std::size_t v = 0; v < after.size(); ++v)
            others.emplace_back(Chain(*line).neighborPoint(v), 0.0f);

        auto moved = Points(4);
        moved[std::size_t(c.index)] = p;
        // The reference gets the same final points in a single write of all positions. This call
        // also replaces owner, so only the line pointers are used from here on.
        XRLineRenderer* rebuilt = Line(4, c.loop);
        rebuilt->SetPositions(moved);
        const int elements = Chain(*line).reservedElements();
        for (int e = 0; e < elements; ++e) {
            bool touched = std::find(c.touched.begin(), c.touched.end(), e) != c.touched.end();
            bool same = std::equal(before.begin() + e * 4, before.begin() + e * 4 + 4,
                                   after.begin() + e * 4);
            EXPECT_NE(same, touched) << "element " << e;
            for (int corner = 0; corner < 4; ++corner) {
                std::size_t v = std::size_t(e * 4 + corner);
                EXPECT_EQ(after[v], Chain(*rebuilt).vertices()[v]) << "element " << e;
                EXPECT_EQ(Vector3(others[v]), Chain(*rebuilt).neighborPoint(v)) << "element " << e;
            }
        }
        if (c.loop) {
            std::size_t closing = std::size_t(elements - 1) * 4;
            EXPECT_EQ(after[closing], moved[3]) << "the closing pipe starts on the last point";
            EXPECT_EQ(after[closing + 2], moved[0]) << "and ends on the first";
        }
    }
}

// The mesh's box after each kind of write is the box of the points.
TEST_F(XRLineRendererTest, BoundsHoldThePoints) {
    XRLineRenderer* line = Line(5, true);
    // Starts from the first point, so it needs at least one.
    auto box = [](const std::vector<Vector3>& points) {
        Vector3 mn = points[0], mx = points[0];
        for (const Vector3& q : points) {
            mn = glm::min(mn, q);
            mx = glm::max(mx, q);
        }
        return std::pair(mn, mx);
    };
    auto points = Points(5);
    runtime.Step();
    EXPECT_EQ(MeshOf(owner).bounds().min(), box(points).first) << "rebuilt";
    EXPECT_EQ(MeshOf(owner).bounds().max(), box(points).second) << "rebuilt";

    // Turns the points about z and lifts them to z 3. The box goes from (0,0,0)..(4,16,0) to
    // (-16,0,3)..(0,4,3), so a stale box cannot pass.
    for (auto& q : points) q = Vector3(-q.y, q.x, 3.0f);
    line->SetPositions(points);
    runtime.Step();
    EXPECT_EQ(MeshOf(owner).bounds().min(), box(points).first) << "same count";
    EXPECT_EQ(MeshOf(owner).bounds().max(), box(points).second) << "same count";

    // Lies outside the old box on all three axes: it sets the largest x and the smallest y and z.
    points[2] = Vector3(40, -40, 0);
    line->SetPosition(2, points[2]);
    runtime.Step();
    EXPECT_EQ(MeshOf(owner).bounds().min(), box(points).first) << "one point moved";
    EXPECT_EQ(MeshOf(owner).bounds().max(), box(points).second) << "one point moved";

    // Back inside the box of the other points. Growing the old box would leave its largest x at
    // 40, so the extent has to be found again from the points; it returns to 0.
    points[2] = Vector3(0, 0, 3);
    line->SetPosition(2, points[2]);
    runtime.Step();
    EXPECT_EQ(MeshOf(owner).bounds().max(), box(points).second) << "the box shrinks back";
}

TEST_F(XRLineRendererTest, IndicesOutOfRangeAreLoggedAndIgnored) {
    XRLineRenderer* line = Line(3);
    Engine::Log::ScopedCapture log;
    EXPECT_EQ(line->GetPosition(3), Vector3(0));
    EXPECT_EQ(line->GetPosition(-1), Vector3(0));
    line->SetPosition(7, Vector3(1));
    // One entry for each of the three calls with a bad index, reads and writes alike.
    EXPECT_EQ(log->entries.size(), 3u);
    EXPECT_EQ(line->positions()[0], Points(3)[0]);

    // The copy stops at the shorter of buffer and line and returns the number copied, so what lies
    // beyond it in a larger buffer keeps its -1.
    std::vector<Vector3> small(2, Vector3(-1)), large(5, Vector3(-1));
    EXPECT_EQ(line->GetPositions(small), 2);
    EXPECT_EQ(small[1], Points(3)[1]);
    EXPECT_EQ(line->GetPositions(large), 3);
    EXPECT_EQ(large[2], Points(3)[2]);
    EXPECT_EQ(large[3], Vector3(-1));

    // A negative count becomes 0, and points added by growing from there start at the origin.
    line->SetVertexCount(-3);
    EXPECT_EQ(line->GetVertexCount(), 0);
    line->SetVertexCount(2);
    EXPECT_EQ(line->positions()[1], Vector3(0));
    EXPECT_EQ(Chain(*line).reservedElements(), 3);
}

TEST_F(XRLineRendererTest, WidthSettings) {
    XRLineRenderer* line = Line(3);
    line->SetWidthMultiplier(2.0f);
    line->SetWidthStart(0.5f);
    // The multiplier still applies to the key: 0.5 * 2 = 1. To get a given width, a caller has to
    // divide by the multiplier first.
    EXPECT_FLOAT_EQ(line->widthStart(), 1.0f) << "the key takes the value undivided";
    line->SetWidthEnd(0.25f);
    EXPECT_FLOAT_EQ(line->widthEnd(), 0.5f);

    line->SetTotalWidth(0.3f);
    for (int e = 0; e < 5; ++e) {
        EXPECT_FLOAT_EQ(Shape(*line, e, 0).z, 0.3f) << e;
        EXPECT_FLOAT_EQ(Shape(*line, e, 2).w, 0.3f) << e;
    }
    line->SetWidthCurve(AnimationCurve({Keyframe(0, 4)}));
    // The total width went into the multiplier, so a curve of constant 4 gives 4 * 0.3 = 1.2.
    EXPECT_FLOAT_EQ(Shape(*line, 4, 0).z, 1.2f);
    line->SetWidthCurve(nullptr);
    EXPECT_EQ(line->widthCurve(), AnimationCurve::Constant(1.0f));
    line->SetWidthCurve(AnimationCurve());
    EXPECT_EQ(line->widthCurve(), AnimationCurve::Constant(1.0f)) << "no keys acts like none";
}

TEST_F(XRLineRendererTest, ColorSettings) {
    XRLineRenderer* line = Line(3, true);
    runtime.Step();
    // Editing the held gradient in place and handing it back is no change.
    line->colorGradient().SetColorKeys({{Color(1, 0, 0), 0}});
    line->SetColorGradient(&line->colorGradient());
    // Still white, because the setter finds the gradient equal to the one it holds and leaves the
    // vertices alone. A change has to come in as a separate gradient.
    EXPECT_EQ(ColorOf(*line, 0, 0), (Color32{255, 255, 255, 255}));
    line->SetColorGradient(Gradient({}, {}));
    EXPECT_EQ(line->colorGradient(), LineRendering::MeshChainRenderer::DefaultGradient());

    line->SetTotalColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The opacity goes into the alpha keys only; the colour keys keep alpha 1.
    for (const auto& k : line->colorGradient().colorKeys()) EXPECT_EQ(k.color.a, 1.0f);
    // Channels are cut off, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(ColorOf(*line, 3, 0), (Color32{51, 102, 153, 127}));

    // After a colour change the closing pipe blends exactly as after a full rebuild.
    line->SetColorGradient(Gradient({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 1}}, {{1, 0}}));
    line->SetColorEnd(Color(0, 1, 0, 0.5f));
    std::vector<Color32> updated(Chain(*line).colors().begin(), Chain(*line).colors().end());
    // Rebuilds everything from the same settings, as the reference for the colours that were
    // updated in place.
    line->Initialize();
    EXPECT_TRUE(std::equal(updated.begin(), updated.end(), Chain(*line).colors().begin()));
    EXPECT_EQ(ColorOf(*line, 5, 3), (Color32{0, 255, 0, 127}));

    // Sends the colour changes made so far, so that the next step uploads only the one below.
    runtime.Step();
    Engine::MeshUploadCounts before = MeshOf(owner).uploadCounts();
    line->SetColorStart(Color(1, 1, 1, 1));
    runtime.Step();
    Engine::MeshUploadCounts after = MeshOf(owner).uploadCounts();
    EXPECT_EQ(after.colors - before.colors, 1);
    EXPECT_EQ(after.positions, before.positions) << "a colour change uploads only colours";
    EXPECT_EQ(after.uv0, before.uv0);
}

TEST_F(XRLineRendererTest, MirrorsTheMaterialsWorldDataFlag) {
    XRLineRenderer* line = Line(2);
    EXPECT_FALSE(line->useWorldSpace());
    auto world = std::make_shared<Engine::Material>("World");
    world->SetFloat("_WorldData", 1.0f);
    line->SetSharedMaterial(world);
    EXPECT_TRUE(line->useWorldSpace());
    EXPECT_EQ(line->SharedMaterials().front(), world);
    EXPECT_FALSE(Chain(*line).worldSpaceData()) << "the chain takes the flag only on a rebuild";
    // Going from 2 to 5 points forces the rebuild that passes the flag on.
    line->SetPositions(Points(5), true);
    EXPECT_TRUE(Chain(*line).worldSpaceData());
    auto zero = std::make_shared<Engine::Material>("Local");
    // Below the smallest normal float, about 1.18e-38, yet not 0, so a plain comparison with 0
    // could take the flag as set.
    zero->SetFloat("_WorldData", 1e-40f);
    line->SetSharedMaterial(zero);
    EXPECT_FALSE(line->useWorldSpace()) << "a denormal counts as 0";
}

}  // namespace
