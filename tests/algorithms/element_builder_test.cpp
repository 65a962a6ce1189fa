/*
 * Runs the element builder on Sordan point lists and checks the lines and arcs it leaves in an
 * ElementStore. A Build holds the points, the store and the status: a test fills it from literal
 * points or from sordanCircle, calls run(), then reads elements and contours, both numbered from
 * 1. run() does not empty the store first, which the capacity test uses to start with it nearly
 * full.
 */
#include "algorithms/element_builder.h"
#include "algorithms/element_store.h"
#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const double PI = 3.141592653589793;

struct Pt {
    // 12 opens a contour and 13 is a corner or closing point. 14 is a cubic control point in
    // sordanCircle's input, but a curve point in a Sordan list, where 15 is a tangent point.
    int16_t kind;
    float x;
    float y;
};

// A Sordan point list and the work arrays the builder asks for.
struct Build {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::unique_ptr<ElementStore> store = std::make_unique<ElementStore>();
    // Starts as neither 0 (built) nor 1 (store full), so a run that never sets it fails either
    // check.
    int status = -1;

    Build() { store->clear(); }
    explicit Build(const std::vector<Pt>& points) : Build()
    {
        for (const Pt& p : points) {
            kinds.push_back(p.kind);
            x.push_back(p.x);
            y.push_back(p.y);
        }
    }
    void run(int close = 1)
    {
        int n = int(kinds.size());
        std::vector<float> tx(size_t(n) + 2), ty(size_t(n) + 2), tw(size_t(n) + 2), c1(size_t(n) + 2),
            c2(size_t(n) + 2), c3(size_t(n) + 2);
        buildelem_(*store, &n, kinds.data(), x.data(), y.data(), tx.data(), ty.data(), tw.data(), c1.data(),
                   c2.data(), c3.data(), &close, &status);
    }
};

// A circle of radius 1000 about (2000, 1000) from four cubic quarters,
// converted to Sordan points by a tuning.
Build sordanCircle(const SORDAN_TUNING& tuning, bool counter_clockwise)
{
    // k is the usual cubic handle length for a quarter circle, so the first control point lies at
    // about (3000, 1552.28).
    const float cx = 2000, cy = 1000, r = 1000, k = 0.5522847f * r;
    std::vector<Pt> cubic = {{12, cx + r, cy},     {14, cx + r, cy + k}, {14, cx + k, cy + r}, {13, cx, cy + r},
                             {14, cx - k, cy + r}, {14, cx - r, cy + k}, {13, cx - r, cy},     {14, cx - r, cy - k},
                             {14, cx - k, cy - r}, {13, cx, cy - r},     {14, cx + k, cy - r}, {14, cx + r, cy - k},
                             {13, cx + r, cy}};
    // Swaps points 1 to 5 with 11 to 7. The two ends share one position and stay put, which keeps
    // kind 12 first.
    if (!counter_clockwise)
        for (size_t i = 1; i + 1 < cubic.size() - i; ++i)
            std::swap(cubic[i], cubic[cubic.size() - 1 - i]);
    std::vector<int16_t> kinds, table(100);
    std::vector<float> x, y;
    for (const Pt& p : cubic) {
        kinds.push_back(p.kind);
        x.push_back(p.x);
        y.push_back(p.y);
    }
    int st = 0, n = int(kinds.size()), cap = 1000, out = 0;
    mkcontab_sized(kinds.data(), n, table.data(), int(table.size()), &st);
    Build b;
    b.kinds.resize(size_t(cap));
    b.x.resize(size_t(cap));
    b.y.resize(size_t(cap));
    float scale = 1;
    sordan_convert(tuning, table.data(), &scale, kinds.data(), x.data(), y.data(), n, b.kinds.data(), b.x.data(),
                   b.y.data(), &cap, &out, &st);
    EXPECT_EQ(st, 0);
    // Cut from capacity to the points written, because run() takes its point count from
    // kinds.size().
    b.kinds.resize(size_t(out));
    b.x.resize(size_t(out));
    b.y.resize(size_t(out));
    return b;
}

TEST(ElementBuilderCurves, CircleBecomesArcPairsOnTheCircle)
{
    struct Case {
        const SORDAN_TUNING* tuning;
        bool counter_clockwise;
    } cases[] = {{&SORDAN_CONTOURING, true}, {&SORDAN_HIDDEN_LINES, true}, {&SORDAN_HIDDEN_LINES, false},
                 {&SORDAN_DISCONNECTOR, true}};
    for (const Case& k : cases) {
        Build b = sordanCircle(*k.tuning, k.counter_clockwise);
        b.run();
        ASSERT_EQ(b.status, 0);
        ASSERT_EQ(b.store->nc, 1);
        const ElementStore& s = *b.store;
        int arcs = 0;
        for (int e = 1; e <= s.ne; ++e) {
            if (s.elkind(e) != ELEMENT_ARC)
                continue;
            ++arcs;
            // The sign of the radius carries the direction, positive for counter-clockwise, so the
            // distance checks need its absolute value.
            EXPECT_EQ(s.elr(e) > 0, k.counter_clockwise) << "element " << e;
            // Both ends lie on the arc's own circle, and the arc runs close
            // to the circle it stands for.
            float ex, ey;
            s.endPoint(e, &ex, &ey);
            double r = std::fabs(s.elr(e));
            EXPECT_NEAR(std::hypot(s.elx(e) - s.elcx(e), s.ely(e) - s.elcy(e)), r, 0.05 + r * 1e-5) << "element " << e;
            EXPECT_NEAR(std::hypot(ex - s.elcx(e), ey - s.elcy(e)), r, 0.05 + r * 1e-5) << "element " << e;
            double a0 = std::atan2(s.ely(e) - s.elcy(e), s.elx(e) - s.elcx(e));
            double a1 = std::atan2(ey - s.elcy(e), ex - s.elcx(e));
            // Folds the difference into -PI to PI, so crossing the atan2 seam is harmless: 3.0 to
            // -3.0 gives about 0.283, not -6. It holds only for arcs of at most half a turn.
            double sweep = std::remainder(a1 - a0, 2 * PI);
            for (int q = 0; q <= 8; ++q) {
                double a = a0 + sweep * q / 8;
                double px = s.elcx(e) + r * std::cos(a), py = s.elcy(e) + r * std::sin(a);
                EXPECT_NEAR(std::hypot(px - 2000, py - 1000), 1000, 2) << "element " << e << " sample " << q;
            }
        }
        // Some lines may remain: with 9 elements the integer bound is 6, so at least 7 must be
        // arcs.
        EXPECT_GT(arcs, s.ne * 3 / 4);
        double area = s.contourArea(1);
        EXPECT_NEAR(area, (k.counter_clockwise ? 1 : -1) * PI * 1e6, PI * 1e6 * 0.001);
    }
}

TEST(ElementBuilderContours, CornersGiveLinesAndThinContoursAreDropped)
{
    Build b({{12, 0, 0}, {13, 100, 0}, {13, 0, 0},                    // back and forth: dropped
             {12, 0, 0}, {13, 300, 0}, {13, 0, 400}, {13, 0, 0},      // a triangle
             {12, 500, 0}, {13, 600, 0}, {15, 600, 100}, {14, 620, 100}});  // ends on a curve point
    b.run();
    ASSERT_EQ(b.status, 0);
    const ElementStore& s = *b.store;
    // The dropped contour uses up no contour number and no elements, so the triangle is contour 1
    // with elements 1 to 3.
    ASSERT_EQ(s.nc, 2);
    EXPECT_EQ(s.lastElement(1), 3);
    EXPECT_EQ(s.elx(1), 0);
    EXPECT_EQ(s.elx(2), 300);
    EXPECT_EQ(s.ely(3), 400);
    EXPECT_EQ(s.elpkind(1), 13) << "the first element takes the closing point's kind";
    EXPECT_NEAR(s.contourArea(1), 60000, 1e-3);
    for (int e = 1; e <= s.ne; ++e)
        EXPECT_EQ(s.elkind(e), ELEMENT_LINE) << "element " << e;
    // Last minus first is 2: four points without a closing copy give three elements.
    EXPECT_EQ(s.lastElement(2) - s.firstElement(2), 2);
}

TEST(ElementBuilderCurves, NearlyStraightCurvePointsGiveLines)
{
    // The tangent points take the direction of the lines beside them.
    Build b({{12, 0, 0}, {15, 1000, 0}, {14, 2000, 0.5f}, {15, 3000, 0}, {13, 4000, 0}, {13, 2000, 2000},
             {13, 0, 0}});
    b.run();
    ASSERT_EQ(b.status, 0);
    for (int e = 1; e <= b.store->ne; ++e)
        EXPECT_EQ(b.store->elkind(e), ELEMENT_LINE) << "element " << e;
}

TEST(ElementBuilderBounds, FullStoreFails)
{
    Build b = sordanCircle(SORDAN_HIDDEN_LINES, true);
    // Leaves five free slots, fewer than the circle needs. The build must report failure without
    // pushing ne past the capacity.
    for (int e = 1; e <= ELEMENT_CAPACITY - 5; ++e)
        b.store->addLine(0, 0, 13);
    b.kinds[0] = 12;
    b.run();
    EXPECT_EQ(b.status, 1);
    EXPECT_LE(b.store->ne, ELEMENT_CAPACITY);

    // The other limit: not one slot is free when the build starts.
    Build full = sordanCircle(SORDAN_HIDDEN_LINES, true);
    for (int e = 1; e <= ELEMENT_CAPACITY; ++e)
        full.store->addLine(0, 0, 13);
    full.run();
    EXPECT_EQ(full.status, 1);
}

} // namespace
