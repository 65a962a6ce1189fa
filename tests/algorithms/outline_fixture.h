#pragma once

// Outline helpers shared by the tests of the algorithms: path-step shapes
// built by hand, flattened polygons, their self-crossings, and the JSON the
// reference scripts read.

#include "support/PythonServer.h"
#include "support/TestFonts.h"


#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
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

// The reference scripts of this folder (clip_reference.py,
// offset_reference.py) run in one python3 process per test program
// (reference_server.py): starting python3 and importing pyclipper for each
// comparison cost most of the folder's test time.
class ReferenceServer {
public:
    // The script's output for a request; empty when it cannot run (no
    // pyclipper or no fontTools) or fails.
    std::string run(const char* name, const std::string& request)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!server_.ensureStarted())
                return {};
            std::string answer;
            int status = 0;
            if (exchange(name, request, &answer, &status))
                return status == 0 ? answer : std::string();
            // The server died (a crash of the interpreter): the next
            // request gets a fresh one.
            server_.stop();
        }
        return {};
    }

private:
    // "NAME LENGTH\n" and the request; the answer is "STATUS LENGTH\n" and
    // the script's output.
    bool exchange(const char* name, const std::string& request, std::string* answer, int* status)
    {
        const std::string message = std::string(name) + " " + std::to_string(request.size()) + "\n" + request;
        std::string header;
        if (!server_.send(message.data(), message.size()) || !server_.readLine(&header))
            return false;
        std::istringstream words(header);
        std::size_t length = 0;
        return (words >> *status >> length) && server_.readBytes(length, answer);
    }

    std::mutex mutex_;
    vorna::test::PythonServer server_{"tests/algorithms/reference_server.py"};
};

// Runs a reference script of this folder on a request; its output, empty
// when it cannot run (no pyclipper or no fontTools).
inline std::string runReferenceScript(const char* name, const std::string& request)
{
    static ReferenceServer server;
    return server.run(name, request);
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
// stay quadratic steps ('Q', a control point and an end point). number: the
// font of a collection.
inline std::map<std::string, Shape> readFontGlyphs(const std::string& font, const std::vector<std::string>& names,
                                                   int* upm, bool quadratic = false, int number = 0)
{
    std::string request = "{\"mode\":\"glyphs\",\"quadratic\":" + std::string(quadratic ? "true" : "false")
        + ",\"number\":" + std::to_string(number) + ",\"font\":\"" + font + "\",\"glyphs\":[";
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
