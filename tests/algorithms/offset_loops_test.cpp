// Point-level repairs of one offset contour: near-point merging, short end
// chords of curve runs, sharp-bend marks, loop cutting and zigzag merging.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_loops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const int CAPACITY = 200;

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
}

} // namespace
