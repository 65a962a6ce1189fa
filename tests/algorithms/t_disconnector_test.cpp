// The T-disconnector through the tool glue: a contour cut into two
// overlapping contours that together cover the original region, two
// contours joined into one, and the failures that leave the outline alone.
// The regions are measured by pyclipper (tests/algorithms/clip_reference.py).
#include "algorithms/outline_algorithms.h"
#include "algorithms/t_disconnector.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_tool_glue.h"
#include "support/TestFonts.h"
#include "editor_glyphs.h"
#include "outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using algorithms_test::Polygon;
using algorithms_test::selfCrossings;

struct Outline {
    std::vector<int16_t> k;
    std::vector<float> x, y;
    std::vector<int32_t> flags;

    void polygon(std::initializer_list<std::pair<float, float>> pts)
    {
        bool first = true;
        for (auto [px, py] : pts) {
            k.push_back(first ? 12 : 13);
            x.push_back(px);
            y.push_back(py);
            flags.push_back(0);
            first = false;
        }
        k.push_back(13);
        x.push_back(pts.begin()->first);
        y.push_back(pts.begin()->second);
        flags.push_back(0);
    }
    void select(float px, float py)
    {
        for (size_t i = 0; i < k.size(); ++i)
            if (k[i] != 12 && x[i] == px && y[i] == py) {
                flags[i] = 1;
                return;
            }
    }
    void point(int16_t kind, double px, double py)
    {
        k.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
        flags.push_back(0);
    }
    // Contours flattened, cubic segments in 24 steps.
    std::vector<Polygon> contours() const
    {
        std::vector<Polygon> out;
        for (size_t i = 0; i < k.size();) {
            if (k[i] == 12)
                out.emplace_back();
            if (out.empty()) {
                ++i;
                continue;
            }
            Polygon& p = out.back();
            if (k[i] == 14 && i + 2 < k.size() && !p.empty()) {
                const double x0 = p.back().first, y0 = p.back().second;
                for (int s = 1; s <= 24; ++s) {
                    const double t = s / 24.0, u = 1 - t;
                    p.push_back({u * u * u * x0 + 3 * u * u * t * x[i] + 3 * u * t * t * x[i + 1] + t * t * t * x[i + 2],
                                 u * u * u * y0 + 3 * u * u * t * y[i] + 3 * u * t * t * y[i + 1] + t * t * t * y[i + 2]});
                }
                i += 3;
                continue;
            }
            p.push_back({x[i], y[i]});
            ++i;
        }
        return out;
    }
};

// Runs the tool on the outline with room for 30000 points; returns the
// glue's result and leaves the new outline in o.
int disconnect(Outline& o, int overlap, int kind = PXB_OUTLINE_CUBIC, GlueRefusal* refusal = nullptr)
{
    const int capacity = 30000;
    int count = int(o.k.size());
    std::vector<int32_t> flags = o.flags;
    o.k.resize(capacity);
    o.x.resize(capacity);
    o.y.resize(capacity);
    flags.resize(capacity, 0);
    const int result = pxb_t_disconnector(kind, &count, o.k.data(), o.x.data(), o.y.data(), &capacity,
                                          flags.data(), overlap, refusal);
    o.k.resize(size_t(count));
    o.x.resize(size_t(count));
    o.y.resize(size_t(count));
    o.flags.assign(size_t(count), 0);
    return result;
}

double area(const Polygon& p)
{
    double a = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        a += p[i].first * p[i + 1].second - p[i + 1].first * p[i].second;
    return a / 2;
}

// Area of the region op (0 intersection, 3 union) makes of the operands,
// and of its symmetric difference with the region of compare; -1 when the
// reference clipper cannot run.
std::pair<double, double> reference(int op, const std::vector<std::vector<Polygon>>& operands,
                                    const std::vector<Polygon>& compare)
{
    std::string req = "{\"mode\":\"clip\",\"op\":" + std::to_string(op) + ",\"operands\":[";
    for (size_t i = 0; i < operands.size(); ++i)
        req += (i ? "," : "") + algorithms_test::polygonsJson(operands[i]);
    req += "],\"result\":" + algorithms_test::polygonsJson(compare) + "}";
    const std::string reply = algorithms_test::runReferenceScript("clip_reference.py", req);
    std::istringstream f(reply);
    std::string word;
    double a = -1, x = -1;
    while (f >> word) {
        if (word == "area")
            f >> a;
        else if (word == "xor")
            f >> x;
    }
    return {a, x};
}

// The area by which the union of the operands and the contours, filled by
// the nonzero rule, differ; -1 when the reference clipper cannot run.
double paintedDifference(const std::vector<std::vector<Polygon>>& operands, const std::vector<Polygon>& contours)
{
    std::string req = "{\"mode\":\"clip\",\"op\":3,\"operands\":[";
    for (size_t i = 0; i < operands.size(); ++i)
        req += (i ? "," : "") + algorithms_test::polygonsJson(operands[i]);
    req += "],\"result\":" + algorithms_test::polygonsJson(contours) + "}";
    std::istringstream f(algorithms_test::runReferenceScript("clip_reference.py", req));
    std::string word;
    double x = -1;
    while (f >> word)
        if (word == "xor_nonzero")
            f >> x;
    return x;
}

bool referenceAvailable()
{
    static const bool ok = std::system("/usr/bin/python3 -c 'import pyclipper' >/dev/null 2>&1") == 0;
    return ok;
}

// A T drawn as one contour: a stem 200 wide under a bar 1000 wide, 200 high.
Outline tee()
{
    Outline o;
    o.polygon({{400, 0}, {600, 0}, {600, 800}, {1000, 800}, {1000, 1000}, {0, 1000}, {0, 800}, {400, 800}});
    return o;
}

TEST(TDisconnector, CutTeeBecomesTwoOverlappingStrokes)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    for (int overlap : {0, 50}) {
        SCOPED_TRACE(overlap);
        Outline o = tee();
        const std::vector<Polygon> original = o.contours();
        o.select(600, 800);
        o.select(400, 800);
        ASSERT_EQ(disconnect(o, overlap), 0);
        std::vector<Polygon> parts = o.contours();
        ASSERT_EQ(parts.size(), 2u);
        // Together they cover the T exactly ...
        auto [united, uncovered] = reference(3, {{parts[0]}, {parts[1]}}, original);
        EXPECT_NEAR(united, 1000 * 200 + 200 * 800, 1.0);
        EXPECT_NEAR(uncovered, 0, 1.0);
        // ... and overlap by the overlap across the cut.
        auto [shared, unused] = reference(0, {{parts[0]}, {parts[1]}}, {});
        EXPECT_NEAR(shared, 200.0 * overlap, 1.0);
        EXPECT_NEAR(std::fabs(area(parts[0])) + std::fabs(area(parts[1])), 360000 + 200.0 * overlap, 1.0);
    }
}

Outline editorOutline(const std::string& font, const std::string& name);

// The outline of one glyph of an installed font as a point list, read by
// fontTools through the reference script; a quadratic one (a TrueType
// glyph) as the glyph editor loads it, where this build can.
Outline glyph(const std::string& font, const std::string& name, bool quadratic = false)
{
    const std::string request = std::string("{\"mode\":\"glyphs\",\"names\":true,\"quadratic\":") +
                                (quadratic ? "true" : "false") + ",\"font\":\"" + font + "\",\"glyphs\":[\"" + name +
                                "\"]}";
    Outline o;
    std::istringstream f(algorithms_test::runReferenceScript("clip_reference.py", request));
    std::string word;
    if (quadratic && algorithms_test::haveEditorGlyphs()) {
        std::string asked, fontName;
        while (f >> word)
            if (word == "name" && f >> asked >> fontName)
                return editorOutline(font, fontName);
        return o;
    }
    double sx = 0, sy = 0, lx = 0, ly = 0;
    auto close = [&]() {
        if (o.k.empty())
            return;
        if (lx != sx || ly != sy)
            o.point(13, sx, sy);
        else
            o.k.back() = o.k.back() == 12 ? int16_t(12) : int16_t(13);
    };
    while (f >> word) {
        if (word == "M") {
            close();
            f >> sx >> sy;
            lx = sx;
            ly = sy;
            o.point(12, sx, sy);
        } else if (word == "L") {
            f >> lx >> ly;
            o.point(13, lx, ly);
        } else if (word == "Q") {
            double v[4];
            for (double& d : v)
                f >> d;
            o.point(14, v[0], v[1]);
            o.point(13, v[2], v[3]);
            lx = v[2];
            ly = v[3];
        } else if (word == "C") {
            double v[6];
            for (double& d : v)
                f >> d;
            o.point(14, v[0], v[1]);
            o.point(14, v[2], v[3]);
            o.point(13, v[4], v[5]);
            lx = v[4];
            ly = v[5];
        }
    }
    close();
    return o;
}

// The T of real fonts cut at the junction of stem and bar: DejaVu Sans all
// straight, Liberation Serif with a curved bar underside.
TEST(TDisconnector, RealTeesBecomeStemAndBar)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    struct Case {
        const char* font;
        std::pair<float, float> a, b;
        double stem;
    };
    for (const Case& c : {Case{"DejaVuSans.ttf", {727, 1323}, {524, 1323}, 203},
                          Case{"LiberationSerif-Regular.ttf", {528, 1255}, {721, 1253}, 193}}) {
        SCOPED_TRACE(c.font);
        const std::string path = vorna::test::fontPath(c.font);
        ASSERT_FALSE(path.empty());
        Outline o = glyph(path, "T");
        ASSERT_FALSE(o.k.empty());
        const std::vector<Polygon> original = o.contours();
        o.select(c.a.first, c.a.second);
        o.select(c.b.first, c.b.second);
        const int overlap = 40;
        ASSERT_EQ(disconnect(o, overlap), 0);
        std::vector<Polygon> parts = o.contours();
        ASSERT_EQ(parts.size(), 2u);
        for (const Polygon& p : parts) {
            EXPECT_EQ(selfCrossings(p), 0);
            EXPECT_NEAR(p.front().first, p.back().first, 0.01);
            EXPECT_NEAR(p.front().second, p.back().second, 0.01);
        }
        auto [whole, unused] = reference(3, {original}, {});
        auto [united, uncovered] = reference(3, {{parts[0]}, {parts[1]}}, original);
        EXPECT_NEAR(united, whole, 0.005 * whole) << "together they cover the T";
        EXPECT_LT(uncovered, 0.005 * whole);
        auto [shared, unused2] = reference(0, {{parts[0]}, {parts[1]}}, {});
        EXPECT_NEAR(shared, c.stem * overlap, 0.25 * c.stem * overlap) << "and overlap across the cut";
    }
}

// Contours of a quadratic point list (kind 14 a control between two
// on-curve points), flattened in 24 steps per curve.
std::vector<Polygon> quadraticContours(const Outline& o)
{
    std::vector<Polygon> out;
    for (size_t i = 0; i < o.k.size(); ++i) {
        if (o.k[i] == 12)
            out.emplace_back();
        if (out.empty())
            continue;
        Polygon& p = out.back();
        if (o.k[i] == 14 && i + 1 < o.k.size() && !p.empty()) {
            const double x0 = p.back().first, y0 = p.back().second;
            for (int step = 1; step <= 24; ++step) {
                const double t = step / 24.0, u = 1 - t;
                p.push_back({u * u * x0 + 2 * u * t * o.x[i] + t * t * o.x[i + 1],
                             u * u * y0 + 2 * u * t * o.y[i] + t * t * o.y[i + 1]});
            }
            ++i;
            continue;
        }
        p.push_back({o.x[i], o.y[i]});
    }
    return out;
}

// The junction of a T's stem and bar: the upper ends of the two longest
// vertical straight edges whose upper ends lie at one height (the stem's
// sides). False when there are no such two.
bool stemTops(const Outline& o, std::pair<float, float>* a, std::pair<float, float>* b)
{
    struct Edge {
        float length;
        std::pair<float, float> top;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i + 1 < o.k.size(); ++i) {
        if (o.k[i] == 14 || o.k[i + 1] == 14 || o.k[i + 1] == 12 || std::fabs(o.x[i] - o.x[i + 1]) > 0.5f)
            continue;
        const size_t top = o.y[i] > o.y[i + 1] ? i : i + 1;
        edges.push_back({std::fabs(o.y[i] - o.y[i + 1]), {o.x[top], o.y[top]}});
    }
    float best = 0;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j)
            if (std::fabs(edges[i].top.second - edges[j].top.second) <= 3 && edges[i].top.first != edges[j].top.first
                && edges[i].length + edges[j].length > best) {
                best = edges[i].length + edges[j].length;
                *a = edges[i].top;
                *b = edges[j].top;
            }
    return best > 0;
}

// Serif T's, whose bar meets the stem in curved brackets, and T-like
// glyphs (a comma below, a bar across the stem, Cyrillic Te): TrueType ones
// go the quadratic path of the glue (through a cubic copy and back), the CFF
// ones the cubic path. Cut at the stem's top, the T becomes a stem and a bar
// that together cover it; the other contours stay; nothing is written to the
// standard output, where the conversion to cubic curves once traced every
// contour.
TEST(TDisconnector, SerifTeesWithCurvedBracketsAreCut)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    struct Case {
        std::string font;
        bool quadratic;
    };
    const Case cases[] = {
        {vorna::test::fontPath("LiberationSerif-Regular.ttf"), true},
        {vorna::test::fontPath("NotoSerif-Regular.ttf"), true},
        {vorna::test::fontPath("DejaVuSerif.ttf"), true},
        {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf", false},
        {vorna::test::fontPath("LinLibertine_R.otf"), false},
    };
    for (const Case& c : cases)
        for (const char* code : {"U+0054", "U+021A", "U+0166", "U+0422"}) {
            SCOPED_TRACE(c.font + " " + code);
            ASSERT_TRUE(std::filesystem::exists(c.font));
            Outline o = glyph(c.font, code, c.quadratic);
            if (o.k.empty() && std::string(code) != "U+0054")
                continue;  // a glyph the font lacks
            ASSERT_FALSE(o.k.empty());
            auto flat = [&](const Outline& v) { return c.quadratic ? quadraticContours(v) : v.contours(); };
            const std::vector<Polygon> original = flat(o);
            std::pair<float, float> a, b;
            ASSERT_TRUE(stemTops(o, &a, &b));
            o.select(a.first, a.second);
            o.select(b.first, b.second);
            const int overlap = 30;
            testing::internal::CaptureStdout();
            const int status = disconnect(o, overlap, c.quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing on the standard output";
            ASSERT_EQ(status, 0);
            const std::vector<Polygon> parts = flat(o);
            ASSERT_EQ(parts.size(), original.size() + 1);
            std::vector<std::vector<Polygon>> before, after;
            for (const Polygon& p : original)
                before.push_back({p});
            for (const Polygon& p : parts) {
                EXPECT_NEAR(p.front().first, p.back().first, 0.01);
                EXPECT_NEAR(p.front().second, p.back().second, 0.01);
                after.push_back({p});
            }
            // The stem and the bar: no crossing.
            EXPECT_EQ(selfCrossings(parts[0]), 0);
            EXPECT_EQ(selfCrossings(parts[1]), 0);
            auto [whole, unused] = reference(3, before, {});
            auto [united, unused2] = reference(3, after, {});
            EXPECT_NEAR(united, whole, 0.005 * whole) << "together they cover the T";
            EXPECT_LT(paintedDifference(before, parts), 0.005 * whole) << "and nothing else, filled as a renderer fills";
            auto [shared, unused3] = reference(0, {{parts[0]}, {parts[1]}}, {});
            EXPECT_GT(shared, 0) << "and overlap across the cut";
        }
}

// Coordinates that are not numbers, or far beyond any em, are refused with
// the failure status and the outline left as it was, on both paths.
TEST(TDisconnector, NonFiniteCoordinatesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 1e30f})
        for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC}) {
            SCOPED_TRACE(testing::Message() << bad << " kind " << kind);
            Outline o = tee();
            o.select(600, 800);
            o.select(400, 800);
            // A square with the bad value in one corner, after the T.
            o.polygon({{2000, 0}, {2100, 0}, {2100, 100}, {2000, 100}});
            o.y[o.y.size() - 3] = bad;
            const Outline before = o;
            GlueRefusal why;
            EXPECT_EQ(disconnect(o, 30, kind, &why), 1);
            EXPECT_EQ(why.reason, GLUE_REFUSED_COORDINATES);
            EXPECT_EQ(why.contour, 2) << "the contour at fault";
            ASSERT_EQ(o.k.size(), before.k.size());
            EXPECT_EQ(o.k, before.k);
            EXPECT_EQ(std::memcmp(o.x.data(), before.x.data(), sizeof(float) * o.x.size()), 0);
            EXPECT_EQ(std::memcmp(o.y.data(), before.y.data(), sizeof(float) * o.y.size()), 0);
        }
}

// Mode words other than the tool's: the overlap as a percentage of how far
// the edges run on to the outline (bridge forms with the distance bit), and
// the straight cut variant.
TEST(TDisconnector, DistanceModeAndStraightCutVariant)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    struct Case {
        int mode, overlap;
        double shared;
    };
    const int distance_forms = DISCO_VARIANT_TWO_POINTS + (8 | 4) + ((10 | 4) << 5);
    // At the full distance the bridge runs along the bar's top edge, which
    // counts as crossing it: one step (a tenth) shallower.
    for (Case c : {Case{distance_forms, 50, 200 * 100}, Case{distance_forms, 100, 200 * 180},
                   Case{DISCO_VARIANT_STRAIGHT_CUT + 328, 50, 0}}) {
        SCOPED_TRACE(c.mode);
        Outline o = tee();
        const int capacity = 30000;
        int n = int(o.k.size()), size = 10000, st = 0;
        std::vector<int16_t> table(size);
        o.k.resize(capacity);
        o.x.resize(capacity);
        o.y.resize(capacity);
        qdmxq_(o.k.data(), o.x.data(), o.y.data(), &n, table.data(), &size, &st);
        ASSERT_EQ(st, 0);
        const int a = 3, b = 8, contour = 1, contours = 1;
        discosubprepare(&capacity, table.data(), o.k.data(), o.x.data(), o.y.data(), &n, &contours, &c.mode,
                        &c.overlap, &a, &b, &contour, &contour, &st);
        ASSERT_EQ(st, 0);
        o.k.resize(size_t(n));
        o.x.resize(size_t(n));
        o.y.resize(size_t(n));
        std::vector<Polygon> parts = o.contours();
        ASSERT_EQ(parts.size(), 2u);
        auto [shared, unused] = reference(0, {{parts[0]}, {parts[1]}}, {});
        EXPECT_NEAR(shared, c.shared, 1.0);
    }
}

TEST(TDisconnector, RaysFindTheNearestCrossingAhead)
{
    // The T's outline as a Sordan list of corners, one contour.
    std::vector<int16_t> k = {12, 13, 13, 13, 13, 13, 13, 13, 13};
    std::vector<float> x = {400, 600, 600, 1000, 1000, 0, 0, 400, 400}, y = {0, 0, 800, 800, 1000, 1000, 800, 800, 0};
    k.resize(40);
    x.resize(40);
    y.resize(40);
    std::vector<float> t[6];
    for (auto& v : t)
        v.assign(40, 0.0f);
    int cend[1] = {9}, cdir[1] = {1}, ctest[1] = {1};
    float cxmin[1] = {0}, cxmax[1] = {1000}, cymin[1] = {0}, cymax[1] = {1000};
    DISCO_WORK w{x.data(), y.data(), k.data(), {t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(),
                 t[5].data()}, cend, cdir, cxmin, cxmax, cymin, cymax, ctest, 40, 9, 1, nullptr, nullptr, nullptr, 0,
                 0, 0};
    DISCO_POINT r;
    r.contour = -1;
    EXPECT_NEAR(raycast_(&w, 500, 500, 0, 1, &r), 500, 1e-3);
    EXPECT_NEAR(r.y, 1000, 1e-3);
    EXPECT_EQ(r.kind, -13) << "inside the segment from (1000, 1000) to (0, 1000)";
    // Through the corner (1000, 800): one hit, given to the segment that
    // starts there.
    r.contour = 0;
    const float d = float(std::sqrt(0.5));
    EXPECT_NEAR(raycast_(&w, 800, 600, d, d, &r), 200 * std::sqrt(2.0), 1e-2);
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.kind, -13);
    // A hit at the end of its segment lies on the next point.
    r.contour = 0;
    EXPECT_NEAR(raycast_(&w, 1000, 900, 0, -1, &r), 100, 1e-3);
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.kind, 13);
    // Nothing ahead, and nothing nearer than 0.1 to the origin.
    r.contour = -1;
    EXPECT_EQ(raycast_(&w, 500, 1000.05f, 0, 1, &r), 0);
}

// The one-point variant from the inner corner (600, 800) of the T: the
// edges' continuations split it into stem, right part of the bar and the
// template contour (the left part), the first two grown by the overlap.
TEST(TDisconnector, OnePointVariantSplitsAtTheContinuedEdges)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    struct Case {
        int mode, overlap;
        std::vector<double> areas;
    };
    const int keep_template = 1;
    for (const Case& c : {Case{DISCO_VARIANT_ONE_POINT + keep_template, 0, {120000, 160000, 80000}},
                          Case{DISCO_VARIANT_ONE_POINT + keep_template, 50, {120000, 190000, 90000}},
                          Case{DISCO_VARIANT_ONE_POINT, 50, {190000, 90000}}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.overlap));
        Outline o = tee();
        const std::vector<Polygon> original = o.contours();
        const int capacity = 30000;
        int n = int(o.k.size()), size = 10000, st = 0;
        std::vector<int16_t> table(size);
        o.k.resize(capacity);
        o.x.resize(capacity);
        o.y.resize(capacity);
        qdmxq_(o.k.data(), o.x.data(), o.y.data(), &n, table.data(), &size, &st);
        const int a = 3, contour = 1, contours = 1;
        discosubprepare(&capacity, table.data(), o.k.data(), o.x.data(), o.y.data(), &n, &contours, &c.mode,
                        &c.overlap, &a, &a, &contour, &contour, &st);
        ASSERT_EQ(st, 0);
        o.k.resize(size_t(n));
        o.x.resize(size_t(n));
        o.y.resize(size_t(n));
        std::vector<Polygon> parts = o.contours();
        ASSERT_EQ(parts.size(), c.areas.size());
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(std::fabs(area(parts[i])), c.areas[i], 1.0) << "part " << i;
        if (c.areas.size() == 3) {
            std::vector<std::vector<Polygon>> each;
            for (const Polygon& p : parts)
                each.push_back({p});
            auto [united, uncovered] = reference(3, each, original);
            EXPECT_NEAR(united, 360000, 1.0);
            EXPECT_NEAR(uncovered, 0, 1.0);
        }
    }
}

TEST(TDisconnector, QuadraticOutlinesTakeTheSamePath)
{
    // A TrueType buffer: the glue goes through cubic curves and back.
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    Outline o = tee();
    const std::vector<Polygon> original = o.contours();
    o.select(600, 800);
    o.select(400, 800);
    ASSERT_EQ(disconnect(o, 30, PXB_OUTLINE_QUADRATIC), 0);
    std::vector<Polygon> parts = o.contours();
    ASSERT_EQ(parts.size(), 2u);
    auto [united, uncovered] = reference(3, {{parts[0]}, {parts[1]}}, original);
    EXPECT_NEAR(uncovered, 0, 1.0);
    auto [shared, unused] = reference(0, {{parts[0]}, {parts[1]}}, {});
    EXPECT_NEAR(shared, 200 * 30, 1.0);
}

// A TrueType T beside a ring whose contour starts on an off-curve point, as
// the editor loads it (start kind on the control, the closing copy a
// control, the implied points explicit): the cut goes through the whole
// glyph as cubic curves and back, and read the ring's start as an on-curve
// corner, 9000 square units more than its 180000. The ring comes back as
// the font draws it.
TEST(TDisconnector, ContourStartingOffTheCurveKeepsItsShape)
{
    Outline o = tee();
    const float ring[9][3] = {{12, 50, 530}, {13, 250, 530}, {14, 450, 530}, {13, 450, 260}, {14, 450, -10},
                              {13, 250, -10}, {14, 50, -10},  {13, 50, 260},  {14, 50, 530}};
    for (const auto& p : ring)
        o.point(int16_t(p[0]), 1200 + p[1], p[2]);
    o.select(600, 800);
    o.select(400, 800);
    ASSERT_EQ(disconnect(o, 30, PXB_OUTLINE_QUADRATIC), 0);
    std::vector<Polygon> rings;
    for (const Polygon& p : quadraticContours(o))
        if (std::all_of(p.begin(), p.end(), [](const auto& q) { return q.first > 1100; }))
            rings.push_back(p);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(std::fabs(area(rings[0])), 180000, 200);
}

TEST(TDisconnector, TwoContoursJoinThroughTwoBridges)
{
    Outline o;
    o.polygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    o.polygon({{600, 0}, {1000, 0}, {1000, 400}, {600, 400}});
    o.select(400, 400);
    o.select(1000, 0);
    ASSERT_EQ(disconnect(o, 0), 0);
    ASSERT_EQ(o.contours().size(), 1u);
    EXPECT_NEAR(std::fabs(area(o.contours()[0])), 2 * 400 * 400, 1.0) << "both squares, joined by a neck";
}

TEST(TDisconnector, BridgeThatCutsAContourFallsBackToTheStraightCut)
{
    // A hole in the bar just beyond the cut: every depth of the bridge
    // crosses it, so the two strokes only share the cut.
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference clipper";
    Outline o = tee();
    o.polygon({{350, 802}, {350, 900}, {650, 900}, {650, 802}});
    o.select(600, 800);
    o.select(400, 800);
    ASSERT_EQ(disconnect(o, 50), 0);
    std::vector<Polygon> parts = o.contours();
    ASSERT_EQ(parts.size(), 3u) << "stem, bar and the hole unchanged";
    auto [shared, unused] = reference(0, {{parts[0]}, {parts[1]}}, {});
    EXPECT_NEAR(shared, 0, 1.0);
    EXPECT_NEAR(std::fabs(area(parts[2])), 300 * 98, 1.0);
}

TEST(TDisconnector, FailuresLeaveTheOutline)
{
    struct Case {
        const char* name;
        std::pair<float, float> a, b;
    };
    for (const Case& c : {Case{"neighbours", {600, 0}, {600, 800}}, Case{"neighbours across the start", {600, 0}, {400, 0}}}) {
        SCOPED_TRACE(c.name);
        Outline o = tee();
        const Outline before = o;
        o.select(c.a.first, c.a.second);
        o.select(c.b.first, c.b.second);
        EXPECT_NE(disconnect(o, 50), 0);
        EXPECT_EQ(o.k, before.k);
        EXPECT_EQ(o.x, before.x);
        EXPECT_EQ(o.y, before.y);
    }
}

// An old-style serif te: the bar's serifs hang below the bar, and the line
// between their tips runs through the white under the bar and across the
// stem. Cutting along it made one piece that crossed itself four times and
// pieces overlapping where the glyph has nothing: the tool refuses and
// names the contour. A cut along the line where the stem meets the bar is
// still made.
TEST(TDisconnector, CutOutsideTheGlyphIsRefused)
{
    auto te = [] {
        Outline o;
        o.polygon({{13, 306}, {40, 330}, {180, 330}, {180, 0}, {240, 0}, {240, 330}, {364, 330}, {391, 306},
                   {391, 420}, {13, 420}});
        return o;
    };
    for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC}) {
        SCOPED_TRACE(kind);
        Outline o = te();
        const Outline before = o;
        o.select(13, 306);
        o.select(391, 306);
        GlueRefusal why;
        EXPECT_NE(disconnect(o, 0, kind, &why), 0);
        EXPECT_EQ(why.reason, GLUE_REFUSED_CUT_OUTSIDE);
        EXPECT_EQ(why.contour, 1);
        EXPECT_EQ(o.k, before.k);
        EXPECT_EQ(o.x, before.x);
        EXPECT_EQ(o.y, before.y);
        Outline inside = te();
        inside.select(180, 330);
        inside.select(240, 330);
        EXPECT_EQ(disconnect(inside, 0, kind, &why), 0);
        EXPECT_EQ(why.reason, GLUE_REFUSED_NOTHING);
        EXPECT_EQ(inside.contours().size(), 2u);
    }
}

TEST(TDisconnector, CollinearCornersOfNewContoursAreDropped)
{
    // Three corners on a line: the middle one goes; next to a curve point a
    // straight run stays.
    int16_t k[] = {12, 13, 13, 13, 13, 13};
    float x[] = {0, 50, 100, 100, 0, 0};
    float y[] = {0, 0, 0, 100, 100, 0};
    int n = 6, first = 1, last = 6;
    dropcollinear_(&n, &first, &last, k, x, y);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(x[1], 100);
}

} // namespace

namespace {

// Random outlines, anchors, mode words and overlaps through the computing
// entry: every run ends with the flag 0 or 1, a success leaves a result
// within the capacity, and a failure leaves the outline as it was.
TEST(TDisconnectorHostile, RandomOutlinesAndAnchors)
{
    unsigned state = 2024;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    const int modes[] = {4424, 4096, 328, 8192, 8193, 8192 + 4, 4096 + 12 + (14 << 5), 12288};
    int succeeded = 0;
    for (int round = 0; round < 200; ++round) {
        Outline o;
        const int contours = 1 + int(next() % 3);
        for (int c = 0; c < contours; ++c) {
            const int n = 3 + int(next() % 8);
            const float cx = float(next() % 2000), cy = float(next() % 2000);
            for (int i = 0; i < n; ++i) {
                const bool curve = i > 0 && next() % 4 == 0;
                if (curve) {
                    o.point(14, cx + float(next() % 1000), cy + float(next() % 1000));
                    o.point(14, cx + float(next() % 1000), cy + float(next() % 1000));
                }
                o.point(i == 0 ? 12 : 13, cx + float(next() % 1000), cy + float(next() % 1000));
            }
            // The closing point, on the contour's start.
            o.point(13, 0, 0);
            size_t start = o.k.size() - 1;
            while (start > 0 && o.k[start] != 12)
                --start;
            o.x.back() = o.x[start];
            o.y.back() = o.y[start];
        }
        const int capacity = round % 10 == 0 ? int(o.k.size()) + 2 : 30000;
        int n = int(o.k.size()), size = 10000, st = 0;
        std::vector<int16_t> table(size);
        const Outline before = o;
        o.k.resize(size_t(std::max(capacity, n)));
        o.x.resize(o.k.size());
        o.y.resize(o.k.size());
        qdmxq_(o.k.data(), o.x.data(), o.y.data(), &n, table.data(), &size, &st);
        if (st != 0)
            continue;
        // Two on-curve points that are not contour starts.
        std::vector<int> on;
        std::vector<int> contour_of;
        int c = 0;
        for (int i = 0; i < n; ++i) {
            if (o.k[size_t(i)] == 12)
                ++c;
            else if (o.k[size_t(i)] == 13) {
                on.push_back(i + 1);
                contour_of.push_back(c);
            }
        }
        if (on.size() < 2)
            continue;
        const size_t i1 = next() % on.size(), i2 = next() % on.size();
        const int a = on[i1], b = on[i2], ca = contour_of[i1], cb = contour_of[i2], count_contours = c;
        const int mode = modes[next() % 8], overlap = int(next() % 120) - 10;
        const int before_count = n;
        discosubprepare(&capacity, table.data(), o.k.data(), o.x.data(), o.y.data(), &n, &count_contours, &mode,
                        &overlap, &a, &b, &ca, &cb, &st);
        ASSERT_TRUE(st == 0 || st == 1);
        if (st == 0) {
            ++succeeded;
            ASSERT_GE(n, 0);
            ASSERT_LE(n, capacity);
        } else {
            ASSERT_EQ(n, before_count);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(o.k[size_t(i)], before.k[size_t(i)]);
                ASSERT_EQ(o.x[size_t(i)], before.x[size_t(i)]);
            }
        }
    }
    EXPECT_GT(succeeded, 40);
}

} // namespace

namespace {

// A glyph as the glyph editor hands it to the tool: its buffer's points.
Outline editorOutline(const std::string& font, const std::string& name)
{
    Outline o;
    int upm = 0;
    auto glyphs = algorithms_test::editorGlyphBuffers(font, {name}, &upm);
    const auto at = glyphs.find(name);
    if (at == glyphs.end())
        return o;
    const PXB_BUFFER* b = at->second.buffer.get();
    for (int i = 0; i < b->point_count; ++i)
        o.point(b->kinds[i], b->x[i], b->y[i]);
    return o;
}

} // namespace

// The tau of TrueType fonts as the editor loads it, cut where its stem
// meets its bar with several overlaps: two pieces, each enclosing something.
TEST(TDisconnector, EditorTausBecomeTwoPiecesWithAnInside)
{
    if (!algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "this build does not load glyphs as the editor does";
    struct Case {
        const char* file;
        std::pair<float, float> a, b;
    };
    for (const Case& c : {Case{"DejaVuSans.ttf", {520, 936}, {708, 936}},
                          Case{"LiberationSans-Regular.ttf", {308, 951}, {488, 951}},
                          Case{"NotoSans-Regular.ttf", {154, 462}, {243, 462}},
                          Case{"NotoSerif-Regular.ttf", {244, 453}, {298, 453}}})
        for (int overlap : {0, 20, 40}) {
            SCOPED_TRACE(std::string(c.file) + " overlap " + std::to_string(overlap));
            Outline o = editorOutline(vorna::test::fontPath(c.file), "tau");
            ASSERT_FALSE(o.k.empty());
            o.select(c.a.first, c.a.second);
            o.select(c.b.first, c.b.second);
            ASSERT_EQ(std::count(o.flags.begin(), o.flags.end(), 1), 2);
            ASSERT_EQ(disconnect(o, overlap, PXB_OUTLINE_QUADRATIC), 0);
            const std::vector<Polygon> parts = quadraticContours(o);
            EXPECT_EQ(parts.size(), 2u);
            for (const Polygon& p : parts)
                EXPECT_GT(std::fabs(area(p)), 1.0) << "a piece with an inside";
        }
}

// A contour of three coincident points beside a T, as a tool left one
// beside the pieces of a cut tau: the cut saves no contour of no area, on
// both paths and with any overlap.
TEST(TDisconnector, ResultsKeepNoContourWithoutAnInside)
{
    for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
        for (int overlap : {0, 20, 40}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " overlap " << overlap);
            Outline o = tee();
            o.point(12, 1200, 500);
            o.point(13, 1200, 485);
            o.point(13, 1200, 485);
            o.point(13, 1200, 500);
            o.select(600, 800);
            o.select(400, 800);
            ASSERT_EQ(disconnect(o, overlap, kind), 0);
            const std::vector<Polygon> parts = kind == PXB_OUTLINE_QUADRATIC ? quadraticContours(o) : o.contours();
            EXPECT_EQ(parts.size(), 2u);
            for (const Polygon& p : parts)
                EXPECT_GT(std::fabs(area(p)), 1.0);
        }
}
