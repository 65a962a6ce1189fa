// The overlap-removal package's entries and emission routines on small
// Sordan outlines of corners, where every expected point can be named.
#include "algorithms/element_store.h"
#include "algorithms/outline_algorithms.h"
#include "algorithms/overlap_removal.h"
#include "algorithms/result_emission.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks overlap removal on outlines held as three parallel arrays (kind, x, y): kind 12 starts a
// contour, 13 is a corner, 14 a curve point, and a contour ends on a copy of its first point. The
// tests build an outline, send it through drive, and judge the result with contours and area, so
// the expected figures follow from plain geometry. The emission routines and the computing core
// are also called directly; for the core, HiddenLinesRun first lets qdmxq_ fill the table that
// hiddenlines_ then takes. Random outlines from fixed seeds come last and are judged by status and
// point count, not by shape.
struct Outline {
    std::vector<int16_t> k;
    std::vector<float> x, y;

    // A polygon of corners, closed on its first point.
    void polygon(std::initializer_list<std::pair<float, float>> pts)
    {
        bool first = true;
        for (auto [px, py] : pts) {
            k.push_back(first ? 12 : 13);
            x.push_back(px);
            y.push_back(py);
            first = false;
        }
        // The closing copy makes n corners n + 1 entries, so a square takes 5. The list must not
        // be empty, since its first element is read here.
        k.push_back(13);
        x.push_back(pts.begin()->first);
        y.push_back(pts.begin()->second);
    }
    void square(float x0, float y0, float s, bool cw = false)
    {
        if (cw)
            polygon({{x0, y0}, {x0, y0 + s}, {x0 + s, y0 + s}, {x0 + s, y0}});
        else
            polygon({{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}});
    }
    int size() const { return int(k.size()); }
};

// Runs hldrive_ on the outline in arrays of the package's capacity; returns
// the status and leaves the result in out.
int drive(const Outline& in, int op, Outline& out)
{
    // The input must fit in OVERLAP_POINTS entries, because the copies below do not check it.
    std::vector<int16_t> k(OVERLAP_POINTS);
    std::vector<float> x(OVERLAP_POINTS), y(OVERLAP_POINTS), w1(OVERLAP_POINTS), w2(OVERLAP_POINTS),
        w3(OVERLAP_POINTS);
    std::copy(in.k.begin(), in.k.end(), k.begin());
    std::copy(in.x.begin(), in.x.end(), x.begin());
    std::copy(in.y.begin(), in.y.end(), y.begin());
    float header[17] = {};
    // The header carries the point count both ways, as a float: the input's count goes in here and
    // the result's is read from the same slot after the call.
    header[OVERLAP_HEADER_COUNT] = float(in.size());
    const int mode = 1, submode = 0;
    // Starts at a value other than success, so a call that leaves the status alone cannot pass for
    // a good run.
    int status = -1;
    hldrive_(&mode, &submode, &op, k.data(), x.data(), y.data(), w1.data(), w2.data(), w3.data(), header, &status);
    const int n = int(header[OVERLAP_HEADER_COUNT]);
    out = {};
    // The points are copied whatever the status is, so callers check the status before they rely
    // on out. The second bound keeps a count above the capacity from reading past the arrays.
    for (int i = 0; i < n && i < OVERLAP_POINTS; ++i) {
        out.k.push_back(k[size_t(i)]);
        out.x.push_back(x[size_t(i)]);
        out.y.push_back(y[size_t(i)]);
    }
    return status;
}

// Contours of a Sordan outline of corners: first and last point of each.
std::vector<std::pair<int, int>> contours(const Outline& o)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < o.size(); ++i)
        if (o.k[size_t(i)] == 12)
            out.push_back({i, i});
        else if (!out.empty())
            out.back().second = i;
    return out;
}

// Signed area of one contour of corners.
double area(const Outline& o, std::pair<int, int> c)
{
    double a = 0;
    for (int i = c.first; i < c.second; ++i)
        a += double(o.x[size_t(i)]) * o.y[size_t(i + 1)] - double(o.x[size_t(i + 1)]) * o.y[size_t(i)];
    return a / 2;
}

// Adds signed areas, so a hole running against its outer contour is subtracted.
double totalArea(const Outline& o)
{
    double a = 0;
    for (auto c : contours(o))
        a += area(o, c);
    return a;
}

TEST(OverlapPackage, OverlappingSquaresByOperation)
{
    Outline in;
    in.square(0, 0, 1000);
    in.square(500, 400, 1000);
    struct Case {
        int op;
        double area;
    };
    // The squares share x 500 to 1000 and y 400 to 1000, which is 500 * 600 = 300000. Either
    // difference keeps 1e6 - 3e5 = 700000, and the union counts the shared part once: 1700000.
    for (Case c : {Case{OVERLAP_INTERSECTION, 500.0 * 600}, Case{OVERLAP_ONE_MINUS_TWO, 1e6 - 3e5},
                   Case{OVERLAP_TWO_MINUS_ONE, 1e6 - 3e5}, Case{OVERLAP_UNION, 2e6 - 3e5}}) {
        SCOPED_TRACE(c.op);
        Outline out;
        ASSERT_EQ(drive(in, c.op, out), 0);
        ASSERT_EQ(contours(out).size(), 1u);
        // The absolute value leaves the direction of the traced contour open.
        EXPECT_NEAR(std::fabs(totalArea(out)), c.area, 1.0);
        // Starts at 1 because point 0 is the contour's start, kind 12.
        for (int i = 1; i < out.size(); ++i)
            EXPECT_EQ(out.k[size_t(i)], 13) << "meeting points and square corners are corners";
    }
    // The union runs through the squares' outer corners and the two meeting
    // points: eight corners and the closing point.
    Outline out;
    ASSERT_EQ(drive(in, OVERLAP_UNION, out), 0);
    // Each square loses the one corner that lies inside the other, (1000, 1000) and (500, 400).
    // That leaves six corners, plus the meeting points (1000, 400) and (500, 1000), plus the
    // closing copy.
    EXPECT_EQ(out.size(), 9);
}

TEST(OverlapPackage, OneOperandComesBackAsItWas)
{
    struct Case {
        const char* name;
        Outline in;
    };
    Outline disjoint, island;
    disjoint.square(0, 0, 100);
    disjoint.square(300, 0, 100);
    island.square(0, 0, 900);
    island.square(100, 100, 700, true);
    island.square(300, 300, 300);
    // No contour here crosses another, so there is nothing to combine and the four operations must
    // agree, intersection and differences included.
    for (const Case& c : {Case{"two disjoint squares", disjoint}, Case{"an island in a hole", island}})
        for (int op = 0; op <= 3; ++op) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(op));
            Outline out;
            ASSERT_EQ(drive(c.in, op, out), 0);
            // Exact comparison of all three arrays: a result that began at another corner or ran
            // the other way would fail even though its area were right.
            EXPECT_EQ(out.k, c.in.k);
            EXPECT_EQ(out.x, c.in.x);
            EXPECT_EQ(out.y, c.in.y);
        }
}

TEST(OverlapPackage, ThreeShapesCombineFromLeftToRight)
{
    // A, B and C overlap one another; "1 - 2" gives (A - B) - C.
    Outline in;
    in.square(0, 0, 1000);
    in.square(800, 0, 1000);
    in.polygon({{0, 800}, {1000, 800}, {1000, 1600}, {0, 1600}});
    Outline out;
    ASSERT_EQ(drive(in, OVERLAP_ONE_MINUS_TWO, out), 0);
    ASSERT_EQ(contours(out).size(), 1u);
    // A - B leaves x 0 to 800, and taking C away cuts that at y 800, so 640000 remains. Grouping
    // from the right, A - (B - C), would keep another 200 * 200 and give 840000, so this figure
    // pins down the order.
    EXPECT_NEAR(std::fabs(totalArea(out)), 800.0 * 800, 1.0);
    ASSERT_EQ(drive(in, OVERLAP_UNION, out), 0);
    // A and B together cover 1800 * 1000; C adds just its part above y 1000, which is 1000 * 600.
    EXPECT_NEAR(std::fabs(totalArea(out)), 1800.0 * 1000 + 1000.0 * 600, 1.0);
}

TEST(OverlapPackage, HolesFollowTheirOuterContour)
{
    // A square with two holes united with a square over its right edge: the
    // traced outer contour first, then the holes kept whole.
    Outline in;
    in.square(0, 0, 1000);
    in.square(100, 100, 200, true);
    in.square(100, 600, 200, true);
    in.square(900, 300, 400);
    Outline out;
    ASSERT_EQ(drive(in, OVERLAP_UNION, out), 0);
    auto cs = contours(out);
    ASSERT_EQ(cs.size(), 3u);
    // The right-hand square spans x 900 to 1300, so 100 of its 400 width is already covered and
    // 300 * 400 is new. Both holes end at x 300, well clear of it.
    EXPECT_NEAR(std::fabs(area(out, cs[0])), 1e6 + 300.0 * 400, 1.0);
    EXPECT_NEAR(std::fabs(area(out, cs[1])), 40000, 1.0);
    EXPECT_NEAR(std::fabs(area(out, cs[2])), 40000, 1.0);
    // A negative product means opposite signs, whichever direction the outer contour takes.
    EXPECT_LT(area(out, cs[0]) * area(out, cs[1]), 0) << "holes run the other way";
}

TEST(OverlapPackage, TooManyPointsFailAndLeaveTheOutline)
{
    // The arrays are longer than the count passed in, so the count is backed by real memory while
    // still being one above the package's limit.
    std::vector<int16_t> k(OVERLAP_POINTS + 10, 13);
    std::vector<float> x(OVERLAP_POINTS + 10, 7), y(OVERLAP_POINTS + 10, 7), w(OVERLAP_POINTS + 10);
    float header[17] = {};
    header[OVERLAP_HEADER_COUNT] = float(OVERLAP_POINTS + 1);
    const int mode = 1, submode = 0, op = OVERLAP_UNION;
    // Preset to success, so the 1 expected below has to come from the call.
    int status = 0;
    hldrive_(&mode, &submode, &op, k.data(), x.data(), y.data(), w.data(), w.data(), w.data(), header, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(header[OVERLAP_HEADER_COUNT], float(OVERLAP_POINTS + 1));
    EXPECT_EQ(x[0], 7);
}

TEST(OverlapPackage, TwoListsCombineOnceWithTheirFrame)
{
    Outline in;
    in.square(0, 0, 1000);
    // The one-based position of the second list's first point: the first square fills points 1 to
    // 5, so this is 6.
    const int split = in.size() + 1;
    in.square(500, 400, 1000);
    const int cap = 100;
    std::vector<int16_t> k(cap);
    // One buffer serves as six work arrays of cap entries each, handed over below as slices at
    // multiples of cap.
    std::vector<float> x(cap), y(cap), w(cap * 6);
    std::copy(in.k.begin(), in.k.end(), k.begin());
    std::copy(in.x.begin(), in.x.end(), x.begin());
    std::copy(in.y.begin(), in.y.end(), y.begin());
    int count = in.size(), status = -1;
    float frame[6] = {};
    const int op = OVERLAP_UNION, layers = 1;
    ovlremove_(&op, &layers, &cap, &count, frame, k.data(), x.data(), y.data(), &w[0], &w[cap], &w[2 * cap],
               &w[3 * cap], &w[4 * cap], &w[5 * cap], &split, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(frame[0], 0);
    // The union reaches x 1500 but just y 1400, so this entry is the right edge and not the top.
    EXPECT_EQ(frame[1], 1500);
    // No room for the result: the combination fails.
    count = in.size();
    // The first call wrote its result over the input arrays and the count, so both are loaded
    // again before the second call.
    std::copy(in.k.begin(), in.k.end(), k.begin());
    std::copy(in.x.begin(), in.x.end(), x.begin());
    std::copy(in.y.begin(), in.y.end(), y.begin());
    // Just the stated capacity shrinks; the buffers and the slice offsets keep using cap. Four
    // entries cannot hold the nine points of the union.
    const int small = 4;
    ovlremove_(&op, &layers, &small, &count, frame, k.data(), x.data(), y.data(), &w[0], &w[cap], &w[2 * cap],
               &w[3 * cap], &w[4 * cap], &w[5 * cap], &split, &status);
    EXPECT_EQ(status, OVERLAP_COMBINE_FAILED);
}

TEST(OverlapEmission, PointsAreRoundedHalvesAwayFromZero)
{
    int16_t k[2];
    float x[2], y[2], lx, ly;
    int count = 0, status = 0;
    const int cap = 1, kind = 13;
    // Halves of both signs tell the rounding rules apart: rounding to even would give 10 and -10,
    // and floor(v + 0.5) would give 11 but -10.
    const float a = 10.5f, b = -10.5f;
    putpt_(&cap, &count, k, x, y, &kind, &a, &b, &lx, &ly, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x[0], 11);
    EXPECT_EQ(y[0], -11);
    // The count is 1 by now and equals the capacity, so this point must be refused and the count
    // left alone.
    putpt_(&cap, &count, k, x, y, &kind, &a, &b, &lx, &ly, &status);
    EXPECT_EQ(status, 1) << "beyond the capacity";
    EXPECT_EQ(count, 1);
}

TEST(OverlapEmission, ArcStepsFiftyUnitsAlongTheCircle)
{
    const float x0 = 100, y0 = 0, cx = 0, cy = 0, step = 50;
    for (float r : {100.0f, -100.0f}) {
        float px, py;
        arcstep_(&x0, &y0, &r, &cx, &cy, &step, &px, &py);
        EXPECT_NEAR(std::hypot(px, py), 100, 1e-3);
        // The step is the straight distance between the two points, not the length along the arc:
        // an arc of 50 on radius 100 spans about 49.48, far outside this tolerance.
        EXPECT_NEAR(std::hypot(px - x0, py - y0), 50, 1e-3);
        // The start lies on the x axis, so the sign of py shows the direction: up for radius 100,
        // down for -100.
        EXPECT_GT(py * r, 0) << "counter-clockwise for a positive radius";
    }
}

TEST(OverlapEmission, CollinearCornersAreDropped)
{
    // The middle corner of three on a line goes; one 0.3 off the line stays.
    for (float off : {0.0f, 0.1f, 0.3f}) {
        SCOPED_TRACE(off);
        // Declared inside the loop because dropcol_ edits the arrays and the count in place.
        int16_t k[] = {12, 13, 13, 13, 13};
        float x[] = {0, 50, 100, 100, 0};
        float y[] = {0, off, 0, 100, 0};
        int n = 5;
        dropcol_(&n, k, x, y);
        // The 0.2 merely separates the offsets tried here: 0 and 0.1 lose the middle corner, 0.3
        // keeps it.
        EXPECT_EQ(n, off < 0.2f ? 4 : 5);
    }
    // A start on the line between its neighbours moves to the next corner.
    int16_t k[] = {12, 13, 13, 13, 13, 13};
    float x[] = {50, 100, 100, 0, 0, 50};
    float y[] = {0, 0, 100, 100, 0, 0};
    int n = 6;
    dropcol_(&n, k, x, y);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(k[0], 12);
    // The start (50, 0) lies between (0, 0) and (100, 0). Once it goes, the closing copy has to
    // move with it, so the first and last points must both be (100, 0).
    EXPECT_EQ(x[0], 100);
    EXPECT_EQ(x[4], 100);
    EXPECT_EQ(y[4], 0);
}

// The computing core as the glue calls it, on cubic point lists in the
// internal unit.
struct HiddenLinesRun {
    std::vector<int16_t> table = std::vector<int16_t>(1000), out_table = std::vector<int16_t>(1000);
    std::vector<int16_t> out_k = std::vector<int16_t>(30000), work_k = std::vector<int16_t>(30000);
    std::vector<float> out_x = std::vector<float>(30000), out_y = std::vector<float>(30000);
    std::vector<float> work_x = std::vector<float>(30000), work_y = std::vector<float>(30000);
    std::vector<std::vector<float>> w = std::vector<std::vector<float>>(6, std::vector<float>(30000));
    int count = 0;

    // Takes the outline by value, because the core gets pointers to its arrays and the caller's
    // copy must stay usable for the next operation. Returns -1 when qdmxq_ rejects the outline;
    // count then still holds the value of the run before.
    int run(Outline in, int op)
    {
        int n = in.size(), size = 1000, status = 0;
        qdmxq_(in.k.data(), in.x.data(), in.y.data(), &n, table.data(), &size, &status);
        if (status != 0)
            return -1;
        // Goes in as the number of input points and comes back as the number of result points.
        count = n;
        const int contours = 0, cap = 30000, work_cap = 30000;
        const float tolerance = 10;
        hiddenlines_(table.data(), in.k.data(), in.x.data(), in.y.data(), &count, &contours, out_k.data(),
                     out_x.data(), out_y.data(), &cap, out_table.data(), &size, work_k.data(), work_x.data(),
                     work_y.data(), &work_cap, w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(),
                     w[5].data(), &tolerance, &op, &status);
        return status;
    }
};

TEST(HiddenLinesCore, OneShapeComesBackAndTwoShapesCombine)
{
    Outline one;
    one.square(0, 0, 3000);
    auto r = std::make_unique<HiddenLinesRun>();
    ASSERT_EQ(r->run(one, OVERLAP_UNION), 0);
    ASSERT_EQ(r->count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r->out_x[size_t(i)], one.x[size_t(i)]);
        EXPECT_EQ(r->out_y[size_t(i)], one.y[size_t(i)]);
    }
    Outline two = one;
    two.square(1500, 1000, 3000);
    // The same buffers serve several runs, so what an earlier run left in them must not show in
    // this result.
    ASSERT_EQ(r->run(two, OVERLAP_INTERSECTION), 0);
    EXPECT_EQ(r->count, 5) << "the overlap square";
    ASSERT_EQ(r->run(two, OVERLAP_UNION), 0);
    EXPECT_EQ(r->count, 9);
}

TEST(HiddenLinesCore, AnEmptyTableFails)
{
    Outline one;
    one.square(0, 0, 3000);
    auto r = std::make_unique<HiddenLinesRun>();
    // qdmxq_ is not called here, so hiddenlines_ meets valid points with a table that describes
    // none of them.
    std::fill(r->table.begin(), r->table.end(), int16_t(0));
    int count = 5, status = 0;
    const int contours = 0, cap = 30000, size = 1000, op = OVERLAP_UNION;
    const float tolerance = 10;
    hiddenlines_(r->table.data(), one.k.data(), one.x.data(), one.y.data(), &count, &contours, r->out_k.data(),
                 r->out_x.data(), r->out_y.data(), &cap, r->out_table.data(), &size, r->work_k.data(),
                 r->work_x.data(), r->work_y.data(), &cap, r->w[0].data(), r->w[1].data(), r->w[2].data(),
                 r->w[3].data(), r->w[4].data(), r->w[5].data(), &tolerance, &op, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(count, 5) << "the point count stays as it was";
}

} // namespace

namespace {

// Random outlines of corners and curve points, with repeated and collinear
// points, through every operation: each run ends with a documented status
// and a result within the package's capacity.
TEST(OverlapPackageHostile, RandomOutlinesStayBounded)
{
    unsigned state = 4711;
    auto next = [&]() {
        // A linear congruential generator on wrapping unsigned arithmetic, so a failing round can
        // be repeated exactly. The shift drops the low bits, which repeat after short periods, and
        // leaves values of 24 bits.
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    int combined = 0;
    for (int round = 0; round < 150; ++round) {
        Outline in;
        const int contours = 1 + int(next() % 5);
        for (int c = 0; c < contours; ++c) {
            const int n = 3 + int(next() % 12);
            const float cx = float(next() % 3000), cy = float(next() % 3000);
            for (int i = 0; i < n; ++i) {
                int kind = i == 0 ? 12 : next() % 3 == 0 ? 14 : 13;
                float x = cx + float(next() % 2000), y = cy + float(next() % 2000);
                // The first point is exempt: a repeat there would copy the previous contour's end,
                // or read an empty array in the first contour.
                if (i > 0 && next() % 8 == 0) {
                    x = in.x.back();  // a repeated point
                    y = in.y.back();
                }
                // Applies in every tenth round and from the third point on; the first two keep
                // their own y. It also overrides the y of a repeated point.
                if (round % 10 == 0 && i > 1)
                    y = cy;  // a contour flat on one line
                in.k.push_back(int16_t(kind));
                in.x.push_back(x);
                in.y.push_back(y);
            }
            in.k.push_back(13);
            // Size minus n is the index of this contour's first point. Each array works from its
            // own size, read before its own push, so the pushes just made to the others do not
            // shift it.
            in.x.push_back(in.x[in.x.size() - size_t(n)]);
            in.y.push_back(in.y[in.y.size() - size_t(n)]);
        }
        for (int op = 0; op <= 3; ++op) {
            Outline out;
            const int status = drive(in, op, out);
            ASSERT_TRUE(status == 0 || status == 1) << "round " << round;
            ASSERT_LE(out.size(), OVERLAP_POINTS);
            // An empty result with status 0 is accepted but not counted, since an intersection may
            // well leave nothing.
            if (status == 0 && out.size() > 0) {
                ++combined;
                EXPECT_EQ(out.k[0], 12);
            }
        }
    }
    // Of 150 * 4 = 600 runs more than half must give points; otherwise the loop could pass with
    // nearly every run refused.
    EXPECT_GT(combined, 300) << "most random outlines combine";
}

} // namespace

namespace {

// Random cubic point lists, well formed or not, through the computing core:
// no run reads or writes beyond its arrays, and a result fits its capacity.
TEST(OverlapPackageHostile, RandomCubicListsThroughHiddenLines)
{
    unsigned state = 815;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    auto r = std::make_unique<HiddenLinesRun>();
    int succeeded = 0;
    for (int round = 0; round < 120; ++round) {
        Outline in;
        const int contours = 1 + int(next() % 4);
        for (int c = 0; c < contours; ++c) {
            const int segments = 2 + int(next() % 6);
            const float cx = float(next() % 6000), cy = float(next() % 6000);
            in.k.push_back(12);
            in.x.push_back(cx);
            in.y.push_back(cy);
            for (int s = 0; s < segments; ++s) {
                // Every ninth round is made of curves alone.
                const bool curve = next() % 2 == 0 || round % 9 == 0;
                if (curve)
                    for (int j = 0; j < 2; ++j) {
                        in.k.push_back(14);
                        in.x.push_back(cx + float(next() % 4000));
                        in.y.push_back(cy + float(next() % 4000));
                    }
                const bool last = s + 1 == segments;
                in.k.push_back(int16_t(next() % 4 == 0 ? 15 : 13));
                // The last segment ends exactly on the contour's start, which provides the closing
                // copy.
                in.x.push_back(last ? cx : cx + float(next() % 4000));
                in.y.push_back(last ? cy : cy + float(next() % 4000));
            }
        }
        // Overwrites the kind of one random point with 0 to 19. This can remove a contour's start,
        // add a second one or leave a control point without its partner.
        if (round % 7 == 3)
            in.k[size_t(next() % unsigned(in.size()))] = int16_t(next() % 20);  // a broken kind
        for (int op = 0; op <= 3; ++op) {
            const int status = r->run(in, op);
            // The table is built without regard to the operation, so the remaining operations
            // would meet the same refusal.
            if (status == -1)
                break;
            // The count is checked after failed runs too, so a failure may not leave it out of
            // range.
            ASSERT_GE(r->count, 0);
            ASSERT_LE(r->count, 30000);
            if (status == 0)
                ++succeeded;
        }
    }
    EXPECT_GT(succeeded, 150);
}

} // namespace
