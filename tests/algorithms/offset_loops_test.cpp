// Point-level repairs of one offset contour: near-point merging, short end
// chords of curve runs, sharp-bend marks, loop cutting and zigzag merging.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/offset_loops.h"
#include "algorithms/sordan_conversion.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "support/TestFonts.h"
#include "outline_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

const int CAPACITY = 200;
const double PI = 3.141592653589793;
const double DEG = PI / 180;

// The loop search runs for outward offsets of counter-clockwise outer
// contours in these tests.
struct OutwardPass {
    float saved = cnpar.dsign;
    OutwardPass() { cnpar.dsign = 1; }
    ~OutwardPass() { cnpar.dsign = saved; }
};

// A working outline with its six per-point work arrays, points from 1.
struct Outline {
    std::vector<int16_t> k = std::vector<int16_t>(CAPACITY + 2, 0);
    std::vector<float> x = std::vector<float>(CAPACITY + 2, 0), y = x;
    std::vector<float> chlen = x, chx = x, chy = x, tx = x, ty = x, work = x;
    int n = 0;
    int add(int16_t kind, double px, double py)
    {
        ++n;
        k[size_t(n - 1)] = kind;
        x[size_t(n - 1)] = float(px);
        y[size_t(n - 1)] = float(py);
        return n;
    }
    int16_t K(int i) const { return k[size_t(i - 1)]; }
    float X(int i) const { return x[size_t(i - 1)]; }
    float Y(int i) const { return y[size_t(i - 1)]; }
    void clean(int* F, int* L, float cornerTol = 1.0f, float kindTol = 1.0f)
    {
        cleancont_(F, L, &n, x.data(), y.data(), k.data(), chlen.data(), chx.data(), chy.data(), &cornerTol,
                   &kindTol);
    }
    void setTangent(int i, double angle)
    {
        tx[size_t(i - 1)] = float(std::cos(angle));
        ty[size_t(i - 1)] = float(std::sin(angle));
    }
    void markBends(int F, int L)
    {
        markbends_(&n, k.data(), x.data(), y.data(), chlen.data(), chx.data(), chy.data(), &F, &L);
    }
    int removeLoops(int F, int* L, int capacity = CAPACITY, int direction = 1, int depth = 0)
    {
        int status = -1;
        loopremove_(&capacity, &n, k.data(), x.data(), y.data(), skind.data(), chlen.data(), chx.data(),
                    chy.data(), tx.data(), ty.data(), work.data(), &direction, &depth, &F, L, &status);
        return status;
    }
    void zigzag(int F, int* L)
    {
        zigzag_(&n, k.data(), x.data(), y.data(), chlen.data(), chx.data(), chy.data(), &F, L);
    }
    std::vector<int16_t> skind = std::vector<int16_t>(CAPACITY + 2, 0);
    void shortEnds(int F, int L, float limit)
    {
        const int cap = CAPACITY;
        shortends_(&F, &L, &n, &cap, k.data(), x.data(), y.data(), tx.data(), ty.data(), work.data(), chx.data(),
                   chy.data(), chlen.data(), &limit);
    }
};

// A square of side 1000 with one extra curve point after its second corner,
// `gap` to the right of it.
Outline squareWithNearPoint(float gap)
{
    Outline o;
    o.add(12, 0, 0);
    o.add(13, 1000.5, 0.5);
    o.add(14, 1000.5 + gap, 0.5);
    o.add(13, 1000, 1000);
    o.add(13, 0, 1000);
    o.add(13, 0, 0);
    return o;
}

TEST(OffsetLoopsClean, MergesPointsCloserThanOneUnitAndRoundsTheKeptPoint)
{
    struct Case {
        float gap;
        bool merged;
    };
    for (Case c : {Case{0.9f, true}, Case{0.5f, true}, Case{1.0f, false}, Case{1.5f, false}}) {
        SCOPED_TRACE(c.gap);
        Outline o = squareWithNearPoint(c.gap);
        int F = 1, L = 6;
        o.clean(&F, &L);
        if (c.merged) {
            ASSERT_EQ(L, 5);
            EXPECT_EQ(o.n, 5);
            // A corner merged with a curve point stays a corner, on whole units.
            EXPECT_EQ(o.K(2), 13);
            EXPECT_EQ(o.X(2), 1001.0f);
            EXPECT_EQ(o.Y(2), 1.0f);
            EXPECT_EQ(o.X(3), 1000.0f);
            EXPECT_EQ(o.Y(3), 1000.0f);
        } else {
            EXPECT_EQ(L, 6);
            EXPECT_EQ(o.n, 6);
            EXPECT_EQ(o.X(2), 1000.5f);
        }
    }
}

TEST(OffsetLoopsClean, MergedKindFollowsBothKinds)
{
    struct Case {
        int16_t a, b, merged;
    };
    for (Case c : {Case{15, 15, 14}, Case{14, 14, 14}, Case{14, 15, 13}, Case{10014, 14, 14}, Case{13, 14, 13},
                   Case{15, 14, 13}}) {
        SCOPED_TRACE(testing::Message() << c.a << "+" << c.b);
        Outline o;
        o.add(12, 0, 0);
        o.add(c.a, 500, -100);
        o.add(c.b, 500.5, -100);
        o.add(13, 1000, 0);
        o.add(13, 500, 800);
        o.add(13, 0, 0);
        int F = 1, L = 6;
        o.clean(&F, &L);
        ASSERT_EQ(L, 5);
        EXPECT_EQ(o.K(2), c.merged);
    }
}

TEST(OffsetLoopsClean, PointNearTheStartMergesAcrossTheClosingPoint)
{
    // The last point (the start's copy) and the point after the start lie
    // half a unit apart: the pair is merged across the wrap and the start
    // still repeats the closing point.
    Outline o;
    o.add(12, 0.2f, 0.2f);
    o.add(13, 0.7f, 0.2f);
    o.add(13, 1000, 0);
    o.add(13, 500, 800);
    o.add(13, 0.2f, 0.2f);
    int F = 1, L = 5;
    o.clean(&F, &L);
    ASSERT_EQ(L, 4);
    EXPECT_EQ(o.X(4), 0.0f);
    EXPECT_EQ(o.Y(4), 0.0f);
    EXPECT_EQ(o.X(1), o.X(4));
    EXPECT_EQ(o.Y(1), o.Y(4));
    EXPECT_EQ(o.X(2), 1000.0f);
}

TEST(OffsetLoopsClean, ContourCollapsedToTwoPointsIsDeletedAndTheNextMovesDown)
{
    Outline o;
    o.add(12, 10, 10);
    o.add(13, 10.5, 10.5);
    o.add(13, 10, 10);
    o.add(12, 300, 300);
    o.add(13, 400, 300);
    o.add(13, 300, 400);
    o.add(13, 300, 300);
    int F = 1, L = 3;
    o.clean(&F, &L);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(o.n, 4);
    EXPECT_EQ(o.K(1), 12);
    EXPECT_EQ(o.X(1), 300.0f);
    EXPECT_EQ(o.X(2), 400.0f);
    EXPECT_EQ(o.K(4), 13);
    EXPECT_EQ(o.X(4), 300.0f);
}

TEST(OffsetLoopsClean, NotchOfTwoNearCornersBecomesOneCorner)
{
    // A step of 1.5 units in the bottom edge: the two corners turn opposite
    // ways and lie within the corner tolerance of 2.
    Outline o;
    o.add(12, 0, 0);
    o.add(13, 500, 0);
    o.add(13, 501.5, 1.5);
    o.add(13, 1000, 1.5);
    o.add(13, 500, 800);
    o.add(13, 0, 0);
    int F = 1, L = 6;
    o.clean(&F, &L, 2.0f, 2.0f);
    ASSERT_EQ(L, 5);
    EXPECT_FLOAT_EQ(o.X(2), 500.75f);
    EXPECT_FLOAT_EQ(o.Y(2), 0.75f);

    // Two near corners turning the same way (a cut corner) stay.
    Outline cut;
    cut.add(12, 0, 0);
    cut.add(13, 998.5, 0);
    cut.add(13, 1000, 1.5);
    cut.add(13, 1000, 1000);
    cut.add(13, 0, 0);
    F = 1;
    L = 5;
    cut.clean(&F, &L, 2.0f, 2.0f);
    EXPECT_EQ(L, 5);
}

// A triangle whose bottom edge is a straight run of curve points with end
// chords of 10 units.
Outline straightRun()
{
    Outline o;
    o.add(12, 0, 0);
    o.add(14, 10, 0);
    o.add(14, 210, 0);
    o.add(14, 410, 0);
    o.add(13, 420, 0);
    o.add(13, 210, 300);
    o.add(13, 0, 0);
    return o;
}

TEST(OffsetLoopsShortEnds, ShortEndChordsOfACurveRunAreLengthened)
{
    Outline o = straightRun();
    o.shortEnds(1, 7, 100.0f);
    EXPECT_NEAR(o.X(2), 70.0f, 1e-3);
    EXPECT_NEAR(o.X(4), 350.0f, 1e-3);
    EXPECT_EQ(o.X(3), 210.0f);
    EXPECT_EQ(o.n, 7);
    EXPECT_EQ(o.K(2), 14);

    // End chords longer than the limit stay.
    Outline longEnds = straightRun();
    longEnds.shortEnds(1, 7, 5.0f);
    EXPECT_EQ(longEnds.X(2), 10.0f);
    EXPECT_EQ(longEnds.X(4), 410.0f);

    // A join point (an on-curve point of the input) is not moved: it ends
    // the run as a corner would.
    Outline joined = straightRun();
    joined.k[1] = CN_MARK_JOIN;
    joined.shortEnds(1, 7, 100.0f);
    EXPECT_EQ(joined.X(2), 10.0f);
    EXPECT_EQ(joined.K(2), CN_MARK_JOIN);
    EXPECT_NEAR(joined.X(4), 350.0f, 1e-3);
}

// A counter-clockwise rectangle of curve points a hundred units apart, with
// `shortSide` chords on its bottom and top and 20 on its sides; it starts in
// the middle of its right side. Its four corners are sharp bends.
struct Rectangle {
    Outline o;
    int corner[4] = {};
};

Rectangle curveRectangle(int shortSide, int tangentAt = -1)
{
    const int longSide = 20;
    std::vector<std::pair<double, double>> ring;
    std::vector<int> corners;
    auto side = [&](int steps, double x0, double y0, double dx, double dy) {
        corners.push_back(int(ring.size()));
        for (int s = 0; s < steps; ++s)
            ring.emplace_back(x0 + dx * s * 100, y0 + dy * s * 100);
    };
    const double w = shortSide * 100.0, h = longSide * 100.0;
    side(shortSide, 0, 0, 1, 0);
    side(longSide, w, 0, 0, 1);
    side(shortSide, w, h, -1, 0);
    side(longSide, 0, h, 0, -1);
    const int start = shortSide + longSide / 2;
    const int period = int(ring.size());
    Rectangle r;
    for (int s = 0; s <= period; ++s) {
        const int at = (start + s) % period;
        int16_t kind = s == 0 ? 12 : 14;
        if (at == tangentAt)
            kind = 15;
        r.o.add(kind, ring[size_t(at)].first, ring[size_t(at)].second);
    }
    for (int c = 0; c < 4; ++c)
        r.corner[c] = 1 + (corners[size_t(c)] - start + period) % period;
    return r;
}

TEST(OffsetLoopsBends, SharpBendsKeepTheirMarksOnlyInClusters)
{
    struct Case {
        const char* what;
        int shortSide;
        int tangentAt;    // ring position of a tangent point, -1 for none
        bool bottomKept;  // the corners at the ends of the bottom edge
        bool topKept;     // the corners at the ends of the top edge
    };
    const Case cases[] = {
        {"bends eight points apart", 8, -1, true, true},
        {"bends nine points apart", 9, -1, false, false},
        {"a tangent point between bends eight apart", 8, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rectangle r = curveRectangle(c.shortSide, c.tangentAt);
        const int L = r.o.n;
        r.o.markBends(1, L);
        // Corners 0 and 1 end the bottom edge, 2 and 3 the top edge.
        for (int q = 0; q < 4; ++q) {
            const bool kept = q < 2 ? c.bottomKept : c.topKept;
            EXPECT_EQ(r.o.K(r.corner[q]), kept ? 1014 : 14) << "corner " << q;
        }
        int marks = 0;
        for (int i = 2; i <= L; ++i)
            marks += r.o.K(i) > 1000 ? 1 : 0;
        EXPECT_EQ(marks, 2 * (int(c.bottomKept) + int(c.topKept)));
        EXPECT_EQ(r.o.K(1), 12);
    }
}

TEST(OffsetLoopsBends, TurnOfMoreThanSeventyDegreesIsSharp)
{
    // Two bends two points apart on a straight bottom edge; each turns by
    // the angle of the case (the edge between them returns level).
    struct Case {
        double turn;
        bool marked;
    };
    for (Case c : {Case{60, false}, Case{69, false}, Case{71, true}, Case{120, true}}) {
        SCOPED_TRACE(c.turn);
        Outline o;
        const double a = c.turn * DEG;
        o.add(12, 0, 0);
        o.add(14, 100, 0);
        const int first = o.add(14, 200, 0);
        o.add(14, 200 + 100 * std::cos(a), 100 * std::sin(a));
        const int second = o.add(14, 200 + 100 * std::cos(a), 100 * std::sin(a) + 100);
        o.add(14, 300 + 100 * std::cos(a), 100 * std::sin(a) + 100);
        o.add(13, 2000, 100 * std::sin(a) + 100);
        o.add(13, 2000, 3000);
        o.add(13, 0, 3000);
        const int L = o.add(13, 0, 0);
        o.markBends(1, L);
        EXPECT_EQ(o.K(first) > 1000, c.marked);
        EXPECT_EQ(o.K(second) > 1000, c.marked) << "it keeps its mark only beside the first";
        EXPECT_GE(o.K(first), 0);
    }
}

// The outward offset of a counter-clockwise contour with a concave corner
// at (1000, 0): the offset of the edge before the corner runs on to
// (1000, -50), the edge after it starts at (950, 0) (the second point of the
// pair, marked), and the two cross at (950, -50) in a small loop. `start`
// rotates the contour so that it starts at a different point of the ring.
Outline innerCornerLoop(int start)
{
    const double ring[7][2] = {{0, -50},     {1000, -50},  {950, 0}, {950, -1000},
                               {2000, -1000}, {2000, 1000}, {0, 1000}};
    Outline o;
    for (int s = 0; s <= 7; ++s) {
        const int at = (start + s) % 7;
        int16_t kind = at == 2 ? 1013 : 13;
        if (s == 0)
            kind = 12;
        o.add(kind, ring[at][0], ring[at][1]);
    }
    return o;
}

TEST(OffsetLoopsCut, LoopOfAnInnerCornerIsCutAtTheCrossingWhereverTheContourStarts)
{
    OutwardPass outward;
    // The contour after the cut, from the crossing on.
    const float expected[6][2] = {{950, -50}, {950, -1000}, {2000, -1000}, {2000, 1000}, {0, 1000}, {0, -50}};
    struct Case {
        const char* what;
        int start;
    };
    const Case cases[] = {
        {"loop inside the contour", 0},
        {"loop from the start (the marked point follows it)", 1},
        {"loop across the start (the marked point closes the contour)", 2},
        {"loop at the contour's end", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outline o = innerCornerLoop(c.start);
        int L = o.n;
        EXPECT_EQ(o.removeLoops(1, &L), 0);
        ASSERT_EQ(L, 7);
        EXPECT_EQ(o.n, 7);
        EXPECT_EQ(o.K(1), 12);
        EXPECT_EQ(o.X(1), o.X(L));
        EXPECT_EQ(o.Y(1), o.Y(L));
        int at = -1;
        for (int i = 1; i < L; ++i)
            if (o.X(i) == 950 && o.Y(i) == -50)
                at = i;
        ASSERT_NE(at, -1) << "the crossing is a point of the contour";
        for (int s = 0; s < 6; ++s) {
            const int i = 1 + (at - 1 + s) % 6;
            EXPECT_NEAR(o.X(i), expected[s][0], 1e-3) << "point " << i;
            EXPECT_NEAR(o.Y(i), expected[s][1], 1e-3) << "point " << i;
            EXPECT_LT(o.K(i), 1000) << "marks are gone";
        }
    }
}

// Whether two segments cross properly (not at a shared end).
bool segmentsCross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
    auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const float d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
    const float d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
    return d1 * d2 < 0 && d3 * d4 < 0;
}

bool crossesItself(const Outline& o, int F, int L)
{
    for (int i = F; i < L; ++i)
        for (int j = i + 2; j < L; ++j) {
            if (i == F && j == L - 1)
                continue;
            if (segmentsCross(o.X(i), o.Y(i), o.X(i + 1), o.Y(i + 1), o.X(j), o.Y(j), o.X(j + 1), o.Y(j + 1)))
                return true;
        }
    return false;
}

// The inward offset (by 100) of a counter-clockwise contour whose bottom
// edge turns north round a corner of radius 30 at (1000, 0): the offset of
// the tight corner folds back between two sharp bends, (970, 100) and
// (900, 30), and the offset edges cross near (900, 100).
Outline foldedCurve(int start)
{
    struct P {
        int16_t kind;
        double x, y;
    };
    const P ring[] = {{13, 0, 100},    {14, 400, 100},   {14, 700, 100},  {14, 970, 100},
                      {14, 935, 90.6}, {14, 909.4, 65},  {14, 900, 30},   {14, 900, 400},
                      {14, 900, 700},  {13, 900, 1500},  {13, 0, 1500}};
    const int period = int(std::size(ring));
    Outline o;
    for (int s = 0; s <= period; ++s) {
        const P& p = ring[(start + s) % period];
        o.add(s == 0 ? 12 : p.kind, p.x, p.y);
    }
    return o;
}

TEST(OffsetLoopsCut, FoldOfCurvePointsIsCutBetweenItsMarkedBends)
{
    struct InwardPass {
        float saved = cnpar.dsign;
        InwardPass() { cnpar.dsign = -1; }
        ~InwardPass() { cnpar.dsign = saved; }
    } inward;
    struct Case {
        const char* what;
        int start;
    };
    const Case cases[] = {
        {"fold inside the contour", 0},
        {"contour starting inside the fold", 4},
        {"contour starting on the fold's second bend", 6},
        {"contour starting just after the fold", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outline o = foldedCurve(c.start);
        int L = o.n;
        ASSERT_TRUE(crossesItself(o, 1, L));
        o.markBends(1, L);
        EXPECT_EQ(o.removeLoops(1, &L), 0);
        EXPECT_LT(L, 12);
        EXPECT_EQ(o.K(1), 12);
        EXPECT_EQ(o.X(1), o.X(L));
        EXPECT_EQ(o.Y(1), o.Y(L));
        EXPECT_FALSE(crossesItself(o, 1, L));
        bool crossing = false;
        for (int i = 1; i <= L; ++i) {
            EXPECT_LT(o.K(i), 1000) << "point " << i;
            EXPECT_FALSE(o.X(i) > 905 && o.X(i) < 965 && o.Y(i) > 35 && o.Y(i) < 95)
                << "point " << i << " of the fold stays";
            crossing = crossing || std::hypot(o.X(i) - 900, o.Y(i) - 100) < 20;
        }
        EXPECT_TRUE(crossing);
    }
}

// The outward offset (by 10) of a counter-clockwise U whose inner bottom has
// two concave corners: both leave a crossing pair, and the edge between
// them belongs to both loops.
Outline uShapeLoops(int start)
{
    const double ring[10][2] = {{-10, -10}, {310, -10}, {310, 310}, {190, 310}, {190, 100},
                                {200, 110}, {100, 110}, {110, 100}, {110, 310}, {-10, 310}};
    Outline o;
    for (int s = 0; s <= 10; ++s) {
        const int at = (start + s) % 10;
        int16_t kind = at == 5 || at == 7 ? 1013 : 13;
        if (s == 0)
            kind = 12;
        o.add(kind, ring[at][0], ring[at][1]);
    }
    return o;
}

TEST(OffsetLoopsCut, TwoLoopsSharingAnEdgeAreBothCut)
{
    OutwardPass outward;
    const float expected[8][2] = {{-10, -10}, {310, -10}, {310, 310}, {190, 310},
                                  {190, 110}, {110, 110}, {110, 310}, {-10, 310}};
    for (int start : {0, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(start);
        Outline o = uShapeLoops(start);
        int L = o.n;
        EXPECT_EQ(o.removeLoops(1, &L), 0);
        ASSERT_EQ(L, 9);
        EXPECT_EQ(o.n, 9);
        EXPECT_EQ(o.K(1), 12);
        EXPECT_EQ(o.X(1), o.X(L));
        EXPECT_EQ(o.Y(1), o.Y(L));
        int at = -1;
        for (int i = 1; i < L; ++i)
            if (o.X(i) == -10 && o.Y(i) == -10)
                at = i;
        ASSERT_NE(at, -1);
        for (int s = 0; s < 8; ++s) {
            const int i = 1 + (at - 1 + s) % 8;
            EXPECT_NEAR(o.X(i), expected[s][0], 1e-3) << "point " << i;
            EXPECT_NEAR(o.Y(i), expected[s][1], 1e-3) << "point " << i;
        }
    }
}

TEST(OffsetLoopsCut, CrossingOfTheWrongTurnIsNoLoop)
{
    // The same crossing in a hole's offset, or in an inward pass, turns the
    // other way round the contour: it is not a loop of the offset.
    OutwardPass outward;
    for (int depth : {1, 3}) {
        Outline o = innerCornerLoop(0);
        int L = o.n;
        EXPECT_EQ(o.removeLoops(1, &L, CAPACITY, 1, depth), 0);
        EXPECT_EQ(L, 8);
        EXPECT_EQ(o.X(2), 1000.0f);
        EXPECT_EQ(o.K(3), 13) << "the mark is removed all the same";
    }
}

TEST(OffsetLoopsCut, LoopWithoutRoomForItsReplacementKeepsTheContour)
{
    OutwardPass outward;
    // The cut replaces two points by one, so the outline must hold 7 points
    // below its capacity; at capacity 7 the cut is refused.
    Outline o = innerCornerLoop(0);
    const Outline before = o;
    int L = o.n;
    EXPECT_EQ(o.removeLoops(1, &L, 7), 0);
    EXPECT_EQ(L, 8);
    EXPECT_EQ(o.n, 8);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(o.X(i), before.X(i));
        EXPECT_EQ(o.Y(i), before.Y(i));
    }
    EXPECT_EQ(o.K(3), 13);

    // With one more place it is cut.
    Outline roomy = innerCornerLoop(0);
    L = roomy.n;
    EXPECT_EQ(roomy.removeLoops(1, &L, 8), 0);
    EXPECT_EQ(L, 7);
}

// A circle of radius 1000 round the origin cut by a radial line: the
// backward piece is the arc from -30 to +30 degrees (two curve points with
// the circle's tangents), the forward piece the straight line through the
// circle at the angle of the crossing.
struct ArcCut {
    Outline o;
    float X, Y;
};

ArcCut arcCut(double crossingDeg)
{
    ArcCut a;
    const double R = 1000, phiB = -30 * DEG, phiC = 30 * DEG, phiX = crossingDeg * DEG;
    a.o.add(12, 0, -1500);
    a.o.add(14, R * std::cos(phiB), R * std::sin(phiB));
    a.o.setTangent(2, phiB + PI / 2);
    a.o.add(14, R * std::cos(phiC), R * std::sin(phiC));
    a.o.setTangent(3, phiC + PI / 2);
    a.o.add(13, 800 * std::cos(phiX), 800 * std::sin(phiX));
    a.o.add(13, 1200 * std::cos(phiX), 1200 * std::sin(phiX));
    a.o.add(13, -1500, 0);
    a.o.add(13, 0, -1500);
    a.X = float(R * std::cos(phiX));
    a.Y = float(R * std::sin(phiX));
    return a;
}

TEST(OffsetLoopsCut, CutArcKeepsAMidpointWhenWhatStaysTurnsByMoreThanTenDegrees)
{
    struct Case {
        double turn;  // degrees from the arc's start to the crossing
        bool midpoint;
    };
    for (Case c : {Case{8, false}, Case{9.9, false}, Case{10.2, true}, Case{12, true}, Case{40, true}}) {
        SCOPED_TRACE(c.turn);
        ArcCut a = arcCut(-30 + c.turn);
        int L = a.o.n, k = 4, status = -1;
        const int capacity = CAPACITY, b = 2, cc = 3, d = 4, e = 5, F = 1;
        loopcut_(&capacity, &a.o.n, a.o.k.data(), a.o.x.data(), a.o.y.data(), a.o.tx.data(), a.o.ty.data(),
                 a.o.work.data(), &F, &L, &b, &cc, &d, &e, &a.X, &a.Y, &k, &status);
        ASSERT_EQ(status, 0);
        const int added = c.midpoint ? 2 : 1;
        EXPECT_EQ(L, 7 - 2 + added);
        EXPECT_EQ(k, 2 + added);
        int iX = 3;
        if (c.midpoint) {
            // Halfway along the part of the arc that stays, on the circle.
            const double mid = (-30 + c.turn / 2) * DEG;
            EXPECT_EQ(a.o.K(3), 14);
            EXPECT_NEAR(a.o.X(3), 1000 * std::cos(mid), 0.5);
            EXPECT_NEAR(a.o.Y(3), 1000 * std::sin(mid), 0.5);
            iX = 4;
        }
        EXPECT_EQ(a.o.K(iX), 13);
        EXPECT_EQ(a.o.X(iX), a.X);
        EXPECT_EQ(a.o.Y(iX), a.Y);
        EXPECT_NEAR(a.o.X(iX + 1), 1200 * std::cos((-30 + c.turn) * DEG), 1e-3) << "the forward piece's end follows";
    }
}

TEST(OffsetLoopsCut, CutThatDoesNotFitChangesNothing)
{
    // Two points give way to two (crossing and arc midpoint): with the
    // outline at capacity the cut is refused before anything moves.
    ArcCut a = arcCut(10);
    const Outline before = a.o;
    int L = a.o.n, k = 4, status = 0;
    const int capacity = a.o.n, b = 2, cc = 3, d = 4, e = 5, F = 1;
    loopcut_(&capacity, &a.o.n, a.o.k.data(), a.o.x.data(), a.o.y.data(), a.o.tx.data(), a.o.ty.data(),
             a.o.work.data(), &F, &L, &b, &cc, &d, &e, &a.X, &a.Y, &k, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(L, 7);
    EXPECT_EQ(k, 4);
    EXPECT_EQ(a.o.k, before.k);
    EXPECT_EQ(a.o.x, before.x);
    EXPECT_EQ(a.o.y, before.y);
}

// A convex contour of curve points whose bottom edge steps forward to
// (100, 0), back to (90, 1) and on again: a back-and-forth pair.
Outline zigzagContour(bool withExtraPoint)
{
    Outline o;
    o.add(12, 0, 0);
    o.add(14, 100, 0);
    o.add(14, 90, 1);
    o.add(14, 300, 0);
    o.add(14, 300, 300);
    if (withExtraPoint)
        o.add(14, 150, 400);
    o.add(14, 0, 300);
    o.add(14, 0, 0);
    return o;
}

TEST(OffsetLoopsZigzag, BackAndForthPairMergesOnlyOnContoursOfMoreThanSevenPoints)
{
    Outline eight = zigzagContour(true);
    int L = eight.n;
    eight.zigzag(1, &L);
    ASSERT_EQ(L, 7);
    EXPECT_FLOAT_EQ(eight.X(2), 95.0f);
    EXPECT_FLOAT_EQ(eight.Y(2), 0.5f);
    EXPECT_EQ(eight.X(3), 300.0f);

    Outline seven = zigzagContour(false);
    const Outline before = seven;
    L = seven.n;
    seven.zigzag(1, &L);
    EXPECT_EQ(L, 7);
    EXPECT_EQ(seven.x, before.x);

    // The merged point is a tangent point when either of the pair is one:
    // the pair ends a curve run before a straight stretch.
    for (int tangentAt : {2, 3}) {
        SCOPED_TRACE(tangentAt);
        Outline o = zigzagContour(true);
        o.k[size_t(tangentAt - 1)] = 15;
        L = o.n;
        o.zigzag(1, &L);
        ASSERT_EQ(L, 7);
        EXPECT_EQ(o.k[1], 15);
        EXPECT_FLOAT_EQ(o.X(2), 95.0f);
    }
    Outline curve = zigzagContour(true);
    L = curve.n;
    curve.zigzag(1, &L);
    EXPECT_EQ(curve.k[1], 14);
}

// The post-processing entry on one contour, with the element list and
// contour-start list it hands on.
struct Post {
    std::vector<float> w7 = std::vector<float>(CAPACITY + 2), w8 = w7, w9 = w7, sx = w7, sy = w7;
    std::vector<int> clist = std::vector<int>(2 * CN_PIECE_LIMIT, -7);
    int pieces = 0;
    int run(Outline& o, int* F, int* L, int mode, int c = 1)
    {
        const int savedMode = cnpar.ovlrem;
        cnpar.ovlrem = mode;
        float frame1[6] = {}, frame2[6] = {};
        const int capacity = CAPACITY, elemCapacity = CAPACITY, direction = 1, depth = 0,
                  limit = CN_PIECE_LIMIT;
        int elemCount = 0, status = -1;
        offsetpost_(&capacity, &o.n, o.k.data(), o.x.data(), o.y.data(), frame1, &elemCapacity, &elemCount,
                    o.skind.data(), sx.data(), sy.data(), frame2, o.chlen.data(), o.chx.data(), o.chy.data(),
                    o.tx.data(), o.ty.data(), o.work.data(), w7.data(), w8.data(), w9.data(), &direction, &depth,
                    &c, F, L, &limit, &pieces, clist.data(), &status);
        cnpar.ovlrem = savedMode;
        return status;
    }
};

TEST(OffsetLoopsPost, NothingHappensWithoutOverlapRemoval)
{
    Outline o = innerCornerLoop(0);
    const Outline before = o;
    Post post;
    int F = 1, L = o.n;
    EXPECT_EQ(post.run(o, &F, &L, 0), 0);
    EXPECT_EQ(L, 8);
    EXPECT_EQ(o.k, before.k);
    EXPECT_EQ(o.x, before.x);
    EXPECT_EQ(post.clist[0], -7);
}

TEST(OffsetLoopsPost, LoopIsCutAndTheContourStartIsListed)
{
    OutwardPass outward;
    // A second contour follows the one treated: it moves down with the cut.
    Outline o = innerCornerLoop(0);
    o.add(12, 5000, 0);
    o.add(13, 6000, 0);
    o.add(13, 6000, 1000);
    o.add(13, 5000, 0);
    Post post;
    int F = 1, L = 8;
    ASSERT_EQ(post.run(o, &F, &L, 1, 3), 0);
    EXPECT_EQ(post.pieces, 1);
    EXPECT_EQ(post.clist[2], 1);
    ASSERT_GE(L, F + 3);
    EXPECT_EQ(o.K(F), 12);
    EXPECT_EQ(o.X(F), o.X(L));
    EXPECT_EQ(o.Y(F), o.Y(L));
    EXPECT_FALSE(crossesItself(o, F, L));
    bool crossing = false;
    for (int i = F; i <= L; ++i)
        crossing = crossing || (o.X(i) == 950 && o.Y(i) == -50);
    EXPECT_TRUE(crossing);
    EXPECT_EQ(o.K(L + 1), 12);
    EXPECT_EQ(o.X(L + 1), 5000.0f);
    EXPECT_EQ(o.n, L + 4);
}

TEST(OffsetLoopsPost, ContourNumberOutsideTheStartListFails)
{
    Outline o = innerCornerLoop(0);
    Post post;
    int F = 1, L = o.n;
    EXPECT_NE(post.run(o, &F, &L, 1, 2 * CN_PIECE_LIMIT + 1), 0);
    for (int v : post.clist)
        ASSERT_EQ(v, -7);
}

TEST(OffsetLoopsPost, HostileContoursStayInsideTheirArrays)
{
    // Random points and kinds, marks included, some coinciding: the repairs
    // must keep every index inside the arrays (checked under the address
    // sanitizer) and leave a closed contour or none.
    std::mt19937 random(27);
    const int16_t kinds[] = {13, 14, 15, 14, 1013, 10014};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        OutwardPass outward;
        if (round % 2 == 1)
            cnpar.dsign = -1;
        Outline o;
        const int points = 3 + int(random() % 40);
        const float spread = round % 3 == 0 ? 5.0f : 2000.0f;
        std::uniform_real_distribution<float> coord(-spread, spread);
        o.add(12, coord(random), coord(random));
        for (int i = 1; i < points; ++i) {
            if (random() % 7 == 0)
                o.add(kinds[random() % 6], o.X(o.n), o.Y(o.n));
            else
                o.add(kinds[random() % 6], coord(random), coord(random));
        }
        o.add(kinds[random() % 6], o.X(1), o.Y(1));
        // Without the element pass the range stays one contour.
        Outline alone = o;
        Post post;
        int F = 1, L = alone.n;
        ASSERT_EQ(post.run(alone, &F, &L, 2), 0);
        ASSERT_LE(L, alone.n);
        if (L >= F) {
            EXPECT_GE(L - F, 2);
            EXPECT_EQ(alone.K(F), 12);
            EXPECT_EQ(alone.X(F), alone.X(L));
            EXPECT_EQ(alone.Y(F), alone.Y(L));
            for (int i = F + 1; i <= L; ++i)
                EXPECT_TRUE(alone.K(i) == 13 || alone.K(i) == 14 || alone.K(i) == 15 || alone.K(i) == 10014)
                    << "kind " << alone.K(i) << " at " << i;
        }

        F = 1;
        L = o.n;
        const int status = post.run(o, &F, &L, 1);
        ASSERT_GE(o.n, 0);
        ASSERT_LE(o.n, CAPACITY);
        if (status != 0)
            continue;
        ASSERT_LE(L, o.n);
        EXPECT_EQ(o.n, L) << "the contour was the last of the outline";
        // The range holds the result contours one after the other, each
        // from a start point to a copy of it.
        int first = F;
        while (first < L) {
            ASSERT_EQ(o.K(first), 12);
            int last = first + 1;
            while (last < L && o.K(last + 1) != 12)
                ++last;
            EXPECT_EQ(o.X(first), o.X(last)) << "contour " << first << ".." << last;
            EXPECT_EQ(o.Y(first), o.Y(last)) << "contour " << first << ".." << last;
            first = last + 1;
        }
    }
}

using CubicGlyph = algorithms_test::CubicPoints;

// The outlines of some glyphs of an installed font as cubic point lists.
std::map<std::string, CubicGlyph> readCubicGlyphs(const std::string& font, const std::vector<std::string>& names,
                                                  int* upm)
{
    std::map<std::string, CubicGlyph> glyphs;
    for (const auto& [name, shape] : algorithms_test::readFontGlyphs(font, names, upm))
        glyphs[name] = algorithms_test::cubicPoints(shape);
    return glyphs;
}

// Offset (side +1 outward, -1 inward) of a glyph's Sordan outline by one pass of the offset
// construction, with the given overlap-removal mode (0: no repairs, 2: the
// point-level repairs without the element pass); returns the number of
// self-crossings of the result contours' polygons, -1 on a failed pass.
int offsetCrossings(const CubicGlyph& glyph, int upm, float distance, float side, int mode, int* contours)
{
    std::vector<int16_t> table(1000, 0);
    int st = 0;
    mkcontab_sized(glyph.k.data(), int(glyph.k.size()), table.data(), int(table.size()), &st);
    if (st != 0)
        return -1;
    const int capacity = CN_WORK_POINTS;
    std::vector<int16_t> k(size_t(capacity) + 1), skind = k;
    std::vector<float> x(size_t(capacity) + 1), y = x, sx = x, sy = x, w1 = x, w2 = x, w3 = x, w4 = x, w5 = x,
                                                w6 = x, w7 = x, w8 = x, w9 = x;
    CubicGlyph input = glyph;
    const float scale = 15000.0f / float(upm);
    int n = 0;
    sordan_convert(SORDAN_CONTOURING, table.data(), &scale, input.k.data(), input.x.data(), input.y.data(),
                   int(input.k.size()), k.data(), x.data(), y.data(), &capacity, &n, &st);
    if (st != 0 || n < 4)
        return -1;
    std::vector<int16_t> sordanTable(size_t(6 * CN_PIECE_LIMIT + 2), 0);
    const int tableSize = int(sordanTable.size());
    qdmxq_(k.data(), x.data(), y.data(), &n, sordanTable.data(), &tableSize, &st);
    int ncont = (contour_get_split(sordanTable.data()) - 2) / 6;
    std::vector<int> depth(size_t(CN_PIECE_LIMIT) + 1, 0), clist(2 * size_t(CN_PIECE_LIMIT) + 1, 0);
    for (int c = 1; c <= ncont; ++c) {
        int dir = 0, dep = 0, first = 0, last = 0, s = 0;
        getcont_(sordanTable.data(), &c, &dir, &dep, &first, &last, &s);
        depth[size_t(c - 1)] = dep;
    }
    const CNPAR saved = cnpar;
    cnpar.xdist = cnpar.ydist = distance * scale;
    cnpar.dsign = side;
    cnpar.cornmode = 1;
    cnpar.ovlrem = mode;
    cnpar.minarea = 2000;
    cnpar.mergetol1 = cnpar.mergetol2 = 2;
    float frame1[6] = {}, frame2[6] = {};
    int elemCount = 0, status = 0, record = 0;
    const int limit = CN_PIECE_LIMIT;
    offsetpass_(&capacity, &n, k.data(), x.data(), y.data(), frame1, &capacity, &elemCount, skind.data(), sx.data(),
                sy.data(), frame2, w6.data(), w4.data(), w5.data(), w1.data(), w2.data(), w3.data(), w7.data(),
                w8.data(), w9.data(), &ncont, sordanTable.data(), &limit, depth.data(), clist.data(), &status,
                &record);
    cnpar = saved;
    if (status != 0)
        return -1;
    int crossings = 0;
    *contours = 0;
    for (int first = 1; first <= n;) {
        int last = first;
        while (last < n && k[size_t(last)] != 12)
            ++last;
        algorithms_test::Polygon poly;
        for (int i = first; i <= last; ++i)
            poly.emplace_back(x[size_t(i - 1)], y[size_t(i - 1)]);
        crossings += algorithms_test::selfCrossings(poly);
        ++*contours;
        first = last + 1;
    }
    return crossings;
}

TEST(OffsetLoopsGlyphs, RepairsRemoveTheLoopsOfInwardOffsets)
{
    if (std::system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "fontTools is missing";
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::vector<std::string> names = {"e", "a", "s", "g", "S", "ampersand", "at", "B", "R", "three"};
    int upm = 0;
    auto glyphs = readCubicGlyphs(font, names, &upm);
    ASSERT_EQ(glyphs.size(), names.size());
    ASSERT_GT(upm, 0);
    // Loops (inner-corner pairs and folds at tight curves) are local: the
    // repairs remove them all at 30 units; at 60 the narrow arm of the "3"
    // passes its other side, which is left to the element pass.
    int rawTotal = 0;
    for (float side : {-1.0f, 1.0f})
        for (float distance : {30.0f, 60.0f})
            for (const auto& [name, glyph] : glyphs) {
                SCOPED_TRACE(name + " at " + std::to_string(side * distance));
                int rawContours = 0, repairedContours = 0;
                const int raw = offsetCrossings(glyph, upm, distance, side, 0, &rawContours);
                const int repaired = offsetCrossings(glyph, upm, distance, side, 2, &repairedContours);
                ASSERT_GE(raw, 0);
                ASSERT_GE(repaired, 0);
                EXPECT_EQ(repairedContours, rawContours);
                EXPECT_LE(repaired, raw);
                if (distance == 30.0f) {
                    EXPECT_EQ(repaired, 0);
                }
                rawTotal += raw;
            }
    EXPECT_GT(rawTotal, 50) << "the offsets without repairs do loop";
}

} // namespace
