/*
 * Checks how outlines are built from drawing calls and how the contour table is derived from their
 * points. The builder tests draw between pxb_begin and pxb_end, which closes the contours and
 * brings the table up to date; the table tests also feed raw point arrays to qdmxq_ and read
 * entries back with getcont_. The remaining tests call the geometry helpers directly. Contours and
 * points count from 1 in the functions with a trailing underscore, which take their arguments by
 * pointer, and from 0 in the pxb_ functions.
 */
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(OutlineBuilding, TriangleGetsItsClosingPointAndTable)
{
    // Both ways must give the same four points: pxb_end adds the closing point only when the last
    // point is not already at the start.
    for (bool closeByHand : {false, true}) {
        Buffer b = newBuffer();
        pxb_begin(b.get());
        pxb_move_to(b.get(), 0, 0);
        pxb_line_to(b.get(), 100, 0);
        pxb_line_to(b.get(), 100, 100);
        if (closeByHand)
            pxb_line_to(b.get(), 0, 0);
        pxb_end(b.get());
        EXPECT_EQ(b->status, 0);
        EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 13, 13, 13}));
        EXPECT_EQ(b->x[3], 0);
        EXPECT_EQ(b->y[3], 0);
        // Two length words (8 words in all) and one entry of six words, which ends with the point
        // count, 4 including the closing point.
        EXPECT_EQ(tableOf(b.get(), 8), (std::vector<int16_t>{0, 8, 0, 3, 1, 0, 0, 4}));
        EXPECT_EQ(b->flags & PXB_FLAGS_BUILDER_MASK, 0);
    }
}

TEST(OutlineBuilding, WrongStateIsStickyUntilBegin)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    // A line needs a contour begun by pxb_move_to. After this error the correct move below is
    // ignored as well, so no point is stored.
    pxb_line_to(b.get(), 1, 1);
    EXPECT_EQ(b->status, PXB_ERR_STATE);
    pxb_move_to(b.get(), 0, 0);
    EXPECT_EQ(b->point_count, 0);
    // Callers who need to know whether drawing failed must look at the status before pxb_end.
    pxb_end(b.get());
    EXPECT_EQ(b->point_count, 0);
    EXPECT_EQ(b->status, 0) << "the header update replaces the status";

    pxb_close_contour(b.get());
    EXPECT_EQ(b->status, PXB_ERR_STATE) << "closing needs an open contour";
}

TEST(OutlineBuilding, CurvesAndOffCurveStarts)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    pxb_move_to(b.get(), 0, 0);
    // The curve adds two control points of kind 14 and an end point of kind 13. As it ends at (40,
    // 0), the next move closes the contour with one more point of kind 13 at the origin.
    pxb_curve_to(b.get(), 10, 20, 30, 20, 40, 0);
    // A TrueType contour starting off the curve repeats its start as kind 14.
    pxb_move_to(b.get(), 100, 0);
    pxb_line_to(b.get(), 150, 50);
    // This control point lies on the start, so the contour counts as closed and pxb_end adds
    // nothing: five points and three make the eight kinds below.
    pxb_append_control(b.get(), 100, 0);
    pxb_end(b.get());
    EXPECT_EQ(kindsOf(b.get()), (std::vector<int16_t>{12, 14, 14, 13, 13, 12, 13, 14}));
    EXPECT_EQ(pxb_contour_count(b.get()), 2);
}

TEST(ContourTable, NestingOfSquaresAndOpenContours)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    // Each square lies inside the one before, and the second runs the other way round, so the
    // directions alternate while the depths go 0, 1, 2.
    drawSquare(b.get(), 0, 0, 1000);
    drawSquare(b.get(), 100, 100, 200, true);
    drawSquare(b.get(), 120, 120, 50);
    pxb_end(b.get());
    // An open contour after them: set its points directly.
    int n = b->point_count;
    // The points are copied out, extended and set again because the builder would have closed the
    // last contour.
    std::vector<int16_t> k(b->kinds, b->kinds + n);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    for (auto p : {Pt{500, 500}, Pt{600, 500}, Pt{600, 600}}) {
        // Only the first added point meets the size test and becomes a start (12); the next two
        // are lines (13).
        k.push_back(int16_t(k.size() == size_t(n) ? 12 : 13));
        x.push_back(p.x);
        y.push_back(p.y);
    }
    ASSERT_EQ(pxb_set_points(b.get(), int(k.size()), k.data(), x.data(), y.data()), 0);
    ASSERT_EQ(pxb_contour_count(b.get()), 4);
    struct Expect { int dir, depth, count, first; };
    // The open contour lies within the largest square, yet it gets direction 0 and depth 0.
    const Expect want[4] = {{1, 0, 5, 0}, {-1, 1, 5, 5}, {1, 2, 5, 10}, {0, 0, 3, 15}};
    for (int c = 0; c < 4; ++c) {
        int dir, depth, reserved, count, first;
        ASSERT_TRUE(pxb_contour_info(b.get(), c, false, &dir, &depth, &reserved, &count, &first));
        EXPECT_EQ(dir, want[c].dir) << c;
        EXPECT_EQ(depth, want[c].depth) << c;
        EXPECT_EQ(count, want[c].count) << c;
        EXPECT_EQ(first, want[c].first) << c;
    }
    int dir = 9;
    // Output pointers may be null, and a contour number out of range sets the outputs to 0 as well
    // as returning false.
    EXPECT_FALSE(pxb_contour_info(b.get(), 4, false, &dir, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(pxb_contour_of_point(b.get(), 7), 1);
    // There are 18 points, numbered 0 to 17, so 18 belongs to no contour.
    EXPECT_EQ(pxb_contour_of_point(b.get(), 18), -1);
    // The result is -1 when the first contour lies in the second and 1 when it does not, the same
    // signs as ptincont_ gives.
    EXPECT_EQ(pxb_contour_in_contour(b.get(), 1, 0), -1);
    EXPECT_EQ(pxb_contour_in_contour(b.get(), 0, 1), 1);
    EXPECT_EQ(pxb_contour_in_contour(b.get(), 2, 3), 1) << "an open contour contains nothing";

    int d, dp, f, l, st = 0, i = 2;
    // Contour 2 here is contour 1 above: its points 5 to 9 become 6 to 10 when counted from 1.
    getcont_(b->contour_table, &i, &d, &dp, &f, &l, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(f, 6);
    EXPECT_EQ(l, 10);
    i = 5;
    getcont_(b->contour_table, &i, &d, &dp, &f, &l, &st);
    EXPECT_EQ(st, 1);
}

TEST(ContourTable, LengthWordsAndOverflow)
{
    auto build = [](int contours) {
        std::vector<int16_t> k;
        std::vector<float> x, y;
        for (int c = 0; c < contours; ++c)
            for (int p = 0; p < 2; ++p) {
                k.push_back(int16_t(p ? 13 : 12));
                x.push_back(float(c));
                y.push_back(float(p));
            }
        return std::make_tuple(k, x, y);
    };
    struct Case { int contours; int16_t w0, w1; int status; };
    // The table takes 2 + 6 words per contour, and its length is w0 * 2048 + w1. 341 contours need
    // 2048 words, written as 0, 2048 and not 1, 0; 342 need 2054, or 1, 6. 999 need 5996 and fit,
    // while 1000 need 6002, so the status is 17 and the table keeps the 999 that fit.
    for (Case c : {Case{341, 0, 2048, 0}, Case{342, 1, 6, 0}, Case{999, 2, 1900, 0}, Case{1000, 2, 1900, 17}}) {
        auto [k, x, y] = build(c.contours);
        std::vector<int16_t> table(6000, 0);
        int n = int(k.size()), size = 6000, status = -1;
        qdmxq_(k.data(), x.data(), y.data(), &n, table.data(), &size, &status);
        EXPECT_EQ(status, c.status) << c.contours;
        EXPECT_EQ(table[0], c.w0) << c.contours;
        EXPECT_EQ(table[1], c.w1) << c.contours;
    }
    // One point, whatever its kind; no start point at all.
    int16_t k1 = 13;
    float v = 5;
    int n = 1, size = 6000, status = 0;
    std::vector<int16_t> table(8, -1);
    qdmxq_(&k1, &v, &v, &n, table.data(), &size, &status);
    EXPECT_EQ(table, (std::vector<int16_t>{0, 8, 0, 3, 0, 0, 0, 1}));
    // Without a point of kind 12 no contour begins, so only the two length words are written.
    int16_t k2[2] = {13, 13};
    float v2[2] = {0, 1};
    n = 2;
    qdmxq_(k2, v2, v2, &n, table.data(), &size, &status);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 2);
}

// Depths of glyphs of large star-shaped contours on a coarse grid (points
// level with other contours' points, flat edges, rays through starts) match
// those counted with ptincont_ over the same samples, as the table takes
// them: the table tests a large contour through an index of its edges.
TEST(ContourTable, DepthsOfLargeContoursMatchThePointTest)
{
    // A fixed seed gives the same glyphs on each run, so a failure can be repeated from the glyph
    // number in its message.
    uint32_t seed = 12345;
    auto rnd = [&seed](int m) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainder is taken.
        return int((seed >> 8) % uint32_t(m));
    };
    const double pi = 3.14159265358979323846;
    int largeContours = 0, nested = 0, copies = 0;
    for (int glyph = 0; glyph < 60; ++glyph) {
        std::vector<int16_t> k;
        std::vector<float> x, y;
        const int contours = 2 + rnd(6);
        std::vector<std::pair<size_t, size_t>> drawn;  // first point and end of each contour
        for (int c = 0; c < contours; ++c) {
            // Now and then a copy of an earlier contour on top of it, as a
            // composite that places one glyph twice at one spot draws it:
            // each copy holds the others.
            if (c > 0 && rnd(4) == 0) {
                const auto [from, to] = drawn[size_t(rnd(c))];
                const size_t first = k.size();
                for (size_t p = from; p < to; ++p) {
                    k.push_back(k[p]);
                    x.push_back(x[p]);
                    y.push_back(y[p]);
                }
                drawn.push_back({first, k.size()});
                ++copies;
                continue;
            }
            // Nested rings share a centre now and then.
            const float cx = float(c > 0 && rnd(2) ? 480 : 64 * rnd(16)), cy = float(c > 0 && rnd(2) ? 480 : 64 * rnd(16));
            const int points = 6 + rnd(120), radius = 40 + 40 * rnd(10);
            largeContours += points >= 48 ? 1 : 0;
            const size_t first = k.size();
            for (int p = 0; p < points; ++p) {
                // Each point takes either 0.6 of the radius or all of it, which makes the outline
                // jagged.
                const double a = 2 * pi * p / points, r = radius * (0.6 + 0.4 * rnd(2));
                k.push_back(int16_t(p == 0 ? 12 : 13));
                // Rounding to multiples of 8 makes points of different contours share coordinates
                // often, which random fractions would hardly ever do.
                x.push_back(8 * std::round((cx + r * std::cos(a)) / 8));
                y.push_back(8 * std::round((cy + r * std::sin(a)) / 8));
            }
            // The start is repeated because a contour that is not closed contains nothing and
            // would drop out of the nesting.
            k.push_back(13);
            x.push_back(x[first]);
            y.push_back(y[first]);
            drawn.push_back({first, k.size()});
        }
        int n = int(k.size()), size = 6000, status = -1;
        std::vector<int16_t> table(size_t(size), 0);
        qdmxq_(k.data(), x.data(), y.data(), &n, table.data(), &size, &status);
        ASSERT_EQ(status, 0);
        for (int i = 1; i <= contours; ++i) {
            int dir, depth, f, l, st = 0;
            getcont_(table.data(), &i, &dir, &depth, &f, &l, &st);
            ASSERT_EQ(st, 0);
            // D is the number of steps from first to last point, and at most five points are
            // sampled. A square with five points has D = 4 and is sampled at its four corners.
            const int D = l - f, S = std::min(D, 5);
            int want = 0;
            for (int j = 1; j <= contours; ++j) {
                int jd, jdepth, jf, jl, jst = 0;
                getcont_(table.data(), &j, &jd, &jdepth, &jf, &jl, &jst);
                if (j == i)
                    continue;
                int inside = 0;
                for (int s = 1; s <= S; ++s) {
                    // The samples are spread evenly and stop short of the closing point, which
                    // would count the start twice. With D = 120 they lie 0, 24, 48, 72 and 96
                    // points after the first.
                    const int at = f + nint_(float(s - 1) * float(D) / float(S));
                    int result = 1;
                    ptincont_(x.data(), y.data(), &jf, &jl, &x[size_t(at - 1)], &y[size_t(at - 1)], &result);
                    // Whatever is not clearly outside counts as inside, which is how two contours
                    // lying on each other can each hold the other.
                    inside += result != 1 ? 1 : 0;
                }
                // More than half of the samples must be inside: three of five, and also three of
                // four.
                want += inside > S / 2 ? 1 : 0;
            }
            EXPECT_EQ(depth, want) << "glyph " << glyph << " contour " << i;
            nested += want > 0 ? 1 : 0;
        }
    }
    // These totals make sure that the random glyphs really contained large, nested and copied
    // contours; without them the comparison could pass on trivial input.
    EXPECT_GT(largeContours, 100);
    EXPECT_GT(nested, 20);
    EXPECT_GT(copies, 20);
}

TEST(ContourTable, TinyTableNeverOverrun)
{
    Buffer b = squareBuffer();
    // The value 99 marks words that must stay untouched. One entry needs 8 words, so with room for
    // 4 only the length of an empty table is written.
    std::vector<int16_t> table(4, 99);
    int n = b->point_count, size = 4, status = 0;
    qdmxq_(b->kinds, b->x, b->y, &n, table.data(), &size, &status);
    EXPECT_EQ(status, 17);
    EXPECT_EQ(table, (std::vector<int16_t>{0, 2, 99, 99}));
}

TEST(ContourHelpers, ReverseKeepsTheStartKind)
{
    int16_t k[5] = {12, 13, 14, 14, 13};
    float x[5] = {0, 1, 2, 3, 4}, y[5] = {0, 10, 20, 30, 40};
    int a = 1, b = 5;
    revcont_(&a, &b, k, x, y);
    // The two ends keep their kinds and only those between are reversed, while the coordinates are
    // reversed throughout. Plain reversal would put the start kind 12 last.
    EXPECT_EQ(std::vector<int16_t>(k, k + 5), (std::vector<int16_t>{12, 14, 14, 13, 13}));
    EXPECT_EQ(std::vector<float>(x, x + 5), (std::vector<float>{4, 3, 2, 1, 0}));
}

TEST(ContourHelpers, UnitVectorAngleAndArea)
{
    float x1 = 0, y1 = 0, x2 = 0.05f, y2 = 0, len, ux, uy;
    // A distance as short as 0.05 is treated as none: the length becomes 0 and the direction falls
    // back to (1, 0), so callers need not divide by a tiny length.
    unitvec_(&x1, &y1, &x2, &y2, &len, &ux, &uy);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(ux, 1);
    EXPECT_EQ(uy, 0);

    int16_t k[4] = {12, 13, 13, 13};
    float sx[4] = {0, 10, 20, 10}, sy[4] = {0, 0, 0, 0};
    int i = 2;
    float angle;
    // The angle is the change of direction at the point: 0 where the path runs straight on at x =
    // 10, and pi where it turns back at x = 20.
    ptangle_(k, sx, sy, &i, &i, &angle);
    EXPECT_FLOAT_EQ(angle, 0);
    i = 3;
    ptangle_(k, sx, sy, &i, &i, &angle);
    EXPECT_NEAR(angle, M_PI, 1e-6);

    Buffer sq = squareBuffer(0, 0, 10);
    int f = 1, l = 5, status = 0;
    float area;
    contarea_(sq->x, sq->y, &f, &l, &area, &status);
    EXPECT_EQ(area, 100);
    EXPECT_EQ(status, 0);
    // Leaving out the closing point makes the contour open. That gives status 1, and contdir_ then
    // leaves the caller's direction as it was.
    l = 4;
    contarea_(sq->x, sq->y, &f, &l, &area, &status);
    EXPECT_EQ(status, 1);
    float dir = 7;
    contdir_(sq->kinds, sq->x, sq->y, &f, &l, &dir, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dir, 7);
    // First and last are now the same point, which is reported as 2 and so differs from an open
    // contour.
    l = 1;
    contdir_(sq->kinds, sq->x, sq->y, &f, &l, &dir, &status);
    EXPECT_EQ(status, 2);
}

TEST(ContourHelpers, PointInContour)
{
    // A diamond whose left vertex lies level with the test points.
    float x[5] = {0, 10, 20, 10, 0}, y[5] = {10, 0, 10, 20, 10};
    int f = 1, l = 5, result = 0;
    struct Case { float px, py; int result; };
    // At y = 10 a horizontal line meets the diamond exactly at its left and right vertices, where
    // crossings are easily counted wrongly. At y = 19 the diamond spans only x from 9 to 11, so
    // (10, 19) is just inside.
    for (Case c : {Case{-5, 10, 1}, Case{10, 10, -1}, Case{30, 10, 1}, Case{10, 19, -1}, Case{10, 21, 1}}) {
        ptincont_(x, y, &f, &l, &c.px, &c.py, &result);
        EXPECT_EQ(result, c.result) << c.px << "," << c.py;
    }
    // Not closed: outside.
    float xo[4] = {0, 10, 20, 10}, yo[4] = {10, 0, 10, 20};
    l = 4;
    float px = 10, py = 10;
    ptincont_(xo, yo, &f, &l, &px, &py, &result);
    EXPECT_EQ(result, 1);
}

TEST(ContourHelpers, ExtentsSkipNegativeKinds)
{
    int16_t k[3] = {-1, 13, 13};
    float v[3] = {-50, 10, 20};
    int n = 3;
    float lo, hi;
    kminmax_(k, v, &n, &lo, &hi);
    // The value -50 itself is skipped because of its kind, and minmax_, which takes no kinds, does
    // include it.
    EXPECT_EQ(lo, 0) << "a first point of negative kind leaves 0 in the range";
    EXPECT_EQ(hi, 20);
    minmax_(v, &n, &lo, &hi);
    EXPECT_EQ(lo, -50);
}
