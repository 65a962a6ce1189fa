// The offset pass frame of contouring: contour walking, dropping of tiny
// contours, the overlap removal between offset groups and the tidy steps.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_pass.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A point list of Sordan kinds with 1-based access in the routines.
struct PassOutline {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    int n() const { return int(kinds.size()); }
    // A closed polygon contour: start, corners, closing copy of the start.
    void polygon(std::initializer_list<std::pair<float, float>> pts)
    {
        bool first = true;
        for (auto [px, py] : pts) {
            kinds.push_back(first ? 12 : 13);
            x.push_back(px);
            y.push_back(py);
            first = false;
        }
        kinds.push_back(13);
        x.push_back(pts.begin()->first);
        y.push_back(pts.begin()->second);
    }
    void square(float x0, float y0, float s) { polygon({{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}); }
};

TEST(OffsetPassWalk, NextContourFindsEachContourAndStopsPastTheEnd)
{
    PassOutline o;
    o.square(0, 0, 10);        // points 1..5
    o.square(100, 0, 10);      // points 6..10
    int n = o.n();
    struct Case {
        int p, first, last;
    };
    const Case cases[] = {{0, 1, 5}, {1, 6, 10}, {5, 6, 10}, {9, 11, 10}, {10, 11, 10}};
    for (const Case& c : cases) {
        int first = -1, last = -1;
        cnnextcont_(&c.p, &n, o.kinds.data(), &first, &last);
        EXPECT_EQ(first, c.first) << "p " << c.p;
        EXPECT_EQ(last, c.last) << "p " << c.p;
    }
}

TEST(OffsetPassDropSmall, OpenContourIsKeptWithStatusOne)
{
    PassOutline o;
    o.square(0, 0, 100);
    o.polygon({{200, 0}, {210, 0}, {210, 10}});
    o.x.back() = 205;  // the last contour no longer closes
    int n = o.n();
    cnpar.minarea = 2000;
    int status = -1;
    cndropsmall_(o.kinds.data(), o.x.data(), o.y.data(), &n, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, o.n());
}

// A list of n points with room for the package's results.
struct PassRoom {
    std::vector<int16_t> kinds = std::vector<int16_t>(10000, 0);
    std::vector<float> x = std::vector<float>(10000, 0.0f), y = std::vector<float>(10000, 0.0f);
    std::vector<float> w[6];
    int n = 0;
    PassRoom()
    {
        for (auto& a : w)
            a.assign(10000, 0.0f);
    }
    explicit PassRoom(const PassOutline& o) : PassRoom() { append(o); }
    void append(const PassOutline& o)
    {
        for (int i = 0; i < o.n(); ++i) {
            kinds[size_t(n)] = o.kinds[size_t(i)];
            x[size_t(n)] = o.x[size_t(i)];
            y[size_t(n)] = o.y[size_t(i)];
            ++n;
        }
    }
    // Closed contours as (first, last) from 1.
    std::vector<std::pair<int, int>> contours() const
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= n; ++i)
            if (kinds[size_t(i - 1)] == 12)
                out.push_back({i, i});
        for (size_t c = 0; c < out.size(); ++c)
            out[c].second = c + 1 < out.size() ? out[c + 1].first - 1 : n;
        return out;
    }
    double area(std::pair<int, int> c) const
    {
        double a = 0;
        for (int i = c.first; i < c.second; ++i)
            a += double(x[size_t(i - 1)]) * y[size_t(i)] - double(x[size_t(i)]) * y[size_t(i - 1)];
        return a / 2;
    }
    double totalArea() const
    {
        double a = 0;
        for (auto c : contours())
            a += area(c);
        return a;
    }
};

void setPassParameters(float dsign)
{
    cnpar = CNPAR{};
    cnpar.dsign = dsign;
    cnpar.ovlrem = 1;
    cnpar.minarea = 2000;
    cnpar.colintol = 5;
    cnpar.picktol = 0.1f;
    cnpar.sectol = 0.1f;
    cnpar.partol = 0.00001f;
    cnpar.boxtol = 0.1f;
}

TEST(OffsetPassDropSmall, ContoursBelowTheAreaGoWhereverTheyStand)
{
    // Areas 2025 (45 x 45), 1936 (44 x 44), 10000, 400: the second and the
    // last go, the first contour after a deleted one is examined too.
    PassOutline o;
    o.square(0, 0, 45);
    o.square(100, 0, 44);
    o.square(200, 0, 20);
    o.square(300, 0, 100);
    o.square(500, 0, 20);
    int n = o.n();
    cnpar.minarea = 2000;
    int status = -1;
    cndropsmall_(o.kinds.data(), o.x.data(), o.y.data(), &n, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(o.x[0], 0);
    EXPECT_EQ(o.x[5], 300);
    EXPECT_EQ(o.kinds[5], 12);
}

TEST(OffsetPassTidy, TangentPointsBetweenStraightPiecesBecomeCorners)
{
    // 1 start, 2 tangent between corners, 3 corner, 4 tangent before a
    // curve point, 5 curve, 6 tangent (between the curve point and the
    // closing point), 7 closing point (corner): only point 2 changes, and
    // the closing point's neighbours wrap to point 2.
    std::vector<int16_t> kinds{12, 15, 13, 15, 14, 15, 13, 12, 13, 13, 15};
    int n = int(kinds.size());
    std::vector<int> cstart(1000, 0);
    const int room = 1000;
    int status = -1;
    cntancorner_(kinds.data(), &n, &room, cstart.data(), &status);
    EXPECT_EQ(status, 0);
    const std::vector<int16_t> want{12, 13, 13, 15, 14, 15, 13, 12, 13, 13, 13};
    EXPECT_EQ(kinds, want);
}

TEST(OffsetPassTidy, NearlyCollinearPointsAreDroppedOnlyWellBeforeTheNext)
{
    struct Case {
        float before;  // distance of the middle point before the next corner
        float off;     // its distance from the line through its neighbours
        int16_t nextKind;
        bool dropped;
    };
    const Case cases[] = {
        {6, 0, 13, true},     // on the line, 6 units before the next point
        {5, 0, 13, false},    // 5 units: stays
        {50, 5, 13, true},    // 5 off the line: still collinear
        {50, 5.5f, 13, false},
        {50, 0, 14, false},   // a curve neighbour keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.off));
        // The bottom edge holds the point; the corner after it turns back
        // sharply enough that it is no candidate itself.
        PassOutline o;
        o.polygon({{0, 0}, {100 - c.before, c.off}, {100, 0}, {90, 100}, {0, 100}});
        o.kinds[2] = c.nextKind;
        int n = o.n();
        cnpar.colintol = 5;
        cnpar.minarea = 2000;
        std::vector<int> cstart(1000, 0);
        const int room = 1000;
        int status = -1;
        cndropcolin_(&n, o.x.data(), o.y.data(), o.kinds.data(), cstart.data(), &room, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(n, c.dropped ? 5 : 6);
        EXPECT_EQ(o.kinds[0], 12);
        EXPECT_EQ(o.x[0], o.x[size_t(n - 1)]) << "the contour stays closed";
        EXPECT_EQ(o.y[0], o.y[size_t(n - 1)]);
    }
}

TEST(OffsetPassTidy, CollinearStartPointGoesAndTheContourStartsAtACorner)
{
    // The start lies in the middle of the bottom edge: it goes, and the
    // contour then starts at a corner and closes on it.
    PassOutline o;
    o.polygon({{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    int n = o.n();
    cnpar.colintol = 5;
    std::vector<int> cstart(1000, 0);
    const int room = 1000;
    int status = -1;
    cndropcolin_(&n, o.x.data(), o.y.data(), o.kinds.data(), cstart.data(), &room, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(o.kinds[0], 12);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE((o.x[size_t(i)] == 0 || o.x[size_t(i)] == 100) && (o.y[size_t(i)] == 0 || o.y[size_t(i)] == 100))
            << "point " << i << " is a corner of the square";
    EXPECT_EQ(o.x[0], o.x[4]);
    EXPECT_EQ(o.y[0], o.y[4]);
}

TEST(OffsetPassOverlaps, OutwardGroupsThatGrewIntoEachOtherAreUnited)
{
    // Two offset squares that overlap by 20 and a third apart: groups 1..3
    // (outer contours only); the first two become one contour.
    PassOutline a, b, c;
    a.square(0, 0, 100);
    b.square(80, 0, 100);
    c.square(400, 0, 100);
    PassRoom room(a);
    room.append(b);
    room.append(c);
    setPassParameters(1);
    const int capacity = 10000, nlist = 3;
    const std::vector<int> depth{0, 0, 0}, clist{1, 6, 11};
    float frame[6] = {};
    int status = -1;
    cnovlout_(frame, &capacity, &room.n, room.kinds.data(), room.x.data(), room.y.data(), room.w[0].data(),
              room.w[1].data(), room.w[2].data(), room.w[3].data(), room.w[4].data(), room.w[5].data(), &nlist,
              depth.data(), clist.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(room.contours().size(), 2u);
    EXPECT_NEAR(std::fabs(room.totalArea()), 18000 + 10000, 1);
}

TEST(OffsetPassOverlaps, InwardHoleCuttingThroughItsOuterContourSplitsIt)
{
    // An outer square 0..300 (counter-clockwise) whose hole, a bar from
    // x 120 to 180 reaching beyond both edges, has grown through it: outer
    // minus hole leaves two pieces of 120 by 300.
    PassOutline outer, hole, apart;
    outer.square(0, 0, 300);
    hole.polygon({{120, -20}, {120, 320}, {180, 320}, {180, -20}});
    apart.square(500, 0, 100);
    PassRoom room(outer);
    room.append(hole);
    room.append(apart);
    setPassParameters(-1);
    const int capacity = 10000, nlist = 3;
    const std::vector<int> depth{0, 1, 0}, clist{1, 6, 11};
    float frame[6] = {};
    std::vector<int16_t> sk(10000);
    std::vector<float> sx(10000), sy(10000);
    int scount = 0, status = -1;
    cnovlin_(frame, &capacity, &room.n, room.kinds.data(), room.x.data(), room.y.data(), &capacity, &scount,
             sk.data(), sx.data(), sy.data(), room.w[0].data(), room.w[1].data(), room.w[2].data(), room.w[3].data(),
             room.w[4].data(), room.w[5].data(), &nlist, depth.data(), clist.data(), &status);
    ASSERT_EQ(status, 0);
    const auto contours = room.contours();
    ASSERT_EQ(contours.size(), 3u) << "the square apart, then the two pieces";
    EXPECT_NEAR(std::fabs(room.area(contours[0])), 10000, 1) << "the group moved behind the contour apart";
    EXPECT_NEAR(std::fabs(room.area(contours[1])) + std::fabs(room.area(contours[2])), 2 * 120 * 300, 1);
}

// The whole pass on a room of points with every work array it takes.
struct PassCall {
    PassRoom room;
    std::vector<int16_t> sk = std::vector<int16_t>(10000, 0), table = std::vector<int16_t>(60002, 0);
    std::vector<float> sx = std::vector<float>(10000, 0.0f), sy = std::vector<float>(10000, 0.0f);
    std::vector<float> w7 = std::vector<float>(10000, 0.0f), w8 = w7, w9 = w7;
    std::vector<int> depth = std::vector<int>(1000, 0), clist = std::vector<int>(2000, 0),
                     cstart = std::vector<int>(1000, 0);
    float frame1[6] = {}, frame2[6] = {}, header[100] = {};
    int nlist = 0, scount = 0;

    int run(int entryStatus)
    {
        const int capacity = 10000, starts = 1000, even = 0, tableSize = int(table.size());
        int ncont = int(room.contours().size()), status = entryStatus, st = 0;
        qdmxq_(room.kinds.data(), room.x.data(), room.y.data(), &room.n, table.data(), &tableSize, &st);
        cnpass_(&capacity, &room.n, room.kinds.data(), room.x.data(), room.y.data(), frame1, &capacity, &scount,
                sk.data(), sx.data(), sy.data(), frame2, room.w[5].data(), room.w[3].data(), room.w[4].data(),
                room.w[0].data(), room.w[1].data(), room.w[2].data(), &nlist, depth.data(), &even, w7.data(),
                w8.data(), w9.data(), &starts, &ncont, table.data(), header, clist.data(), cstart.data(), &status);
        return status;
    }
};

TEST(OffsetPassFrame, PassEnteredWithAStatusLeavesItsOutlineAndNormalisesTheSide)
{
    PassOutline o;
    o.square(0, 0, 100);
    PassCall call;
    call.room = PassRoom(o);
    setPassParameters(0);
    cnpar.xdist = -20;
    cnpar.ydist = -30;
    EXPECT_EQ(call.run(5), 5);
    EXPECT_EQ(call.room.n, 5);
    EXPECT_EQ(call.header[7], 5);
    EXPECT_EQ(call.room.x[1], 100) << "nothing moved";
    EXPECT_EQ(cnpar.dsign, 1) << "no side counts as outward";
    EXPECT_EQ(cnpar.xdist, 20);
    EXPECT_EQ(cnpar.ydist, 30);
}

// After an offset below 10 units only contours under 100 square units go;
// once one went, the overlaps stay, in this pass and the later ones.
TEST(OffsetPassFrame, VerySmallOffsetDropsSpecksAndThenKeepsOverlaps)
{
    PassOutline speck, left, right;
    speck.square(0, 0, 6);       // 8 by 8 after the offset: 64
    left.square(100, 0, 100);
    right.square(150, 0, 100);   // overlaps the left square
    PassCall call;
    call.room = PassRoom(speck);
    call.room.append(left);
    call.room.append(right);
    setPassParameters(1);
    cnpar.xdist = cnpar.ydist = 1;
    cnpar.cornmode = 1;
    cnpar.mergetol1 = cnpar.mergetol2 = 2;
    ASSERT_EQ(call.run(0), 0);
    EXPECT_EQ(cnpar.ovlrem, 0) << "overlap removal is off for the rest of the call";
    ASSERT_EQ(call.room.contours().size(), 2u) << "the speck went, the two squares stay apart";
    EXPECT_NEAR(std::fabs(call.room.totalArea()), 2 * 102.0 * 102.0, 10);
    EXPECT_EQ(call.header[7], call.room.n);
}

TEST(OffsetPassFrame, PassThatLeavesNothingFails)
{
    PassOutline o;
    o.square(0, 0, 100);
    PassCall call;
    call.room = PassRoom(o);
    setPassParameters(-1);
    cnpar.xdist = cnpar.ydist = 60;
    cnpar.cornmode = 1;
    EXPECT_EQ(call.run(0), 1);
    EXPECT_EQ(call.room.n, 0);
    EXPECT_EQ(call.header[7], 0);
}

} // namespace
