// The contouring driver's own steps: straightening of flat cubic segments,
// the start of contours that close with a line, the join marks, and the
// driver's statuses and glyph values on direct calls.
#include "algorithms/contouring.h"
#include "algorithms/contouring_params.h"
#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_contour.h"

#include "contouring_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct DriverPoints {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    void add(int16_t k, float px, float py)
    {
        kinds.push_back(k);
        x.push_back(px);
        y.push_back(py);
    }
    int n() const { return int(kinds.size()); }
};

TEST(ContouringDriverSteps, FlatCubicSegmentsBecomeLinesExceptAtTheEnd)
{
    struct Case {
        float bulge;  // distance of both controls from the chord
        bool straightened;
    };
    const Case cases[] = {{0, true}, {1, true}, {-1, true}, {1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bulge));
        // A flat cubic from (0,0) to (300,0), a line up, a curved closing
        // segment that ends at the last point (flat too, but left alone).
        DriverPoints p;
        p.add(12, 0, 0);
        p.add(14, 100, c.bulge);
        p.add(14, 200, c.bulge);
        p.add(13, 300, 0);
        p.add(13, 300, 300);
        p.add(14, 200, 200);
        p.add(14, 100, 100);
        p.add(13, 0, 0);
        int n = p.n();
        cnflatseg_(&n, p.kinds.data(), p.x.data(), p.y.data());
        if (c.straightened) {
            ASSERT_EQ(n, 6);
            EXPECT_EQ(p.kinds[1], 13);
            EXPECT_EQ(p.x[1], 300);
        } else {
            EXPECT_EQ(n, 8);
        }
        EXPECT_EQ(p.kinds[size_t(n - 3)], 14) << "the segment ending at the last point keeps its controls";
    }
}

TEST(ContouringDriverSteps, ContourClosingWithALineStartsWhereThatLineBegins)
{
    // Starts with a curve, closes with the line from (0,100) to (0,0).
    DriverPoints p;
    p.add(12, 0, 0);
    p.add(14, 30, -20);
    p.add(14, 70, -20);
    p.add(13, 100, 0);
    p.add(13, 100, 100);
    p.add(13, 0, 100);
    p.add(13, 0, 0);
    // A contour that starts with a line stays.
    p.add(12, 500, 0);
    p.add(13, 600, 0);
    p.add(14, 600, 50);
    p.add(14, 550, 100);
    p.add(13, 500, 100);
    p.add(13, 500, 0);
    std::vector<int16_t> table(100, 0);
    int n = p.n(), size = 100, st = 0;
    qdmxq_(p.kinds.data(), p.x.data(), p.y.data(), &n, table.data(), &size, &st);
    ASSERT_EQ(st, 0);
    cnlinestart_(table.data(), p.kinds.data(), p.x.data(), p.y.data());
    const std::vector<int16_t> kinds{12, 13, 14, 14, 13, 13, 13, 12, 13, 14, 14, 13, 13};
    const std::vector<float> xs{0, 0, 30, 70, 100, 100, 0, 500, 600, 600, 550, 500, 500};
    const std::vector<float> ys{100, 0, -20, -20, 0, 100, 100, 0, 0, 50, 100, 100, 0};
    EXPECT_EQ(p.kinds, kinds);
    EXPECT_EQ(p.x, xs);
    EXPECT_EQ(p.y, ys);
}

TEST(ContouringDriverSteps, CurvePointsOnInputCornersAndNearJoinsAreMarked)
{
    // Input: on-curve points (0,0) and (100,0), a control at (50,50).
    DriverPoints in;
    in.add(12, 0, 0);
    in.add(14, 50, 50);
    in.add(13, 100, 0);
    DriverPoints w;
    w.add(14, 0, 0);        // on an on-curve input point: marked
    w.add(14, 50, 50);      // on a control point: not
    w.add(14, 100.01f, 0);  // near, not exactly on: not
    w.add(13, 100, 0);      // a corner is never marked
    int nw = w.n(), ni = in.n();
    cnmarkorig_(&nw, w.kinds.data(), w.x.data(), w.y.data(), &ni, in.kinds.data(), in.x.data(), in.y.data());
    EXPECT_EQ(w.kinds, (std::vector<int16_t>{CN_MARK_JOIN, 14, 14, 13}));

    cnjoin.nj = 2;
    cnjoin.jx[0] = 500;
    cnjoin.jy[0] = 500;
    cnjoin.jx[1] = 1000;
    cnjoin.jy[1] = 0;
    DriverPoints r;
    r.add(14, 500.9f, 500);  // 0.9 from a join point: marked
    r.add(14, 501, 500);     // 1.0: not closer than 1
    r.add(14, 1000, 0.5f);
    r.add(15, 1000, 0);
    int nr = r.n();
    cnmarkjoin_(&nr, r.kinds.data(), r.x.data(), r.y.data());
    EXPECT_EQ(r.kinds, (std::vector<int16_t>{CN_MARK_JOIN, 14, CN_MARK_JOIN, 15}));
    cnjoin.nj = 0;
}

using algorithms_test::DriverCall;

// Only sets with a distance make passes, each with its own distances: a
// second set alone is that set's offset, with nothing else added.
TEST(ContouringDriverCalls, OnlySetsWithADistanceMakePasses)
{
    DriverCall c;
    c.square(0, 0, 300);
    c.distances[1] = 30;
    c.distances[7] = 30;
    ASSERT_EQ(c.run(), 0);
    EXPECT_EQ(c.contours(), 1) << "no original is added";
    EXPECT_FLOAT_EQ(c.header[12], -30);
    EXPECT_FLOAT_EQ(c.header[13], 330);
}

// A call that fails leaves the caller's header, table and points as they
// were: the glue keeps the glyph.
TEST(ContouringDriverCalls, FailedCallsLeaveTheCallersDataAlone)
{
    struct Case {
        const char* name;
        float distance;
        int tableSize;
        int status;
    };
    const Case cases[] = {
        {"an inward offset that leaves nothing", -80, 1000, 1},
        {"a result table without room for one contour", 20, 7, 17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DriverCall c;
        c.square(0, 0, 100);
        c.header[8] = 200;
        c.header[9] = 50;
        c.header[11] = 50;
        c.distances[0] = c.distances[6] = k.distance;
        c.tableSize = k.tableSize;
        c.prepare();
        const DriverCall before = c;
        EXPECT_EQ(c.call(), k.status);
        EXPECT_TRUE(std::equal(c.header, c.header + 100, before.header)) << "header unchanged";
        EXPECT_EQ(c.table, before.table);
        EXPECT_EQ(c.x, before.x);
        EXPECT_EQ(c.kinds, before.kinds);
    }
}

// A point count in the header that is no count of points is read as none:
// the empty glyph, nothing read from the arrays. One beyond the work arrays
// is refused as full.
TEST(ContouringDriverCalls, PointCountsOutsideTheWorkArrays)
{
    struct Case {
        float count;
        int status;
        float countAfter;
    };
    const Case cases[] = {{10001, 17, 10001}, {-1e30f, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        DriverCall c;
        c.square(0, 0, 100);
        c.distances[0] = c.distances[6] = 20;
        c.prepare();
        c.header[7] = k.count;
        const std::vector<float> before = c.x;
        EXPECT_EQ(c.call(), k.status);
        EXPECT_EQ(c.header[7], k.countAfter);
        EXPECT_EQ(c.x, before) << "no point read or written";
    }
}

// Coordinates come back in whole units, halves away from zero; zero units
// per em count as 15000; kept side bearings come back as they went in.
TEST(ContouringDriverCalls, WholeUnitsUnitsPerEmAndKeptSideBearings)
{
    DriverCall c;
    c.units = 0;
    c.square(-102.5f, 2.5f, 300);
    c.distances[0] = c.distances[6] = 20;
    c.keepOriginal = 1;
    c.keepSideBearings = 1;
    c.header[8] = 400;
    c.header[9] = 30;
    c.header[11] = 70;
    ASSERT_EQ(c.run(), 0);
    const int total = c.count();
    ASSERT_GE(total, 10);
    const std::vector<float> originalX(c.x.begin() + total - 5, c.x.begin() + total);
    const std::vector<float> originalY(c.y.begin() + total - 5, c.y.begin() + total);
    EXPECT_EQ(originalX, (std::vector<float>{-103, 198, 198, -103, -103}));
    EXPECT_EQ(originalY, (std::vector<float>{3, 3, 303, 303, 3}));
    EXPECT_FLOAT_EQ(c.header[12], -123) << "20 units of 15000 per em around the square";
    EXPECT_FLOAT_EQ(c.header[9], 30);
    EXPECT_FLOAT_EQ(c.header[11], 70);
    EXPECT_FLOAT_EQ(c.header[8], c.header[9] + c.header[10] + c.header[11]);
}

// The passes' results lie one behind the other in the working outline; a
// pass without room behind the earlier ones fails the call as full.
TEST(ContouringDriverCalls, PassesThatOutgrowTheWorkingOutlineFailAsFull)
{
    DriverCall c;
    for (int i = 0; i < 250; ++i)
        c.circle(float(i % 25) * 400, float(i / 25) * 400, 100);
    c.table.assign(2000, 0);
    c.tableSize = 2000;
    for (int k = 0; k < 6; ++k)
        c.distances[k] = c.distances[k + 6] = float(5 + k);
    EXPECT_EQ(c.run(), 17);
    EXPECT_EQ(c.count(), c.n) << "the header keeps the input's count";
}

// Mode 99 places the curve points by length; the offset is the same ring.
TEST(ContouringDriverCalls, CurvePointsByLengthGiveTheSameOffset)
{
    for (int mode : {1, 99}) {
        SCOPED_TRACE(mode);
        DriverCall c;
        c.mode = mode;
        c.circle(0, 0, 200);
        c.distances[0] = c.distances[6] = 30;
        ASSERT_EQ(c.run(), 0);
        EXPECT_EQ(c.contours(), 1);
        EXPECT_NEAR(c.header[12], -230, 1);
        EXPECT_NEAR(c.header[13], 230, 1);
        EXPECT_NEAR(c.header[15], 230, 1);
    }
}

} // namespace

namespace {

// The contours of a call's result, each as its points, in a set that
// ignores their order.
std::vector<std::vector<std::array<float, 3>>> resultContours(const DriverCall& c)
{
    std::vector<std::vector<std::array<float, 3>>> contours;
    for (int i = 0; i < c.count(); ++i) {
        if (c.kinds[size_t(i)] == 12 || contours.empty())
            contours.emplace_back();
        contours.back().push_back({float(c.kinds[size_t(i)]), c.x[size_t(i)], c.y[size_t(i)]});
    }
    std::sort(contours.begin(), contours.end());
    return contours;
}

// An L-shaped stroke turned upside down, counter-clockwise as the squares
// and circles of the calls run.
void addL(DriverCall& c)
{
    const float px[7] = {0, 100, 100, 400, 400, 0, 0}, py[7] = {0, 0, 400, 400, 500, 500, 0};
    for (int i = 0; i < 7; ++i) {
        c.kinds[size_t(c.n)] = i == 0 ? 12 : 13;
        c.x[size_t(c.n)] = px[i];
        c.y[size_t(c.n)] = py[i];
        ++c.n;
    }
}

// A lopsided drop of three cubic segments, counter-clockwise, that no
// conversion draws back exactly as it was.
void addDrop(DriverCall& c)
{
    const float pts[10][2] = {{250, 170}, {320, 175}, {335, 240}, {290, 300}, {255, 345},
                              {200, 320}, {185, 270}, {170, 220}, {200, 168}, {250, 170}};
    for (int i = 0; i < 10; ++i) {
        c.kinds[size_t(c.n)] = i == 0 ? 12 : (i % 3 == 0 ? 13 : 14);
        c.x[size_t(c.n)] = pts[i][0];
        c.y[size_t(c.n)] = pts[i][1];
        ++c.n;
    }
}

} // namespace

// Inward, outer contours whose boxes overlap while their curves stay apart
// (a dot in the crook of a stroke, the strokes of an ideograph reaching over
// each other's boxes), and contours that lie apart from those that overlap,
// shrink as they are drawn, each as it would alone: only the contours a
// union changes go to it, and it would give the others back refitted.
TEST(ContouringDriverCalls, ContoursApartFromOthersShrinkAsTheyAre)
{
    enum Part { STROKE = 1, DROP = 2, SQUARES = 4 };
    auto inward = [](int parts) {
        DriverCall c;
        c.distances[0] = c.distances[6] = -15;
        if (parts & STROKE)
            addL(c);
        if (parts & DROP)
            addDrop(c);
        if (parts & SQUARES) {
            c.square(600, 0, 200);
            c.square(700, 100, 200);
        }
        EXPECT_EQ(c.run(), 0);
        return resultContours(c);
    };
    struct Case {
        const char* name;
        int parts;
        size_t contours;
    };
    for (const Case& t : {Case{"a drop in the crook of a stroke", STROKE | DROP, 2},
                          Case{"a drop beside overlapping squares", DROP | SQUARES, 2}}) {
        SCOPED_TRACE(t.name);
        std::vector<std::vector<std::array<float, 3>>> expected;
        for (int part : {STROKE, DROP, SQUARES})
            if (t.parts & part) {
                const auto alone = inward(part);
                expected.insert(expected.end(), alone.begin(), alone.end());
            }
        std::sort(expected.begin(), expected.end());
        const auto together = inward(t.parts);
        EXPECT_EQ(together, expected);
        EXPECT_EQ(together.size(), t.contours);
    }
}

// A contour drawn inside another and running its way is a shape laid over
// it, not its hole (nonzero fill paints it solid): inward, the union takes it
// in even where every contour lies apart from the others.
TEST(ContouringDriverCalls, AShapeInsideAnotherRunningItsWayIsNoHole)
{
    DriverCall c;
    c.distances[0] = c.distances[6] = -15;
    addL(c);
    c.square(150, 50, 200);
    c.square(200, 100, 50);
    ASSERT_EQ(c.run(), 0);
    const auto contours = resultContours(c);
    EXPECT_EQ(contours.size(), 2u) << "the stroke and the square, the square inside it taken in";
}
