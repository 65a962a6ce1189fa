#include "algorithms/element_intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

SECT_RESULT lines(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    SECT_RESULT r;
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

void expectZone(const SECT_RESULT& r, int column, const Zone& z)
{
    ASSERT_GE(r.npt, 2);
    int last = r.npt - 1;
    EXPECT_NEAR(r.ptdist[0][column], z.low, 1e-3) << "column " << column;
    EXPECT_EQ(r.ptend[0][column], z.low_code) << "column " << column;
    EXPECT_NEAR(r.ptdist[last][column], z.high, 1e-3) << "column " << column;
    EXPECT_EQ(r.ptend[last][column], z.high_code) << "column " << column;
}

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
    SECT_RESULT r = lines(-10, 0, 10, 0, 0, -10, 0, 10);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1}));
    expectZone(r, 0, {9.9f, 1, 10.1f, 2});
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
    SECT_RESULT r = lines(0, -10, 0, 0.05f, -10, 0, 10, 0);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{15, 5, 16}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1}));
    expectZone(r, 0, {9.9f, 2, 10.05f, 21});
    expectZone(r, 1, {9.9f, 1, 10.1f, 2});
}

TEST(ElementIntersectionLines, CollinearOverlapRunsFromCapToCap)
{
    SECT_RESULT r = lines(0, 0, 10, 0, 5, 0, 15, 0);
    ASSERT_EQ(r.npt, 2);
    EXPECT_EQ(types(r), (std::vector<int>{15, 16}));
    EXPECT_EQ(groups(r), (std::vector<int>{1, 1}));
    expectZone(r, 0, {4.9f, 3, 10, 24});
    expectZone(r, 1, {0, 13, 5.1f, 4});
}

TEST(ElementIntersectionLines, PairsThatDoNotMeet)
{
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
    SECT_RESULT p = lines(5, 0.05f, 5 + s9, 0.05f, 0, 0, 10, 0);
    ASSERT_EQ(p.npt, 2);
    EXPECT_EQ(p.ptend[0][0], 11);
    EXPECT_EQ(p.ptend[0][1], 3);
    EXPECT_NEAR(p.ptdist[0][1], 5 - std::sqrt(0.01f - 0.0025f), 1e-4);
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

const float DEG = 3.14159265f / 180;

// The counter-clockwise arc of radius 100 about the origin from 20 to 160
// degrees, or the same arc clockwise.
SECT_RESULT lineArc(float x1, float y1, float x2, float y2, bool clockwise = false)
{
    float ax = 100 * std::cos(20 * DEG), ay = 100 * std::sin(20 * DEG);
    float x3 = ax, y3 = ay, x4 = -ax, y4 = ay, cx = 0, cy = 0, r = 100;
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
        SECT_RESULT r = lineArc(-200, 50, 200, 50, clockwise);
        ASSERT_EQ(r.npt, 6) << "clockwise " << clockwise;
        EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11, 10, 1, 11}));
        EXPECT_EQ(groups(r), (std::vector<int>{1, 2, 1, 3, 4, 3}));
        const float xs[2] = {-86.6025f, 86.6025f};
        for (int z = 0; z < 2; ++z) {
            int p = 3 * z + 1;
            for (int e = 0; e < 2; ++e) {
                EXPECT_NEAR(r.ptx[p][e], xs[z], 1e-3);
                EXPECT_NEAR(r.pty[p][e], 50, 1e-3);
                EXPECT_EQ(r.ptend[p][e], 0);
                // The zone's ends enclose the crossing on each element.
                EXPECT_LT(r.ptdist[p - 1][e], r.ptdist[p][e]);
                EXPECT_GT(r.ptdist[p + 1][e], r.ptdist[p][e]);
            }
            EXPECT_NEAR(r.ptdist[p][0], 200 + xs[z], 1e-3);
        }
    }
}

TEST(ElementIntersectionLineArc, LineThroughTheCentreFindsTheCrossingOnTheArc)
{
    SECT_RESULT r = lineArc(0, -200, 0, 200);
    ASSERT_EQ(r.npt, 3);
    EXPECT_EQ(types(r), (std::vector<int>{10, 1, 11}));
    EXPECT_NEAR(r.ptx[1][0], 0, 1e-4);
    EXPECT_NEAR(r.pty[1][0], 100, 1e-3);
    EXPECT_NEAR(r.ptdist[1][0], 300, 1e-3);
    EXPECT_NEAR(r.ptdist[1][1], std::hypot(100 * std::cos(20 * DEG), 100 - 100 * std::sin(20 * DEG)), 1e-2);
}

TEST(ElementIntersectionLineArc, TangentAndGrazingLinesMakeTouchingZones)
{
    SECT_RESULT tangent = lineArc(-200, 100, 200, 100);
    EXPECT_EQ(types(tangent), (std::vector<int>{15, 16}));
    SECT_RESULT graze = lineArc(-200, 99.95f, 200, 99.95f);
    EXPECT_EQ(types(graze), (std::vector<int>{15, 5, 5, 16}));
    EXPECT_EQ(groups(graze), (std::vector<int>{1, 2, 3, 1}));
}

TEST(ElementIntersectionLineArc, LineEndingInsideTheRingIsClippedAtItsEnd)
{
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
    EXPECT_EQ(lineArc(-20, 10, 20, 10).npt, 0) << "inside the inner circle";
    // A point on the arc.
    SECT_RESULT p = lineArc(0, 100, 0, 100);
    ASSERT_EQ(p.npt, 2);
    EXPECT_EQ(p.ptend[0][0], 11);
    EXPECT_EQ(p.ptend[1][0], 22);
    EXPECT_EQ(p.ptend[0][1], 3);
    EXPECT_EQ(p.ptend[1][1], 3);
    EXPECT_LT(p.ptdist[0][1], p.ptdist[1][1]);
    // A point near the arc's start moves the zone's lower end onto it.
    float ax = 100 * std::cos(20 * DEG), ay = 100 * std::sin(20 * DEG);
    SECT_RESULT s = lineArc(ax, ay, ax, ay);
    ASSERT_EQ(s.npt, 2);
    EXPECT_EQ(s.ptend[0][1], 13);
    EXPECT_EQ(lineArc(0, 100.2f, 0, 100.2f).npt, 0);
}

} // namespace
