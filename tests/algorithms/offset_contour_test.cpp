// Offset contour construction: the point-array moves it shares with the loop
// removal, the corner treatments and whole-contour offsets of small outlines.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/sordan_conversion.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangent_memo.h"
#include "support/TestFonts.h"

#include <unistd.h>

#include "outline_fixture.h"
#include "segment_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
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

// Loop removal walks a contour's runs again after every cut, and contouring
// keeps the tangents of the runs it solved: a walk that replays kept runs
// leaves tangents, chords and spline work exactly as a walk that solves
// every run. Random contours of curve, corner and tangent points (two in one
// outline), cut and patched the way the cuts move points (tangents and work
// move with them, chords stay), walked with and without the memo after every
// change.
TEST(OffsetContourMoves, KeptRunTangentsAreThoseAFreshWalkGives)
{
    std::mt19937 random(2024);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    long replays = 0;
    for (int outline = 0; outline < 40; ++outline) {
        const int capacity = 600;
        Work w(capacity);
        int firstContour = 0;  // points of the first contour
        for (int contour = 0; contour < 2; ++contour) {
            const int m = uniform(16, 120), first = w.n;
            if (contour == 0)
                firstContour = m + 1;
            const float cx = float(3000 * contour), r = float(uniform(200, 2000));
            for (int i = 0; i <= m; ++i) {
                const double a = 2 * 3.141592653589793 * i / m;
                const float radius = r + float(uniform(-40, 40)) / 4;
                const int pick = uniform(0, 19);
                const int16_t kind = i == 0 ? 12 : i == m ? 13 : pick < 2 ? 13 : pick < 4 ? 15 : 14;
                if (i == m)
                    w.add(kind, w.x[size_t(first)], w.y[size_t(first)]);
                else
                    w.add(kind, std::round(4 * (cx + radius * float(std::cos(a)))) / 4,
                          std::round(4 * radius * float(std::sin(a))) / 4);
            }
        }
        std::vector<float> cl(size_t(capacity), 0), chx(size_t(capacity), 0), chy(size_t(capacity), 0);
        SplineTangentMemo memo;
        for (int change = 0; change < 12; ++change) {
            // Other steps write the arrays between walks (a cut's new
            // points and kept tangents): whatever a walk writes, it writes
            // again.
            for (int scribble = 0; scribble < 20; ++scribble) {
                const size_t i = size_t(uniform(0, w.n - 1));
                const float v = float(uniform(-1000, 1000)) / 7;
                std::vector<float>* arrays[6] = {&w.a, &w.b, &w.c, &cl, &chx, &chy};
                (*arrays[uniform(0, 5)])[i] = v;
            }
            // The same outline and arrays, walked afresh.
            Work fresh = w;
            std::vector<float> freshCl = cl, freshX = chx, freshY = chy;
            {
                SplineTangentMemo::Off off;
                runtangents_(&fresh.n, fresh.k.data(), fresh.x.data(), fresh.y.data(), fresh.a.data(),
                             fresh.b.data(), fresh.c.data(), freshCl.data(), freshX.data(), freshY.data());
            }
            runtangents_(&w.n, w.k.data(), w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), cl.data(),
                         chx.data(), chy.data());
            auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
                return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
            };
            ASSERT_TRUE(same(w.a, fresh.a) && same(w.b, fresh.b) && same(w.c, fresh.c)) << outline << " " << change;
            ASSERT_TRUE(same(cl, freshCl) && same(chx, freshX) && same(chy, freshY)) << outline << " " << change;
            // A cut somewhere inside the first contour: a few points give
            // way to a corner and a curve point or two, or a point moves.
            const int at = uniform(3, firstContour - 8), drop = uniform(0, 3), add = uniform(0, 3);
            if (uniform(0, 3) == 0 || firstContour < 24) {
                w.x[size_t(at)] += 0.5f;
                continue;
            }
            firstContour += add - drop;
            int deleted = drop, from = at;
            delpoints_(&from, &deleted, w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), w.k.data(), &w.n);
            std::vector<int16_t> nk;
            std::vector<float> nx, ny, zero(size_t(add), 0.0f);
            for (int i = 0; i < add; ++i) {
                nk.push_back(int16_t(i == 0 ? 13 : 14));
                nx.push_back(w.x[size_t(at - 1)] + float(i + 1));
                ny.push_back(w.y[size_t(at - 1)] - float(i + 1) / 2);
            }
            int st = 0;
            insafter_(&from, &add, &w.n, &capacity, nk.data(), nx.data(), ny.data(), zero.data(), zero.data(),
                      zero.data(), w.k.data(), w.x.data(), w.y.data(), w.a.data(), w.b.data(), w.c.data(), &st);
            ASSERT_EQ(st, 0);
        }
        replays += memo.replays();
    }
    // Most runs are as they were after a cut.
    EXPECT_GT(replays, 1000);
}

const double PI = 3.141592653589793;

struct P {
    int16_t kind;
    float x, y;
};

// Pass parameters as contouring sets them, overlap removal off so the
// construction is seen alone.
void setPass(float xdist, float ydist, float dsign, int cornmode)
{
    cnpar = CNPAR{};
    cnpar.xdist = xdist;
    cnpar.ydist = ydist;
    cnpar.dsign = dsign;
    cnpar.cornmode = cornmode;
    cnpar.ovlrem = 0;
    cnpar.minarea = 2000;
    cnpar.picktol = 0.1f;
    cnpar.mergetol1 = 2;
    cnpar.mergetol2 = 2;
    cnpar.colintol = 5;
    cnpar.sectol = 0.1f;
    cnpar.partol = 0.00001f;
    cnpar.boxtol = 0.1f;
    cnjoin.nj = 0;
}

// A working outline with the pass's work arrays, sized to the capacity.
struct Outline {
    int capacity;
    int n = 0;
    std::vector<int16_t> k, skind, table;
    std::vector<float> x, y, sx, sy;
    std::vector<std::vector<float>> w;
    std::vector<int> depth, clist;
    int status = -1;

    explicit Outline(int cap = 1000)
        : capacity(cap), k(size_t(cap), 0), skind(size_t(cap), 0), table(6002, 0), x(size_t(cap), 0),
          y(size_t(cap), 0), sx(size_t(cap), 0), sy(size_t(cap), 0), w(9, std::vector<float>(size_t(cap), 0)),
          depth(1000, 0), clist(2000, 0)
    {
    }

    // A closed contour: the first point becomes the start, a copy of it
    // with closeKind closes the contour.
    void contour(const std::vector<P>& pts, int16_t closeKind, int contourDepth)
    {
        int first = n;
        for (size_t i = 0; i < pts.size(); ++i)
            put(i == 0 ? int16_t(12) : pts[i].kind, pts[i].x, pts[i].y);
        put(closeKind, x[size_t(first)], y[size_t(first)]);
        depth[size_t(contours() - 1)] = contourDepth;
    }
    void put(int16_t kind, float px, float py)
    {
        k[size_t(n)] = kind;
        x[size_t(n)] = px;
        y[size_t(n)] = py;
        ++n;
    }
    int contours() const
    {
        return int(std::count(k.begin(), k.begin() + n, int16_t(12)));
    }

    void pass()
    {
        int st = 0;
        mkcontab_sized(k.data(), n, table.data(), int(table.size()), &st);
        int ncont = contours(), elemCap = capacity, elemCount = 0, limit = 1000, record = 7;
        float frame1[6] = {}, frame2[6] = {};
        status = -1;
        offsetpass_(&capacity, &n, k.data(), x.data(), y.data(), frame1, &elemCap, &elemCount, skind.data(),
                    sx.data(), sy.data(), frame2, w[5].data(), w[3].data(), w[4].data(), w[0].data(), w[1].data(),
                    w[2].data(), w[6].data(), w[7].data(), w[8].data(), &ncont, table.data(), &limit, depth.data(),
                    clist.data(), &status, &record);
        EXPECT_EQ(record, 0);
    }

    // Offsets the contour first..last (1-based) alone.
    int offset(int first, int last, float direction, float side)
    {
        int L = last;
        status = -1;
        offsetcont_(&capacity, &n, k.data(), x.data(), y.data(), w[5].data(), w[3].data(), w[4].data(),
                    w[0].data(), w[1].data(), w[2].data(), &first, &L, &direction, &side, &status);
        return L;
    }

    std::vector<P> points() const
    {
        std::vector<P> out;
        for (int i = 0; i < n; ++i)
            out.push_back({k[size_t(i)], x[size_t(i)], y[size_t(i)]});
        return out;
    }
};

std::vector<P> square(float x0, float y0, float s, bool cw)
{
    if (cw)
        return {{12, x0, y0}, {13, x0, y0 + s}, {13, x0 + s, y0 + s}, {13, x0 + s, y0}};
    return {{12, x0, y0}, {13, x0 + s, y0}, {13, x0 + s, y0 + s}, {13, x0, y0 + s}};
}

void expectPoints(const std::vector<P>& got, const std::vector<P>& want, float tolerance = 1e-3f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_NEAR(got[i].x, want[i].x, tolerance);
        EXPECT_NEAR(got[i].y, want[i].y, tolerance);
    }
}

// Distance of a point from the boundary of the axis-parallel square.
double squareDistance(double px, double py, double x0, double y0, double s)
{
    double dx = std::max({x0 - px, 0.0, px - (x0 + s)});
    double dy = std::max({y0 - py, 0.0, py - (y0 + s)});
    if (dx > 0 || dy > 0)
        return std::hypot(dx, dy);
    return std::min({px - x0, x0 + s - px, py - y0, y0 + s - py});
}

TEST(OffsetContourPass, MitredSquareOutwardAndInward)
{
    struct Case {
        float dsign;
        float d;
        std::vector<P> want;
    };
    const Case cases[] = {
        {+1, 50, {{12, -50, -50}, {13, 1050, -50}, {13, 1050, 1050}, {13, -50, 1050}, {13, -50, -50}}},
        // Shrinking, every corner is met from inside: each leaves a crossing
        // pair (the second point marked) for the loop removal to cut.
        {-1, 50, {{12, 50, 0}, {1013, 0, 50}, {13, 1000, 50}, {1013, 950, 0}, {13, 950, 1000}, {1013, 1000, 950},
                  {13, 0, 950}, {1013, 50, 1000}, {13, 50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dsign);
        setPass(c.d, c.d, c.dsign, 1);
        Outline o;
        o.contour(square(0, 0, 1000, false), 13, 0);
        o.pass();
        EXPECT_EQ(o.status, 0);
        expectPoints(o.points(), c.want);
        EXPECT_EQ(cnjoin.nj, 0);
    }
    // The same square clockwise comes out the same way round.
    setPass(50, 50, 1, 1);
    Outline o;
    o.contour(square(0, 0, 1000, true), 13, 0);
    o.pass();
    expectPoints(o.points(), {{12, -50, -50}, {13, -50, 1050}, {13, 1050, 1050}, {13, 1050, -50}, {13, -50, -50}});
}

TEST(OffsetContourPass, UnequalDistancesMoveEdgesByTheirOwnDistance)
{
    // x distance 30 for the vertical edges, y distance 70 for the
    // horizontal ones.
    setPass(30, 70, 1, 1);
    Outline o;
    o.contour(square(0, 0, 1000, false), 13, 0);
    o.pass();
    EXPECT_EQ(o.status, 0);
    expectPoints(o.points(), {{12, -30, -70}, {13, 1030, -70}, {13, 1030, 1070}, {13, -30, 1070}, {13, -30, -70}});
}

TEST(OffsetContourPass, HoleTooSmallForTheShrinkingOffsetIsDropped)
{
    struct Case {
        float holeSize;
        bool kept;
    };
    for (const Case& c : {Case{100, false}, Case{300, true}}) {
        SCOPED_TRACE(c.holeSize);
        setPass(50, 50, 1, 1);
        Outline o;
        o.contour(square(0, 0, 1000, false), 13, 0);
        o.contour(square(400, 400, c.holeSize, true), 13, 1);
        o.pass();
        EXPECT_EQ(o.status, 0);
        std::vector<P> want{{12, -50, -50}, {13, 1050, -50}, {13, 1050, 1050}, {13, -50, 1050}, {13, -50, -50}};
        if (c.kept) {
            const std::vector<P> hole{{12, 400, 450},   {1013, 450, 400}, {13, 450, 700},
                                      {1013, 400, 650}, {13, 700, 650},   {1013, 650, 700},
                                      {13, 650, 400},   {1013, 700, 450}, {13, 400, 450}};
            want.insert(want.end(), hole.begin(), hole.end());
        }
        expectPoints(o.points(), want);
    }
    // An outer contour no larger than the hole is never dropped when it
    // grows.
    setPass(50, 50, 1, 1);
    Outline o;
    o.contour(square(0, 0, 100, false), 13, 0);
    o.pass();
    expectPoints(o.points(), {{12, -50, -50}, {13, 150, -50}, {13, 150, 150}, {13, -50, 150}, {13, -50, -50}});
}

TEST(OffsetContourPass, DropSmallComparesTheBoxWithTwiceTheDistance)
{
    struct Case {
        float w, h;
        bool dropped;
    };
    const Case cases[] = {{100, 100, true}, {101, 101, false}, {101, 100, true}, {100, 500, true}, {500, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        setPass(50, 50, 1, 1);
        Outline o;
        o.contour(square(0, 0, 10, false), 13, 0);  // a neighbour before it stays
        o.contour({{12, 0, 0}, {13, c.w, 0}, {13, c.w, c.h}, {13, 0, c.h}}, 13, 1);
        o.contour(square(7, 7, 10, false), 13, 0);  // and one after it moves up
        int first = 6, last = 10;
        dropsmall_(&o.n, o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(), o.w[2].data(), &first,
                   &last);
        EXPECT_EQ(last, c.dropped ? 5 : 10);
        EXPECT_EQ(o.n, c.dropped ? 10 : 15);
        EXPECT_EQ(o.x[size_t(o.n - 5)], 7);
        EXPECT_EQ(o.k[size_t(o.n - 5)], 12);
    }
}

TEST(OffsetContourCorners, RoundCornerPieceCounts)
{
    // Turns of 100 degrees (4 pieces: 3 arc points and the end point), 29
    // degrees (the end point alone) and 170 degrees (6 pieces), both ways.
    struct Case {
        double degrees;
        int pieces;
    };
    for (const Case& c : {Case{100, 4}, Case{29, 1}, Case{170, 6}, Case{-100, 4}}) {
        SCOPED_TRACE(c.degrees);
        setPass(100, 100, 1, 0);
        Outline o;
        // A corner at (1000, 0) between (0, 0) and the next point.
        const double a = c.degrees * PI / 180;
        o.put(12, 0, 0);
        o.put(13, 1000, 0);
        o.put(13, 1000 + 500 * float(std::cos(a)), 500 * float(std::sin(a)));
        o.put(13, 0, 0);
        o.w[2][1] = 0.25f;
        float tin[2] = {1, 0}, tout[2] = {float(std::cos(a)), float(std::sin(a))};
        // The side that makes the corner an outer one.
        float f = c.degrees > 0 ? -1.0f : 1.0f;
        int i = 2, first = 1, last = 4;
        o.status = -1;
        roundcorner_(&o.capacity, &o.n, o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(),
                     o.w[2].data(), &i, &tin[0], &tin[1], &tout[0], &tout[1], &first, &last, &f, &o.status);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.n, 4 + c.pieces);
        EXPECT_EQ(i, 2 + c.pieces);
        EXPECT_EQ(last, 4 + c.pieces);
        // The moved corner and every inserted point lie on the arc of radius
        // 100 round the corner, evenly spread from the incoming normal to the
        // outgoing one.
        EXPECT_NEAR(o.x[1], 1000, 1e-3);
        EXPECT_NEAR(o.y[1], f * 100, 1e-3);
        EXPECT_EQ(o.k[1], 15);  // the point before it is a corner
        const double step = a / c.pieces;
        for (int m = 0; m <= c.pieces; ++m) {
            SCOPED_TRACE(m);
            const double phi = f * PI / 2 + m * step;
            EXPECT_NEAR(o.x[size_t(1 + m)], 1000 + 100 * std::cos(phi), 0.02);
            EXPECT_NEAR(o.y[size_t(1 + m)], 100 * std::sin(phi), 0.02);
            if (m > 0) {
                EXPECT_EQ(o.w[2][size_t(1 + m)], 0.25f);  // the corner's spline work
            }
            if (m > 0 && m < c.pieces) {
                EXPECT_EQ(o.k[size_t(1 + m)], 14);
            }
        }
        EXPECT_EQ(o.k[size_t(1 + c.pieces)], 15);  // the next point is a corner
        EXPECT_NEAR(o.w[0][size_t(1 + c.pieces)], tout[0], 1e-6);
    }
}

// A corner point on a straight stretch (a redundant point of the font's
// outline), or one that turns by so little that its arc end would merge with
// it, moves like its neighbours, stays a corner and gets no arc: the two
// tangent points there were merged into a curve point, which the fit bent.
TEST(OffsetContourCorners, RoundCornerThatHardlyTurnsStaysACorner)
{
    for (double degrees : {0.0, 1.0, -1.0}) {
        SCOPED_TRACE(degrees);
        setPass(100, 100, 1, 0);
        const double a = degrees * PI / 180;
        Outline o;
        o.put(12, 0, 0);
        o.put(13, 1000, 0);
        o.put(13, 1000 + 1000 * float(std::cos(a)), 1000 * float(std::sin(a)));
        o.put(13, 0, 0);
        float tin[2] = {1, 0}, tout[2] = {float(std::cos(a)), float(std::sin(a))}, f = -1;
        int i = 2, first = 1, last = 4;
        o.status = -1;
        roundcorner_(&o.capacity, &o.n, o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(),
                     o.w[2].data(), &i, &tin[0], &tin[1], &tout[0], &tout[1], &first, &last, &f, &o.status);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.n, 4);
        EXPECT_EQ(i, 2);
        EXPECT_EQ(last, 4);
        EXPECT_EQ(o.k[1], 13);
        EXPECT_NEAR(o.x[1], 1000, 1e-3);
        EXPECT_NEAR(o.y[1], -100, 1e-3);
    }
}

TEST(OffsetContourPass, RoundSquareStaysAtTheDistanceAndSmallDistancesMitre)
{
    setPass(100, 100, 1, 0);
    Outline o;
    o.contour(square(0, 0, 1000, false), 13, 0);
    o.pass();
    ASSERT_EQ(o.status, 0);
    EXPECT_GE(o.n, 5 + 4 * 3);
    EXPECT_EQ(cnpar.cornmode, 0);
    for (const P& p : o.points())
        EXPECT_NEAR(squareDistance(p.x, p.y, 0, 0, 1000), 100, 0.02) << p.x << " " << p.y;
    EXPECT_EQ(o.k[0], 12);
    EXPECT_EQ(o.x[size_t(o.n - 1)], o.x[0]);
    EXPECT_EQ(o.y[size_t(o.n - 1)], o.y[0]);
    for (int i = 1; i < o.n; ++i)
        EXPECT_TRUE(o.k[size_t(i)] == 14 || o.k[size_t(i)] == 15) << i;

    // 79 units in either direction is too small for round corners.
    for (auto [dx, dy] : {std::pair{79.0f, 100.0f}, std::pair{100.0f, 79.0f}}) {
        setPass(dx, dy, 1, 0);
        Outline m;
        m.contour(square(0, 0, 1000, false), 13, 0);
        m.pass();
        EXPECT_EQ(m.status, 0);
        expectPoints(m.points(), {{12, -dx, -dy}, {13, 1000 + dx, -dy}, {13, 1000 + dx, 1000 + dy},
                                  {13, -dx, 1000 + dy}, {13, -dx, -dy}});
        EXPECT_EQ(cnpar.cornmode, 0);
    }
}

TEST(OffsetContourPass, InnerCornerLeavesACrossingPair)
{
    // An L counter-clockwise: its corner at (100, 100) turns right, so the
    // outward offset meets it from inside.
    setPass(50, 50, 1, 1);
    Outline o;
    o.contour({{12, 0, 0}, {13, 200, 0}, {13, 200, 100}, {13, 100, 100}, {13, 100, 200}, {13, 0, 200}}, 13, 0);
    o.pass();
    ASSERT_EQ(o.status, 0);
    expectPoints(o.points(), {{12, -50, -50},
                              {13, 250, -50},
                              {13, 250, 150},
                              {13, 100, 150},
                              {1013, 150, 100},
                              {13, 150, 250},
                              {13, -50, 250},
                              {13, -50, -50}});
    // The edge into the pair and the edge out of it cross at (150, 150).
    auto at = [&](int i) { return std::pair<double, double>{o.x[size_t(i)], o.y[size_t(i)]}; };
    auto [ax, ay] = at(2);
    auto [bx, by] = at(3);
    auto [cx, cy] = at(4);
    auto [dx, dy] = at(5);
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    EXPECT_LT(side(ax, ay, bx, by, cx, cy) * side(ax, ay, bx, by, dx, dy), 0);
    EXPECT_LT(side(cx, cy, dx, dy, ax, ay) * side(cx, cy, dx, dy, bx, by), 0);
}

TEST(OffsetContourCorners, InnerPairIsPushedApartOnlyForUnequalWholeDistances)
{
    // A corner of 60 degrees (dot product 0.5) between (1, 0) and
    // (0.5, 0.866), seen from the side that makes it an inner corner.
    struct Case {
        float xdist, ydist;
        bool pushed;
    };
    for (const Case& c : {Case{100.2f, 100.4f, false}, Case{100, 150, true}, Case{100, 100, false}}) {
        SCOPED_TRACE(c.ydist);
        Outline o;
        o.put(12, 0, 0);
        o.put(13, 1000, 0);
        o.put(13, 1500, 866);
        o.w[2][1] = 0.5f;
        float tin[2] = {1, 0}, tout[2] = {0.5f, 0.8660254f}, f = 1;
        int i = 2;
        o.status = -1;
        innercorner_(&o.capacity, &o.n, o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(),
                     o.w[2].data(), &i, &tin[0], &tin[1], &tout[0], &tout[1], &f, &c.xdist, &c.ydist, &o.status);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(i, 3);
        EXPECT_EQ(o.n, 4);
        const double din = c.xdist + (c.ydist - c.xdist) * 1.0;
        const double dout = c.xdist + (c.ydist - c.xdist) * 0.25;
        const double cross = 0.8660254, dot = 0.5;
        const double e1 = c.pushed ? dot * din / cross : 0, e2 = c.pushed ? dot * dout / cross : 0;
        EXPECT_NEAR(o.x[1], 1000 + 1.1 * e1, 1e-3);
        EXPECT_NEAR(o.y[1], din, 1e-3);
        EXPECT_NEAR(o.x[2], 1000 - dout * 0.8660254 - 1.1 * e2 * 0.5, 1e-3);
        EXPECT_NEAR(o.y[2], dout * 0.5 - 1.1 * e2 * 0.8660254, 1e-3);
        EXPECT_EQ(o.k[2], 1013);
        EXPECT_EQ(o.w[0][2], 0.5f);
        EXPECT_EQ(o.w[2][2], 0.5f);
        EXPECT_EQ(o.x[3], 1500);  // the next point only moved up
    }
}

TEST(OffsetContourCorners, OffsetPointFormula)
{
    struct Case {
        float tx, ty, xdist, ydist, f, dx, dy;
    };
    const float r08 = std::sqrt(0.8f), r06 = std::sqrt(0.6f);
    const Case cases[] = {
        {0.6f, 0.8f, 50, 50, 1, -40, 30},            // equal distances: along the normal
        {0.6f, 0.8f, 50, 50, -1, 40, -30},
        {0.6f, -0.8f, 100, 50, 1, 100 * r08, 50 * r06},  // unequal: square roots of the parts
        {-0.6f, 0.8f, 100, 50, -1, 100 * r08, 50 * r06},
        {-1, 0, 100, 50, 1, 0, -50},                 // a zero part counts as positive
        {0, -1, 100, 50, 1, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx * 10 + c.ty);
        float x = 10, y = 20;
        offsetpt_(&x, &y, &c.tx, &c.ty, &c.xdist, &c.ydist, &c.f);
        EXPECT_NEAR(x - 10, c.dx, 1e-3);
        EXPECT_NEAR(y - 20, c.dy, 1e-3);
    }
}

TEST(OffsetContourCorners, HalfTurnInMitreModeKeepsBothOffsetPoints)
{
    setPass(50, 50, 1, 1);
    Outline o;
    o.put(12, 0, 0);
    o.put(13, 1000, 0);
    o.put(13, 0, 10);
    o.put(13, 0, 0);
    float tin[2] = {1, 0}, tout[2] = {-1, 0}, f = -1;
    int i = 2, first = 1, last = 4;
    o.status = -1;
    mitrecorner_(&o.capacity, &o.n, o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(),
                 o.w[2].data(), &i, &tin[0], &tin[1], &tout[0], &tout[1], &first, &last, &f, &o.status);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(last, 5);
    expectPoints(o.points(), {{12, 0, 0}, {13, 1000, -50}, {13, 1000, 50}, {13, 0, 10}, {13, 0, 0}});
}

TEST(OffsetContourPass, FullOutlineEndsThePassWithStatus1)
{
    // Round corners need room for their arcs: with room for one more point
    // only, the first corner's insertion fails and ends the pass; nothing is
    // written beyond the capacity (the arrays are exactly that long).
    setPass(100, 100, 1, 0);
    Outline o(7);
    o.contour(square(0, 0, 1000, false), 13, 0);
    o.pass();
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.n, 5);
    EXPECT_EQ(cnpar.cornmode, 0);

    // The L's inner pair is the one insertion a mitred L needs: capacity 8
    // (7 points + 1) refuses it, 9 takes it.
    for (int cap : {8, 9}) {
        setPass(50, 50, 1, 1);
        Outline l(cap);
        l.contour({{12, 0, 0}, {13, 200, 0}, {13, 200, 100}, {13, 100, 100}, {13, 100, 200}, {13, 0, 200}}, 13, 0);
        l.pass();
        EXPECT_EQ(l.status, cap == 8 ? 1 : 0);
        EXPECT_EQ(l.n, cap == 8 ? 7 : 8);
    }
}

// Curve points round a circle, counter-clockwise unless cw.
std::vector<P> circlePoints(float cx, float cy, float r, int m, bool cw)
{
    std::vector<P> pts;
    for (int i = 0; i < m; ++i) {
        double a = 2 * PI * i / m * (cw ? -1 : 1);
        pts.push_back({14, cx + r * float(std::cos(a)), cy + r * float(std::sin(a))});
    }
    return pts;
}

TEST(OffsetContourPass, CirclesKeepTheDistanceAndJoinPointsAreListed)
{
    // A disc and a hole in it, both of curve points: outward by 100 the disc
    // grows to radius 1100 and the hole shrinks to 200; the join mark on
    // the disc is cleared and its offset position listed.
    setPass(100, 100, 1, 1);
    Outline o;
    std::vector<P> disc = circlePoints(0, 0, 1000, 36, false);
    disc[9].kind = CN_MARK_JOIN;
    o.contour(disc, 14, 0);
    o.contour(circlePoints(0, 0, 300, 24, true), 14, 1);
    o.pass();
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.n, 37 + 25);
    for (int i = 0; i < o.n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::hypot(o.x[size_t(i)], o.y[size_t(i)]), i < 37 ? 1100 : 200, 1.5);
        EXPECT_EQ(o.k[size_t(i)], i == 0 || i == 37 ? 12 : 14);
    }
    ASSERT_EQ(cnjoin.nj, 1);
    EXPECT_EQ(cnjoin.jx[0], o.x[9]);
    EXPECT_EQ(cnjoin.jy[0], o.y[9]);
    EXPECT_NEAR(cnjoin.jy[0], 1100, 1.5);
}

TEST(OffsetContourPass, ContoursTooShortOrOpenAreLeftAlone)
{
    setPass(50, 50, 1, 1);
    Outline o;
    o.contour({{12, 0, 0}, {13, 100, 0}, {13, 50, 80}}, 13, 0);  // closed, but only 4 points... offset
    o.put(12, 500, 500);                                          // an open contour
    o.put(13, 900, 500);
    o.put(13, 900, 900);
    o.put(13, 500, 910);
    o.contour({{12, 2000, 0}, {13, 2100, 0}}, 13, 0);             // three points
    const std::vector<P> before = o.points();
    o.pass();
    EXPECT_EQ(o.status, 0);
    const std::vector<P> after = o.points();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 4; i < before.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x) << i;
        EXPECT_EQ(after[i].y, before[i].y) << i;
    }
    EXPECT_NE(after[0].x, before[0].x);  // the triangle itself moved

    // Zero distances move nothing.
    setPass(0, 0, 1, 1);
    Outline z;
    z.contour(square(0, 0, 1000, false), 13, 0);
    z.pass();
    EXPECT_EQ(z.status, 0);
    expectPoints(z.points(), {{12, 0, 0}, {13, 1000, 0}, {13, 1000, 1000}, {13, 0, 1000}, {13, 0, 0}});
}

TEST(OffsetContourPass, RandomContoursTouchOnlyTheirOwnPoints)
{
    // Arbitrary closed contours of every kind between two guard contours,
    // at random unequal distances, both sides and both corner modes: the
    // offset of the middle contour never changes a point outside it, ends
    // closed and in status 0 or 1.
    std::mt19937 rng(27);
    std::uniform_real_distribution<float> unit(-1, 1), dist(0, 300);
    const int16_t kinds[] = {13, 14, 14, 15, 10014, 13, 14, 15, 1013, 0, -14};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        setPass(round % 7 == 0 ? 0 : dist(rng), dist(rng), round % 2 ? 1.0f : -1.0f, round % 3 == 0 ? 0 : 1);
        const int cap = round % 5 == 0 ? 60 : 2000;
        Outline o(cap);
        o.contour(square(-5000, -5000, 10, false), 13, 0);
        std::vector<P> pts;
        const float span = round % 11 == 0 ? 3e6f : 3000;
        auto coord = [&](std::mt19937&) { return span * unit(rng); };
        const int m = 3 + int(rng() % 30);
        for (int i = 0; i < m; ++i) {
            float px = coord(rng), py = coord(rng);
            if (i > 0 && rng() % 6 == 0) {  // repeated and nearly repeated points
                px = pts.back().x + float(rng() % 2);
                py = pts.back().y;
            }
            pts.push_back({kinds[rng() % (round % 4 == 0 ? 11 : 5)], px, py});
        }
        o.contour(pts, kinds[rng() % 5], int(rng() % 3));
        o.contour(square(5000, 5000, 10, true), 13, 0);
        const std::vector<P> before = o.points();
        const int first = 6, last = 6 + m;
        float dir = 0;
        int st = 0;
        contdir_(o.k.data(), o.x.data(), o.y.data(), &first, &last, &dir, &st);
        const float side = rng() % 2 ? 1.0f : -1.0f;
        const int L = o.offset(first, last, dir, side);
        ASSERT_TRUE(o.status == 0 || o.status == 1);
        const int added = L - last;
        ASSERT_EQ(o.n, int(before.size()) + added);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(o.x[size_t(i)], before[size_t(i)].x);
            EXPECT_EQ(o.k[size_t(i)], before[size_t(i)].kind);
        }
        for (int i = 0; i < 5; ++i) {
            const size_t a = size_t(L + i), b = size_t(last + i);
            EXPECT_EQ(o.x[a], before[b].x);
            EXPECT_EQ(o.y[a], before[b].y);
            EXPECT_EQ(o.k[a], before[b].kind);
        }
        EXPECT_EQ(o.k[5], 12);
        for (int i = first + 1; i <= L; ++i)
            EXPECT_NE(o.k[size_t(i - 1)], 12) << i;
        EXPECT_EQ(o.x[size_t(L - 1)], o.x[5]);
        EXPECT_EQ(o.y[size_t(L - 1)], o.y[5]);
    }
}

using GlyphContours = algorithms_test::Shape;
using algorithms_test::readFontGlyphs;

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    return algorithms_test::distanceToSegment({px, py}, {ax, ay}, {bx, by});
}

// A glyph in the Sordan form of contouring, in internal units, with the
// nesting depth of each contour; flat receives the original curve finely
// flattened (a NaN pair between contours).
void convertGlyph(const GlyphContours& contours, double scale, Outline& o,
                  std::vector<std::pair<double, double>>* flat)
{
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    for (const auto& c : contours) {
        double cx = 0, cy = 0;
        for (const algorithms_test::Step& s : c) {
            if (s.op == 'C') {
                for (int k = 0; k < 3; ++k) {
                    kinds.push_back(k < 2 ? 14 : 13);
                    x.push_back(float(s.v[2 * k] * scale));
                    y.push_back(float(s.v[2 * k + 1] * scale));
                }
                for (int t = 1; flat && t <= 200; ++t) {
                    double u = t / 200.0, a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u),
                           d = 3 * u * u * (1 - u), e = u * u * u;
                    flat->push_back({(a * cx + b * s.v[0] + d * s.v[2] + e * s.v[4]) * scale,
                                     (a * cy + b * s.v[1] + d * s.v[3] + e * s.v[5]) * scale});
                }
            } else {
                kinds.push_back(s.op == 'M' ? 12 : 13);
                x.push_back(float(s.v[0] * scale));
                y.push_back(float(s.v[1] * scale));
                if (flat)
                    flat->push_back({s.v[0] * scale, s.v[1] * scale});
            }
            cx = s.op == 'C' ? s.v[4] : s.v[0];
            cy = s.op == 'C' ? s.v[5] : s.v[1];
        }
        kinds.push_back(13);  // closing copy of the start
        x.push_back(float(c.front().v[0] * scale));
        y.push_back(float(c.front().v[1] * scale));
        if (flat) {
            flat->push_back({c.front().v[0] * scale, c.front().v[1] * scale});
            flat->push_back({NAN, NAN});
        }
    }
    std::vector<int16_t> table(6002, 0);
    int st = 0;
    mkcontab_sized(kinds.data(), int(kinds.size()), table.data(), int(table.size()), &st);
    float one = 1;
    const int room = o.capacity - 1000;
    sordan_convert(SORDAN_CONTOURING, table.data(), &one, kinds.data(), x.data(), y.data(), int(kinds.size()),
                   o.k.data(), o.x.data(), o.y.data(), &room, &o.n, &st);
    ASSERT_EQ(st, 0);
    std::vector<int16_t> nested(6002, 0);
    const int nestedWords = int(nested.size()), ncont = o.contours();
    qdmxq_(o.k.data(), o.x.data(), o.y.data(), &o.n, nested.data(), &nestedWords, &st);
    for (int c = 1; c <= ncont; ++c) {
        int dir, depth, f, l, s2;
        getcont_(nested.data(), &c, &dir, &depth, &f, &l, &s2);
        o.depth[size_t(c - 1)] = depth;
    }
}

using algorithms_test::haveFontTools;

TEST(OffsetContourGlyph, DejaVuCurvePointsLieAtTheDistance)
{
    if (!haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string font = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    int upm = 0;
    const auto glyphs = readFontGlyphs(font, {"o", "O", "e", "S"}, &upm);
    ASSERT_EQ(glyphs.size(), 4u);
    ASSERT_GT(upm, 0);
    const double scale = 15000.0 / upm;
    const float distance = 150;
    for (const auto& [name, contours] : glyphs) {
        SCOPED_TRACE(name);
        std::vector<std::pair<double, double>> flat;
        Outline o(10000);
        convertGlyph(contours, scale, o, &flat);
        setPass(distance, distance, 1, 1);
        o.pass();
        ASSERT_EQ(o.status, 0);
        int checked = 0;
        for (int i = 0; i < o.n; ++i) {
            if (o.k[size_t(i)] != 14)
                continue;
            double best = 1e18;
            for (size_t j = 0; j + 1 < flat.size(); ++j)
                if (!std::isnan(flat[j].first) && !std::isnan(flat[j + 1].first))
                    best = std::min(best, segmentDistance(o.x[size_t(i)], o.y[size_t(i)], flat[j].first,
                                                          flat[j].second, flat[j + 1].first, flat[j + 1].second));
            EXPECT_NEAR(best, distance, 0.01 * distance) << "point " << i + 1 << " at " << o.x[size_t(i)] << ", "
                                                         << o.y[size_t(i)];
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST(OffsetContourGlyph, DejaVuPassesEndWithClosedContoursInEveryMode)
{
    // Real outlines through the whole construction, with and without the
    // loop removal and element pass after it: every mode and side ends in
    // status 0 with closed contours inside the capacity.
    if (!haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string font = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    int upm = 0;
    const auto glyphs = readFontGlyphs(font, {"a", "g", "B", "R", "S", "x", "ampersand", "at", "w"}, &upm);
    ASSERT_EQ(glyphs.size(), 9u);
    const double scale = 15000.0 / upm;
    struct Mode {
        float xdist, ydist, dsign;
        int cornmode;
    };
    const Mode modes[] = {{150, 150, 1, 1}, {150, 150, -1, 1}, {200, 60, 1, 1}, {60, 200, -1, 1},
                          {120, 120, 1, 0}, {300, 100, -1, 0}, {20, 20, 1, 0}};
    for (const auto& [name, contours] : glyphs) {
        for (const Mode& m : modes) {
            for (int ovlrem : {0, 1}) {
                SCOPED_TRACE(name + " " + std::to_string(m.xdist) + " " + std::to_string(m.ydist) + " " +
                             std::to_string(m.dsign) + " mode " + std::to_string(m.cornmode) + " ovlrem " +
                             std::to_string(ovlrem));
                Outline o(10000);
                convertGlyph(contours, scale, o, nullptr);
                setPass(m.xdist, m.ydist, m.dsign, m.cornmode);
                cnpar.ovlrem = ovlrem;
                o.pass();
                EXPECT_EQ(o.status, 0);
                ASSERT_LT(o.n, o.capacity);
                EXPECT_EQ(cnpar.cornmode, m.cornmode);
                int first = 0;
                for (int i = 1; i <= o.n; ++i) {
                    if (i == o.n || o.k[size_t(i)] == 12) {
                        EXPECT_EQ(o.x[size_t(i - 1)], o.x[size_t(first)]) << "contour at " << first + 1;
                        EXPECT_EQ(o.y[size_t(i - 1)], o.y[size_t(first)]) << "contour at " << first + 1;
                        first = i;
                    }
                }
            }
        }
    }
}

TEST(OffsetContourPass, FullJoinListFailsThePassWithStatus17)
{
    setPass(100, 100, 1, 1);
    Outline o;
    std::vector<P> disc = circlePoints(0, 0, 1000, 36, false);
    disc[9].kind = CN_MARK_JOIN;
    o.contour(disc, 14, 0);
    cnjoin.nj = CN_JOIN_CAPACITY;
    o.pass();
    EXPECT_EQ(o.status, 17);
    EXPECT_EQ(cnjoin.nj, CN_JOIN_CAPACITY);
    EXPECT_EQ(o.k[9], 14);
}

TEST(OffsetContourPass, ContoursAfterASplitContourAreEachOffsetOnce)
{
    // With the loop removal and element pass on, the shrinking dumbbell
    // falls apart into its two bells; the table then holds one contour
    // more, and the square after it must still be offset once: 50 units
    // in on every side.
    setPass(50, 50, -1, 1);
    cnpar.ovlrem = 1;
    Outline o;
    o.contour({{12, 0, 0},
               {13, 400, 0},
               {13, 400, 180},
               {13, 600, 180},
               {13, 600, 0},
               {13, 1000, 0},
               {13, 1000, 400},
               {13, 600, 400},
               {13, 600, 220},
               {13, 400, 220},
               {13, 400, 400},
               {13, 0, 400}},
              13, 0);
    o.contour(square(3000, 0, 1000, false), 13, 0);
    o.pass();
    ASSERT_EQ(o.status, 0);
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < o.n; ++i)
        if (o.k[size_t(i)] == 12)
            ranges.push_back({i, i});
    for (size_t r = 0; r < ranges.size(); ++r)
        ranges[r].second = r + 1 < ranges.size() ? ranges[r + 1].first - 1 : o.n - 1;
    ASSERT_EQ(ranges.size(), 3u);
    auto box = [&](std::pair<int, int> r) {
        std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = r.first; i <= r.second; ++i) {
            b[0] = std::min(b[0], o.x[size_t(i)]);
            b[1] = std::min(b[1], o.y[size_t(i)]);
            b[2] = std::max(b[2], o.x[size_t(i)]);
            b[3] = std::max(b[3], o.y[size_t(i)]);
        }
        return b;
    };
    const std::array<float, 4> want[] = {{50, 50, 350, 350}, {650, 50, 950, 350}, {3050, 50, 3950, 950}};
    std::vector<std::array<float, 4>> got;
    for (auto r : ranges)
        got.push_back(box(r));
    std::sort(got.begin(), got.end());
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(got[i][j], want[i][j], 0.5) << i << " " << j;
}

TEST(OffsetContourPass, RandomOutlinesThroughThePassEndWithAStatus)
{
    // Star-shaped contours of mixed kinds, a few to an outline, at random
    // distances, modes and sides, with and without the loop removal and
    // element pass: the pass ends in one of its statuses, inside the
    // capacity.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> unit(-1, 1), dist(0, 300);
    const int16_t kinds[] = {13, 14, 14, 15, 10014};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        setPass(round % 7 == 0 ? 0 : dist(rng), dist(rng), round % 2 ? 1.0f : -1.0f, round % 3 == 0 ? 0 : 1);
        cnpar.ovlrem = round % 2;
        Outline o(round % 5 == 0 ? 110 : 3000);
        int nc = 1 + int(rng() % 4);
        for (int c = 0; c < nc; ++c) {
            std::vector<P> pts;
            const int m = 3 + int(rng() % 20);
            float cx = 2000 * unit(rng), cy = 2000 * unit(rng);
            for (int i = 0; i < m; ++i) {
                double a = 2 * PI * i / m;
                float r = 300 + 700 * (unit(rng) + 1);
                pts.push_back({kinds[rng() % 5], cx + r * float(std::cos(a)), cy + r * float(std::sin(a))});
            }
            o.contour(pts, kinds[rng() % 5], int(rng() % 2));
        }
        o.pass();
        EXPECT_TRUE(o.status == 0 || o.status == 1 || o.status == 2 || o.status == 17) << o.status;
        ASSERT_LT(o.n, o.capacity);
    }
}

TEST(OffsetContourCorners, SegmentOffsetMetByALine)
{
    // The offset (50 out) of a straight segment and of an arc of radius
    // 1000, both not offset yet (the corner is point 1), met by lines.
    struct Case {
        bool curved;
        double angle;  // direction of the line from the origin, degrees; or its height for the straight case
        int status;
        double wantX, wantY, wantDx, wantDy;
    };
    const double r = 1050, a20 = 20 * PI / 180;
    const Case cases[] = {
        {false, 500, 1, 1050, 500, 0, 1},
        {false, 1500, 2, 0, 0, 0, 0},  // beyond the segment's end
        {false, -10, 2, 0, 0, 0, 0},   // before its start
        {true, 20, 1, r * std::cos(a20), r * std::sin(a20), -std::sin(a20), std::cos(a20)},
        {true, 60, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        setPass(50, 50, 1, 1);
        Outline o;
        o.put(12, 0, 0);
        if (c.curved) {
            for (double deg : {10.0, 40.0}) {
                const double a = deg * PI / 180;
                o.w[0][size_t(o.n)] = float(-std::sin(a));
                o.w[1][size_t(o.n)] = float(std::cos(a));
                o.put(14, float(1000 * std::cos(a)), float(1000 * std::sin(a)));
            }
        } else {
            o.put(13, 1000, 0);
            o.put(13, 1000, 1000);
        }
        float lx1 = 0, ly1 = 0, lx2 = 10, ly2 = 0;
        if (c.curved) {
            lx2 = float(10 * std::cos(c.angle * PI / 180));
            ly2 = float(10 * std::sin(c.angle * PI / 180));
        } else {
            ly1 = ly2 = float(c.angle);
        }
        int i = 1, a = 2, b = 3, status = 0;
        float f = -1, tin[2] = {1, 0}, sx = 0, sy = 0, dx = 0, dy = 0;
        segoffsect_(o.k.data(), o.x.data(), o.y.data(), o.w[0].data(), o.w[1].data(), o.w[2].data(), &i, &a, &b,
                    &f, &tin[0], &tin[1], &lx1, &ly1, &lx2, &ly2, &sx, &sy, &dx, &dy, &status);
        ASSERT_EQ(status, c.status);
        if (c.status != 1)
            continue;
        EXPECT_NEAR(sx, c.wantX, 0.5);
        EXPECT_NEAR(sy, c.wantY, 0.5);
        EXPECT_NEAR(dx, c.wantDx, 0.002);
        EXPECT_NEAR(dy, c.wantDy, 0.002);
    }
}

} // namespace
