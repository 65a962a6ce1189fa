/*
 * Checks the search for intersections between two sets of contours and the table it fills. A
 * fixture adds polygons and circles to a store, assigns the first contours to set 1 and the rest
 * to set 2, marks elements through their boxes and runs the search. The table's rows follow the
 * pairwise records, two zone ends around a crossing, with column 0 for set 1 and column 1 for set
 * 2. The last test asks directly whether two contours touch, without sets or table.
 */
#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/set_phases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Contours must be added before run, and those meant for set 1 must come first, because the split
// is given as the number of the last set 1 contour.
struct Search {
    std::unique_ptr<ElementStore> store = std::make_unique<ElementStore>();
    std::unique_ptr<IntersectionTable> table = std::make_unique<IntersectionTable>();
    // The search reports 0 or 1, so -1 shows that it has not set a status.
    int status = -1;

    Search() { store->clear(); }
    void polygon(const std::vector<std::pair<float, float>>& points)
    {
        for (auto [x, y] : points)
            ASSERT_EQ(store->addLine(x, y, 13), 0);
        ASSERT_EQ(store->closeContour(), 0);
    }
    void square(float x0, float y0, float x1, float y1) { polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }
    void circle(float cx, float cy, float r)
    {
        // Four quarter arcs, counter-clockwise from the rightmost point, each ending where the
        // next starts.
        const float xs[4] = {cx + r, cx, cx - r, cx}, ys[4] = {cy, cy + r, cy, cy - r};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(store->addArc(xs[i], ys[i], cx, cy, r, 14), 0);
        ASSERT_EQ(store->closeContour(), 0);
    }
    // With boxes set to false the elements stay unmarked, which lets a test show that the search
    // depends on the marking step.
    void run(int set1_last, bool boxes = true)
    {
        store->divideSets(set1_last);
        if (boxes)
            setboxes_(*store);
        setsect_(*store, *table, &status);
    }
    std::vector<int> types() const
    {
        std::vector<int> t;
        // Rows count from 1 to nip inclusive. The type is read from column 0 alone.
        for (int r = 1; r <= table->nip; ++r)
            t.push_back(table->row(r).ipd[0]);
        return t;
    }
    std::vector<int> groups() const
    {
        std::vector<int> g;
        for (int r = 1; r <= table->nip; ++r)
            g.push_back(table->row(r).ipg);
        return g;
    }
};

TEST(IntersectionSearch, OverlappingSquaresMeetAtTwoCrossings)
{
    Search s;
    s.square(0, 0, 100, 100);
    s.square(50, 50, 150, 150);
    s.run(1);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.table->nip, 6);
    EXPECT_EQ(s.types(), (std::vector<int>{10, 1, 11, 10, 1, 11}));
    EXPECT_EQ(s.groups(), (std::vector<int>{1, 2, 1, 3, 4, 3}));
    // Rows 2 and 5 are the crossings. The first is the right side of the first square, element 2,
    // with the bottom of the second, element 5, at (100, 50). The other is top against left side
    // at (50, 100).
    const IntersectionTable::Row& a = s.table->row(2);
    const IntersectionTable::Row& b = s.table->row(5);
    EXPECT_EQ(a.ipcn[0], 1);
    EXPECT_EQ(a.ipcn[1], 2);
    EXPECT_NEAR(a.ipx[0], 100, 1e-3);
    EXPECT_NEAR(a.ipy[0], 50, 1e-3);
    EXPECT_NEAR(b.ipx[1], 50, 1e-3);
    EXPECT_NEAR(b.ipy[1], 100, 1e-3);
    EXPECT_EQ(a.ipel[0], 2);
    EXPECT_EQ(a.ipel[1], 5);
}

TEST(IntersectionSearch, ArcsAgainstLinesKeepSetOneInTheFirstColumn)
{
    // The line x = 50 cuts the circle at y = 86.6025 and -86.6025. Running both orders shows that
    // the columns follow the sets and not the kind of element.
    for (bool circle_first : {true, false}) {
        Search s;
        if (circle_first) {
            s.circle(0, 0, 100);
            s.square(50, -200, 250, 200);
        } else {
            s.square(50, -200, 250, 200);
            s.circle(0, 0, 100);
        }
        s.run(1);
        ASSERT_EQ(s.status, 0);
        ASSERT_EQ(s.table->nip, 6) << "circle first " << circle_first;
        for (int r : {2, 5}) {
            const IntersectionTable::Row& row = s.table->row(r);
            EXPECT_EQ(row.ipd[0], 1);
            EXPECT_NEAR(row.ipx[0], 50, 1e-2);
            EXPECT_NEAR(std::fabs(row.ipy[0]), 86.6025f, 1e-2);
            // Column 0 holds the set-1 element.
            EXPECT_EQ(s.store->contourOf(row.ipel[0]), 1);
            EXPECT_EQ(s.store->contourOf(row.ipel[1]), 2);
            int arc_column = circle_first ? 0 : 1;
            // The stored kind may carry the near-other-set mark on top of the plain kind; the
            // remainder removes it.
            EXPECT_EQ(s.store->elkind(row.ipel[arc_column]) % ELEMENT_NEAR_OTHER_SET, ELEMENT_ARC);
        }
    }
}

TEST(IntersectionSearch, UnmarkedElementsAndEmptySetsAreNotSearched)
{
    Search unmarked;
    unmarked.square(0, 0, 100, 100);
    unmarked.square(50, 50, 150, 150);
    // These are the same crossing squares as in the first test, so the empty table comes from the
    // missing marks alone.
    unmarked.run(1, false);
    EXPECT_EQ(unmarked.table->nip, 0);

    Search empty;
    empty.square(0, 0, 100, 100);
    empty.square(50, 50, 150, 150);
    // Both contours go into set 1, which leaves set 2 empty. The search must still report success.
    empty.run(2);
    EXPECT_EQ(empty.store->setcase, 2);
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.table->nip, 0);
}

TEST(IntersectionSearch, FullTableStopsWithStatusOne)
{
    Search s;
    // A comb of 700 teeth crossing the line y = 0 twice each.
    std::vector<std::pair<float, float>> comb;
    // Each tooth rises from -5 to 5 and falls again, crossing the square's lower side twice. That
    // makes 1400 crossings, which at three rows each would need 4200 rows.
    for (int t = 0; t < 700; ++t) {
        comb.push_back({float(10 * t), -5});
        comb.push_back({float(10 * t + 5), 5});
    }
    comb.push_back({7000, -20});
    comb.push_back({0, -20});
    s.polygon(comb);
    s.square(-10, 0, 7010, 50);
    s.run(1);
    EXPECT_EQ(s.status, 1);
    // The table is filled to its last row and the count does not go past it.
    EXPECT_EQ(s.table->nip, INTERSECTION_ROWS);
}

TEST(IntersectionSearch, ContoursMeetWhenTheyTouchWithinTheBand)
{
    Search s;
    s.square(0, 0, 100, 100);
    s.square(100.05f, 0, 200, 100);
    s.square(100.5f, 200, 200, 300);
    s.circle(50, 50, 30);
    // All four contours are in set 1 and no boxes have been computed, so the contour test has to
    // work without both.
    s.store->divideSets(4);
    int meets = -1;
    // The third number is the expected answer. Contours 1 and 2 are 0.05 apart and meet; 3 is out
    // of reach. The circle lies wholly inside the first square, so being enclosed does not count
    // as meeting. Contours 0 and 9 do not exist and meet nothing.
    const int pairs[][3] = {{1, 2, 1}, {2, 1, 1}, {1, 3, 0}, {1, 4, 0}, {4, 1, 0}, {0, 1, 0}, {1, 9, 0}};
    for (const auto& p : pairs) {
        contsect_(*s.store, &p[0], &p[1], &meets);
        EXPECT_EQ(meets, p[2]) << p[0] << " and " << p[1];
    }
}

} // namespace
