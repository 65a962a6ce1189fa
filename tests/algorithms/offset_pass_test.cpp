// The offset pass frame of contouring: contour walking, dropping of tiny
// contours, the overlap removal between offset groups and the tidy steps.
#include "algorithms/contouring_params.h"
#include "algorithms/offset_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
