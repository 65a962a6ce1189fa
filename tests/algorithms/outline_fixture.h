#pragma once

// Outline helpers shared by the tests of the algorithms: path-step shapes
// built by hand, flattened polygons, their self-crossings, and the JSON the
// reference scripts read.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace algorithms_test {

// One path step of an outline: M x y, L x y, C x1 y1 x2 y2 x3 y3 or
// Q x1 y1 x2 y2.
struct Step {
    char op;
    std::array<double, 6> v;
};
using Contour = std::vector<Step>;
using Shape = std::vector<Contour>;
using Point = std::pair<double, double>;
using Polygon = std::vector<Point>;

inline Contour polygon(std::initializer_list<Point> pts)
{
    Contour c;
    for (auto [x, y] : pts)
        c.push_back({c.empty() ? 'M' : 'L', {x, y}});
    return c;
}

inline Contour square(double x, double y, double s, bool cw = false)
{
    return cw ? polygon({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}})
              : polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
}

// A circle as four cubic quarters, counter-clockwise unless cw.
inline Contour circle(double cx, double cy, double r, bool cw = false)
{
    const double k = 0.5522847 * r, d = cw ? -1 : 1;
    Contour c{{'M', {cx + r, cy}}};
    c.push_back({'C', {cx + r, cy + d * k, cx + k, cy + d * r, cx, cy + d * r}});
    c.push_back({'C', {cx - k, cy + d * r, cx - r, cy + d * k, cx - r, cy}});
    c.push_back({'C', {cx - r, cy - d * k, cx - k, cy - d * r, cx, cy - d * r}});
    c.push_back({'C', {cx + k, cy - d * r, cx + r, cy - d * k, cx + r, cy}});
    return c;
}

// Whether two segments cross properly (not merely touch).
inline bool segmentsCross(Point a, Point b, Point c, Point d)
{
    auto orient = [](Point p, Point q, Point r) {
        double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
        return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
    };
    return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

// Crossings of a closed polyline (last point = first) with itself.
inline int selfCrossings(const Polygon& p)
{
    const std::size_t n = p.size();
    int count = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 2; j + 1 < n; ++j) {
            if (i == 0 && j + 2 == n)
                continue;
            if (segmentsCross(p[i], p[i + 1], p[j], p[j + 1]))
                ++count;
        }
    return count;
}

// Polygons as nested JSON arrays of [x, y] pairs.
inline std::string polygonsJson(const std::vector<Polygon>& polys)
{
    std::ostringstream s;
    s.precision(10);
    s << "[";
    for (std::size_t i = 0; i < polys.size(); ++i) {
        s << (i ? "," : "") << "[";
        for (std::size_t j = 0; j < polys[i].size(); ++j)
            s << (j ? "," : "") << "[" << polys[i][j].first << "," << polys[i][j].second << "]";
        s << "]";
    }
    s << "]";
    return s.str();
}

} // namespace algorithms_test
