/*
 * Checks the distance from a point to a segment and the reduction of a polyline to the points
 * needed to stay within a tolerance. Small shapes and exact boundary cases have hand-worked
 * answers, random walks are compared with a simple recursive reduction, and longer walks are
 * checked for properties that hold without a known answer. Simplify returns points and
 * SimplifyIndices returns positions, so some tests also hold the two to each other. Fixed seeds
 * let a failing trial be run again.
 */
#include "platform/math/LineUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/platform/math/MathTestUtil.h"

namespace {

using Engine::Vector3;
using Engine::LineUtility::DistanceToSegment;
using Engine::LineUtility::Simplify;
using Engine::LineUtility::SimplifyIndices;

std::vector<std::int32_t> Indices(const std::vector<Vector3>& pts, float tolerance) {
    std::vector<std::int32_t> out;
    SimplifyIndices(pts, tolerance, out);
    return out;
}

// A plain recursive reduction, written for clarity, to hold the fast one to. Distances in
// double precision, as the reduction itself compares them.
double SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    // Converted to double before the subtraction, so the differences are not first rounded to
    // float.
    glm::dvec3 ab = glm::dvec3(b) - glm::dvec3(a), ap = glm::dvec3(p) - glm::dvec3(a);
    double len2 = glm::dot(ab, ab);
    // The clamp makes this a distance to the segment rather than to the infinite line. With
    // coinciding ends len2 is 0, and t = 0 measures to that single point instead of dividing by
    // zero.
    double t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(ap - t * ab);
}
// Decides on the points strictly between first and last; the caller must already have marked both
// ends as kept. Each split point becomes an end of the two shorter spans, so the recursion
// finishes.
void Reference(const std::vector<Vector3>& p, int first, int last, double tol,
               std::vector<bool>& keep) {
    if (last - first < 2) return;
    // Starting below zero lets a point at distance 0 be chosen too. The strict comparison in the
    // loop keeps the earliest of equally distant points.
    double best = -1;
    int index = first;
    for (int i = first + 1; i < last; ++i) {
        double d = SegmentDistance(p[i], p[first], p[last]);
        if (d > best) {
            best = d;
            index = i;
        }
    }
    // Strictly greater, so a point exactly at the tolerance is dropped along with the rest of its
    // span.
    if (best > tol) {
        keep[index] = true;
        Reference(p, first, index, tol, keep);
        Reference(p, index, last, tol, keep);
    }
}
std::vector<std::int32_t> ReferenceIndices(const std::vector<Vector3>& p, float tol) {
    std::vector<bool> keep(p.size(), false);
    // The ends are kept whatever the tolerance. The list must not be empty, as front() and back()
    // need an element.
    keep.front() = keep.back() = true;
    Reference(p, 0, int(p.size()) - 1, tol, keep);
    std::vector<std::int32_t> out;
    for (int i = 0; i < int(p.size()); ++i)
        if (keep[i]) out.push_back(i);
    return out;
}

// Starts at the origin and adds n - 1 random steps. Whole-number steps make repeated points and
// exactly equal distances likely, which the continuous steps hardly ever produce.
std::vector<Vector3> RandomWalk(std::mt19937& rng, int n, bool wholeNumbers) {
    std::uniform_real_distribution<float> step(-5.0f, 5.0f);
    std::uniform_int_distribution<int> istep(-3, 3);
    std::vector<Vector3> p{Vector3(0)};
    for (int i = 1; i < n; ++i) {
        Vector3 d = wholeNumbers ? Vector3(float(istep(rng)), float(istep(rng)), float(istep(rng)))
                                 : Vector3(step(rng), step(rng), step(rng));
        p.push_back(p.back() + d);
    }
    return p;
}

TEST(LineUtility, DistanceIsMeasuredToTheSegment) {
    struct {
        Vector3 p, a, b;
        float distance;
    } cases[] = {
        {{5, 3, 0}, {0, 0, 0}, {10, 0, 0}, 3},    // beside the middle
        {{-4, 3, 0}, {0, 0, 0}, {10, 0, 0}, 5},   // behind the start: to the end point
        {{13, 0, 4}, {0, 0, 0}, {10, 0, 0}, 5},   // beyond the end
        {{3, 4, 0}, {1, 1, 1}, {1, 1, 1}, 3.0f},  // ends coincide: to that point
    };
    for (const auto& c : cases) {
        float expected = c.distance;
        // For coinciding ends the expected value is worked out here: from (3, 4, 0) to (1, 1, 1)
        // it is sqrt(4 + 9 + 1), about 3.742.
        if (c.a == c.b) expected = Engine::Math::Distance(c.p, c.a);
        EXPECT_NEAR(DistanceToSegment(c.p, c.a, c.b), expected, 1e-5f) << c.p;
    }
}

TEST(LineUtility, SmallShapes) {
    std::vector<Vector3> straight{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<Vector3> vee{{0, 0, 0}, {5, 2, 0}, {10, 0, 0}};
    // Doubling back: the turning point lies on the infinite line through the ends but far
    // from the segment between them.
    std::vector<Vector3> back{{0, 0, 0}, {10, 0, 0}, {5, 0, 0}};
    // With coinciding ends the inner points lie 1 and 1.414 from the start. Tolerance 1.2 keeps
    // index 2, after which index 1 is only 0.707 from the new segment and goes; tolerance 1.5
    // drops both.
    std::vector<Vector3> loop{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* name;
        const std::vector<Vector3>* points;
        float tolerance;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"collinear, tolerance 0", &straight, 0.0f, {0, 3}},
        {"apex above tolerance", &vee, 1.9f, {0, 1, 2}},
        {"apex at tolerance", &vee, 2.0f, {0, 2}},
        {"negative counts as 0", &vee, -1.0f, {0, 1, 2}},
        {"NaN counts as 0", &vee, nan, {0, 1, 2}},
        {"turning point kept", &back, 4.9f, {0, 1, 2}},
        {"turning point dropped", &back, 5.0f, {0, 2}},
        {"loop with coinciding ends", &loop, 1.2f, {0, 2, 3}},
        {"loop, wide tolerance", &loop, 1.5f, {0, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(Indices(*c.points, c.tolerance), c.kept) << c.name;
}

// Points exactly at the tolerance at coordinates of 10^4, where the squared products pass
// 2^53: only a point farther than the tolerance stays, beside the segment or past an end.
TEST(LineUtility, APointAtTheToleranceGoesAtLargeCoordinates) {
    // The offsets are 3-4-5 triangles, so the distances are whole numbers. The slanted point, for
    // example, lies (4 * 4504 - 3 * 5997) / 5 = 5 from its segment. Tolerances such as 2.9999998f
    // are the next float below the distance, the smallest change that must keep the point.
    struct {
        const char* name;
        std::vector<Vector3> points;
        float tolerance;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"beside, at", {{0, 0, 0}, {8815, 3, 0}, {10973, 0, 0}}, 3.0f, {0, 2}},
        {"beside, just past", {{0, 0, 0}, {8815, 3, 0}, {10973, 0, 0}}, 2.9999998f, {0, 1, 2}},
        {"beside, out of the plane", {{0, 0, 0}, {9001, 3, 4}, {12007, 0, 0}}, 5.0f, {0, 2}},
        {"beside a slanted segment", {{0, 0, 0}, {5997, 4504, 0}, {12000, 9000, 0}}, 5.0f, {0, 2}},
        {"slanted, just past",
         {{0, 0, 0}, {5997, 4504, 0}, {12000, 9000, 0}},
         4.9999995f,
         {0, 1, 2}},
        {"far from the origin",
         {{20000, 10000, 0}, {28815, 10003, 0}, {30973, 10000, 0}},
         3.0f,
         {0, 2}},
        {"past the end", {{0, 0, 0}, {10976, 0, 0}, {10973, 0, 0}}, 3.0f, {0, 2}},
        {"before the start", {{10973, 0, 0}, {10970, 4, 0}, {20000, 0, 0}}, 5.0f, {0, 2}},
        {"coinciding ends", {{10973, 0, 0}, {10976, 4, 0}, {10973, 0, 0}}, 5.0f, {0, 2}},
        {"coinciding ends, just past",
         {{10973, 0, 0}, {10976, 4, 0}, {10973, 0, 0}},
         4.9999995f,
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Indices(c.points, c.tolerance), c.kept) << c.name;
        std::vector<Vector3> out;
        Simplify(c.points, c.tolerance, out);
        EXPECT_EQ(out.size(), c.kept.size()) << c.name;
    }
}

TEST(LineUtility, CopiesShortListsAndReplacesTheOutput) {
    // Filled beforehand, so entries left over from an earlier call would show in the comparisons.
    std::vector<Vector3> out{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    Simplify(std::vector<Vector3>{}, 1.0f, out);
    EXPECT_TRUE(out.empty());
    Simplify(std::vector<Vector3>{{1, 2, 3}}, 1.0f, out);
    EXPECT_EQ(out, (std::vector<Vector3>{{1, 2, 3}}));
    // Two equal points both stay: a list of two consists of ends only, and duplicates are not
    // merged.
    Simplify(std::vector<Vector3>{{1, 2, 3}, {1, 2, 3}}, 1.0f, out);
    EXPECT_EQ(out, (std::vector<Vector3>{{1, 2, 3}, {1, 2, 3}}));
    std::vector<Vector3> vee{{0, 0, 0}, {5, 2, 0}, {10, 0, 0}};
    Simplify(vee, 0.5f, out);
    EXPECT_EQ(out, vee);
    Simplify(vee, 5.0f, out);
    EXPECT_EQ(out, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}}));
}

TEST(LineUtility, MatchesAPlainRecursiveReductionOnRandomWalks) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coin(0, 5);
    for (int trial = 0; trial < 300; ++trial) {
        // Lengths run from 3 to 42 and the tolerances below from 0 to 4.5. As 40 and 7 share no
        // factor, the first 280 trials cover each pairing once.
        int n = 3 + trial % 40;
        // Walks that step back onto earlier points now and then, as the stored routes do
        // (distinct points at exactly equal distances, which either choice may keep, are left
        // to the whole-number walks of the next test).
        auto p = RandomWalk(rng, n, false);
        for (int i = 2; i < n; ++i) {
            // About one point in six returns to where the walk was two steps before. The next
            // point is not shifted, so the walk carries on from its old course.
            if (coin(rng) == 0) p[i] = p[i - 2];
        }
        float tol = float(trial % 7) * 0.75f;
        ASSERT_EQ(Indices(p, tol), ReferenceIndices(p, tol)) << "trial " << trial;
    }
}

TEST(LineUtility, KeepsEndsNestsAndStaysWithinTolerance) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 40; ++trial) {
        auto p = RandomWalk(rng, 400, trial % 2 == 1);
        std::vector<std::int32_t> previous;
        // The tolerances must ascend, because each result is compared with the one before it.
        for (float tol : {0.0f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 64.0f}) {
            auto kept = Indices(p, tol);
            ASSERT_GE(kept.size(), 2u);
            EXPECT_EQ(kept.front(), 0);
            EXPECT_EQ(kept.back(), 399);
            // Every dropped point lies within the tolerance of the segment that replaces it.
            for (std::size_t k = 1; k < kept.size(); ++k) {
                // The order matters to the checks below too: the inner loop walks the gap between
                // neighbours, and std::includes needs sorted ranges.
                ASSERT_LT(kept[k - 1], kept[k]) << "ascending, no repeats";
                // The small slack covers rounding in the float distance, while the choice of
                // points was made in double.
                for (int i = kept[k - 1] + 1; i < kept[k]; ++i)
                    ASSERT_LE(DistanceToSegment(p[i], p[kept[k - 1]], p[kept[k]]), tol + 1e-4f)
                        << "trial " << trial << " tolerance " << tol << " point " << i;
            }
            // A larger tolerance keeps a subset of what a smaller one kept.
            if (!previous.empty()) {
                // In the plain reduction above, the farthest point of a span does not depend on
                // the tolerance. A larger one therefore makes the same splits and only stops
                // sooner.
                EXPECT_TRUE(
                    std::includes(previous.begin(), previous.end(), kept.begin(), kept.end()))
                    << "trial " << trial << " tolerance " << tol;
                EXPECT_LE(kept.size(), previous.size());
            }
            previous = kept;
        }
    }
}

TEST(LineUtility, PointsAndIndicesAgree) {
    std::mt19937 rng(3);
    auto p = RandomWalk(rng, 200, false);
    std::vector<Vector3> pts;
    Simplify(p, 3.0f, pts);
    auto idx = Indices(p, 3.0f);
    // Must hold before the loop, which indexes pts by the length of idx.
    ASSERT_EQ(pts.size(), idx.size());
    // Compared exactly, since kept points are input points and not recomputed ones.
    for (std::size_t k = 0; k < idx.size(); ++k) EXPECT_EQ(pts[k], p[idx[k]]);
}

}  // namespace
