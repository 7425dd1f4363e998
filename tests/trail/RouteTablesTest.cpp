// Checks the committed route tables against what is known of the two routes: their rows,
// extremes, lengths, step statistics, turning rows, loop and repeats. The tables are
// generated stand-ins; this test is what holds them to the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include "trail/routes/DuruduTrackData.h"
#include "trail/routes/MainTrackData.h"

namespace {

using Engine::Vector3;
using Experiences::E0_TalvenmarkWeg::DuruduTrackData;
using Experiences::E0_TalvenmarkWeg::MainTrackData;

using Key = std::tuple<float, float, float>;
// Points are told apart by exact equality, with no tolerance. That suits tables of whole numbers,
// which float holds exactly at this size.
Key KeyOf(const Vector3& p) {
    return {p.x, p.y, p.z};
}

double Dist(const Vector3& a, const Vector3& b) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
double HorizontalDist(const Vector3& a, const Vector3& b) {
    double dx = double(b.x) - a.x, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dz * dz);
}
// Dividing a whole number by a power of ten gives the double nearest to that decimal, so results
// can be compared with literals by EXPECT_EQ: 778488 / 10 is 77848.8.
double RoundTo(double v, int decimals) {
    double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

struct Figures {
    std::vector<double> steps;  // in route order
    double length = 0, horizontal = 0;
    double climb = 0, descent = 0;
    int distinct = 0;
    int repeatedRows = 0;  // rows whose point occurred before
    int maxOccurrences = 0;
    std::map<int, int> turning;  // turning row -> rows mirrored each way
};

// One pass counts occurrences and adds up the steps; a second finds the turning rows, where the
// route goes back over the points it came by. An empty table gives zero figures.
Figures Measure(std::span<const Vector3> p) {
    Figures f;
    std::map<Key, int> seen;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A new point enters the map with 0. A point occurring three times thus adds 2 to the
        // repeated rows and 1 to the distinct ones.
        int& c = seen[KeyOf(p[i])];
        if (c > 0) ++f.repeatedRows;
        ++c;
        f.maxOccurrences = std::max(f.maxOccurrences, c);
        if (i == 0) continue;
        double s = Dist(p[i - 1], p[i]);
        f.steps.push_back(s);
        f.length += s;
        f.horizontal += HorizontalDist(p[i - 1], p[i]);
        double dy = double(p[i].y) - p[i - 1].y;
        (dy > 0 ? f.climb : f.descent) += std::abs(dy);
    }
    f.distinct = int(seen.size());
    for (int i = 1; i + 1 < int(p.size()); ++i) {
        if (p[i - 1] != p[i + 1]) continue;
        // The nearest neighbours already match, so the count starts at 1 and grows while both
        // sides stay inside the table and agree. For points A B C B A the row of C gets 2.
        int k = 1;
        while (i - k - 1 >= 0 && i + k + 1 < int(p.size()) && p[i - k - 1] == p[i + k + 1]) ++k;
        f.turning[i] = k;
    }
    return f;
}

// Percentile by linear interpolation between the two nearest ranks (rank (n - 1) * q).
double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    double rank = (double(v.size()) - 1.0) * q;
    auto lo = std::size_t(std::floor(rank));
    auto hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
}

// Adds the steps from row `from` to row `to`, which must both be in the table; equal rows give 0.
double PathLength(std::span<const Vector3> p, int from, int to) {
    double s = 0;
    for (int i = from; i < to; ++i) s += Dist(p[i], p[i + 1]);
    return s;
}

// Rows at which axis reaches v, ascending.
std::vector<int> RowsWhere(std::span<const Vector3> p, int axis, float v) {
    std::vector<int> rows;
    for (int i = 0; i < int(p.size()); ++i)
        if (p[i][axis] == v) rows.push_back(i);
    return rows;
}
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i) r.push_back(i);
    return r;
}

void ExpectWholeNumbersWithin(std::span<const Vector3> p, float bound) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (int a = 0; a < 3; ++a) {
            // ASSERT leaves this helper at the first bad value, so a broken table does not report
            // thousands of failures; the calling test goes on.
            ASSERT_EQ(p[i][a], std::trunc(p[i][a])) << "row " << i;
            ASSERT_LE(std::abs(p[i][a]), bound) << "row " << i;
        }
    }
}

struct Row {
    int index;
    Vector3 at;
};

// Rows are indexed unchecked, so the table's size must be asserted first.
void ExpectRows(std::span<const Vector3> p, std::initializer_list<Row> rows) {
    for (const Row& r : rows) EXPECT_EQ(p[r.index], r.at) << "row " << r.index;
}

struct Extreme {
    int axis;
    float min;
    std::vector<int> minRows;
    float max;
    std::vector<int> maxRows;
};

// Besides the two values this pins the full list of rows that reach them, in ascending order, so
// an extreme touched at one more row fails too. The table must not be empty.
void ExpectExtremes(std::span<const Vector3> p, const std::vector<Extreme>& extremes) {
    for (const Extreme& e : extremes) {
        float lo = p[0][e.axis], hi = p[0][e.axis];
        for (const Vector3& v : p) {
            lo = std::min(lo, v[e.axis]);
            hi = std::max(hi, v[e.axis]);
        }
        EXPECT_EQ(lo, e.min) << "axis " << e.axis;
        EXPECT_EQ(hi, e.max) << "axis " << e.axis;
        EXPECT_EQ(RowsWhere(p, e.axis, e.min), e.minRows) << "axis " << e.axis;
        EXPECT_EQ(RowsWhere(p, e.axis, e.max), e.maxRows) << "axis " << e.axis;
    }
}

TEST(MainTrackData, HoldsTheKnownRowsAndExtremes) {
    MainTrackData route;
    auto p = route.Points();
    ASSERT_EQ(p.size(), 5039u);
    ExpectRows(p, {{0, {0, 0, 0}},
                   {1, {0, 0, -5}},
                   {2, {-46, 0, -9}},
                   {3, {-111, -1, -15}},
                   {4, {-160, -1, -20}},
                   {1000, {2271, 343, 5602}},
                   {2000, {729, -27, 8427}},
                   {3000, {2315, -41, 16412}},
                   {3272, {691, 35, 17802}},
                   {3574, {-944, -37, 17352}},
                   {3575, {-886, -38, 17762}},
                   {4000, {2169, -54, 21818}},
                   {5036, {4305, -22, 17958}},
                   {5037, {4308, -22, 17963}},
                   {5038, {4313, -22, 17970}}});
    ExpectWholeNumbersWithin(p, 22079.0f);
    ExpectExtremes(p, {{0, -1228, {81}, 4542, {4981}},
                       {1, -54, Range(3990, 4008), 620, Range(1445, 1450)},
                       {2, -78, {14}, 22079, {3960}}});
}

TEST(MainTrackData, MeetsTheLengthAndStepFigures) {
    MainTrackData route;
    auto p = route.Points();
    Figures f = Measure(p);
    ASSERT_EQ(f.steps.size(), 5038u);
    EXPECT_EQ(RoundTo(f.length, 1), 77848.8);
    EXPECT_EQ(RoundTo(f.horizontal, 1), 76963.5);
    EXPECT_EQ(RoundTo(Dist(p[0], p[5038]), 1), 18480.4);
    EXPECT_EQ(RoundTo(Dist(p[0], p[5038]), 2), 18480.35);

    auto [minIt, maxIt] = std::minmax_element(f.steps.begin(), f.steps.end());
    EXPECT_EQ(*minIt, 1.0) << "every step is at least one unit, and one is exactly one";
    EXPECT_EQ(RoundTo(*maxIt, 1), 414.1);
    // An index in the steps is the row the step leaves. From row 3574 to 3575 the route moves (58,
    // -1, 410), and the root of 171465 is about 414.08.
    EXPECT_EQ(maxIt - f.steps.begin(), 3574) << "the longest step runs from row 3574";
    EXPECT_EQ(RoundTo(f.length / 5038.0, 1), 15.5);
    struct {
        double q, value;
    } percentiles[] = {{0.10, 5.8}, {0.50, 10.8}, {0.90, 28.9}, {0.99, 75.0}};
    for (auto [q, value] : percentiles) EXPECT_EQ(RoundTo(Percentile(f.steps, q), 1), value) << q;
    EXPECT_EQ(std::count_if(f.steps.begin(), f.steps.end(), [](double s) { return s > 100; }), 25);
    // Whole-number heights keep these sums exact. Climb less descent is -22, the height of the
    // last row, as the route starts at 0.
    EXPECT_EQ(f.climb, 2654);
    EXPECT_EQ(f.descent, 2676);
}

TEST(MainTrackData, DoublesBackWhereTheRouteDoes) {
    MainTrackData route;
    auto p = route.Points();
    Figures f = Measure(p);
    EXPECT_EQ(f.distinct, 4913);
    EXPECT_EQ(f.repeatedRows, 126);

    ASSERT_EQ(f.turning.size(), 69u);
    int oneRow = 0, twoRow = 0;
    for (auto [row, k] : f.turning) {
        oneRow += k == 1;
        twoRow += k == 2;
    }
    // 55 and 9 leave 5 of the 69 turning rows, which are the longer ones listed below.
    EXPECT_EQ(oneRow, 55);
    EXPECT_EQ(twoRow, 9);
    // Turning row, rows mirrored each way, length each way (0: not stated).
    struct {
        int row, rows;
        double length;
    } longer[] = {
        {235, 8, 69.3}, {3141, 10, 101.0}, {4230, 3, 21.6}, {3272, 11, 108.3}, {3284, 5, 0}};
    for (auto [row, rows, length] : longer) {
        // Checked first because `f.turning[row]` would add a missing row with 0.
        ASSERT_TRUE(f.turning.count(row)) << row;
        EXPECT_EQ(f.turning[row], rows) << row;
        if (length > 0) {
            // The mirrored rows hold the same points, so both halves have the same length: around
            // row 235 they are rows 227 to 235 and 235 to 243.
            EXPECT_EQ(RoundTo(PathLength(p, row - rows, row), 1), length) << row;
            EXPECT_EQ(RoundTo(PathLength(p, row, row + rows), 1), length) << row;
        }
    }
    for (auto [row, k] : f.turning) {
        if (k > 2) continue;
        for (int j = 1; j <= k; ++j) {
            double aside = Dist(p[row - j], p[row - j + 1]);
            EXPECT_GE(aside, 1.0) << row;
            EXPECT_LE(aside, 12.0) << "a short spike at row " << row << " steps 1 to 12 aside";
        }
    }
    // Out to row 3272 a second time, at row 3297.
    EXPECT_EQ(p[3297], p[3272]);
    EXPECT_EQ(p[3297], Vector3(691, 35, 17802));
    // The loop: rows 626..636 again in reverse as 692..702, all but row 627.
    for (int j = 0; j <= 10; ++j) {
        // Row 627 comes up at j = 9, so row 701 is the one that must differ.
        if (636 - j == 627)
            EXPECT_NE(p[692 + j], p[627]);
        else
            EXPECT_EQ(p[692 + j], p[636 - j]) << 692 + j;
    }
    EXPECT_EQ(p[634], p[694]);
    std::set<Key> before(std::set<Key>{});
    // Holds rows up to 636 only: the loop's rows are tested against these and not against each
    // other.
    for (int i = 0; i <= 636; ++i) before.insert(KeyOf(p[i]));
    for (int i = 637; i <= 691; ++i) EXPECT_FALSE(before.count(KeyOf(p[i]))) << "loop row " << i;
}

TEST(DuruduTrackData, HoldsTheKnownRowsExtremesAndSigns) {
    DuruduTrackData route;
    auto p = route.Points();
    ASSERT_EQ(p.size(), 639u);
    ExpectRows(p, {{0, {0, 0, 0}},
                   {1, {12, -3, -12}},
                   {2, {24, -7, -25}},
                   {3, {45, -10, -46}},
                   {67, {277, -80, -737}},
                   {109, {118, -137, -1189}},
                   {110, {119, -137, -1188}},
                   {319, {-175, -262, -1268}},
                   {523, {-1475, -285, -113}},
                   {612, {-755, -387, -172}},
                   {618, {-712, -383, -244}},
                   {625, {-792, -386, -133}},
                   {626, {-849, -387, -68}},
                   {636, {-915, -390, -4}},
                   {637, {-916, -390, 8}},
                   {638, {-922, -391, 7}}});
    EXPECT_EQ(p[109], p[111]);
    EXPECT_EQ(p[612], p[624]);
    ExpectWholeNumbersWithin(p, 1475.0f);
    ExpectExtremes(
        p, {{0, -1475, {523}, 277, {67}}, {1, -391, {638}, 0, {0}}, {2, -1268, {319}, 8, {637}}});
    for (int i = 1; i < 639; ++i) {
        // Testing both signs rules out zero: x goes from positive to negative between rows 159 and
        // 160 without touching 0, and z from negative to positive between rows 636 and 637.
        EXPECT_EQ(p[i].x > 0, i <= 159) << i;
        EXPECT_EQ(p[i].x < 0, i >= 160) << i;
        EXPECT_EQ(p[i].z < 0, i <= 636) << i;
        EXPECT_EQ(p[i].z > 0, i >= 637) << i;
        EXPECT_LT(p[i].y, 0) << i;
        EXPECT_NE(p[i], Vector3(0)) << "the origin only at entry 0, not at " << i;
    }
    // Entry 523 lies farthest from the origin.
    double far = Dist(Vector3(0), p[523]);
    EXPECT_EQ(RoundTo(far, 4), 1506.5255);
    for (int i = 0; i < 639; ++i) {
        if (i == 523) continue;
        EXPECT_LT(Dist(Vector3(0), p[i]), far) << i;
    }
}

TEST(DuruduTrackData, MeetsTheLengthStepAndSpurFigures) {
    DuruduTrackData route;
    auto p = route.Points();
    Figures f = Measure(p);
    EXPECT_EQ(RoundTo(Dist(p[0], p[638]), 4), 1001.5059);
    EXPECT_EQ(RoundTo(f.length, 4), 7205.3596);
    auto [minIt, maxIt] = std::minmax_element(f.steps.begin(), f.steps.end());
    EXPECT_EQ(*minIt, 1.0);
    EXPECT_EQ(RoundTo(*maxIt, 4), 86.4581);
    EXPECT_EQ(maxIt - f.steps.begin(), 625);
    EXPECT_EQ(std::count(f.steps.begin(), f.steps.end(), *maxIt), 1);
    std::vector<double> sorted = f.steps;
    std::sort(sorted.begin(), sorted.end());
    // 638 steps have two middle entries, and both are the root of 90, about 9.487, so that is the
    // median. Dist takes the root of exactly 90 here, which is why plain equality works.
    EXPECT_EQ(sorted[318], std::sqrt(90.0));
    EXPECT_EQ(sorted[319], std::sqrt(90.0));
    // Equals the drop from 0 at the first row to -391 at the last.
    EXPECT_EQ(f.descent - f.climb, 391);
    for (int i = 1; i < 639; ++i) {
        float dy = p[i].y - p[i - 1].y;
        EXPECT_GE(dy, -7) << i;
        EXPECT_LE(dy, 4) << i;
    }
    // The brackets around the map keep its commas from splitting the macro's arguments. The
    // mirrored rows add up to 1 + 3 + 1 + 1 + 1 + 6 = 13, the number of repeated rows.
    EXPECT_EQ((f.turning),
              (std::map<int, int>{{110, 1}, {131, 3}, {210, 1}, {405, 1}, {559, 1}, {618, 6}}));
    EXPECT_EQ(f.distinct, 626);
    EXPECT_EQ(f.repeatedRows, 13);
    EXPECT_EQ(f.maxOccurrences, 2) << "13 points occur twice, none more often";
}

TEST(TrackPoints, EveryReadIsAViewOfTheSameStorage) {
    MainTrackData a, b;
    EXPECT_EQ(a.Points().data(), a.Points().data());
    EXPECT_NE(a.Points().data(), b.Points().data()) << "each instance holds its own table";
    // begin() and end() come from two separate calls and form one range only because both views
    // share the same storage.
    EXPECT_TRUE(std::equal(a.Points().begin(), a.Points().end(), b.Points().begin()));
    DuruduTrackData c, d;
    EXPECT_EQ(c.Points().data(), c.Points().data());
    EXPECT_NE(c.Points().data(), d.Points().data());
    EXPECT_TRUE(std::equal(c.Points().begin(), c.Points().end(), d.Points().begin()));
}

}  // namespace
