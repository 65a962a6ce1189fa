// The contouring driver's own steps: straightening of flat cubic segments,
// the start of contours that close with a line, the join marks, and the
// driver's statuses and glyph values on direct calls.
#include "algorithms/contouring.h"
#include "algorithms/contouring_params.h"
#include "outline/pxb_contour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct DriverPoints {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    void add(int16_t k, float px, float py)
    {
        kinds.push_back(k);
        x.push_back(px);
        y.push_back(py);
    }
    int n() const { return int(kinds.size()); }
};

TEST(ContouringDriverSteps, FlatCubicSegmentsBecomeLinesExceptAtTheEnd)
{
    struct Case {
        float bulge;  // distance of both controls from the chord
        bool straightened;
    };
    const Case cases[] = {{0, true}, {1, true}, {-1, true}, {1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bulge));
        // A flat cubic from (0,0) to (300,0), a line up, a curved closing
        // segment that ends at the last point (flat too, but left alone).
        DriverPoints p;
        p.add(12, 0, 0);
        p.add(14, 100, c.bulge);
        p.add(14, 200, c.bulge);
        p.add(13, 300, 0);
        p.add(13, 300, 300);
        p.add(14, 200, 200);
        p.add(14, 100, 100);
        p.add(13, 0, 0);
        int n = p.n();
        cnflatseg_(&n, p.kinds.data(), p.x.data(), p.y.data());
        if (c.straightened) {
            ASSERT_EQ(n, 6);
            EXPECT_EQ(p.kinds[1], 13);
            EXPECT_EQ(p.x[1], 300);
        } else {
            EXPECT_EQ(n, 8);
        }
        EXPECT_EQ(p.kinds[size_t(n - 3)], 14) << "the segment ending at the last point keeps its controls";
    }
}

TEST(ContouringDriverSteps, ContourClosingWithALineStartsWhereThatLineBegins)
{
    // Starts with a curve, closes with the line from (0,100) to (0,0).
    DriverPoints p;
    p.add(12, 0, 0);
    p.add(14, 30, -20);
    p.add(14, 70, -20);
    p.add(13, 100, 0);
    p.add(13, 100, 100);
    p.add(13, 0, 100);
    p.add(13, 0, 0);
    // A contour that starts with a line stays.
    p.add(12, 500, 0);
    p.add(13, 600, 0);
    p.add(14, 600, 50);
    p.add(14, 550, 100);
    p.add(13, 500, 100);
    p.add(13, 500, 0);
    std::vector<int16_t> table(100, 0);
    int n = p.n(), size = 100, st = 0;
    qdmxq_(p.kinds.data(), p.x.data(), p.y.data(), &n, table.data(), &size, &st);
    ASSERT_EQ(st, 0);
    cnlinestart_(table.data(), p.kinds.data(), p.x.data(), p.y.data());
    const std::vector<int16_t> kinds{12, 13, 14, 14, 13, 13, 13, 12, 13, 14, 14, 13, 13};
    const std::vector<float> xs{0, 0, 30, 70, 100, 100, 0, 500, 600, 600, 550, 500, 500};
    const std::vector<float> ys{100, 0, -20, -20, 0, 100, 100, 0, 0, 50, 100, 100, 0};
    EXPECT_EQ(p.kinds, kinds);
    EXPECT_EQ(p.x, xs);
    EXPECT_EQ(p.y, ys);
}

TEST(ContouringDriverSteps, CurvePointsOnInputCornersAndNearJoinsAreMarked)
{
    // Input: on-curve points (0,0) and (100,0), a control at (50,50).
    DriverPoints in;
    in.add(12, 0, 0);
    in.add(14, 50, 50);
    in.add(13, 100, 0);
    DriverPoints w;
    w.add(14, 0, 0);        // on an on-curve input point: marked
    w.add(14, 50, 50);      // on a control point: not
    w.add(14, 100.01f, 0);  // near, not exactly on: not
    w.add(13, 100, 0);      // a corner is never marked
    int nw = w.n(), ni = in.n();
    cnmarkorig_(&nw, w.kinds.data(), w.x.data(), w.y.data(), &ni, in.kinds.data(), in.x.data(), in.y.data());
    EXPECT_EQ(w.kinds, (std::vector<int16_t>{CN_MARK_JOIN, 14, 14, 13}));

    cnjoin.nj = 2;
    cnjoin.jx[0] = 500;
    cnjoin.jy[0] = 500;
    cnjoin.jx[1] = 1000;
    cnjoin.jy[1] = 0;
    DriverPoints r;
    r.add(14, 500.9f, 500);  // 0.9 from a join point: marked
    r.add(14, 501, 500);     // 1.0: not closer than 1
    r.add(14, 1000, 0.5f);
    r.add(15, 1000, 0);
    int nr = r.n();
    cnmarkjoin_(&nr, r.kinds.data(), r.x.data(), r.y.data());
    EXPECT_EQ(r.kinds, (std::vector<int16_t>{CN_MARK_JOIN, 14, CN_MARK_JOIN, 15}));
    cnjoin.nj = 0;
}

} // namespace
