// The grid the crossing searches use to find the boxes that may meet a box:
// it must never leave out one that meets it, whatever the boxes (a coarse
// grid of touching boxes, boxes on the grid lines, huge, inverted and
// not-a-number boxes), and it answers in the order of the boxes.
#include "algorithms/box_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

bool meet(const GridBox& a, const GridBox& b)
{
    return !(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0);
}

GridBox randomBox(std::mt19937& random)
{
    auto coord = [&random] { return float(std::uniform_int_distribution<int>(0, 64)(random)) * 4; };
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    if (pick == 0)
        return {NAN, 10, 0, 10};
    if (pick == 1)
        return {-1e30f, 1e30f, -1e30f, 1e30f};
    if (pick == 2)
        return {50, 40, 0, 100};  // inverted
    float x0 = coord(), y0 = coord();
    const float w = float(std::uniform_int_distribution<int>(0, pick < 10 ? 200 : 12)(random));
    const float h = float(std::uniform_int_distribution<int>(0, pick < 10 ? 200 : 12)(random));
    return {x0, x0 + w, y0, y0 + h};
}

TEST(BoxGrid, FindsEveryBoxThatMeetsInOrder)
{
    std::mt19937 random(99);
    long found = 0, meeting = 0;
    for (int round = 0; round < 50; ++round) {
        const int count = std::uniform_int_distribution<int>(1, 400)(random), first = 7;
        std::vector<GridBox> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(randomBox(random));
        BoxGrid grid(boxes.data(), count, first);
        for (int q = 0; q < 200; ++q) {
            const GridBox b = randomBox(random);
            const int lo = first + std::uniform_int_distribution<int>(0, count - 1)(random);
            const int hi = std::uniform_int_distribution<int>(lo, first + count - 1)(random);
            const std::vector<int>& near = grid.near(b, lo, hi);
            for (size_t k = 0; k < near.size(); ++k) {
                ASSERT_GE(near[k], lo);
                ASSERT_LE(near[k], hi);
                if (k > 0) {
                    ASSERT_LT(near[k - 1], near[k]);
                }
            }
            size_t at = 0;
            for (int e = lo; e <= hi; ++e) {
                while (at < near.size() && near[at] < e)
                    ++at;
                if (meet(boxes[size_t(e - first)], b)) {
                    ++meeting;
                    ASSERT_TRUE(at < near.size() && near[at] == e) << "round " << round << " box " << e;
                }
            }
            found += long(near.size());
        }
    }
    // The grid answers with few boxes that do not meet.
    EXPECT_GT(meeting, 10000);
    EXPECT_LT(found, 4 * meeting);
}

} // namespace
