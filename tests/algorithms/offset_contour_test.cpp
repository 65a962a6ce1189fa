// Offset contour construction: the point-array moves it shares with the loop
// removal, the corner treatments and whole-contour offsets of small outlines.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A working outline with its three moved float arrays (tangent x, y and
// spline work) as the corner routines hand them to the array moves.
struct Work {
    std::vector<int16_t> k;
    std::vector<float> x, y, a, b, c;
    int n = 0;
    explicit Work(int capacity) : k(size_t(capacity), 0), x(size_t(capacity)), y(size_t(capacity)),
        a(size_t(capacity)), b(size_t(capacity)), c(size_t(capacity)) {}
    void add(int16_t kind, float px, float py)
    {
        k[size_t(n)] = kind;
        x[size_t(n)] = px;
        y[size_t(n)] = py;
        a[size_t(n)] = float(n + 1);
        b[size_t(n)] = -float(n + 1);
        c[size_t(n)] = 0.5f * float(n + 1);
        ++n;
    }
};

TEST(OffsetContourMoves, InsertAfterMovesAllSixArraysTogether)
{
    Work w(20);
    for (int i = 1; i <= 5; ++i)
        w.add(int16_t(i == 1 ? 12 : 13), float(10 * i), float(i));
    const int16_t nk[2] = {14, 1013};
    const float nx[2] = {100, 200}, ny[2] = {101, 201}, na[2] = {7, 8}, nb[2] = {9, 10}, nc[2] = {11, 12};
    int p = 2, add = 2, cap = 20, status = -1;
    insafter_(&p, &add, &w.n, &cap, nk, nx, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(), w.a.data(),
              w.b.data(), w.c.data(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(w.n, 7);
    const std::vector<int16_t> kinds{12, 13, 14, 1013, 13, 13, 13};
    const std::vector<float> xs{10, 20, 100, 200, 30, 40, 50};
    const std::vector<float> as{1, 2, 7, 8, 3, 4, 5};
    const std::vector<float> cs{0.5f, 1, 11, 12, 1.5f, 2, 2.5f};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.k[size_t(i)], kinds[size_t(i)]);
        EXPECT_EQ(w.x[size_t(i)], xs[size_t(i)]);
        EXPECT_EQ(w.a[size_t(i)], as[size_t(i)]);
        EXPECT_EQ(w.b[size_t(i)], (i == 2 || i == 3) ? (i == 2 ? 9.0f : 10.0f) : -as[size_t(i)]);
        EXPECT_EQ(w.c[size_t(i)], cs[size_t(i)]);
    }
    EXPECT_EQ(w.y[2], 101);
    EXPECT_EQ(w.y[4], 3);

    // At the end (p = count) and at the front (p = 0).
    p = 7;
    add = 1;
    insafter_(&p, &add, &w.n, &cap, nk, nx, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(), w.a.data(),
              w.b.data(), w.c.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(w.n, 8);
    EXPECT_EQ(w.x[7], 100);
    p = 0;
    insafter_(&p, &add, &w.n, &cap, nk + 1, nx + 1, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(),
              w.a.data(), w.b.data(), w.c.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(w.n, 9);
    EXPECT_EQ(w.k[0], 1013);
    EXPECT_EQ(w.x[0], 200);
    EXPECT_EQ(w.x[1], 10);
}

TEST(OffsetContourMoves, InsertionThatWouldReachTheCapacityChangesNothing)
{
    // Capacity 10000 as the working outline has: 9998 + 1 is accepted, the
    // point that would make the count reach 10000 is refused.
    const int cap = CN_WORK_POINTS;
    Work w(cap);
    for (int i = 1; i <= 9998; ++i)
        w.add(int16_t(i == 1 ? 12 : 13), float(i), float(-i));
    const int16_t nk[2] = {14, 14};
    const float nx[2] = {-1, -2}, ny[2] = {-3, -4}, na[2] = {0, 0}, nb[2] = {0, 0}, nc[2] = {0, 0};
    int p = 10, add = 2, status = 0;
    insafter_(&p, &add, &w.n, &cap, nk, nx, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(), w.a.data(),
              w.b.data(), w.c.data(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(w.n, 9998);
    EXPECT_EQ(w.x[10], 11);
    EXPECT_EQ(w.k[9997], 13);
    EXPECT_EQ(w.k[9998], 0);  // the slots above the count stay untouched
    EXPECT_EQ(w.x[9998], 0);

    add = 1;
    insafter_(&p, &add, &w.n, &cap, nk, nx, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(), w.a.data(),
              w.b.data(), w.c.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(w.n, 9999);
    EXPECT_EQ(w.x[10], -1);
    EXPECT_EQ(w.x[9998], 9998);

    insafter_(&p, &add, &w.n, &cap, nk, nx, ny, na, nb, nc, w.k.data(), w.x.data(), w.y.data(), w.a.data(),
              w.b.data(), w.c.data(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(w.n, 9999);

    // A position outside the outline is refused as well.
    Work small(10);
    small.add(12, 0, 0);
    int bad = 5, smallCap = 10;
    insafter_(&bad, &add, &small.n, &smallCap, nk, nx, ny, na, nb, nc, small.k.data(), small.x.data(),
              small.y.data(), small.a.data(), small.b.data(), small.c.data(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(small.n, 1);
}

TEST(OffsetContourMoves, DeletePointsClosesTheGapAndStopsAtTheCount)
{
    Work w(10);
    for (int i = 1; i <= 6; ++i)
        w.add(int16_t(10 + i), float(i), float(10 * i));
    int p = 1, del = 2;
    delpoints_(&p, &del, w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), w.k.data(), &w.n);
    ASSERT_EQ(w.n, 4);
    const std::vector<float> xs{1, 4, 5, 6};
    const std::vector<int16_t> ks{11, 14, 15, 16};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.x[size_t(i)], xs[size_t(i)]);
        EXPECT_EQ(w.y[size_t(i)], 10 * xs[size_t(i)]);
        EXPECT_EQ(w.a[size_t(i)], xs[size_t(i)]);
        EXPECT_EQ(w.b[size_t(i)], -xs[size_t(i)]);
        EXPECT_EQ(w.c[size_t(i)], 0.5f * xs[size_t(i)]);
        EXPECT_EQ(w.k[size_t(i)], ks[size_t(i)]);
    }
    // More than there is after p: only the tail goes.
    p = 2;
    del = 50;
    delpoints_(&p, &del, w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), w.k.data(), &w.n);
    EXPECT_EQ(w.n, 2);
    // Nothing after the last point, nothing for a count of 0.
    del = 1;
    delpoints_(&p, &del, w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), w.k.data(), &w.n);
    EXPECT_EQ(w.n, 2);
    p = 0;
    del = 0;
    delpoints_(&p, &del, w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), w.k.data(), &w.n);
    EXPECT_EQ(w.n, 2);
}

TEST(OffsetContourMoves, UnmarkJoinTouchesOnlyTheJoinMark)
{
    std::vector<int16_t> k{12, 10014, 1013, 1014, 1015, 14, 10014};
    int n = 6;  // the last entry lies beyond the count
    unmarkjoin_(&n, k.data());
    EXPECT_EQ(k, (std::vector<int16_t>{12, 14, 1013, 1014, 1015, 14, 10014}));
}

// Curve points on a circle of radius r round (cx, cy), closed on the start.
void addCircle(Work& w, float cx, float cy, float r, int m, bool cw = false)
{
    for (int i = 0; i <= m; ++i) {
        double a = 2 * 3.141592653589793 * i / m * (cw ? -1 : 1);
        float px = cx + r * float(std::cos(a)), py = cy + r * float(std::sin(a));
        if (i == m) {
            px = w.x[size_t(w.n - m)];
            py = w.y[size_t(w.n - m)];
        }
        w.add(int16_t(i == 0 ? 12 : 14), px, py);
    }
}

TEST(OffsetContourMoves, RunTangentsFollowEachContourOnItsOwn)
{
    // Two closed circles one behind the other, the second clockwise, and a
    // square with one curve run between a corner and a tangent point: every
    // curve point's tangent is the circle's, the runs of one contour never
    // read the other's points.
    Work w(200);
    addCircle(w, 0, 0, 1000, 16);
    addCircle(w, 5000, 0, 500, 12, true);
    const int before = w.n;
    w.add(12, 0, 3000);
    w.add(13, 1000, 3000);
    w.add(14, 1000 + 500 * float(std::sin(0.5)), 3500 - 500 * float(std::cos(0.5)));
    w.add(15, 1500, 3500);
    w.add(13, 1500, 4000);
    w.add(13, 0, 3000);
    std::vector<float> tx(200, 9), ty(200, 9), work(200, 0), cl(200), cx(200), cy(200);
    runtangents_(&w.n, w.k.data(), w.x.data(), w.y.data(), tx.data(), ty.data(), work.data(), cl.data(),
                 cx.data(), cy.data());
    for (int i = 1; i <= 17; ++i) {
        SCOPED_TRACE(i);
        double a = 2 * 3.141592653589793 * (i - 1) / 16;
        EXPECT_NEAR(tx[size_t(i - 1)], -std::sin(a), 0.01);
        EXPECT_NEAR(ty[size_t(i - 1)], std::cos(a), 0.01);
    }
    for (int i = 18; i <= 30; ++i) {
        SCOPED_TRACE(i);
        double a = -2 * 3.141592653589793 * (i - 18) / 12;
        EXPECT_NEAR(tx[size_t(i - 1)], std::sin(a), 0.01);
        EXPECT_NEAR(ty[size_t(i - 1)], -std::cos(a), 0.01);
    }
    ASSERT_EQ(before, 30);
    // The tangent point ends the run with the direction of the chord after
    // it (straight up); the curve point lies between (1, 0) and (0, 1).
    EXPECT_NEAR(tx[33], 0, 1e-4);
    EXPECT_NEAR(ty[33], 1, 1e-4);
    EXPECT_GT(tx[32], 0.3);
    EXPECT_GT(ty[32], 0.3);
    // Points outside every run keep what they had.
    EXPECT_EQ(tx[34], 9);
    EXPECT_EQ(tx[35], 9);
}

} // namespace
