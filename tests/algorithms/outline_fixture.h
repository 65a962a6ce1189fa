#pragma once

// Outline helpers shared by the tests of the algorithms: path-step shapes
// built by hand, flattened polygons, their self-crossings, and the JSON the
// reference scripts read.

#include "support/TestFonts.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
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

// Runs a reference script of this folder (clip_reference.py,
// offset_reference.py) on a request; its output, empty when it cannot run
// (no pyclipper or no fontTools).
inline std::string runReferenceScript(const char* name, const std::string& request)
{
    namespace fs = std::filesystem;
    static int serial = 0;
    const fs::path in = fs::temp_directory_path() /
                        ("vorna_reference_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".json");
    const fs::path out = fs::path(in).replace_extension(".txt");
    {
        std::ofstream f(in);
        f << request;
    }
    const std::string cmd = "/usr/bin/python3 '" + vorna::test::sourcePath(std::string("tests/algorithms/") + name) +
                            "' < '" + in.string() + "' > '" + out.string() + "' 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    std::error_code ec;
    fs::remove(in, ec);
    fs::remove(out, ec);
    return rc == 0 ? text.str() : std::string();
}

// Whether fontTools, the independent glyph reader, is installed.
inline bool haveFontTools()
{
    static const bool ok = std::system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") == 0;
    return ok;
}

// The outlines of some glyphs of an installed font, read by fontTools through
// the reference script, as path steps; upm receives the font's units per em.
// Glyphs the font lacks are missing from the map. Quadratic: TrueType curves
// stay quadratic steps ('Q', a control point and an end point).
inline std::map<std::string, Shape> readFontGlyphs(const std::string& font, const std::vector<std::string>& names,
                                                   int* upm, bool quadratic = false)
{
    std::string request = "{\"mode\":\"glyphs\",\"quadratic\":" + std::string(quadratic ? "true" : "false")
        + ",\"font\":\"" + font + "\",\"glyphs\":[";
    for (std::size_t i = 0; i < names.size(); ++i)
        request += (i ? ",\"" : "\"") + names[i] + "\"";
    request += "]}";
    std::istringstream f(runReferenceScript("clip_reference.py", request));
    std::map<std::string, Shape> glyphs;
    Shape* current = nullptr;
    std::string word;
    while (f >> word) {
        if (word == "upm") {
            f >> *upm;
        } else if (word == "glyph") {
            std::string name;
            f >> name;
            current = &glyphs[name];
        } else if (current && (word == "M" || word == "L" || word == "C" || word == "Q")) {
            Step st{word[0], {}};
            for (int i = 0; i < (word == "C" ? 6 : word == "Q" ? 4 : 2); ++i)
                f >> st.v[std::size_t(i)];
            if (word == "M")
                current->emplace_back();
            if (!current->empty())
                current->back().push_back(st);
        }
    }
    return glyphs;
}

// A shape as a cubic point list of the outline library: kind 12 starts a
// contour, 13 is an on-curve point, 14 a control point; every contour ends on
// a copy of its start.
struct CubicPoints {
    std::vector<int16_t> k;
    std::vector<float> x, y;
    void add(int16_t kind, double px, double py)
    {
        k.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
    }
};

inline CubicPoints cubicPoints(const Shape& shape)
{
    CubicPoints p;
    for (const Contour& c : shape) {
        if (c.empty())
            continue;
        for (const Step& s : c) {
            if (s.op == 'C') {
                p.add(14, s.v[0], s.v[1]);
                p.add(14, s.v[2], s.v[3]);
                p.add(13, s.v[4], s.v[5]);
            } else {
                p.add(s.op == 'M' ? 12 : 13, s.v[0], s.v[1]);
            }
        }
        if (p.x.back() != float(c.front().v[0]) || p.y.back() != float(c.front().v[1]) || c.size() == 1)
            p.add(13, c.front().v[0], c.front().v[1]);
    }
    return p;
}

} // namespace algorithms_test
