/*
 * Checks the pairwise intersection of two lines, a line and an arc, and two arcs against results
 * worked out by hand. Small helpers take plain values, pass their addresses to the routine under
 * test and return its record. A record row is one point with a column per element: position,
 * distance along that element and end code, while type and group belong to the row. Rows of one
 * zone stand together, its two ends outermost and the crossings, if there are any, between them.
 * The last test replaces fixed figures with random input and checks crossings it built itself,
 * then only bounds and finiteness.
 */
#include "algorithms/element_intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The routine takes its arguments by address, so the by-value parameters serve as addressable
// copies and callers can write literals.
SECT_RESULT lines(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    SECT_RESULT r;
    // No test expects 99 points, so a call that returned without setting the count would fail the
    // count checks instead of passing on a leftover value.
    r.npt = 99;
    linlinsect_(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, &r);
    return r;
}

// The zone on one element: lower and upper position and end code.
struct Zone {
    float low;
    int low_code;
    float high;
    int high_code;
};

// Reads the first and the last row of the record, so it suits records holding a single zone. With
// six points the last row would belong to the second zone.
void expectZone(const SECT_RESULT& r, int column, const Zone& z)
{
    // A count of 0 would make last -1 and index before the array. The assertion returns from this
    // helper only; the calling test goes on.
    ASSERT_GE(r.npt, 2);
    int last = r.npt - 1;
    EXPECT_NEAR(r.ptdist[0][column], z.low, 1e-3) << "column " << column;
    EXPECT_EQ(r.ptend[0][column], z.low_code) << "column " << column;
    EXPECT_NEAR(r.ptdist[last][column], z.high, 1e-3) << "column " << column;
    EXPECT_EQ(r.ptend[last][column], z.high_code) << "column " << column;
}

// Copies just the first npt entries, since the rows past the count hold nothing the test may
// compare.
std::vector<int> types(const SECT_RESULT& r)
{
    return std::vector<int>(r.pttype, r.pttype + r.npt);
}

std::vector<int> groups(const SECT_RESULT& r)
{
    return std::vector<int>(r.ptgrp, r.ptgrp + r.npt);
}

TEST(ElementIntersectionLines, CleanCrossingHasThreePointsAroundTheCrossing)
{
    // Both lines are 20 long and cross at their middle, so the crossing is at distance 10 on each.
    // The zone reaches 0.1 to either side, giving 9.9 and 10.1.
    SECT_RESULT r = lines(-10, 0, 10, 0, 0, -10, 0, 10);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1}));
    expectZone(r, 0, {9.9f, 1, 10.1f, 2});
    // The end codes 1 and 2 are swapped against column 0: the first line passes the second from
    // one side to the other, and seen from the second line the sides come in the opposite order.
    expectZone(r, 1, {9.9f, 2, 10.1f, 1});
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(r.ptend[1][e], 0);
        EXPECT_NEAR(r.ptx[1][e], 0, 1e-5);
        EXPECT_NEAR(r.pty[1][e], 0, 1e-5);
        EXPECT_NEAR(r.ptdist[1][e], 10, 1e-4);
    }
    // Zone ends lie on their own element.
    EXPECT_NEAR(r.ptx[0][0], -0.1f, 1e-4);
    EXPECT_NEAR(r.pty[0][0], 0, 1e-6);
    EXPECT_NEAR(r.ptx[0][1], 0, 1e-6);
    EXPECT_NEAR(r.pty[0][1], -0.1f, 1e-4);
}

TEST(ElementIntersectionLines, EndInsideTheBandMakesATouchingZone)
{
    // The first line ends 0.05 past the second, which is less than the 0.1 the zone would need.
    // Its upper end is therefore the line's own end at 10.05, with code 21, and the types change
    // from 10, 1, 11 to 15, 5, 16. The second line still has its full zone from 9.9 to 10.1.
    SECT_RESULT r = lines(0, -10, 0, 0.05f, -10, 0, 10, 0);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{15, 5, 16}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1}));
    expectZone(r, 0, {9.9f, 2, 10.05f, 21});
    expectZone(r, 1, {9.9f, 1, 10.1f, 2});
}

TEST(ElementIntersectionLines, CollinearOverlapRunsFromCapToCap)
{
    // The lines share the stretch from x = 5 to x = 10. On the first, the zone opens 0.1 before
    // the other's start, at 4.9, and closes at its own end, 10. On the second it opens at its own
    // start, 0, and closes 0.1 past the first line's end, at 10.1 - 5 = 5.1. Overlapping lines
    // have no single crossing, so there is no middle row.
    SECT_RESULT r = lines(0, 0, 10, 0, 5, 0, 15, 0);
    ASSERT_EQ(r.npt, 2);
    EXPECT_EQ(types(r), (std::vector<int>{15, 16}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 1}));
    expectZone(r, 0, {4.9f, 3, 10, 24});
    expectZone(r, 1, {0, 13, 5.1f, 4});
}

TEST(ElementIntersectionLines, PairsThatDoNotMeet)
{
    // The eight values are the two end points of the first line, then those of the second. The
    // 0.099 case is the counterpart that does meet: together with the 0.1 case it pins the limit
    // as exclusive.
    struct Case {
        const char* what;
        float v[8];
        int npt;
    } cases[] = {
        {"parallel 0.1 apart", {0, 0, 10, 0, 0, 0.1f, 10, 0.1f}, 0},
        {"parallel 0.099 apart", {0, 0, 10, 0, 0, 0.099f, 10, 0.099f}, 2},
        {"stem 0.15 short of the bar", {0, -10, 0, -0.15f, -10, 0, 10, 0}, 0},
        {"far apart", {0, 0, 10, 0, 100, 100, 110, 120}, 0},
        {"crossing lines beyond the ends", {0, 0, 10, 0, 20, -5, 20, 5}, 0},
        {"perpendicular, touching only beyond caps", {0, 0, 10, 0, 10.2f, 0, 10.2f, 10}, 0},
    };
    for (const Case& c : cases) {
        const float* v = c.v;
        SECT_RESULT r = lines(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        EXPECT_EQ(r.npt, c.npt) << c.what;
    }
}

TEST(ElementIntersectionLines, PointElements)
{
    // Two points 0.09 apart: one zone of two points.
    SECT_RESULT r = lines(0, 0, 0, 0, 0.09f, 0, 0.09f, 0);
    ASSERT_EQ(r.npt, 2);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(r.ptend[0][e], 11);
        EXPECT_EQ(r.ptend[1][e], 22);
    }
    EXPECT_EQ(lines(0, 0, 0, 0, 0.11f, 0, 0.11f, 0).npt, 0);

    // Squared length 0.00009 as element 1 is a point; 0.0001 is a point
    // only as element 2.
    float s9 = 0.0094868f;  // sqrt(0.00009)
    // The short segment lies 0.05 above the line and its start is at x = 5. A circle of radius 0.1
    // about that start cuts the line at half a chord of sqrt(0.01 - 0.0025) = 0.0866, so the zone
    // on the line begins near 4.913.
    SECT_RESULT p = lines(5, 0.05f, 5 + s9, 0.05f, 0, 0, 10, 0);
    ASSERT_EQ(p.npt, 2);
    EXPECT_EQ(p.ptend[0][0], 11);
    EXPECT_EQ(p.ptend[0][1], 3);
    EXPECT_NEAR(p.ptdist[0][1], 5 - std::sqrt(0.01f - 0.0025f), 1e-4);
    // Here the short segment is the second element, so the point codes are expected in column 1
    // and the line's code in column 0.
    SECT_RESULT q = lines(-5, 0, 5, 0, 0, 0.05f, 0.01f, 0.05f);
    ASSERT_EQ(q.npt, 2);
    EXPECT_EQ(q.ptend[0][1], 11);
    EXPECT_EQ(q.ptend[0][0], 3);
    SECT_RESULT notPoint = lines(0, 0.05f, 0.01f, 0.05f, -5, 0, 5, 0);
    EXPECT_NE(notPoint.ptend[0][0], 11) << "as element 1 it is a line";

    // A point near a line's start: the zone starts at the line's start.
    SECT_RESULT s = lines(0.05f, 0, 0.05f, 0, 0, 0, 10, 0);
    ASSERT_EQ(s.npt, 2);
    EXPECT_EQ(s.ptend[0][1], 13);
    EXPECT_EQ(s.ptdist[0][1], 0);
}

} // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so the arc tests further down use
// this constant too.
const float DEG = 3.14159265f / 180;

// The counter-clockwise arc of radius 100 about the origin from 20 to 160
// degrees, or the same arc clockwise.
SECT_RESULT lineArc(float x1, float y1, float x2, float y2, bool clockwise = false)
{
    float ax = 100 * std::cos(20 * DEG), ay = 100 * std::sin(20 * DEG);
    float x3 = ax, y3 = ay, x4 = -ax, y4 = ay, cx = 0, cy = 0, r = 100;
    // The sign of the radius gives the direction of travel. The ends have to be swapped together
    // with it: a negative radius alone would describe the rest of the circle, from 20 degrees down
    // through 270 to 160.
    if (clockwise) {
        std::swap(x3, x4);
        r = -r;
    }
    SECT_RESULT res;
    res.npt = 99;
    linarcsect_(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, &cx, &cy, &r, &res);
    return res;
}

TEST(ElementIntersectionLineArc, LineCuttingTheArcTwiceGivesTwoCleanZones)
{
    for (bool clockwise : {false, true}) {
        // At height 50 the circle of radius 100 is cut at x = -86.6025 and 86.6025, the roots of
        // 10000 - 2500. The zones are expected in order along the line, whichever way the arc
        // runs.
        SECT_RESULT r = lineArc(-200, 50, 200, 50, clockwise);
        ASSERT_EQ(r.npt, 6) << "clockwise " << clockwise;
        EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11, 10, 1, 11}));
        EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1, 3, 4, 3}));
        const float xs[2] = {-86.6025f, 86.6025f};
        for (int z = 0; z < 2; ++z) {
            // Each zone takes three rows, so the crossing rows are 1 and 4.
            int p = 3 * z + 1;
            for (int e = 0; e < 2; ++e) {
                EXPECT_NEAR(r.ptx[p][e], xs[z], 1e-3);
                EXPECT_NEAR(r.pty[p][e], 50, 1e-3);
                EXPECT_EQ(r.ptend[p][e], 0);
                // The zone's ends enclose the crossing on each element.
                EXPECT_LT(r.ptdist[p - 1][e], r.ptdist[p][e]);
                // This holds in both columns even where the arc runs against the line: the first
                // row of a zone has the lower distance of each element, so its two columns need
                // not be the same place.
                EXPECT_GT(r.ptdist[p + 1][e], r.ptdist[p][e]);
            }
            // The line starts at x = -200, which puts the crossings at 113.3975 and 286.6025 along
            // it.
            EXPECT_NEAR(r.ptdist[p][0], 200 + xs[z], 1e-3);
        }
    }
}

TEST(ElementIntersectionLineArc, LineThroughTheCentreFindsTheCrossingOnTheArc)
{
    // The line meets the full circle at y = -100 and y = 100, but only the upper point lies
    // between 20 and 160 degrees, so one zone remains.
    SECT_RESULT r = lineArc(0, -200, 0, 200);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11}));
    EXPECT_NEAR(r.ptx[1][0], 0, 1e-4);
    EXPECT_NEAR(r.pty[1][0], 100, 1e-3);
    EXPECT_NEAR(r.ptdist[1][0], 300, 1e-3);
    // Position on an arc is the straight distance from the arc's start, not the length along the
    // curve. From 20 to 90 degrees that is a chord of about 114.7, where the curve itself measures
    // about 122.2.
    EXPECT_NEAR(r.ptdist[1][1], std::hypot(100 * std::cos(20 * DEG), 100 - 100 * std::sin(20 * DEG)), 1e-2);
}

TEST(ElementIntersectionLineArc, TangentAndGrazingLinesMakeTouchingZones)
{
    // The line at height 100 only touches the circle, so the zone has its two ends and no middle
    // row. At 99.95 it really cuts the circle at x = -3.16 and 3.16, too close together for two
    // zones: both crossings become middle rows of one, with groups 2 and 3.
    SECT_RESULT tangent = lineArc(-200, 100, 200, 100);
    EXPECT_EQ(types(tangent), (std::vector<int>{15, 16}));
    SECT_RESULT graze = lineArc(-200, 99.95f, 200, 99.95f);
    EXPECT_EQ(types(graze), (std::vector<int>{15, 5, 5, 16}));
    EXPECT_EQ(groups(graze), (std::vector<int>{1, 2, 3, 1}));
}

TEST(ElementIntersectionLineArc, LineEndingInsideTheRingIsClippedAtItsEnd)
{
    // The line stops 0.05 below the arc, having entered the ring of 0.1 around it at y = 99.9. The
    // zone closes at the line's own end, 99.95 - 20 = 79.95 along it, and still has a middle row
    // of type 5.
    SECT_RESULT r = lineArc(0, 20, 0, 99.95f);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{15, 5, 16}));
    EXPECT_EQ(r.ptend[2][0], 22);
    EXPECT_NEAR(r.ptdist[2][0], 79.95f, 1e-3);
    EXPECT_EQ(r.ptend[0][1], 4);
    EXPECT_EQ(r.ptend[2][1], 4);
}

TEST(ElementIntersectionLineArc, PairsThatDoNotMeetOrMeetAtPoints)
{
    EXPECT_EQ(lineArc(-200, -50, 200, -50).npt, 0) << "crossings beyond the arc's ends";
    EXPECT_EQ(lineArc(-200, 100.1f, 200, 100.1f).npt, 0) << "outside the outer circle";
    // The farthest point of this short line is about 22.4 from the centre, well within the ring's
    // inner edge.
    EXPECT_EQ(lineArc(-20, 10, 20, 10).npt, 0) << "inside the inner circle";
    // A point on the arc.
    SECT_RESULT p = lineArc(0, 100, 0, 100);
    ASSERT_EQ(p.npt, 2);
    EXPECT_EQ(p.ptend[0][0], 11);
    EXPECT_EQ(p.ptend[1][0], 22);
    EXPECT_EQ(p.ptend[0][1], 3);
    EXPECT_EQ(p.ptend[1][1], 3);
    // The arc is far longer than the point's reach, so its zone has two distinct ends, unlike the
    // point's.
    EXPECT_LT(p.ptdist[0][1], p.ptdist[1][1]);
    // A point near the arc's start moves the zone's lower end onto it.
    float ax = 100 * std::cos(20 * DEG), ay = 100 * std::sin(20 * DEG);
    SECT_RESULT s = lineArc(ax, ay, ax, ay);
    ASSERT_EQ(s.npt, 2);
    EXPECT_EQ(s.ptend[0][1], 13);
    EXPECT_EQ(lineArc(0, 100.2f, 0, 100.2f).npt, 0);
}

} // namespace

namespace {

// The end angles and the sign of the radius are independent here. Reversing an arc takes both: the
// angles exchanged and the sign changed.
struct ArcSpec {
    float cx, cy, r;      // signed radius
    float from, to;       // degrees
};

// End points are computed from the absolute radius, so the sign affects only the direction handed
// to the routine and never moves a point.
SECT_RESULT arcs(const ArcSpec& a, const ArcSpec& b)
{
    const float pi = 3.14159265f;
    auto end = [&](const ArcSpec& s, float deg, float* x, float* y) {
        *x = s.cx + std::fabs(s.r) * std::cos(deg * pi / 180);
        *y = s.cy + std::fabs(s.r) * std::sin(deg * pi / 180);
    };
    float x1, y1, x2, y2, x3, y3, x4, y4;
    end(a, a.from, &x1, &y1);
    end(a, a.to, &x2, &y2);
    end(b, b.from, &x3, &y3);
    end(b, b.to, &x4, &y4);
    SECT_RESULT r;
    r.npt = 99;
    arcarcsect_(&x1, &y1, &x2, &y2, &a.cx, &a.cy, &a.r, &x3, &y3, &x4, &y4, &b.cx, &b.cy, &b.r, &r);
    return r;
}

TEST(ElementIntersectionArcArc, CrossingCirclesGiveTwoCleanZones)
{
    for (bool clockwise : {false, true}) {
        // The centres are 150 apart, so the circles cross at x = 75 and y = 66.1438 or -66.1438,
        // the roots of 10000 - 5625. That is about 41.4 degrees to either side of the line between
        // the centres, inside both arcs.
        ArcSpec a{0, 0, 100, -60, 60}, b{150, 0, 100, 120, 240};
        if (clockwise) {
            a = {0, 0, -100, 60, -60};
            b = {150, 0, -100, 240, 120};
        }
        SECT_RESULT r = arcs(a, b);
        ASSERT_EQ(r.npt, 6) << "clockwise " << clockwise;
        EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11, 10, 1, 11}));
        EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1, 3, 4, 3}));
        for (int p : {1, 4}) {
            EXPECT_NEAR(r.ptx[p][0], 75, 1e-2);
            // The absolute value accepts the two crossings in either order, because reversing the
            // arcs may exchange them.
            EXPECT_NEAR(std::fabs(r.pty[p][0]), 66.1438f, 1e-2);
            for (int e = 0; e < 2; ++e) {
                EXPECT_LT(r.ptdist[p - 1][e], r.ptdist[p][e]);
                EXPECT_GT(r.ptdist[p + 1][e], r.ptdist[p][e]);
            }
        }
    }
}

TEST(ElementIntersectionArcArc, TouchingCirclesGiveOneTouchingZone)
{
    // The circles stay 0.05 apart at their nearest points, x = 100 and x = 100.05, and still make
    // a zone. They have no true crossing, so the test fixes the outer rows and leaves the number
    // of rows between them open. A gap of 0.15 gives no zone.
    SECT_RESULT r = arcs({0, 0, 100, -30, 30}, {200.05f, 0, 100, 150, 210});
    ASSERT_GE(r.npt, 2);
    EXPECT_EQ(r.pttype[0], 15);
    EXPECT_EQ(r.pttype[r.npt - 1], 16);
    EXPECT_NEAR(r.ptx[0][0], 100, 0.2f);
    EXPECT_NEAR(r.ptx[0][1], 100.05f, 0.2f);
    EXPECT_EQ(arcs({0, 0, 100, -30, 30}, {200.15f, 0, 100, 150, 210}).npt, 0);
}

TEST(ElementIntersectionArcArc, ConcentricArcsMeetWhereTheirSectorsOverlap)
{
    // The radii differ by 0.05 and the sectors share 45 to 90 degrees, so the arcs run side by
    // side like overlapping lines, with two rows and no crossing.
    SECT_RESULT r = arcs({0, 0, 100, 0, 90}, {0, 0, 100.05f, 45, 135});
    ASSERT_EQ(r.npt, 2);
    EXPECT_EQ(types(r), (std::vector<int>{15, 16}));
    // On arc 1 the zone starts at arc 2's widened start radial and runs to
    // arc 1's own end.
    const float pi = 3.14159265f;
    // A margin of 0.1 at radius 100.05 is an angle of about 0.001 radians, taken off the 45 degree
    // start.
    float a = 45 * pi / 180 - 0.1f / 100.05f;
    EXPECT_NEAR(r.ptx[0][0], 100 * std::cos(a), 1e-2);
    EXPECT_NEAR(r.pty[0][0], 100 * std::sin(a), 1e-2);
    EXPECT_EQ(r.ptend[1][0], 24);
    // On arc 2 it starts at arc 2's own start.
    EXPECT_EQ(r.ptend[0][1], 13);

    // A difference of exactly 0.1 between the radii is already too much, the same exclusive limit
    // as for parallel lines.
    EXPECT_EQ(arcs({0, 0, 100, 0, 90}, {0, 0, 100.1f, 45, 135}).npt, 0) << "rings apart";
    EXPECT_EQ(arcs({0, 0, 100, 0, 60}, {0, 0, 100, 120, 180}).npt, 0) << "sectors apart";
    // The centre offset is 0.007 times the root of 2, about 0.0099.
    SECT_RESULT near = arcs({0, 0, 100, 0, 90}, {0.007f, 0.007f, 100.05f, 45, 135});
    EXPECT_EQ(near.npt, 2) << "centres 0.01 apart count as concentric";
}

TEST(ElementIntersectionArcArc, PointArcOnAnArc)
{
    // A zero-length arc at (0, 100) on the arc from 20 to 160 degrees.
    float x1 = 100 * std::cos(20 * DEG), y1 = 100 * std::sin(20 * DEG), x2 = -x1, y2 = y1, c0 = 0, r1 = 100;
    // The point arc keeps a proper radius: its centre (0, 50) and radius 50 agree with the point
    // (0, 100), so only the equal ends make it a point.
    float px = 0, py = 100, pcx = 0, pcy = 50, pr = 50;
    SECT_RESULT r;
    arcarcsect_(&x1, &y1, &x2, &y2, &c0, &c0, &r1, &px, &py, &px, &py, &pcx, &pcy, &pr, &r);
    ASSERT_EQ(r.npt, 2);
    EXPECT_EQ(r.ptend[0][1], 11);
    EXPECT_EQ(r.ptend[1][1], 22);
    EXPECT_EQ(r.ptend[0][0], 3);
    EXPECT_EQ(r.ptend[1][0], 3);
    // The long arc runs counter-clockwise and passes the top from right to left, so its lower end
    // is on the positive side.
    EXPECT_NEAR(r.ptx[0][0], 0.1f, 1e-3);
    EXPECT_NEAR(r.ptx[1][0], -0.1f, 1e-3);
}

TEST(ElementIntersectionArcArc, ArcsWithoutARadiusMeetNothing)
{
    float x = 0, y = 0, one = 1, zero = 0, nan = std::nanf("");
    SECT_RESULT r;
    arcarcsect_(&x, &y, &one, &y, &x, &y, &zero, &x, &y, &one, &y, &x, &y, &one, &r);
    EXPECT_EQ(r.npt, 0);
    // An ordered comparison with NaN is false, so a check that works for a zero radius can let NaN
    // through. It gets a call of its own.
    arcarcsect_(&x, &y, &one, &y, &x, &y, &nan, &x, &y, &one, &y, &x, &y, &one, &r);
    EXPECT_EQ(r.npt, 0);
}

} // namespace

namespace {

// Proper crossings of random segments, away from their ends, are found where
// they are; random lines and arcs of all sizes give bounded, finite records.
TEST(ElementIntersectionRandom, CrossingsAreFoundAndRecordsStayBounded)
{
    // A fixed seed and unsigned arithmetic, which wraps by definition, repeat the same cases on
    // each run, so a reported case number can be reproduced.
    unsigned state = 12345;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return float((state >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 2000; ++i) {
        float x1 = next() * 1000, y1 = next() * 1000, x2 = next() * 1000, y2 = next() * 1000;
        float t = 0.1f + 0.8f * next(), angle = next() * 6.2831853f, len = 10 + next() * 500;
        // The crossing is chosen first and the second segment is laid through it. With t between
        // 0.1 and 0.9 and a between 0.2 and 0.8, it lies inside both segments, and the expected
        // position needs no intersection formula.
        float px = x1 + t * (x2 - x1), py = y1 + t * (y2 - y1);
        float a = 0.2f + 0.6f * next();
        float x3 = px - a * len * std::cos(angle), y3 = py - a * len * std::sin(angle);
        float x4 = px + (1 - a) * len * std::cos(angle), y4 = py + (1 - a) * len * std::sin(angle);
        float dx = x2 - x1, dy = y2 - y1;
        // The cross product of the first segment with the second's unit direction, divided by the
        // first's length, is the sine of the angle between them.
        float sine = std::fabs(dx * std::sin(angle) - dy * std::cos(angle)) / std::hypot(dx, dy);
        // Flat angles stretch a zone: at a sine of 0.05 a band of 0.1 covers about 2 units along
        // the line to either side. Such pairs and very short first segments have no clear single
        // crossing to check.
        if (std::hypot(dx, dy) < 10 || sine < 0.05f)
            continue;
        SECT_RESULT r = lines(x1, y1, x2, y2, x3, y3, x4, y4);
        ASSERT_EQ(r.npt, 3) << "case " << i;
        EXPECT_EQ(r.pttype[1], 1) << "case " << i;
        EXPECT_NEAR(r.ptx[1][0], px, 0.05f) << "case " << i;
        EXPECT_NEAR(r.pty[1][0], py, 0.05f) << "case " << i;
    }
    for (int i = 0; i < 5000; ++i) {
        float v[14];
        // Every third case draws values between -1 and 1, the others between -200 and 200. Ends,
        // centres and radii are drawn independently, so the end points need not lie on their
        // circle.
        for (float& f : v)
            f = (next() - 0.5f) * (i % 3 == 0 ? 2 : 400);
        SECT_RESULT la, aa;
        linarcsect_(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &la);
        arcarcsect_(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                    &v[13], &aa);
        for (const SECT_RESULT* r : {&la, &aa}) {
            ASSERT_GE(r->npt, 0);
            // This has to be an assertion that stops the test, because the loop below indexes the
            // record by the count.
            ASSERT_LE(r->npt, SECT_MAX_POINTS);
            for (int p = 0; p < r->npt; ++p)
                for (int e = 0; e < 2; ++e) {
                    EXPECT_TRUE(std::isfinite(r->ptx[p][e]) && std::isfinite(r->pty[p][e])) << "case " << i;
                    EXPECT_TRUE(std::isfinite(r->ptdist[p][e])) << "case " << i;
                }
        }
    }
}

} // namespace
