/*
 * Checks how the rows of an intersection table are put into tracing order on each of two sides.
 * Hand-built tables go straight to ipsort_, which fills a TraceOrder whose ipord turns a position
 * into a row number. Two overlapping squares take the longer way: their contours are stored and
 * divided into sets, boxes and intersections are computed, and orderRows then sorts the result.
 * Positions, row numbers and sides count from 1, while the per-side arrays inside a row count from
 * 0.
 */
#include "algorithms/element_intersection.h"
#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/set_phases.h"
#include "algorithms/trace_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Rows {
    std::unique_ptr<IntersectionTable> table = std::make_unique<IntersectionTable>();
    std::unique_ptr<TraceOrder> order = std::make_unique<TraceOrder>();
    // Adds a row on side 1: element, distance, type; side 2 mirrors it.
    void add(int element, float distance, int type, int group)
    {
        // The increment comes first, so the first row added is row 1, the numbering that the
        // expected orders below use.
        IntersectionTable::Row& r = table->row(++table->nip);
        for (int m = 0; m < 2; ++m) {
            r.ipel[m] = element;
            r.ipt[m] = distance;
            r.ipd[m] = type;
            r.ipcn[m] = 1;
        }
        r.ipg = r.ipg2 = group;
    }
    std::vector<int> sorted(int s = 1)
    {
        ipsort_(*table, &s, *order);
        std::vector<int> rows;
        for (int j = 1; j <= table->nip; ++j)
            rows.push_back(order->ipord(j, s));
        return rows;
    }
};

TEST(TraceOrder, ZonesWithEqualKeysNestAroundEarlierOnes)
{
    Rows r;
    r.add(5, 2, 15, 1);  // 1: zone A
    r.add(5, 4, 16, 1);  // 2
    r.add(5, 2, 15, 2);  // 3: zone B, the same keys
    r.add(5, 4, 16, 2);  // 4
    // Both zones open at distance 2 and close at 4, so the keys alone leave a tie. Zone B, added
    // later, goes around zone A: it opens first (3) and closes last (4).
    EXPECT_EQ(r.sorted(), (std::vector<int>{3, 1, 2, 4}));
}

TEST(TraceOrder, RowsFollowElementsAndDistances)
{
    Rows r;
    r.add(7, 1, 10, 1);   // 1: a clean crossing on element 7
    r.add(7, 1.1f, 1, 2); // 2
    r.add(7, 1.2f, 11, 1);// 3
    r.add(3, 5, 15, 3);   // 4: a zone with two crossings on element 3, the second first
    r.add(3, 8, 5, 4);    // 5
    r.add(3, 6, 5, 5);    // 6
    r.add(3, 9, 16, 3);   // 7
    r.add(7, 0.5f, 15, 6);// 8: a zone before the first on element 7
    r.add(7, 0.6f, 16, 6);// 9
    EXPECT_EQ(r.sorted(), (std::vector<int>{4, 6, 5, 7, 8, 9, 1, 2, 3}));
}

TEST(TraceOrder, SignsFollowTheOperation)
{
    auto order = std::make_unique<TraceOrder>();
    // Each entry holds the operation and the signs of sides 1 and 2. 7 gives the same pair as 3,
    // and -4 the same as 0.
    const int expected[][3] = {{0, -1, -1}, {1, 1, -1}, {2, -1, 1}, {3, 1, 1}, {7, 1, 1}, {-4, -1, -1}};
    for (const auto& e : expected) {
        operationSigns(e[0], *order);
        EXPECT_EQ(order->sgn[1], e[1]) << e[0];
        EXPECT_EQ(order->sgn[2], e[2]) << e[0];
    }
}

TEST(TraceOrder, SearchedRowsAreOrderedAlongEachContour)
{
    auto store = std::make_unique<ElementStore>();
    auto table = std::make_unique<IntersectionTable>();
    auto order = std::make_unique<TraceOrder>();
    store->clear();
    for (auto [x0, y0] : {std::pair<float, float>{0, 0}, {50, 50}}) {
        const float xs[4] = {x0, x0 + 100, x0 + 100, x0}, ys[4] = {y0, y0, y0 + 100, y0 + 100};
        for (int i = 0; i < 4; ++i)
            store->addLine(xs[i], ys[i], 13);
        store->closeContour();
    }
    store->divideSets(1);
    setboxes_(*store);
    int status = -1;
    setsect_(*store, *table, &status);
    // The squares span 0 to 100 and 50 to 150 on both axes, so their outlines cross at (100, 50)
    // and (50, 100), with three rows for each crossing.
    ASSERT_EQ(table->nip, 6);
    orderRows(*store, *table, *order);
    for (int s = 1; s <= 2; ++s) {
        for (int j = 2; j <= table->nip; ++j) {
            const auto& a = table->row(order->ipord(j - 1, s));
            const auto& b = table->row(order->ipord(j, s));
            EXPECT_TRUE(a.ipel[s - 1] < b.ipel[s - 1] || (a.ipel[s - 1] == b.ipel[s - 1] && a.ipt[s - 1] <= b.ipt[s - 1]))
                << "side " << s << " position " << j;
        }
        EXPECT_EQ(order->cipfst(s), 1);
        EXPECT_EQ(order->ciplst(s), 6);
        for (int g = 1; g <= 4; ++g) {
            // ipgpos gives a position in the sorted order, so ipord has to turn it into a row
            // number before the table is read.
            int j = order->ipgpos(g, 1, s);
            ASSERT_GE(j, 1);
            EXPECT_EQ(table->row(order->ipord(j, s)).ipg, g);
        }
        for (int g : {1, 3})
            EXPECT_TRUE(table->row(order->ipord(order->ipgpos(g, 2, s), s)).ipd[0] == SECT_CLEAN_UPPER);
    }
}

} // namespace
