/*
 * Checks ptinel_, which reports -1 for a point inside a contour, 0 for one on its boundary within
 * a narrow band, and 1 for one outside or for a contour number the store lacks. A small fixture
 * fills an ElementStore with line polygons and arc circles, then classifies points against one
 * contour by number. The first tests pin the band and the vertex cases by hand. The last compares
 * thousands of pseudo-random points with membership worked out independently.
 */
#include "algorithms/element_store.h"
#include "algorithms/point_in_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Contours {
    std::unique_ptr<ElementStore> store = std::make_unique<ElementStore>();
    Contours() { store->clear(); }
    int polygon(const std::vector<std::pair<float, float>>& points)
    {
        for (auto [x, y] : points)
            store->addLine(x, y, 13);
        // Closing ends the contour, so nc is then the number of the one just built, counted from
        // 1. Tests keep it to choose among several contours in one store.
        store->closeContour();
        return store->nc;
    }
    // A circle of n arcs, counter-clockwise or clockwise.
    int circle(float cx, float cy, float r, int n, bool counter_clockwise)
    {
        const double pi = 3.141592653589793;
        for (int i = 0; i < n; ++i) {
            // Clockwise visits the same vertices in reverse from the same start: n = 5 gives k =
            // 0, 4, 3, 2, 1.
            int k = counter_clockwise ? i : (n - i) % n;
            double a = 2 * pi * k / n + 0.1;
            // The radius carries the direction in its sign, negative for clockwise, so it must
            // agree with the vertex order.
            store->addArc(float(cx + r * std::cos(a)), float(cy + r * std::sin(a)), cx, cy,
                          counter_clockwise ? r : -r, 14);
        }
        store->closeContour();
        return store->nc;
    }
    int classify(float x, float y, int c) const
    {
        // 99 is none of the three results, so a call that leaves res unwritten fails the
        // comparison.
        int res = 99;
        ptinel_(*store, &x, &y, &c, &res);
        return res;
    }
};

TEST(PointInContour, SquareInsideOutsideAndOn)
{
    Contours s;
    int c = s.polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    struct Case {
        float x, y;
        int res;
    } cases[] = {
        {50, 50, -1}, {150, 50, 1}, {100, 50, 0}, {50, 100.04f, 0}, {50, 100.06f, 1},
        {0, 50, 0},   {0.04f, 50, 0}, {0.06f, 50, -1}, {-0.06f, 50, 1}, {50, -0.04f, 0},
        {100, 150, 1}, {0, -50, 1}, {100, -50, 1}, {50, 99.9f, -1},
    };
    // The cases bracket the band from both sides of an edge: 0.04 away still counts as on, 0.06
    // away does not. Points such as (100, 150) lie on a side's extension, beyond its end, and must
    // be outside.
    for (const Case& k : cases)
        EXPECT_EQ(s.classify(k.x, k.y, c), k.res) << k.x << "," << k.y;
    EXPECT_EQ(s.classify(50, 50, 0), 1) << "no such contour";
    EXPECT_EQ(s.classify(50, 50, 2), 1) << "no such contour";
}

TEST(PointInContour, RaysThroughVerticesCountOnce)
{
    Contours s;
    int diamond = s.polygon({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    // The strip is 0.02 wide, so its middle is 0.01 from both long sides and counts as on, never
    // inside.
    int thin = s.polygon({{0, 0}, {0.02f, 0}, {0.02f, 100}, {0, 100}});
    // x = 50 passes through the top and bottom vertices, while x = 100 and x = 0 only touch the
    // diamond at one.
    EXPECT_EQ(s.classify(50, 50, diamond), -1);
    EXPECT_EQ(s.classify(50, -10, diamond), 1);
    EXPECT_EQ(s.classify(50, 110, diamond), 1);
    EXPECT_EQ(s.classify(100, 20, diamond), 1);
    EXPECT_EQ(s.classify(0, 20, diamond), 1);
    EXPECT_EQ(s.classify(0.01f, 50, thin), 0) << "a contour inside the band";
}

// Random points against polygons and circles of arcs, away from the
// boundary, agree with exact membership.
TEST(PointInContour, AgreesWithExactMembership)
{
    Contours s;
    std::vector<std::pair<float, float>> star;
    const double pi = 3.141592653589793;
    for (int i = 0; i < 14; ++i) {
        double a = 2 * pi * i / 14, r = i % 2 ? 120 : 300;
        star.push_back({float(500 + r * std::cos(a)), float(500 + r * std::sin(a))});
    }
    int star_c = s.polygon(star);
    int ccw = s.circle(500, 500, 200, 7, true);
    int cw = s.circle(500, 500, 200, 5, false);
    // Even-odd crossing count. Comparing both ends with the same strict > gives a vertex at height
    // y to just one side, and skips horizontal edges, whose yj - yi would divide by zero.
    auto inside_polygon = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = star.size() - 1; i < star.size(); j = i++) {
            auto [xi, yi] = star[i];
            auto [xj, yj] = star[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    auto distance_to_polygon = [&](float x, float y) {
        double best = 1e30;
        for (size_t i = 0, j = star.size() - 1; i < star.size(); j = i++) {
            double ax = star[j].first, ay = star[j].second, bx = star[i].first, by = star[i].second;
            double dx = bx - ax, dy = by - ay, t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
            t = std::fmax(0, std::fmin(1, t));
            best = std::fmin(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return best;
    };
    unsigned state = 7;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, giving values from 0 up to but not including 1. The
        // fixed seed repeats the same points every run.
        return float(state >> 8) / float(1 << 24);
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        float x = 100 + 800 * next(), y = 100 + 800 * next();
        // Points on the same vertical as a vertex or a centre test the band
        // states as well.
        if (i % 10 == 0)
            x = star[size_t(i / 10) % star.size()].first;
        if (i % 10 == 1)
            x = 500;
        // Nearer points are left out because the band may answer 0 where exact membership says
        // inside or outside.
        if (distance_to_polygon(x, y) > 0.1) {
            EXPECT_EQ(s.classify(x, y, star_c), inside_polygon(x, y) ? -1 : 1) << x << "," << y;
            ++checked;
        }
        // Both circles share centre and radius, so one distance settles both, whatever their
        // direction or number of arcs.
        double d = std::hypot(x - 500, y - 500);
        if (std::fabs(d - 200) > 0.1) {
            int expected = d < 200 ? -1 : 1;
            EXPECT_EQ(s.classify(x, y, ccw), expected) << x << "," << y;
            EXPECT_EQ(s.classify(x, y, cw), expected) << x << "," << y;
        } else if (std::fabs(d - 200) < 0.04) {
            EXPECT_EQ(s.classify(x, y, ccw), 0) << x << "," << y;
        }
    }
    // Guards against the distance filter skipping so many points that the star is hardly tested.
    EXPECT_GT(checked, 15000);
}

} // namespace
