/*
 * Checks the geometry primitives against results computed by hand: intersections of lines,
 * segments, circles and outline elements, then inflections, control snapping, distances, angles,
 * copying and points on an element. The primitives take their arguments by pointer and report
 * through output arguments, mostly with a status code whose meaning differs from routine to
 * routine. Indices passed to them count from 1. Some cases sit just inside or outside a tolerance,
 * so a changed threshold shows up here.
 */
#include "outline/geo_primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lets tests pass plain numbers to a routine that wants addresses. Status starts at 99, which no
// test expects, so a call that leaves it unset fails.
int segsect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* xs, float* ys)
{
    int status = 99;
    segsect_(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, xs, ys, &status);
    return status;
}

int segsectbox(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* xs, float* ys)
{
    int status = 99;
    segsectbox_(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, xs, ys, &status);
    return status;
}

} // namespace

TEST(Geometry, LineIntersections)
{
    float xs = 111, ys = 222;
    // A first line without length gives -1, a second one -2. The outputs stay untouched on -1,
    // which the preset 111 shows.
    EXPECT_EQ(segsect(1, 1, 1, 1, 0, 0, 5, 5, &xs, &ys), -1);
    EXPECT_EQ(xs, 111);
    EXPECT_EQ(segsect(0, 0, 5, 5, 2, 2, 2, 2, &xs, &ys), -2);
    EXPECT_EQ(segsect(5, 0, 5, 10, 0, 7, 10, 7, &xs, &ys), 0);
    EXPECT_EQ(xs, 5);
    EXPECT_EQ(ys, 7);
    EXPECT_EQ(segsect(0, 7, 10, 7, 5, 0, 5, 10, &xs, &ys), 0);
    EXPECT_EQ(xs, 5);
    EXPECT_EQ(ys, 7);
    EXPECT_EQ(segsect(0, 0, 0, 10, 0.05f, 0, 0.05f, 10, &xs, &ys), 2);
    EXPECT_EQ(segsect(0, 0, 0, 10, 0.5f, 0, 0.5f, 10, &xs, &ys), 1);
    EXPECT_EQ(segsect(0, 0, 10, 0, 0, 0.05f, 10, 0.05f, &xs, &ys), 3);
    // Two diagonals, computed independently: (0,0)-(10,10) and (0,10)-(10,0) meet at (5,5).
    EXPECT_EQ(segsect(0, 0, 10, 10, 0, 10, 10, 0, &xs, &ys), 0);
    EXPECT_NEAR(xs, 5, 1e-5);
    EXPECT_NEAR(ys, 5, 1e-5);
}

TEST(Geometry, SegmentIntersectionsAreClassified)
{
    float xs, ys;
    // The end of the first segment is the start of the second, which has its own code, 9, unlike
    // the crossing inside both segments below, 2.
    EXPECT_EQ(segsectbox(0, 0, 10, 0, 10, 0, 10, 10, &xs, &ys), 9);
    EXPECT_NEAR(xs, 10, 1e-5);
    EXPECT_NEAR(ys, 0, 1e-5);
    EXPECT_EQ(segsectbox(0, 0, 10, 10, 0, 10, 10, 0, &xs, &ys), 2);
    // On one line the segments share x from 5 to 10. Of that stretch, the first segment's end is
    // reported.
    EXPECT_EQ(segsectbox(0, 0, 10, 0, 5, 0, 20, 0, &xs, &ys), 6);
    EXPECT_EQ(xs, 10);
    EXPECT_EQ(ys, 0);
    EXPECT_EQ(segsectbox(0, 0, 10, 0, 20, -5, 20, 5, &xs, &ys), 0) << "rejected by the x window";
    // The lines x = y and x + y = 20 meet at (10, 10), but the second segment already ends at x =
    // 11.
    EXPECT_EQ(segsectbox(0, 0, 10, 10, 20, 0, 11, 9, &xs, &ys), 0) << "lines cross beyond the segments";
}

TEST(Geometry, CircleAndLine)
{
    float cx = 0, cy = 0, r = 0.5f, x1 = -10, y1 = 0, x2 = 10, y2 = 0, xa, ya, xb, yb;
    int st;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    // A radius of 0.5 is refused with -1, although the line runs through the centre.
    EXPECT_EQ(st, -1);
    r = 10;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 1);
    // The line runs from left to right, and the cut further along it comes first.
    EXPECT_NEAR(xa, 10, 1e-4);
    EXPECT_NEAR(xb, -10, 1e-4);
    y1 = y2 = 10;  // tangent
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 2);
    EXPECT_NEAR(xa, 0, 1e-4);
    EXPECT_NEAR(ya, 10, 1e-4);
    EXPECT_EQ(xa, xb);
    y1 = y2 = 30;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 0);

    // Within a unit of a large circle's radius a line still cuts it in two
    // points far apart; only points less than a unit apart are one touch.
    r = 110;
    x1 = -200;
    x2 = 200;
    y1 = y2 = 109.2f;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 1);
    // Half the chord is sqrt(110² - 109.2²), about 13.24, though the line is only 0.8 inside the
    // circle.
    EXPECT_NEAR(xa, 13.25, 0.05);
    EXPECT_NEAR(xb, -13.25, 0.05);
    y1 = y2 = 109.999f;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    // Here the half chord is about 0.47, so the two cuts are 0.94 apart and merge into one touch.
    EXPECT_EQ(st, 2);
    y1 = y2 = 110.9f;
    circline_(&cx, &cy, &r, &x1, &y1, &x2, &y2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 2) << "a line that misses by less than a unit touches";
}

TEST(Geometry, TwoCircles)
{
    struct Case { float c2x, r1, r2; int status; };
    float zero = 0, xa = 0, ya = 0, xb, yb;
    int mode = 0, st;
    // In order: the same circle, concentric circles, touching from outside (10 + 20 = 30),
    // touching from inside (20 - 10 = 10), too far apart, and one inside the other without contact
    // (3 + 2 < 20).
    for (Case c : {Case{0, 10, 10, -1}, Case{0, 10, 20, 5}, Case{30, 10, 20, 3}, Case{10, 10, 20, 4},
                   Case{100, 10, 20, 0}, Case{3, 2, 20, 1}}) {
        circsect_(&zero, &zero, &c.r1, &mode, &c.c2x, &zero, &c.r2, &xa, &ya, &xb, &yb, &st);
        EXPECT_EQ(st, c.status) << c.c2x << " " << c.r1 << " " << c.r2;
    }
    float r1 = 10, r2 = 20, c2x = 30;
    circsect_(&zero, &zero, &r1, &mode, &c2x, &zero, &r2, &xa, &ya, &xb, &yb, &st);
    EXPECT_NEAR(xa, 10, 1e-5);
    // Two points: circles of radius 5 about (0,0) and (6,0) meet at (3, +-4).
    r1 = 5;
    r2 = 5;
    c2x = 6;
    circsect_(&zero, &zero, &r1, &mode, &c2x, &zero, &r2, &xa, &ya, &xb, &yb, &st);
    EXPECT_EQ(st, 2);
    EXPECT_NEAR(xa, 3, 1e-4);
    EXPECT_NEAR(xb, 3, 1e-4);
    EXPECT_NEAR(std::fabs(ya), 4, 1e-4);
    EXPECT_NEAR(ya, -yb, 1e-4);
    EXPECT_GT(ya, 0) << "a ccw first circle puts the point left of c1->c2 first";
    // The sign of the radius carries the direction: a negative, clockwise first circle swaps the
    // order of the two points.
    float neg = -5;
    circsect_(&zero, &zero, &neg, &mode, &c2x, &zero, &r2, &xa, &ya, &xb, &yb, &st);
    EXPECT_LT(ya, 0);
}

TEST(Geometry, PickPoint)
{
    float a1x = 0, a1y = 0, b1x = 10, b1y = 0, a2x = 5, a2y = -5, b2x = 5, b2y = 5;
    float p1x = 50, p1y = 50, p2x = 60, p2y = 0, xs = 7, ys = 7;
    int st;
    pickpt_(&a1x, &a1y, &b1x, &b1y, &a2x, &a2y, &b2x, &b2y, &p1x, &p1y, &p2x, &p2y, &xs, &ys, &st);
    // Neither candidate, (50, 50) or (60, 0), lies on both elements: status 1, and xs keeps its 7.
    EXPECT_EQ(st, 1);
    EXPECT_EQ(xs, 7);
    // 0.05 beyond element 1's end still counts.
    p2x = 10.05f;
    p2y = 0;
    // Element 2 moves to x = 10.05 so that the second candidate lies on it exactly and only the
    // overshoot on element 1 is tested.
    a2x = 10.05f;
    b2x = 10.05f;
    pickpt_(&a1x, &a1y, &b1x, &b1y, &a2x, &a2y, &b2x, &b2y, &p1x, &p1y, &p2x, &p2y, &xs, &ys, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(xs, 10.05f);
}

TEST(Geometry, CubicInflectionAndSnap)
{
    float x[4] = {0, 1, 2, 4}, y[4] = {0, 2, -2, 0};
    int i = 1, found;
    float t;
    bezinfl_(x, y, &i, &found, &t);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(t, 0.4684, 1e-3);
    // Independently: the curvature numerator x'y'' - y'x'' changes sign at t.
    auto cross = [&](double u) {
        double s = 1 - u;
        double dx = 3 * s * s * (x[1] - x[0]) + 6 * s * u * (x[2] - x[1]) + 3 * u * u * (x[3] - x[2]);
        double dy = 3 * s * s * (y[1] - y[0]) + 6 * s * u * (y[2] - y[1]) + 3 * u * u * (y[3] - y[2]);
        double ddx = 6 * s * (x[2] - 2 * x[1] + x[0]) + 6 * u * (x[3] - 2 * x[2] + x[1]);
        double ddy = 6 * s * (y[2] - 2 * y[1] + y[0]) + 6 * u * (y[3] - 2 * y[2] + y[1]);
        return dx * ddy - dy * ddx;
    };
    // The product is negative only if the curvature has opposite signs 0.01 before and after t.
    EXPECT_LT(cross(t - 0.01) * cross(t + 0.01), 0);

    float sx[4] = {0, 10, 20, 30}, sy[4] = {0, 0, 0, 0};
    bezinfl_(sx, sy, &i, &found, &t);
    EXPECT_EQ(found, 0);
    // With no inflection found, t is still written, as 0.
    EXPECT_EQ(t, 0);
    float symx[4] = {0, 1, 3, 4}, symy[4] = {0, 1, -1, 0};  // point-symmetric about its middle
    bezinfl_(symx, symy, &i, &found, &t);
    EXPECT_EQ(found, 0);

    float p[8] = {0, 0, 0.8f, 0.6f, 5, 9, 10, 0};
    bezsnap_(&i, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]);
    // The first control is sqrt(0.8² + 0.6²) = 1 away from its end point and is pulled onto it.
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0);
    float q[8] = {0, 0, 8, 0, 2, 0, 10, 0};
    bezsnap_(&i, &q[0], &q[1], &q[2], &q[3], &q[4], &q[5], &q[6], &q[7]);
    // These controls lie on the chord in swapped order, 8 before 2; they are spread to its thirds.
    EXPECT_NEAR(q[2], 10.0f / 3, 1e-5);
    EXPECT_NEAR(q[4], 20.0f / 3, 1e-5);
}

TEST(Geometry, DistanceAnglesAndCopies)
{
    float px = 5, py = 3, x1 = 0, y1 = 0, x2 = 10, y2 = 0, d, ux, uy;
    linedist_(&px, &py, &x1, &y1, &x2, &y2, &d, &ux, &uy);
    // The distance is signed: positive to the left of the direction from point 1 to point 2,
    // negative to the right.
    EXPECT_EQ(d, 3);
    EXPECT_EQ(ux, 1);
    px = 5;
    py = -3;
    linedist_(&px, &py, &x1, &y1, &x2, &y2, &d, &ux, &uy);
    EXPECT_EQ(d, -3);

    float a = 4.0f, b = 10.0f, c = 1.0f;
    EXPECT_NEAR(angnorm_(&a), -2.28318f, 1e-5);
    // One full turn at most is taken off: 10 - 2π = 3.717, which is still above π.
    EXPECT_NEAR(angnorm_(&b), 3.71682f, 1e-5);
    EXPECT_EQ(angnorm_(&c), 1.0f);

    int32_t v[5] = {1, 2, 3, 4, 5};
    int n = -3;
    // A negative count copies three values from the back. Front to back, the overlap would spread
    // the first value and give 1, 1, 1, 1, 5.
    i4copy_(v, &n, v + 1);  // moves a run one place up without clobbering it
    EXPECT_EQ((std::vector<int32_t>(v, v + 5)), (std::vector<int32_t>{1, 1, 2, 3, 5}));
    n = 0;
    i4copy_(v, &n, v + 2);
    EXPECT_EQ(v[2], 2);
}

TEST(Geometry, ElementPointClampsItsParameter)
{
    int16_t kinds[3] = {12, 13, 13};
    float x[3] = {0, 10, 20}, y[3] = {0, 0, 0}, tx[3] = {1, 1, 1}, ty[3] = {0, 0, 0}, corner[3] = {1, 0, 1};
    float ux[3] = {1, 1, 1}, uy[3] = {0, 0, 0}, chord[3] = {10, 10, 10};
    int i = 1, n = 1, m = 1;
    float t = -0.2f, px, py, dy, dx;
    // The parameter is clamped in place, so the caller's t changes from -0.2 to 0. The direction
    // comes out with dy ahead of dx.
    elempoint_(&i, &n, &m, &t, kinds, x, y, tx, ty, corner, ux, uy, chord, &px, &py, &dy, &dx);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    t = 0.5f;
    elempoint_(&i, &n, &m, &t, kinds, x, y, tx, ty, corner, ux, uy, chord, &px, &py, &dy, &dx);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(dx, 1);
}

TEST(Geometry, ElementsOfLinesIntersect)
{
    int16_t kinds[4] = {12, 13, 12, 13};
    float x[4] = {0, 10, 5, 5}, y[4] = {0, 0, -5, 5}, z[4] = {};
    int i1 = 1, j1 = 2, i2 = 3, j2 = 4, st;
    float xs, ys;
    // Each element is given by its start and end index: points 1 and 2 form the horizontal line, 3
    // and 4 the vertical one. Both are straight, and one zero array fills three arguments.
    elemsect_(kinds, x, y, z, z, z, &i1, &j1, &i2, &j2, &xs, &ys, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(xs, 5, 1e-5);
    EXPECT_NEAR(ys, 0, 1e-5);
}
