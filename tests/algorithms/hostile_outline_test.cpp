/*
 * Sends random outlines through the chain that prepares an intersection search and checks that it
 * stays within its limits. The contour table feeds the conversion, the converted points feed the
 * element builder, and the stored elements then get boxes, areas, nesting and the search, followed
 * by a point test per contour. A failed conversion or build ends the round, since later steps
 * would have no valid input. Nothing is said about the geometry; only statuses, counts and result
 * codes are checked. The store and the table are reused across rounds, so the store is cleared
 * before each build.
 */
#include "algorithms/element_builder.h"
#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"
#include "algorithms/set_phases.h"
#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Random and mutated cubic outlines run through the conversion, the element
// builder and the phases before the tracing: every status is one of the
// documented ones and every count stays within its capacity.
TEST(HostileOutlines, PhasesStayBoundedOnRandomInput)
{
    // The seed is fixed, so a failing round comes back on the next run. Each draw gives 24 bits.
    unsigned state = 99;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    const float specials[] = {0, 1e30f, -1e30f, std::numeric_limits<float>::infinity(), 0.00001f, -0.5f};
    auto store = std::make_unique<ElementStore>();
    auto table = std::make_unique<IntersectionTable>();
    // The rounds take the three tunings in turn, about 100 rounds each.
    const SORDAN_TUNING* tunings[] = {&SORDAN_CONTOURING, &SORDAN_HIDDEN_LINES, &SORDAN_DISCONNECTOR};
    int reached = 0;
    for (int round = 0; round < 300; ++round) {
        int n = 2 + int(next() % 60);
        std::vector<int16_t> kinds(static_cast<size_t>(n));
        std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            unsigned k = next() % 10;
            // The first point is always a contour start, and later ones are with a chance of one
            // in ten. Kinds 14 and 13 follow with four and three in ten, 15 with one, and the last
            // tenth draws from 0 to 39, which includes kinds an outline should not contain.
            kinds[size_t(i)] = int16_t(i == 0 || k == 0 ? 12 : k < 5 ? 14 : k < 8 ? 13 : k == 8 ? 15 : int(next() % 40));
            x[size_t(i)] = float(next() % 2000) - 1000;
            y[size_t(i)] = float(next() % 2000) - 1000;
            // In every seventh round about one x value in twenty becomes huge, infinite, tiny or
            // slightly negative, so most rounds keep ordinary coordinates and get past the
            // conversion.
            if (round % 7 == 0 && next() % 20 == 0)
                x[size_t(i)] = specials[next() % 6];
        }
        std::vector<int16_t> table_words(200);
        int st = 0;
        mkcontab_sized(kinds.data(), n, table_words.data(), int(table_words.size()), &st);
        // Every fifth round overwrites one word of the finished table, between index 2 and 21, so
        // the conversion also meets a table that does not match its outline.
        if (round % 5 == 0)
            table_words[size_t(2 + next() % 20)] = int16_t(next() % 70000);
        int cap = 3000, out = 0;
        // The count may come back as cap + 1, as the check below allows, so the output arrays are
        // one longer than the capacity passed in.
        std::vector<int16_t> ok(size_t(cap) + 1);
        std::vector<float> ox(size_t(cap) + 1), oy(size_t(cap) + 1);
        float scale = 1;
        sordan_convert(*tunings[round % 3], table_words.data(), &scale, kinds.data(), x.data(), y.data(), n,
                       ok.data(), ox.data(), oy.data(), &cap, &out, &st);
        ASSERT_TRUE(st == 0 || st == 17);
        ASSERT_GE(out, 0);
        ASSERT_LE(out, cap + 1);
        if (st != 0 || out == 0)
            continue;
        store->clear();
        std::vector<float> w(size_t(out) + 2);
        std::vector<float> tx(w), ty(w), tw(w), c1(w), c2(w), c3(w);
        int close = 1;
        buildelem_(*store, &out, ok.data(), ox.data(), oy.data(), tx.data(), ty.data(), tw.data(), c1.data(),
                   c2.data(), c3.data(), &close, &st);
        ASSERT_TRUE(st == 0 || st == 1);
        ASSERT_LE(store->ne, ELEMENT_CAPACITY);
        ASSERT_LE(store->nc, ELEMENT_CONTOUR_CAPACITY);
        if (st != 0)
            continue;
        // Half the contours go into the first set. With a single contour this is 0, so the search
        // also runs with an empty set.
        store->divideSets(store->nc / 2);
        // The boxes come first because the search passes over elements that have not been marked
        // as near the other set.
        setboxes_(*store);
        setareas_(*store);
        setnest_(*store, &st);
        ASSERT_TRUE(st == 0 || st == 1);
        setsect_(*store, *table, &st);
        ASSERT_TRUE(st == 0 || st == 1);
        ASSERT_LE(table->nip, INTERSECTION_ROWS);
        ++reached;
        // The first converted point is tested against each contour. The starting value 5 is not an
        // allowed answer, so a call that wrote nothing would fail.
        for (int c = 1; c <= store->nc; ++c) {
            float px = ox[0], py = oy[0];
            int res = 5;
            ptinel_(*store, &px, &py, &c, &res);
            ASSERT_TRUE(res == -1 || res == 0 || res == 1);
        }
    }
    // Without this the test could pass with each round ending early and the later phases hardly
    // run.
    EXPECT_GT(reached, 100) << "most outlines reach the intersection search";
}

} // namespace
