// Tangents of curve runs from the natural spline through their points, as
// the division of an outline into operands builds its elements.
#include "algorithms/element_builder.h"
#include "algorithms/element_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const double PI = 3.141592653589793;

struct RunPoints {
    std::vector<int16_t> k;
    std::vector<float> x, y, tx, ty, tw;
    void add(int16_t kind, double px, double py)
    {
        k.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
        tx.push_back(0);
        ty.push_back(0);
        tw.push_back(0);
    }
    void tangents(int ra, int rb)
    {
        const int n = int(k.size()), ist = 1;
        const int16_t start = 12, curve = 14, tangent = 15;
        runtan_(&ra, &rb, &n, k.data(), x.data(), y.data(), tx.data(), ty.data(), tw.data(), &start, &curve,
                &tangent, &ist);
    }
};

TEST(RunTangents, ClosedSmoothLoopTakesTheMeanTangentAtBothEnds)
{
    // Twelve curve points round a circle, counter-clockwise, closed on the
    // start: every tangent is near the circle's, the two ends' included (the
    // natural spline's free ends bend the ones beside them a little).
    RunPoints p;
    const int m = 12;
    for (int i = 0; i <= m; ++i)
        p.add(i == 0 ? 12 : 14, 1000 * std::cos(2 * PI * i / m), 1000 * std::sin(2 * PI * i / m));
    p.tangents(1, m + 1);
    for (int i = 0; i <= m; ++i) {
        SCOPED_TRACE(i);
        const double a = 2 * PI * i / m;
        const double tolerance = i == 1 || i == m - 1 ? 0.05 : 0.01;
        EXPECT_NEAR(p.tx[size_t(i)], -std::sin(a), tolerance);
        EXPECT_NEAR(p.ty[size_t(i)], std::cos(a), tolerance);
    }
    EXPECT_FLOAT_EQ(p.tx[0], p.tx[size_t(m)]);
    EXPECT_FLOAT_EQ(p.ty[0], p.ty[size_t(m)]);
}

TEST(RunTangents, TangentPointsFollowTheirStraightSide)
{
    // A line into a tangent point, a bow of curve points, a tangent point and
    // a line out: the tangent points take the lines' directions.
    RunPoints p;
    p.add(12, 0, 0);
    p.add(15, 1000, 0);
    p.add(14, 1500, 300);
    p.add(14, 1800, 800);
    p.add(15, 1800, 1300);
    p.add(13, 1800, 2000);
    p.add(13, 0, 0);
    p.tangents(2, 5);
    EXPECT_NEAR(p.tx[1], 1, 1e-6);
    EXPECT_NEAR(p.ty[1], 0, 1e-6);
    EXPECT_NEAR(p.tx[4], 0, 1e-6);
    EXPECT_NEAR(p.ty[4], 1, 1e-6);
    // The builder's grouping variant makes arc pairs of the bow.
    auto store = std::make_unique<ElementStore>();
    store->clear();
    int n = int(p.k.size()), close = 1, status = -1;
    buildelem2_(*store, &n, p.k.data(), p.x.data(), p.y.data(), p.tx.data(), p.ty.data(), p.tw.data(), &close,
                &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(store->nc, 1);
    int arcs = 0;
    for (int e = 1; e <= store->ne; ++e)
        arcs += store->elkind(e) == ELEMENT_ARC ? 1 : 0;
    EXPECT_GE(arcs, 2);
}

} // namespace
