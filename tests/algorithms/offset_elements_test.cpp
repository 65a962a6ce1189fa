// The element pass of an offset contour: chords become lines and biarcs, the
// element list is split at its self-crossings, and the pieces that belong to
// a growing or a shrinking offset are kept.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/offset_elements.h"
#include "algorithms/sordan_conversion.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "outline_fixture.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pt = std::pair<double, double>;

const int WORK = 10000;
const int GUARD = 16;
const int16_t GUARD_KIND = -777;
const float GUARD_VALUE = -777.0f;
const int LIMIT = 1000;
const double PI = 3.141592653589793;

// An element list with guard entries behind its capacity, and the scratch
// arrays the split works in.
struct ElemFixture {
    int capacity;
    int count = 0;
    std::vector<int16_t> k;
    std::vector<float> x, y, dx, dy, r;
    std::vector<float> s1, s2, s3, s4, s5;
    std::vector<int16_t> sk;

    explicit ElemFixture(int cap = WORK)
        : capacity(cap), k(cap + GUARD, GUARD_KIND), x(cap + GUARD, GUARD_VALUE), y(cap + GUARD, GUARD_VALUE),
          dx(cap + GUARD, GUARD_VALUE), dy(cap + GUARD, GUARD_VALUE), r(cap + GUARD, GUARD_VALUE), s1(WORK),
          s2(WORK), s3(WORK), s4(WORK), s5(WORK), sk(ELEM_SCRATCH)
    {
    }
    void push(int16_t code, double px, double py)
    {
        ASSERT_LT(count, capacity);
        k[count] = code;
        x[count] = float(px);
        y[count] = float(py);
        dx[count] = dy[count] = r[count] = 0;
        ++count;
    }
    // A closed polygon of corners joined by straight lines.
    void polygon(const std::vector<Pt>& pts)
    {
        push(ELEM_START_CODE, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i)
            push(13 + 16 * ELEM_LINE, pts[i].first, pts[i].second);
        push(13 + 16 * ELEM_LINE, pts[0].first, pts[0].second);
    }
    bool guardIntact() const
    {
        for (int i = capacity; i < capacity + GUARD; ++i)
            if (k[i] != GUARD_KIND || x[i] != GUARD_VALUE || y[i] != GUARD_VALUE || dx[i] != GUARD_VALUE
                || dy[i] != GUARD_VALUE || r[i] != GUARD_VALUE)
                return false;
        return true;
    }
    int selfsplit(int h, int& l, int& added)
    {
        int st = 0, cap = WORK;
        selfsplit_(&cap, &capacity, &count, k.data(), x.data(), y.data(), s1.data(), s2.data(), s3.data(),
                   s4.data(), s5.data(), dx.data(), dy.data(), r.data(), &h, &l, &added, sk.data(), &st);
        return st;
    }
    int split(int direction, int depth, int& pieces)
    {
        int st = 0, cap = WORK, limit = LIMIT;
        elemsplit_(&cap, &capacity, &count, k.data(), x.data(), y.data(), s1.data(), s2.data(), s3.data(),
                   s4.data(), s5.data(), dx.data(), dy.data(), r.data(), &direction, &depth, &limit, &pieces,
                   sk.data(), &st);
        return st;
    }
    int splitAll(int& pieces, int limit = LIMIT)
    {
        int st = 0, cap = WORK;
        splitall_(&cap, &capacity, &count, k.data(), x.data(), y.data(), s1.data(), s2.data(), s3.data(),
                  s4.data(), s5.data(), dx.data(), dy.data(), r.data(), &limit, &pieces, sk.data(), &st);
        return st;
    }

    // One contour of the list, measured on its entry points.
    struct Piece {
        int first, last;
        double area;  // signed, counter-clockwise positive
        double xmin, xmax;
    };
    std::vector<Piece> pieces() const
    {
        std::vector<Piece> out;
        for (int i = 0; i < count; ++i) {
            if (k[i] != ELEM_START_CODE)
                continue;
            int j = i + 1;
            while (j < count && k[j] != ELEM_START_CODE)
                ++j;
            Piece p{i + 1, j, 0, x[i], x[i]};
            for (int a = i; a < j - 1; ++a)
                p.area += (double(x[a]) * y[a + 1] - double(x[a + 1]) * y[a]) / 2;
            for (int a = i; a < j; ++a) {
                p.xmin = std::min(p.xmin, double(x[a]));
                p.xmax = std::max(p.xmax, double(x[a]));
            }
            out.push_back(p);
        }
        return out;
    }
    // Largest distance of an arc entry's start (first) and end (second)
    // from the circle its start vector and radius describe.
    std::pair<double, double> worstCircleError() const
    {
        std::pair<double, double> worst{0, 0};
        for (int i = 1; i < count; ++i) {
            int type = k[i] / 16;
            if ((type != ELEM_ARC_CW && type != ELEM_ARC_CCW) || k[i - 1] == GUARD_KIND)
                continue;
            double cx = double(x[i - 1]) - dx[i], cy = double(y[i - 1]) - dy[i];
            worst.first = std::max(worst.first, std::fabs(std::hypot(x[i - 1] - cx, y[i - 1] - cy) - r[i]));
            worst.second = std::max(worst.second, std::fabs(std::hypot(x[i] - cx, y[i] - cy) - r[i]));
        }
        return worst;
    }
};

// Outward (+1) or inward (-1) pass for the routines that read the side.
struct PassSide {
    explicit PassSide(float sign)
    {
        saved = cnpar;
        cnpar.dsign = sign;
        cnpar.mergetol1 = cnpar.mergetol2 = 2.0f;
        cnpar.picktol = cnpar.sectol = cnpar.boxtol = 0.1f;
        cnpar.partol = 0.00001f;
    }
    ~PassSide() { cnpar = saved; }
    CNPAR saved;
};

// A contour whose bar between two lobes is pinched: its lower edge rises
// above its upper edge, so it crosses itself twice. Left lobe (a sliver of
// area 62.5 + 10 w), an inverted diamond of area 45 between, right lobe
// from x = 60 to 100 + extra.
std::vector<Pt> pinchedBar(double w, double extra = 0)
{
    return {{60, 0},  {100 + extra, 0}, {100 + extra, 40}, {60, 40},  {60, 30}, {50, 14},
            {40, 30}, {40 - w, 20},     {40, 10},          {50, 26},  {60, 10}};
}

TEST(OffsetElementsSplit, ShortContoursAreNeverSplitLongerOnesAreSplitOnce)
{
    // Two crossing segments: with three elements after the start the contour
    // is left as it is; a fourth element makes it a bow tie that splits.
    struct Case {
        std::vector<Pt> pts;
        int added;
    };
    const Case cases[] = {
        {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 0},
        {{{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}}, 1},
    };
    for (const Case& c : cases) {
        ElemFixture f;
        f.push(ELEM_START_CODE, c.pts[0].first, c.pts[0].second);
        for (size_t i = 1; i < c.pts.size(); ++i)
            f.push(13 + 32, c.pts[i].first, c.pts[i].second);
        int l = f.count, added = -1, before = f.count;
        EXPECT_EQ(f.selfsplit(1, l, added), 0);
        EXPECT_EQ(added, c.added);
        if (c.added == 0) {
            EXPECT_EQ(f.count, before);
            EXPECT_EQ(l, before);
        } else {
            auto p = f.pieces();
            ASSERT_EQ(p.size(), 2u);
            // The cut lies at the crossing (50, 50) and ends both pieces.
            EXPECT_FLOAT_EQ(f.x[1], 50);
            EXPECT_FLOAT_EQ(f.y[1], 50);
            EXPECT_NEAR(std::fabs(p[0].area), 2500, 1e-3);
            EXPECT_NEAR(std::fabs(p[1].area), 2500, 1e-3);
            EXPECT_EQ(f.x[p[1].first - 1], f.x[p[1].last - 1]);
        }
    }
}

TEST(OffsetElementsSplit, BowTieKeepsTheLobesOfTheOffsetsSide)
{
    // A bow tie: one lobe clockwise, one counter-clockwise. Growing keeps the
    // other-direction lobe and the (only, hence widest) own-direction one;
    // shrinking keeps the own-direction lobe alone.
    struct Case {
        float dsign;
        size_t kept;
    };
    for (Case c : {Case{1.0f, 2}, Case{-1.0f, 1}}) {
        PassSide side(c.dsign);
        ElemFixture f;
        f.polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
        int pieces = 0;
        EXPECT_EQ(f.split(+1, 0, pieces), 0);
        auto p = f.pieces();
        ASSERT_EQ(p.size(), c.kept) << c.dsign;
        EXPECT_EQ(pieces, int(c.kept));
        if (c.kept == 1) {
            EXPECT_GT(p[0].area, 0);
            EXPECT_LE(p[0].xmax, 50 + 1e-4);
        }
    }
}

// A U whose bottom edge sends a thin spike up through its notch and its left
// arm, out beyond the arm's top: the sides of the spike cross the notch's
// edges and the arm's top in an order that leaves two pieces of the first
// split crossing each other.
const std::vector<Pt> U_WITH_SPIKE{{0, 0},     {150, 0},   {40, 260},  {160, 0},   {300, 0},  {300, 200},
                                   {200, 200}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};

// Splits the contour shrinking and checks that what is kept is the region
// the U with its spike winds round once: the U less the spike, in three
// pieces (pyclipper, positive winding: 26307.8, 21468.6 and 1130.9).
void expectTheULessItsSpike(const std::vector<Pt>& polygon)
{
    PassSide side(-1.0f);
    ElemFixture f;
    f.polygon(polygon);
    int pieces = 0;
    ASSERT_EQ(f.split(+1, 0, pieces), 0);
    const auto p = f.pieces();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(pieces, 3);
    std::vector<double> areas;
    for (const auto& q : p)
        areas.push_back(q.area);
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1130.9375, 0.5);
    EXPECT_NEAR(areas[1], 21468.6, 0.5);
    EXPECT_NEAR(areas[2], 26307.8, 0.5);
}

TEST(OffsetElementsSplit, ShrinkingKeepsWhereAThinSpikeCutsThroughAnArm)
{
    expectTheULessItsSpike(U_WITH_SPIKE);
}

// The same U with a point added a fraction of a unit beside one of the
// crossings, on the U's edge or on the spike's side: the crossing then lies
// at an end of an element of one piece only, with no point of the other
// piece near, and is still where the two pieces are joined (the offsets of
// the edges of a thin stroke can cross that close to a point of one of
// them). The kept region is the same.
TEST(OffsetElementsSplit, ShrinkingJoinsPiecesThatCrossBesideAPointOfOne)
{
    const std::vector<Pt>& u = U_WITH_SPIKE;
    // The spike's sides (the edges after points 1 and 2) cross the notch's
    // bottom, the notch's left side and the arm's top (after points 7, 8, 9).
    auto crossing = [&](size_t a, size_t b) {
        const Pt p = u[a], r{u[a + 1].first - p.first, u[a + 1].second - p.second};
        const Pt q = u[b], s{u[b + 1].first - q.first, u[b + 1].second - q.second};
        const double t = ((q.first - p.first) * s.second - (q.second - p.second) * s.first)
                       / (r.first * s.second - r.second * s.first);
        return Pt{p.first + t * r.first, p.second + t * r.second};
    };
    const double beside = 0.6;
    for (size_t spikeEdge : {1u, 2u})
        for (size_t uEdge : {7u, 8u, 9u})
            for (size_t onEdge : {spikeEdge, uEdge})
                for (double sign : {-1.0, 1.0}) {
                    SCOPED_TRACE("spike edge " + std::to_string(spikeEdge) + ", U edge " + std::to_string(uEdge)
                                 + ", point on edge " + std::to_string(onEdge) + ", side " + std::to_string(sign));
                    const Pt x = crossing(spikeEdge, uEdge);
                    const Pt a = u[onEdge], b = u[onEdge + 1];
                    const double len = std::hypot(b.first - a.first, b.second - a.second);
                    std::vector<Pt> poly = u;
                    poly.insert(poly.begin() + long(onEdge) + 1,
                                Pt{x.first + sign * beside * (b.first - a.first) / len,
                                   x.second + sign * beside * (b.second - a.second) / len});
                    expectTheULessItsSpike(poly);
                }
}

TEST(OffsetElementsSplit, CrossingAtTheOriginIsFound)
{
    // No crossing has been made before the first one: a crossing at (0, 0)
    // is not taken for a repeat of an earlier one.
    ElemFixture f;
    f.polygon({{-50, -50}, {50, 50}, {50, -50}, {-50, 50}});
    int pieces = 0;
    EXPECT_EQ(f.splitAll(pieces), 0);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(f.pieces().size(), 2u);
}

// A wide arc that starts at the crossing just made (the side of a long
// mitre, cut where it crossed a stem) still meets a line further along on
// its circle. Read as its chord, it met the line 2.8 units off the arc
// (here 2,700 units long on a circle of radius 300,000, bulging 3 units):
// split there, the two were found crossing again on the circle and joined
// back, and the offset kept the mitre's side across the white corner
// between a bar and a stem (DejaVu Sans Mono U+2725 28 and 30 in, mitred).
TEST(OffsetElementsSplit, WideArcFromTheLastCrossingMeetsALineOnItsCircle)
{
    const double R = 300000, half = 1350, lineX = 400;
    const double endY = -R + std::sqrt(R * R - half * half);
    ElemFixture f;
    f.push(ELEM_START_CODE, -half, endY);
    f.push(13 + 16 * ELEM_ARC_CW, half, endY);
    // The arc's entry holds its start less its centre (0, -R), and its radius.
    f.dx[1] = float(-half);
    f.dy[1] = float(endY + R);
    f.r[1] = float(R);
    f.push(13 + 16 * ELEM_LINE, lineX, -50);
    f.push(13 + 16 * ELEM_LINE, lineX, 50);
    const int a0 = 1, a1 = 2, b0 = 3, b1 = 4;
    float X = f.x[0], Y = f.y[0];
    int st = 1;
    elemcross_(f.x.data(), f.y.data(), f.k.data(), f.dx.data(), f.dy.data(), f.r.data(), &a0, &a1, &b0, &b1, &X, &Y,
               &st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(X, lineX, 0.05);
    EXPECT_NEAR(Y, -R + std::sqrt(R * R - lineX * lineX), 0.1);
}

TEST(OffsetElementsSplit, PinchedBarFallsIntoLobesChosenBySideAreaAndWidth)
{
    struct Case {
        const char* name;
        float dsign;
        int depth;
        double w, extra;
        std::vector<double> keptAreas;  // signed, in list order of their lobes' x
    };
    const Case cases[] = {
        // Shrinking: own direction and area of at least 100 survive; the
        // inverted diamond goes, and so does a sliver of area 99.9.
        {"shrink, sliver", -1.0f, 0, 3.74, 0, {1662.5}},
        {"shrink, small lobe", -1.0f, 0, 3.76, 0, {100.1, 1662.5}},
        // A hole of an outward pass shrinks as well.
        {"outward hole", 1.0f, 1, 3.76, 0, {100.1, 1662.5}},
        // Growing: the inverted diamond stays, of the own-direction lobes only
        // the widest.
        {"grow", 1.0f, 0, 3.76, 20, {-45, 2462.5}},
    };
    for (const Case& c : cases) {
        PassSide side(c.dsign);
        ElemFixture f;
        f.polygon(pinchedBar(c.w, c.extra));
        int pieces = 0;
        EXPECT_EQ(f.split(+1, c.depth, pieces), 0) << c.name;
        auto p = f.pieces();
        ASSERT_EQ(p.size(), c.keptAreas.size()) << c.name;
        EXPECT_EQ(pieces, int(p.size())) << c.name;
        std::sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.xmin < b.xmin; });
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i].area, c.keptAreas[i], 0.5) << c.name << " piece " << i;
    }
}

TEST(OffsetElementsSplit, CrossingsCloserThanOneSplitOnce)
{
    // A spike through the first element crosses it twice: 0.27 apart it is
    // one crossing, 2.7 apart two.
    struct Case {
        double half;
        int pieces;
    };
    for (Case c : {Case{0.4, 2}, Case{4.0, 3}}) {
        ElemFixture f;
        f.polygon({{0, 0}, {100, 0}, {100, 20}, {50 + c.half, 20}, {50, -10}, {50 - c.half, 20}, {0, 20}});
        int pieces = 0;
        EXPECT_EQ(f.splitAll(pieces), 0);
        EXPECT_EQ(pieces, c.pieces) << c.half;
        EXPECT_EQ(int(f.pieces().size()), c.pieces) << c.half;
    }
}

// A comb: a line from (0, 0) to the right, then a zigzag back across it,
// crossing it twice per tooth.
std::vector<Pt> comb(int teeth)
{
    const double W = 10.0 * teeth + 10;
    std::vector<Pt> pts{{0, 0}, {W, 0}};
    for (int i = 0; i < teeth; ++i) {
        pts.push_back({W - 10 * i - 2.5, 5});
        pts.push_back({W - 10 * i - 7.5, -5});
    }
    pts.push_back({2.5, 5});
    return pts;
}

TEST(OffsetElementsSplit, MoreThanAThousandPiecesFail)
{
    PassSide side(1.0f);
    struct Case {
        int teeth;
        int status;
    };
    for (Case c : {Case{40, 0}, Case{501, 2}}) {
        ElemFixture f;
        f.polygon(comb(c.teeth));
        int pieces = 0;
        EXPECT_EQ(f.split(+1, 0, pieces), c.status) << c.teeth;
        EXPECT_TRUE(f.guardIntact());
        if (c.status == 0) {
            int all = 0;
            ElemFixture g;
            g.polygon(comb(c.teeth));
            EXPECT_EQ(g.splitAll(all), 0);
            EXPECT_EQ(all, 2 * c.teeth + 1);
        }
    }
    // The selection alone refuses more pieces than the limit.
    ElemFixture f;
    f.polygon({{0, 0}, {10, 0}, {10, 10}});
    int pieces = LIMIT + 1, sign = 1, limit = LIMIT, st = 0;
    float d = 1;
    selectpieces_(&f.count, f.k.data(), f.x.data(), f.y.data(), f.dx.data(), f.dy.data(), f.r.data(), &pieces, &d,
                  &sign, &limit, &st);
    EXPECT_EQ(st, 2);
}

TEST(OffsetElementsSplit, FullElementListFailsWithoutWritingPastIt)
{
    // The bow tie needs room for the cut and the second contour's start and
    // closing entries.
    for (int room : {0, 2, 3}) {
        ElemFixture f(5 + room);
        f.polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
        const auto before = f.k;
        const auto beforeX = f.x;
        int pieces = 0;
        int st = f.splitAll(pieces);
        EXPECT_TRUE(f.guardIntact()) << room;
        if (room < 3) {
            EXPECT_EQ(st, 1) << room;
            EXPECT_EQ(f.count, 5);
            EXPECT_EQ(f.k, before);
            EXPECT_EQ(f.x, beforeX);
        } else {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(f.count, 8);
        }
    }
}

// Points of a figure eight with curved lobes, (100 cos t, 50 sin 2t +
// 20 sin 3t) moved by (300, 300): the lobes cross at (317.5, 300) with
// curvature on both branches; the right lobe runs counter-clockwise.
struct FigureEight {
    std::vector<int16_t> kinds;
    std::vector<float> x, y, tx, ty, work, chl, chx, chy;
    explicit FigureEight(int n)
    {
        for (int i = 0; i <= n; ++i) {
            double t = 2 * PI * ((i % n) + 0.3) / n;
            double dx = -100 * std::sin(t), dy = 100 * std::cos(2 * t) + 60 * std::cos(3 * t);
            double len = std::hypot(dx, dy);
            kinds.push_back(i == 0 ? 12 : 14);
            x.push_back(float(300 + 100 * std::cos(t)));
            y.push_back(float(300 + 50 * std::sin(2 * t) + 20 * std::sin(3 * t)));
            tx.push_back(float(dx / len));
            ty.push_back(float(dy / len));
        }
        work.assign(kinds.size(), 0);
        chl = chx = chy = work;
    }
    int count() const { return int(kinds.size()); }
    int elements(ElemFixture& f)
    {
        int n = count(), limit = LIMIT, st = 0;
        biarcelems_(&n, x.data(), y.data(), kinds.data(), &f.capacity, &f.count, f.x.data(), f.y.data(), f.k.data(),
                    chl.data(), chx.data(), chy.data(), tx.data(), ty.data(), work.data(), f.dx.data(), f.dy.data(),
                    f.r.data(), &limit, &st);
        return st;
    }
};

TEST(OffsetElementsSplit, CurvedFigureEightSplitsOnItsArcs)
{
    struct Case {
        float dsign;
        size_t kept;
    };
    for (Case c : {Case{1.0f, 2}, Case{-1.0f, 1}}) {
        PassSide side(c.dsign);
        FigureEight eight(24);
        ElemFixture f;
        ASSERT_EQ(eight.elements(f), 0);
        int arcs = 0;
        for (int i = 0; i < f.count; ++i)
            arcs += f.k[i] / 16 >= ELEM_ARC_CW;
        EXPECT_GT(arcs, 30);
        int pieces = 0;
        EXPECT_EQ(f.split(+1, 0, pieces), 0);
        auto p = f.pieces();
        ASSERT_EQ(p.size(), c.kept);
        // The new arc entries at the cut keep the circles of the arcs they
        // cut, so a later crossing test would find the same curve: every arc
        // starts on its circle and ends on it (within the merge span of the
        // closing entry, which the cut's neighbour may take over).
        auto [startError, endError] = f.worstCircleError();
        EXPECT_LT(startError, 0.01);
        EXPECT_LT(endError, 1.5);
        std::sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.xmin < b.xmin; });
        if (c.kept == 1) {
            EXPECT_GT(p[0].area, 0);
            EXPECT_GT(p[0].xmin, 317.5 - 0.5);
        } else {
            EXPECT_LT(p[0].area, 0);
            EXPECT_LT(p[0].xmax, 317.5 + 0.5);
            EXPECT_GT(p[1].area, 0);
        }
    }
}

// A contour that runs twice around (3000, 3000), its radius 1000 + 100 sin(3t/2)
// at the angle t of 0 .. 4 pi: its two turns cross at three points. Parted at
// one of them, the turns are two pieces that run the same way and still
// cross each other twice; growing, the narrower one was left out, and with
// it the lobes where it lies outside the other. Joined where they cross,
// they split into the contour around both (radius 1000 + 100 |sin(3t/2)|),
// which stays, and the one inside both. As lines and as biarcs.
TEST(OffsetElementsSplit, SameWayPiecesThatCrossAreJoinedWhenGrowing)
{
    PassSide side(1.0f);
    const int n = 240;
    double envelope = 0;
    for (int i = 0; i < 100000; ++i) {
        const double t = 2 * PI * (i + 0.5) / 100000;
        envelope += 0.5 * std::pow(1000 + 100 * std::fabs(std::sin(1.5 * t)), 2) * 2 * PI / 100000;
    }
    for (bool curved : {false, true}) {
        SCOPED_TRACE(curved ? "biarcs" : "lines");
        std::vector<int16_t> kinds;
        std::vector<float> x, y, tx, ty;
        std::vector<Pt> corners;
        for (int i = 0; i <= n; ++i) {
            const double t = 4 * PI * ((i % n) + 0.3) / n;
            const double r = 1000 + 100 * std::sin(1.5 * t), dr = 150 * std::cos(1.5 * t);
            const double dx = dr * std::cos(t) - r * std::sin(t), dy = dr * std::sin(t) + r * std::cos(t);
            kinds.push_back(i == 0 ? 12 : 14);
            x.push_back(float(3000 + r * std::cos(t)));
            y.push_back(float(3000 + r * std::sin(t)));
            tx.push_back(float(dx / std::hypot(dx, dy)));
            ty.push_back(float(dy / std::hypot(dx, dy)));
            if (i < n)
                corners.push_back({x.back(), y.back()});
        }
        ElemFixture f;
        if (curved) {
            std::vector<float> work(kinds.size(), 0), chl = work, chx = work, chy = work;
            int count = int(kinds.size()), limit = LIMIT, st = 0;
            biarcelems_(&count, x.data(), y.data(), kinds.data(), &f.capacity, &f.count, f.x.data(), f.y.data(),
                        f.k.data(), chl.data(), chx.data(), chy.data(), tx.data(), ty.data(), work.data(), f.dx.data(),
                        f.dy.data(), f.r.data(), &limit, &st);
            ASSERT_EQ(st, 0);
        } else {
            f.polygon(corners);
        }
        int pieces = 0;
        EXPECT_EQ(f.split(+1, 0, pieces), 0);
        auto p = f.pieces();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(pieces, 1);
        EXPECT_NEAR(p[0].area, envelope, 0.01 * envelope);
        double nearest = 1e300;
        for (int i = p[0].first - 1; i < p[0].last; ++i)
            nearest = std::min(nearest, std::hypot(f.x[i] - 3000.0, f.y[i] - 3000.0));
        EXPECT_GT(nearest, 1000 - 5) << "no entry lies inside the contour around both turns";
        EXPECT_TRUE(f.guardIntact());
    }
}

// Shrinking, the pieces of one offset contour are kept by the winding of the
// others around them. The mitre of a narrow white wedge reaches through a
// stroke as a long loop running against the contour, and where the offsets
// of other edges cross inside it they close a piece of the contour's own
// direction there, which bounds nothing: it goes. A piece that crosses such
// a loop (the split parts a contour at its own crossings only) or lies apart
// from it stays. The loop is a circle of four quarter arcs, whose chords
// alone would leave the squares near its rim outside it.
TEST(OffsetElementsSplit, ShrinkingDropsOwnPiecesWhollyInsideAReversedLoop)
{
    PassSide side(-1.0f);
    struct Case {
        const char* name;
        double x0, y0, size;
        bool kept;
    };
    const Case cases[] = {
        {"inside the loop, beyond its chords", 300, 300, 30, false},
        {"inside the loop, near its centre", -15, -15, 30, false},
        {"across the loop's rim", 480, -15, 40, true},
        {"apart from the loop", 800, 800, 30, true},
    };
    for (const Case& c : cases) {
        ElemFixture f;
        // The offset's main piece, counter-clockwise (the contour's way).
        f.polygon({{-2000, -2000}, {-1000, -2000}, {-1000, -1000}, {-2000, -1000}});
        // The loop, clockwise about (0, 0), radius 500.
        auto arcTo = [&f](double px, double py) {
            f.push(int16_t(13 + 16 * ELEM_ARC_CW), px, py);
            const int i = f.count - 1;
            f.dx[i] = f.x[i - 1];
            f.dy[i] = f.y[i - 1];
            f.r[i] = 500;
        };
        f.push(ELEM_START_CODE, 500, 0);
        arcTo(0, -500);
        arcTo(-500, 0);
        arcTo(0, 500);
        arcTo(500, 0);
        f.polygon({{c.x0, c.y0}, {c.x0 + c.size, c.y0}, {c.x0 + c.size, c.y0 + c.size}, {c.x0, c.y0 + c.size}});
        int pieces = 3, sign = 1, limit = LIMIT, st = 0;
        float d = 1;
        selectpieces_(&f.count, f.k.data(), f.x.data(), f.y.data(), f.dx.data(), f.dy.data(), f.r.data(), &pieces,
                      &d, &sign, &limit, &st);
        EXPECT_EQ(st, 0) << c.name;
        const auto p = f.pieces();
        ASSERT_EQ(p.size(), c.kept ? 2u : 1u) << c.name;
        EXPECT_NEAR(p[0].area, 1e6, 1e-3) << c.name;
        if (c.kept) {
            EXPECT_NEAR(p[1].area, c.size * c.size, 1e-3) << c.name;
        }
    }
}

TEST(OffsetElementsSplit, ArcsCutInTheirMiddleKeepACurvePointBesideTheCut)
{
    // A clockwise arc over the top and a counter-clockwise arc bulging right
    // cross in the middle of both: each of the four arc pieces at the cut
    // keeps a curve point 2.5 degrees from it, on the arc's own circle.
    ElemFixture f;
    auto arcTo = [&f](double px, double py, double cx, double cy, int type) {
        f.push(int16_t(13 + 16 * type), px, py);
        int i = f.count - 1;
        f.dx[i] = float(f.x[i - 1] - cx);
        f.dy[i] = float(f.y[i - 1] - cy);
        f.r[i] = float(std::hypot(px - cx, py - cy));
    };
    f.push(ELEM_START_CODE, 0, 0);
    arcTo(200, 0, 100, -100, ELEM_ARC_CW);
    f.push(13 + 32, 120, -60);
    arcTo(120, 150, 20, 45, ELEM_ARC_CCW);
    f.push(13 + 32, 0, 150);
    f.push(13 + 32, 0, 0);
    int pieces = 0;
    ASSERT_EQ(f.splitAll(pieces), 0);
    ASSERT_EQ(pieces, 2);
    auto [startError, endError] = f.worstCircleError();
    EXPECT_LT(startError, 0.01);
    EXPECT_LT(endError, 0.01);
    // The cut: the corner that ends the first arc piece.
    int cut = -1;
    for (int i = 1; i < f.count && cut < 0; ++i)
        if (f.k[i] == 13 + 16 * ELEM_ARC_CW)
            cut = i;
    ASSERT_GE(cut, 0);
    const double cx = f.x[cut], cy = f.y[cut];
    int beside = 0;
    for (int i = 0; i < f.count; ++i) {
        if (f.k[i] % 16 != 14 && !(f.k[i] == ELEM_START_CODE && i > 0))
            continue;
        double d = std::hypot(f.x[i] - cx, f.y[i] - cy);
        double chord141 = 2 * 141.421 * std::sin(std::acos(0.9962) / 4);
        double chord145 = 2 * 145.0 * std::sin(std::acos(0.9962) / 4);
        EXPECT_TRUE(std::fabs(d - chord141) < 0.05 || std::fabs(d - chord145) < 0.05) << i << " at " << d;
        ++beside;
    }
    // Contour 2 starts at the point before the cut on the second arc and
    // closes there (a curve point); the other three are curve points.
    EXPECT_EQ(beside, 5);
}

TEST(OffsetElementsBiarcs, ChordsBecomeArcPairsOrLines)
{
    // Curve points with hand-set tangents: a bulging chord becomes two arcs
    // that meet where the direction is the chord's; an S-shaped chord (both
    // tangents on one side), a chord of no length and a corner-to-corner
    // chord become lines.
    const double s = std::sqrt(0.5);
    struct Pnt {
        int16_t kind;
        float x, y, tx, ty;
    };
    const std::vector<Pnt> pts = {
        {12, 0, 0, float(s), float(s)},    {14, 100, 0, float(s), float(-s)},  // C-shaped
        {14, 200, 0, float(s), float(-s)},                                      // S-shaped
        {14, 200, 0, float(s), float(s)},                                       // no length
        {13, 300, 0, 1, 0},                {13, 400, 0, 1, 0},                  // corners
    };
    std::vector<int16_t> kinds;
    std::vector<float> x, y, tx, ty;
    for (const Pnt& p : pts) {
        kinds.push_back(p.kind);
        x.push_back(p.x);
        y.push_back(p.y);
        tx.push_back(p.tx);
        ty.push_back(p.ty);
    }
    // The corner at 300 ends a curve run: its arriving tangent is stored in
    // the spline work before it and points along the chord (no arc).
    std::vector<float> work(pts.size(), 0), none(pts.size(), 0);
    work[2] = 1;
    work[3] = 0;
    ElemFixture f;
    int n = int(pts.size()), limit = LIMIT, st = -1;
    biarcelems_(&n, x.data(), y.data(), kinds.data(), &f.capacity, &f.count, f.x.data(), f.y.data(), f.k.data(),
                none.data(), none.data(), none.data(), tx.data(), ty.data(), work.data(), f.dx.data(), f.dy.data(),
                f.r.data(), &limit, &st);
    ASSERT_EQ(st, 0);
    const std::vector<int16_t> codes = {28, 16 * ELEM_ARC_CW, 14 + 16 * ELEM_ARC_CW, 14 + 32, 14 + 32, 13 + 32,
                                        13 + 32};
    ASSERT_EQ(f.count, int(codes.size()));
    for (int i = 0; i < f.count; ++i) {
        EXPECT_EQ(f.k[i], codes[i]) << i;
        EXPECT_TRUE(std::isfinite(f.x[i]) && std::isfinite(f.dx[i]) && std::isfinite(f.r[i])) << i;
    }
    // The symmetric bulge: junction at the top of the arc, radius 70.71.
    EXPECT_NEAR(f.x[1], 50, 1e-3);
    EXPECT_NEAR(f.y[1], 50 * (std::sqrt(2.0) - 1), 1e-3);
    EXPECT_NEAR(f.r[1], 50 * std::sqrt(2.0), 1e-3);
    EXPECT_LT(f.worstCircleError().first, 1e-3);
    EXPECT_LT(f.worstCircleError().second, 1e-3);
}

TEST(OffsetElementsBiarcs, FullListAndMissingStartFail)
{
    FigureEight eight(24);
    {
        ElemFixture f(10);
        EXPECT_EQ(eight.elements(f), 1);
        EXPECT_EQ(f.count, 10);
        EXPECT_TRUE(f.guardIntact());
    }
    {
        eight.kinds[0] = 14;
        ElemFixture f;
        EXPECT_EQ(eight.elements(f), 2);
        EXPECT_EQ(f.count, 0);
    }
}

TEST(OffsetElementsPoints, JunctionsAreDroppedAndBaseKindsKept)
{
    ElemFixture f;
    f.push(ELEM_START_CODE, 0, 0);
    f.push(16 * ELEM_ARC_CCW, 5, 1);
    f.push(14 + 16 * ELEM_ARC_CCW, 10, 0);
    f.push(15 + 16 * ELEM_LINE, 10, 10);
    f.push(13 + 16 * ELEM_ARC_CW, 0, 0);
    std::vector<float> xo(8), yo(8), frame1(6, 0), frame2(6, 3);
    std::vector<int16_t> ko(8);
    int m = 0;
    elemtopts_(&f.count, frame2.data(), f.x.data(), f.y.data(), f.k.data(), &m, frame1.data(), xo.data(), yo.data(),
               ko.data());
    ASSERT_EQ(m, 4);
    EXPECT_EQ(std::vector<int16_t>(ko.begin(), ko.begin() + 4), (std::vector<int16_t>{12, 14, 15, 13}));
    EXPECT_EQ(std::vector<float>(xo.begin(), xo.begin() + 4), (std::vector<float>{0, 10, 10, 0}));
}

// A working outline with the work arrays of the pass.
struct PassFixture {
    int capacity;
    int count = 0;
    std::vector<int16_t> kinds, skind;
    std::vector<float> x, y, sx, sy, frame1, frame2;
    std::vector<std::vector<float>> w;  // w1 .. w9
    int elemCount = 0;

    explicit PassFixture(int cap)
        : capacity(cap), kinds(cap), skind(WORK), x(cap), y(cap), sx(WORK), sy(WORK), frame1(6, 1), frame2(6, 0),
          w(10, std::vector<float>(WORK, 0))
    {
    }
    void add(int16_t kind, double px, double py)
    {
        kinds[count] = kind;
        x[count] = float(px);
        y[count] = float(py);
        ++count;
    }
    void polygon(const std::vector<Pt>& pts)
    {
        add(12, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i)
            add(13, pts[i].first, pts[i].second);
        add(13, pts[0].first, pts[0].second);
    }
    int run(int F, int& L, int direction, int depth, int& pieces)
    {
        int ecap = WORK, limit = LIMIT, st = -1;
        elempass_(&capacity, &count, kinds.data(), x.data(), y.data(), frame1.data(), &ecap, &elemCount,
                  skind.data(), sx.data(), sy.data(), frame2.data(), w[6].data(), w[4].data(), w[5].data(),
                  w[1].data(), w[2].data(), w[3].data(), w[7].data(), w[8].data(), w[9].data(), &F, &L, &direction,
                  &depth, &pieces, &limit, &st);
        return st;
    }
    // Signed areas and smallest x of the contours from F to L.
    std::vector<std::pair<double, double>> contours(int F, int L) const
    {
        std::vector<std::pair<double, double>> out;
        for (int i = F - 1; i < L; ++i) {
            if (kinds[i] != 12)
                continue;
            int j = i + 1;
            while (j < L && kinds[j] != 12)
                ++j;
            double area = 0, xmin = x[i];
            for (int a = i; a < j - 1; ++a) {
                area += (double(x[a]) * y[a + 1] - double(x[a + 1]) * y[a]) / 2;
                xmin = std::min(xmin, double(x[a + 1]));
            }
            out.push_back({area, xmin});
        }
        return out;
    }
};

TEST(OffsetElementsPass, ContourIsReplacedByItsPiecesInPlace)
{
    // The pinched bar, shrinking, followed by a square that must come through
    // untouched behind the pieces; once with a point the clean-up merges
    // away, which must not leave a gap before the square.
    for (bool nearPoint : {false, true}) {
        PassSide side(-1.0f);
        PassFixture f(100);
        std::vector<Pt> bar = pinchedBar(3.76);
        if (nearPoint)
            bar.insert(bar.begin() + 2, Pt{100, 0.5});
        f.polygon(bar);
        const int L0 = f.count;
        f.polygon({{200, 0}, {210, 0}, {210, 10}, {200, 10}});
        int L = L0, pieces = 0;
        ASSERT_EQ(f.run(1, L, +1, 0, pieces), 0);
        EXPECT_EQ(pieces, 2);
        EXPECT_EQ(L, nearPoint ? L0 : L0 + 1);
        auto c = f.contours(1, L);
        ASSERT_EQ(c.size(), 2u);
        std::sort(c.begin(), c.end(), [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_NEAR(c[0].first, 100.1, 0.5);
        EXPECT_NEAR(c[1].first, 1662.5, 0.5);
        // Each piece is closed and the square follows at once.
        for (int i = 0, first = 0; i < L; ++i)
            if (i + 1 == L || f.kinds[i + 1] == 12) {
                EXPECT_EQ(f.x[i], f.x[first]) << i;
                EXPECT_EQ(f.y[i], f.y[first]) << i;
                first = i + 1;
            }
        EXPECT_EQ(f.count, L + 5);
        EXPECT_EQ(f.kinds[L], 12);
        EXPECT_EQ(f.x[L], 200);
        EXPECT_EQ(f.x[L + 2], 210);
        EXPECT_EQ(f.y[L + 4], 0);
    }
}

TEST(OffsetElementsPass, FullOutlineKeepsTheContour)
{
    // The two pieces need one point more than the contour had.
    for (int spare : {0, 1}) {
        PassSide side(-1.0f);
        PassFixture probe(100);
        probe.polygon(pinchedBar(3.76));
        PassFixture f(probe.count + 1 + spare);
        f.polygon(pinchedBar(3.76));
        const auto kinds = f.kinds;
        const auto xs = f.x;
        int L = f.count, pieces = 0;
        int st = f.run(1, L, +1, 0, pieces);
        if (spare == 0) {
            EXPECT_EQ(st, 1);
            EXPECT_EQ(L, 12);
            EXPECT_EQ(f.kinds, kinds);
            EXPECT_EQ(f.x, xs);
        } else {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(pieces, 2);
        }
    }
}

TEST(OffsetElementsPass, CurvedFigureEightKeepsItsOwnLobeWhenShrinking)
{
    // Tangents come from the pass itself here; the result has no NaN and
    // keeps the counter-clockwise lobe, or both lobes when growing.
    struct Case {
        float dsign;
        size_t kept;
    };
    for (Case c : {Case{-1.0f, 1}, Case{1.0f, 2}}) {
        PassSide side(c.dsign);
        FigureEight eight(24);
        PassFixture f(200);
        for (int i = 0; i < eight.count(); ++i)
            f.add(eight.kinds[i], eight.x[i], eight.y[i]);
        int L = f.count, pieces = 0;
        ASSERT_EQ(f.run(1, L, +1, 0, pieces), 0);
        EXPECT_EQ(pieces, int(c.kept));
        for (int i = 0; i < f.count; ++i)
            ASSERT_TRUE(std::isfinite(f.x[i]) && std::isfinite(f.y[i])) << i;
        auto lobes = f.contours(1, L);
        ASSERT_EQ(lobes.size(), c.kept);
        if (c.kept == 1) {
            EXPECT_GT(lobes[0].first, 0);
            EXPECT_GT(lobes[0].second, 317.5 - 1);
        }
    }
}

TEST(OffsetElementsPass, ArbitraryContoursNeverBreakTheOutline)
{
    // Random closed contours of corners and curve points, some with repeated
    // points and far-out coordinates, between two fixed squares: the pass
    // ends with a known status, the outline stays consistent and finite.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        PassSide side(round % 2 ? 1.0f : -1.0f);
        PassFixture f(400);
        f.polygon({{-100, -100}, {-90, -100}, {-90, -90}});
        const int F = f.count + 1;
        const int n = 3 + int(next() % 60);
        const double scale = round % 10 == 0 ? 1e18 : 1000;
        std::vector<Pt> pts;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && next() % 8 == 0)
                pts.push_back(pts.back());
            else
                pts.push_back({(next() % 10000) * scale / 10000, (next() % 10000) * scale / 10000});
        }
        for (size_t i = 0; i < pts.size(); ++i)
            f.add(i == 0 ? 12 : (next() % 2 ? 13 : 14), pts[i].first, pts[i].second);
        f.add(14, pts[0].first, pts[0].second);
        int L = f.count;
        f.polygon({{5000, 5000}, {5010, 5000}, {5010, 5010}});
        const int after = f.count - L;
        int pieces = 0;
        int st = f.run(F, L, round % 3 ? 1 : -1, round % 4 == 0 ? 1 : 0, pieces);
        ASSERT_TRUE(st == 0 || st == 1 || st == 2) << round;
        ASSERT_GE(L, F - 1) << round;
        ASSERT_LE(f.count, f.capacity) << round;
        if (st != 0)
            continue;
        EXPECT_EQ(f.count, L + after) << round;
        EXPECT_EQ(f.x[L], 5000) << round;
        EXPECT_EQ(f.kinds[L], 12) << round;
        EXPECT_EQ(f.kinds[F - 1], 12) << round;
        for (int i = 0; i < f.count; ++i)
            ASSERT_TRUE(std::isfinite(f.x[i]) && std::isfinite(f.y[i])) << round << " point " << i;
        ASSERT_EQ(int(f.contours(F, L).size()), pieces) << round;
    }
}

TEST(OffsetElementsPoints, PiecesStartAtACornerWithinTheLimit)
{
    // A piece that starts on a curve point is turned to start at its corner;
    // more pieces than the limit fail.
    std::vector<int16_t> kinds = {12, 14, 13, 14, 14, 12, 13, 13, 13};
    std::vector<float> x = {0, 10, 20, 10, 0, 50, 60, 60, 50};
    std::vector<float> y = {0, -5, 0, 5, 0, 0, 0, 10, 0};
    std::vector<int> starts(ELEM_SCRATCH, -1);
    int n = int(kinds.size()), limit = LIMIT, st = -1;
    startall_(kinds.data(), x.data(), y.data(), &n, &limit, starts.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.begin() + 3), (std::vector<int>{1, 6, 0}));
    EXPECT_EQ(std::vector<int16_t>(kinds.begin(), kinds.begin() + 5), (std::vector<int16_t>{12, 14, 14, 14, 13}));
    EXPECT_EQ(x[0], 20);
    EXPECT_EQ(x[4], 20);

    std::vector<int16_t> many(3 * (LIMIT + 1), 13);
    std::vector<float> mx(many.size(), 0), my(many.size(), 0);
    for (size_t i = 0; i < many.size(); i += 3)
        many[i] = 12;
    n = int(many.size());
    startall_(many.data(), mx.data(), my.data(), &n, &limit, starts.data(), &st);
    EXPECT_EQ(st, 2);
}


// One offset pass over a glyph in the internal unit; overlaps 1 runs the
// loop removal and this element pass after each contour, 2 the loop removal
// alone. Returns the number of result contours whose points cross their own
// polygon, or -1 when the pass fails.
int crossingContoursAfterPass(const algorithms_test::Shape& glyph, double scale, float distance, float side,
                              int overlaps)
{
    std::vector<int16_t> kinds;
    std::vector<float> xs, ys;
    for (const auto& c : glyph) {
        for (const auto& st : c) {
            const int points = st.op == 'C' ? 3 : 1;
            for (int k = 0; k < points; ++k) {
                kinds.push_back(st.op == 'M' ? 12 : (st.op == 'C' && k < 2 ? 14 : 13));
                xs.push_back(float(st.v[size_t(2 * k)] * scale));
                ys.push_back(float(st.v[size_t(2 * k + 1)] * scale));
            }
        }
        kinds.push_back(13);
        xs.push_back(float(c.front().v[0] * scale));
        ys.push_back(float(c.front().v[1] * scale));
    }
    PassFixture o(WORK);
    std::vector<int16_t> table(6002, 0);
    int st = 0;
    mkcontab_sized(kinds.data(), int(kinds.size()), table.data(), int(table.size()), &st);
    float one = 1;
    const int room = WORK - 1000;
    sordan_convert(SORDAN_CONTOURING, table.data(), &one, kinds.data(), xs.data(), ys.data(), int(kinds.size()),
                   o.kinds.data(), o.x.data(), o.y.data(), &room, &o.count, &st);
    if (st != 0)
        return -1;
    const int words = int(table.size());
    qdmxq_(o.kinds.data(), o.x.data(), o.y.data(), &o.count, table.data(), &words, &st);
    int ncont = int(std::count(o.kinds.begin(), o.kinds.begin() + o.count, int16_t(12)));
    std::vector<int> depth(1000, 0), clist(2000, 0);
    for (int c = 1; c <= ncont; ++c) {
        int dir, d, f, l, s2;
        getcont_(table.data(), &c, &dir, &d, &f, &l, &s2);
        depth[size_t(c - 1)] = d;
    }
    cnpar = CNPAR{};
    cnpar.xdist = cnpar.ydist = distance;
    cnpar.dsign = side;
    cnpar.cornmode = 1;
    cnpar.ovlrem = overlaps;
    cnpar.minarea = 2000;
    cnpar.picktol = cnpar.sectol = cnpar.boxtol = 0.1f;
    cnpar.mergetol1 = cnpar.mergetol2 = 2;
    cnpar.colintol = 5;
    cnpar.partol = 0.00001f;
    cnjoin.nj = 0;
    int ecap = WORK, limit = LIMIT, record = 0, status = 0;
    offsetpass_(&o.capacity, &o.count, o.kinds.data(), o.x.data(), o.y.data(), o.frame1.data(), &ecap, &o.elemCount,
                o.skind.data(), o.sx.data(), o.sy.data(), o.frame2.data(), o.w[6].data(), o.w[4].data(),
                o.w[5].data(), o.w[1].data(), o.w[2].data(), o.w[3].data(), o.w[7].data(), o.w[8].data(),
                o.w[9].data(), &ncont, table.data(), &limit, depth.data(), clist.data(), &status, &record);
    if (status != 0)
        return -1;
    int crossing = 0;
    for (int i = 0, first = 0; i < o.count; ++i)
        if (i + 1 == o.count || o.kinds[size_t(i + 1)] == 12) {
            algorithms_test::Polygon p;
            for (int j = first; j <= i; ++j)
                p.push_back({o.x[size_t(j)], o.y[size_t(j)]});
            crossing += algorithms_test::selfCrossings(p) > 0;
            first = i + 1;
        }
    return crossing;
}

TEST(OffsetElementsGlyph, DejaVuOffsetsFallIntoPiecesThatDoNotCrossThemselves)
{
    // Offsets wider than the strokes of real glyphs fold over themselves
    // where the loop cuts cannot reach; after this pass no result contour
    // crosses itself.
    if (std::system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string font = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    int upm = 0;
    const std::vector<std::string> names = {"S", "x", "ampersand", "at", "eight", "g", "a", "w", "e", "k"};
    const auto glyphs = algorithms_test::readFontGlyphs(font, names, &upm);
    ASSERT_EQ(glyphs.size(), names.size());
    const double scale = 15000.0 / upm;
    int foldedBefore = 0;
    for (const auto& [name, glyph] : glyphs)
        for (float distance : {300.0f, 800.0f})
            for (float side : {1.0f, -1.0f}) {
                SCOPED_TRACE(name + " " + std::to_string(distance) + " " + std::to_string(side));
                const int loopsOnly = crossingContoursAfterPass(glyph, scale, distance, side, 2);
                const int split = crossingContoursAfterPass(glyph, scale, distance, side, 1);
                ASSERT_GE(loopsOnly, 0);
                EXPECT_EQ(split, 0);
                foldedBefore += loopsOnly;
            }
    // The fixture has contours that only this pass repairs.
    EXPECT_GT(foldedBefore, 0);
}

} // namespace
