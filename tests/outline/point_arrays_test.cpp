/*
 * Checks in-place edits of point arrays, the building of a contour table, and geometric searches
 * on small literal outlines. An outline is held as parallel kind, x and y arrays in which 12 opens
 * a contour and a closed contour ends with a copy of its first point. Routines with a trailing
 * underscore take scalars by address, so named variables are reused and changed between calls.
 * Ranges passed for rotation count from 1, while the points and segments returned by the searches
 * count from 0.
 */
#include "outline/outline_search.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(PointArrays, MergeNearPoints)
{
    // Two tangent points 0.5 apart merge into a curve point at their middle.
    std::vector<int16_t> k = {12, 15, 15, 13, 13};
    std::vector<float> x = {0, 10, 10.5f, 20, 0}, y = {0, 0, 0, 10, 0};
    int n = 5;
    float tol = 1;
    mergepts_(&n, k.data(), x.data(), y.data(), &tol);
    // The gap of 0.5 is below tol, so one point at (10 + 10.5) / 2 = 10.25 replaces two.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(k[1], 14);
    EXPECT_EQ(x[1], 10.25f);
    // A start never merges with a following corner.
    std::vector<int16_t> k2 = {12, 13, 13, 13};
    // The gap is 0.5 again, so it is the kinds and not the distance that keep these points apart.
    std::vector<float> x2 = {0, 0.5f, 20, 0}, y2 = {0, 0, 10, 0};
    n = 4;
    mergepts_(&n, k2.data(), x2.data(), y2.data(), &tol);
    EXPECT_EQ(n, 4);
}

TEST(PointArrays, StartCornerRotatesToACornerOrExtremum)
{
    // A closed contour of curve points: starts at its first extremum.
    std::vector<int16_t> k = {12, 14, 14, 14, 14, 14, 14};
    std::vector<float> x = {0, 10, 20, 15, 5, -5, 0}, y = {0, 5, 0, -10, -10, -5, 0};
    int f = 1, l = 7;
    startcorner_(&f, &l, k.data(), x.data(), y.data());
    EXPECT_EQ(x[0], 10) << "(0,0) lies between rising chords in x; (10,5) is the top";
    EXPECT_EQ(k[0], 12);
    // The closing copy must follow the new start, or the contour would no longer be closed.
    EXPECT_EQ(x[6], x[0]);
    EXPECT_EQ(y[6], y[0]);
    // The start already at an extremum stays.
    std::vector<int16_t> k2 = {12, 14, 14, 14, 14};
    std::vector<float> x2 = {0, 10, 0, -10, 0}, y2 = {10, 0, -10, 0, 10};
    // The assignment also leaves l at 5 for the two calls below.
    startcorner_(&f, &(l = 5), k2.data(), x2.data(), y2.data());
    EXPECT_EQ(y2[0], 10);
    // A corner inside wins.
    std::vector<int16_t> k3 = {12, 14, 13, 14, 14};
    std::vector<float> x3 = {0, 10, 0, -10, 0}, y3 = {10, 0, -10, 0, 10};
    startcorner_(&f, &l, k3.data(), x3.data(), y3.data());
    // The order becomes old points 2, 3, 0, 1 and a copy of 2, which puts the old start at index
    // 2.
    EXPECT_EQ(y3[0], -10);
    EXPECT_EQ(k3[4], 13) << "the closing point carries the new start's kind";
    EXPECT_EQ(k3[2], 14) << "the old start took the old closing kind";
    // Open: nothing.
    std::vector<int16_t> k4 = {12, 14, 13, 14, 14};
    // The last x is 1, not 0, so the ends differ and even the corner at index 2 causes no
    // rotation.
    std::vector<float> x4 = {0, 10, 0, -10, 1}, y4 = {10, 0, -10, 0, 10};
    startcorner_(&f, &l, k4.data(), x4.data(), y4.data());
    EXPECT_EQ(x4[0], 0);
}

TEST(PointArrays, AddPointStopsAtCapacity)
{
    int16_t k[2];
    float x[2], y[2];
    int cap = 2, count = 0, status = 0, kind = 13;
    float scale = 2, px = 3, py = 4;
    for (int i = 0; i < 3; ++i)
        addpoint_(&cap, &scale, &kind, &px, &py, &count, k, x, y, &status);
    // The third call finds both slots taken but still raises count to 3. After status 17, count
    // exceeds the stored points and must not bound a loop over the arrays.
    EXPECT_EQ(status, 17);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(x[1], 6);
}

TEST(PointArrays, OverlappingCopiesAndRotations)
{
    float v[5] = {1, 2, 3, 4, 5};
    // A negative count copies three items from the last to the first. Copying upwards into v + 1
    // would smear the first value and give 1, 1, 1, 1, 5.
    int n = -3;
    r4copy_(v, &n, v + 1);
    EXPECT_EQ((std::vector<float>(v, v + 5)), (std::vector<float>{1, 1, 2, 3, 5}));
    int16_t w[5] = {1, 2, 3, 4, 5};
    i2copy_(w, &n, w + 1);
    EXPECT_EQ((std::vector<int16_t>(w, w + 5)), (std::vector<int16_t>{1, 1, 2, 3, 5}));

    float r[5] = {1, 2, 3, 4, 5};
    int f = 1, l = 4, nf = 3;
    r4rotate_(&f, &l, &nf, r);
    EXPECT_EQ((std::vector<float>(r, r + 5)), (std::vector<float>{3, 4, 1, 2, 5}));
    nf = 1;
    r4rotate_(&f, &l, &nf, r);
    // A new first position equal to f, or beyond l, leaves the array as it is.
    nf = 5;
    r4rotate_(&f, &l, &nf, r);
    EXPECT_EQ((std::vector<float>(r, r + 5)), (std::vector<float>{3, 4, 1, 2, 5}));
}

TEST(PointArrays, ContourTableFromKinds)
{
    std::vector<int16_t> k = {13, 12, 13, 13, 12, 14};
    std::vector<int16_t> table(6000, 7);
    int n = 6;
    mkcontab_(k.data(), &n, table.data());
    // Two header words and six words for each of the two contours make 2 + 6 * 2 = 14. The leading
    // 13 precedes any start and belongs to no contour.
    EXPECT_EQ(table[1], 14);
    EXPECT_EQ(table[3], 5) << "first point 2 as 2f + 1";
    // The last word of a record holds the point count: points 2 to 4 here, and points 5 and 6 at
    // table[13].
    EXPECT_EQ(table[7], 3);
    EXPECT_EQ(table[4], 7) << "directions left as they were";
    EXPECT_EQ(table[13], 2);
    std::vector<int16_t> none = {13, 13};
    n = 2;
    mkcontab_(none.data(), &n, table.data());
    EXPECT_EQ(table[1], 2);
}

TEST(SearchPrimitives, NearestPointAndSegment)
{
    std::vector<int16_t> k = {12, 13, 14, 14, 13, 13};
    std::vector<float> x = {0, 100, 130, 130, 100, 0}, y = {0, 0, 30, 70, 100, 0};
    float d;
    EXPECT_EQ(nearest_point(6, k.data(), x.data(), y.data(), 98, 3, &d), 1);
    EXPECT_NEAR(d, std::sqrt(13.0f), 1e-5);
    EXPECT_EQ(nearest_point(0, k.data(), x.data(), y.data(), 0, 0, &d), -1);
    EXPECT_EQ(nearest_point(6, k.data(), x.data(), y.data(), 40000, 0, &d), -1);

    int n = 6, seg, nf;
    float px = 50, py = 5, t;
    nearseg_(&n, k.data(), x.data(), y.data(), &px, &py, &t, &seg, &nf);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(nf, 0);
    px = 124;
    py = 50;
    nearseg_(&n, k.data(), x.data(), y.data(), &px, &py, &t, &seg, &nf);
    // Points 1 to 4 act as one segment. As a cubic its middle has x = (100 + 3 * 130 + 3 * 130 +
    // 100) / 8 = 122.5, close to the query.
    EXPECT_EQ(seg, 1);
    EXPECT_NEAR(t, 0.5, 1e-3);
    px = -500;
    py = -500;
    nearseg_(&n, k.data(), x.data(), y.data(), &px, &py, &t, &seg, &nf);
    // The query projects beyond the ends of both straight sides. With nf at 1, seg is -1 and
    // cannot serve as an index.
    EXPECT_EQ(seg, -1);
    EXPECT_EQ(nf, 1);
}

TEST(SearchPrimitives, SplitKeepsTheCurve)
{
    float x[4] = {0, 0, 100, 100}, y[4] = {0, 100, 100, 0}, t = 0.5f, xo[5], yo[5];
    // The output holds the five new points without the original ends; index 2 is the split point
    // shared by both halves.
    bezsplit_(x, y, &t, xo, yo);
    EXPECT_EQ(xo[2], 50) << "on the axis of symmetry";
    EXPECT_EQ(yo[2], 75);
    // The left half at its own middle is the whole at 0.25.
    float lx[4] = {x[0], xo[0], xo[1], xo[2]}, ly[4] = {y[0], yo[0], yo[1], yo[2]}, lo[5], lyo[5];
    bezsplit_(lx, ly, &t, lo, lyo);
    double s = 0.75, u = 0.25;
    double bx = s * s * s * x[0] + 3 * s * s * u * x[1] + 3 * s * u * u * x[2] + u * u * u * x[3];
    EXPECT_NEAR(lo[2], bx, 1e-4);
}

TEST(SearchPrimitives, IndexSteppingAndAngles)
{
    // Indices 10 and 20 are the same point of a closed contour. Stepping back from 11 gives the
    // copy at 20, and stepping back from 10 skips that copy and gives 19.
    EXPECT_EQ(nextind(10, 20, -1, 11), 20);
    EXPECT_EQ(nextind(10, 20, -1, 10), 19);
    EXPECT_EQ(nextind(10, 20, 1, 20), 11);
    EXPECT_EQ(nextind(10, 20, 3, 15), 20);
    EXPECT_EQ(nextind(10, 20, 1, 25), 20);
    float a = 3, b = -3;
    // 3 - (-3) = 6 is more than half a turn, so a full turn is taken off: 6 - 6.283185.
    EXPECT_NEAR(angdiff_(&a, &b), -0.283185f, 1e-4);

    std::vector<int16_t> k = {12, 0, 13, 0};
    std::vector<float> x = {1, 2, 3, 4}, y = {1, 2, 3, 4};
    int n = 4;
    dropzero_(&n, k.data(), x.data(), y.data());
    EXPECT_EQ(n, 2);
    EXPECT_EQ(x[1], 3);

    float qx = 5, qy = 5, ax = 0, ay = 0, bx = 10, by = 0, d, ux, uy, fx, fy;
    int where;
    lineproj_(&qx, &qy, &ax, &ay, &bx, &by, &d, &ux, &uy, &fx, &fy, &where);
    EXPECT_EQ(where, 0);
    EXPECT_EQ(fx, 5);
    qx = 15;
    lineproj_(&qx, &qy, &ax, &ay, &bx, &by, &d, &ux, &uy, &fx, &fy, &where);
    EXPECT_EQ(where, 2);
}
