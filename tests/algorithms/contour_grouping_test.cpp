#include "algorithms/contour_grouping.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

} // namespace
