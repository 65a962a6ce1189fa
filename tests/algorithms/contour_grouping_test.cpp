#include "algorithms/contour_grouping.h"

#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Named closed polygons, laid out one after the other as an outline; a
// contour is recognised after a move by the x and y of its first point.
struct Named {
    std::string name;
    std::vector<std::pair<float, float>> pts;
};

Named box(const std::string& name, float x0, float y0, float x1, float y1)
{
    return {name, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

struct Layout {
    std::vector<Named> contours;
    std::vector<int16_t> kinds;
    std::vector<float> x, y;

    explicit Layout(std::vector<Named> cs, size_t room = 0) : contours(std::move(cs))
    {
        for (const Named& c : contours) {
            for (size_t i = 0; i <= c.pts.size(); ++i) {
                const auto& p = c.pts[i % c.pts.size()];
                kinds.push_back(i == 0 ? 12 : 13);
                x.push_back(p.first);
                y.push_back(p.second);
            }
        }
        const size_t n = kinds.size();
        kinds.resize(std::max(n, room));
        x.resize(kinds.size());
        y.resize(kinds.size());
        count = int(n);
    }
    int count = 0;

    // The names of the contours in outline order, read from the points.
    std::string order() const
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (kinds[size_t(i)] != 12)
                continue;
            for (const Named& c : contours)
                if (c.pts[0].first == x[size_t(i)] && c.pts[0].second == y[size_t(i)])
                    out += (out.empty() ? "" : " ") + c.name;
        }
        return out;
    }
    std::vector<int16_t> table() const
    {
        std::vector<int16_t> t(2 + 6 * 1000, 0);
        const int size = int(t.size());
        int status = 0;
        qdmxq_(kinds.data(), x.data(), y.data(), &count, t.data(), &size, &status);
        return t;
    }
};

// An O (outer ring and its hole), a dot, and a ring with an island.
const Named O_OUTER = box("O", 0, 0, 100, 100);
const Named O_HOLE = box("hole", 20, 20, 80, 80);
const Named DOT = box("dot", 200, 0, 220, 20);
const Named RING = box("ring", 300, 0, 500, 200);
const Named RING_HOLE = box("ringhole", 320, 20, 480, 180);
const Named ISLAND = box("island", 380, 80, 420, 120);
const Named ISLAND_HOLE = box("islandhole", 390, 90, 410, 110);

struct Grouped {
    std::string order;
    int status = -1;
    int even = -1;
    std::vector<int> depths;
};

Grouped group(Layout& l, std::vector<int16_t> table, int start_capacity = 1000)
{
    const int capacity = int(l.kinds.size());
    std::vector<float> sx(l.kinds.size()), sy(l.kinds.size());
    std::vector<int16_t> sk(l.kinds.size());
    std::vector<int> cstart(size_t(start_capacity) + 1), depth(size_t(start_capacity) + 1);
    Grouped g;
    int ncont = 0;
    cngroup_(&capacity, &l.count, l.x.data(), l.y.data(), l.kinds.data(), &capacity, sx.data(), sy.data(),
             sk.data(), &start_capacity, &ncont, cstart.data(), &g.even, depth.data(), table.data(), &g.status);
    g.order = l.order();
    g.depths.assign(depth.begin(), depth.begin() + std::max(ncont, 0));
    return g;
}

TEST(ContourGroupingGroup, EachOuterContourIsFollowedByItsHolesDeepestFirst)
{
    struct Case {
        std::vector<Named> in;
        std::string out;
        int even;
        std::vector<int> depths;  // in the new order
    };
    const Case cases[] = {
        {{O_OUTER}, "O", 0, {0}},
        {{O_OUTER, O_HOLE, DOT}, "O hole dot", 0, {0, 1, 0}},
        {{DOT, O_OUTER, O_HOLE}, "dot O hole", 0, {0, 0, 1}},
        {{O_HOLE, O_OUTER, DOT}, "O hole dot", 0, {0, 1, 0}},
        {{RING, RING_HOLE, ISLAND}, "island ring ringhole", 2, {2, 0, 1}},
        {{ISLAND_HOLE, O_OUTER, RING_HOLE, ISLAND, DOT, RING, O_HOLE}, "island islandhole O hole dot ring ringhole", 2,
         {2, 3, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Layout l(c.in);
        const int n = l.count;
        const Grouped g = group(l, l.table());
        EXPECT_EQ(g.status, 0);
        EXPECT_EQ(g.order, c.out);
        EXPECT_EQ(g.even, c.even) << c.out;
        EXPECT_EQ(g.depths, c.depths) << c.out;
        EXPECT_EQ(l.count, n);
    }
}

TEST(ContourGroupingGroup, AHoleOutsideItsOuterContourStaysBehind)
{
    // The table calls the dot a hole (depth 1), but its third point is not
    // inside the O: it is not attached and keeps its place behind the
    // grouped contours.
    Layout l({DOT, O_OUTER, O_HOLE});
    std::vector<int16_t> table = l.table();
    table[2 + 3] = 1;
    const Grouped g = group(l, table);
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.order, "O hole dot");
    EXPECT_EQ(g.depths, (std::vector<int>{0, 1, 1}));
}

TEST(ContourGroupingGroup, TooManyContoursOrNoneLeaveTheOutline)
{
    Layout many({O_HOLE, O_OUTER, DOT});
    const Grouped g = group(many, many.table(), 2);
    EXPECT_EQ(g.status, 2);
    EXPECT_EQ(g.order, "hole O dot");

    Layout none({O_OUTER});
    for (int16_t& k : none.kinds)
        k = 13;
    const std::vector<float> x = none.x;
    EXPECT_EQ(group(none, none.table()).status, 0);
    EXPECT_EQ(none.x, x);
}

struct Ordered {
    int status = -1;
    std::vector<int> corder, counts;
    std::string order;  // after cnreorder_, when the status allows it
};

Ordered order(Layout& l)
{
    int ncont = 0, st = 0;
    const int cap = 1000;
    std::vector<int> cstart(cap);
    cnstarts_(l.kinds.data(), &l.count, &cap, &ncont, cstart.data(), &st);
    const int matrix = 300 * 300;
    std::vector<int16_t> incl(size_t(matrix), 7), corder(1000, -1);
    std::vector<int> ccount(1000, -9);
    Ordered o;
    cnorder_(l.x.data(), l.y.data(), cstart.data(), &ncont, &l.count, &matrix, incl.data(), ccount.data(),
             corder.data(), &o.status);
    if (o.status != 1 && o.status != 3) {
        std::vector<float> sx(l.x.size()), sy(l.x.size());
        std::vector<int16_t> sk(l.x.size());
        cnreorder_(l.kinds.data(), l.x.data(), l.y.data(), cstart.data(), &ncont, &l.count, corder.data(), sx.data(),
                   sy.data(), sk.data());
    }
    o.corder.assign(corder.begin(), corder.begin() + ncont);
    o.counts.assign(ccount.begin(), ccount.begin() + ncont);
    o.order = l.order();
    return o;
}

TEST(ContourGroupingOrder, IslandsComeBeforeTheOuterContourTheyLieIn)
{
    struct Case {
        std::vector<Named> in;
        int status;
        std::vector<int> corder;
        std::vector<int> counts;  // contours containing each input contour
        std::string out;
    };
    const Case cases[] = {
        {{O_OUTER}, 0, {1}, {0}, "O"},
        {{O_OUTER, O_HOLE, DOT}, 0, {1, 2, 3}, {0, 1, 0}, "O hole dot"},
        {{DOT, O_OUTER, O_HOLE}, 0, {1, 2, 3}, {0, 0, 1}, "dot O hole"},
        {{O_HOLE, O_OUTER, DOT}, 4, {2, 1, 3}, {1, 0, 0}, "O hole dot"},
        {{RING, RING_HOLE, ISLAND}, 4, {3, 1, 2}, {0, 1, 2}, "island ring ringhole"},
        {{RING, RING_HOLE, ISLAND, ISLAND_HOLE}, 4, {3, 4, 1, 2}, {0, 1, 2, 3}, "island islandhole ring ringhole"},
    };
    for (const Case& c : cases) {
        Layout l(c.in);
        const Ordered o = order(l);
        EXPECT_EQ(o.status, c.status) << c.out;
        EXPECT_EQ(o.corder, c.corder) << c.out;
        EXPECT_EQ(o.counts, c.counts) << c.out;
        EXPECT_EQ(o.order, c.out);
    }
}

TEST(ContourGroupingOrder, MoreContoursThanTheMatrixHoldsKeepTheOutline)
{
    for (int contours : {300, 301}) {
        std::vector<Named> squares;
        for (int i = 0; i < contours; ++i)
            squares.push_back(box("s" + std::to_string(i), float(30 * i), 0, float(30 * i + 20), 20));
        // The last one in front: a changed order shows the reordering ran.
        std::rotate(squares.begin(), squares.end() - 1, squares.end());
        Layout l(squares);
        const std::vector<float> x = l.x;
        const Ordered o = order(l);
        if (contours == 300) {
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(l.x, x);
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(l.x, x) << "the outline as it was";
            EXPECT_EQ(o.corder, std::vector<int>(size_t(contours), -1)) << "no order written";
        }
    }
}

TEST(ContourGroupingOrder, ReorderLeavesTheOutlineWhenTheOrderIsNoPermutation)
{
    Layout l({O_HOLE, O_OUTER, DOT});
    const std::vector<float> x = l.x;
    int ncont = 0, st = 0;
    const int cap = 10;
    std::vector<int> cstart(cap);
    cnstarts_(l.kinds.data(), &l.count, &cap, &ncont, cstart.data(), &st);
    std::vector<float> sx(l.x.size()), sy(l.x.size());
    std::vector<int16_t> sk(l.x.size());
    for (std::vector<int16_t> corder : {std::vector<int16_t>{2, 2, 3}, std::vector<int16_t>{2, 1, 4}}) {
        cnreorder_(l.kinds.data(), l.x.data(), l.y.data(), cstart.data(), &ncont, &l.count, corder.data(), sx.data(),
                   sy.data(), sk.data());
        EXPECT_EQ(l.x, x);
    }
}

TEST(ContourGroupingStarts, ListsEveryStartAndReportsWhatItCannotList)
{
    struct Case {
        std::vector<int16_t> kinds;
        int capacity;
        int status;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {{12, 13, 13, 12, 14, 13, 12}, 10, 0, {1, 4, 7}},
        {{13, 13, 12, 13}, 10, 0, {3}},                 // points before the first start belong to none
        {{12, 13, 12, 13, 12}, 2, 1, {1, 3}},           // the third start has no room: not written
        {{13, 14, 13}, 10, 2, {}},                      // no start at all
        {{}, 10, 2, {}},                                // no points
    };
    for (const Case& c : cases) {
        std::vector<int> cstart(size_t(c.capacity) + 1, -7);  // one guard entry past the room
        int n = int(c.kinds.size()), ncont = -1, status = -1;
        cnstarts_(c.kinds.data(), &n, &c.capacity, &ncont, cstart.data(), &status);
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(ncont, int(c.starts.size()));
        for (int i = 0; i < ncont; ++i)
            EXPECT_EQ(cstart[size_t(i)], c.starts[size_t(i)]);
        EXPECT_EQ(cstart[size_t(c.capacity)], -7);
    }
}

TEST(ContourGroupingDelete, RemovesTheRangeAfterPAndKeepsTheRestInOrder)
{
    struct Case {
        int p, c;
        std::vector<int> kept;  // x values left, in order
    };
    const Case cases[] = {
        {2, 3, {1, 2, 6, 7}},
        {0, 2, {3, 4, 5, 6, 7}},
        {5, 2, {1, 2, 3, 4, 5}},
        {5, 9, {1, 2, 3, 4, 5}},  // a range past the end stops at the end
        {3, 0, {1, 2, 3, 4, 5, 6, 7}},
        {7, 1, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        std::vector<float> x{1, 2, 3, 4, 5, 6, 7}, y{11, 12, 13, 14, 15, 16, 17};
        std::vector<int16_t> k{12, 13, 14, 14, 13, 15, 13};
        const std::vector<int16_t> k0 = k;
        int n = 7;
        cndelpts_(&c.p, &c.c, x.data(), y.data(), k.data(), &n);
        ASSERT_EQ(n, int(c.kept.size())) << c.p << " " << c.c;
        for (int i = 0; i < n; ++i) {
            const int v = c.kept[size_t(i)];
            EXPECT_EQ(x[size_t(i)], float(v));
            EXPECT_EQ(y[size_t(i)], float(v + 10));
            EXPECT_EQ(k[size_t(i)], k0[size_t(v - 1)]);
        }
    }
}

// Random outlines: grouping and ordering only move whole contours, so the
// points stay the same and every contour keeps its start.
TEST(ContourGroupingOrder, RandomOutlinesKeepTheirPoints)
{
    unsigned state = 31;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    auto points = [](const Layout& l) {
        std::vector<std::tuple<float, float, int>> p;
        for (int i = 0; i < l.count; ++i)
            p.emplace_back(l.x[size_t(i)], l.y[size_t(i)], l.kinds[size_t(i)]);
        std::sort(p.begin(), p.end());
        return p;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<Named> cs;
        const int contours = 1 + int(next() % 12);
        for (int c = 0; c < contours; ++c) {
            Named one{"c" + std::to_string(c), {}};
            const int m = 1 + int(next() % 6);
            for (int i = 0; i < m; ++i)
                one.pts.emplace_back(float(int(next() % 400)), float(int(next() % 400)));
            cs.push_back(one);
        }
        Layout l(cs);
        if (next() % 3 == 0)
            l.kinds[0] = 13;  // a point before the first contour
        const auto before = points(l);
        const int n = l.count;
        group(l, l.table(), int(1 + next() % 14));
        EXPECT_EQ(l.count, n);
        EXPECT_EQ(points(l), before);
        order(l);
        EXPECT_EQ(l.count, n);
        EXPECT_EQ(points(l), before);
    }
}

} // namespace
