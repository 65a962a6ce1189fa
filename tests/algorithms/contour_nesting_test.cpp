// Exact nesting depths: the standard table counts containment on a few of a
// contour's own points (control points of a cubic outline, sparse points of
// a Sordan outline); the refinement counts it on a dense polyline of the
// curves themselves.

#include "algorithms/contour_nesting.h"

#include "algorithms/sordan_conversion.h"

#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"
#include "support/TestFonts.h"

#include "outline_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

// A point list (kinds, x, y) built contour by contour.
struct Outline {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;

    void add(int16_t kind, double px, double py)
    {
        kinds.push_back(kind);
        x.push_back(float(px));
        y.push_back(float(py));
    }
    int n() const { return int(kinds.size()); }

    // A closed polygon, started with kind 12 and closed on its first point.
    void polygon(const std::vector<std::pair<double, double>>& pts)
    {
        for (size_t i = 0; i < pts.size(); ++i)
            add(i == 0 ? 12 : 13, pts[i].first, pts[i].second);
        add(13, pts[0].first, pts[0].second);
    }
    void square(double cx, double cy, double half)
    {
        polygon({{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}});
    }
    // A cubic circle of four quarters, counter-clockwise.
    void cubicCircle(double cx, double cy, double r)
    {
        const double k = 0.5522847 * r;
        add(12, cx + r, cy);
        add(14, cx + r, cy + k), add(14, cx + k, cy + r), add(13, cx, cy + r);
        add(14, cx - k, cy + r), add(14, cx - r, cy + k), add(13, cx - r, cy);
        add(14, cx - r, cy - k), add(14, cx - k, cy - r), add(13, cx, cy - r);
        add(14, cx + k, cy - r), add(14, cx + r, cy - k), add(13, cx + r, cy);
    }
    // A Sordan circle: points every 360/count degrees, all curve points.
    void sordanCircle(double cx, double cy, double r, int count)
    {
        for (int i = 0; i <= count; ++i) {
            const double a = 2 * PI * (i % count) / count;
            add(i == 0 ? 12 : 14, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
};

using Builder = void (*)(int16_t*, float*, float*, const int*, int16_t*, const int*, int*);

struct Table {
    std::vector<int16_t> words = std::vector<int16_t>(1000, 0);
    int status = -1;

    int contours() const { return (contour_get_split(words.data()) - 2) / 6; }
    int depth(int c) const { return words[size_t(2 + 6 * (c - 1) + 3)]; }
    // The words the table's length covers.
    std::vector<int16_t> used() const
    {
        return std::vector<int16_t>(words.begin(), words.begin() + contour_get_split(words.data()));
    }
    std::vector<int> depths() const
    {
        std::vector<int> d;
        for (int c = 1; c <= contours(); ++c)
            d.push_back(depth(c));
        return d;
    }
};

Table build(Builder builder, Outline o, int size = 1000)
{
    Table t;
    t.words.assign(size_t(size) + 8, -5);  // guard words behind the table's room
    const int n = o.n();
    builder(o.kinds.data(), o.x.data(), o.y.data(), &n, t.words.data(), &size, &t.status);
    for (size_t i = size_t(size); i < t.words.size(); ++i)
        EXPECT_EQ(t.words[i], -5) << "written behind the table's room";
    return t;
}

Table standard(const Outline& o)
{
    Table t;
    const int n = o.n(), size = int(t.words.size());
    qdmxq_(o.kinds.data(), o.x.data(), o.y.data(), &n, t.words.data(), &size, &t.status);
    return t;
}

// A small square just outside a cubic circle of radius 100 at 45 degrees:
// inside the circle's control polygon (which reaches radius 109.7 there),
// outside the curve.
Outline squareOutsideCubicCircle(double scale = 1)
{
    Outline o;
    o.cubicCircle(0, 0, 100 * scale);
    const double r = 104 * scale, at = r / std::sqrt(2.0);
    o.square(at, at, 1.5 * scale);
    return o;
}

TEST(ContourNestingCubic, DepthsFollowTheCurvesNotTheControlPolygon)
{
    const Outline o = squareOutsideCubicCircle();
    ASSERT_EQ(standard(o).depths(), (std::vector<int>{0, 1})) << "the fixture shows the standard miscount";
    const Table t = build(qdmbegenau, o);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.depths(), (std::vector<int>{0, 0}));

    // A square well inside the curve stays nested, and a hole of that
    // square's own inside counts both.
    Outline in;
    in.cubicCircle(0, 0, 100);
    in.square(60, 60, 10);
    in.square(60, 60, 3);
    EXPECT_EQ(build(qdmbegenau, in).depths(), (std::vector<int>{0, 1, 2}));
}

TEST(ContourNestingCubic, KeepsTheStandardTableWhenTheRefinementCannotRun)
{
    testing::internal::CaptureStdout();
    // Under 10 units both ways.
    EXPECT_EQ(build(qdmbegenau, squareOutsideCubicCircle(0.04)).depths(), (std::vector<int>{0, 1}));
    // The empty outline and a single point: the standard table only.
    EXPECT_EQ(build(qdmbegenau, Outline{}).contours(), 0);
    Outline dot;
    dot.add(12, 5, 5);
    const Table one = build(qdmbegenau, dot);
    EXPECT_EQ(one.contours(), 1);
    EXPECT_EQ(one.depth(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A run of three control points is not a cubic.
    Outline strange = squareOutsideCubicCircle();
    strange.kinds[3] = 14;
    testing::internal::CaptureStdout();
    const Table s = build(qdmbegenau, strange);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "qdnbegenau: strange data\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.depths(), standard(strange).depths());
}

// An open zigzag along the outline's diagonal: every leg is longer than the
// outline's larger side, so its polyline needs more than 100 points per point.
void addDiagonalZigzag(Outline& o, int legs, double lo, double hi)
{
    for (int i = 0; i <= legs; ++i) {
        const double v = i % 2 ? hi : lo;
        o.add(i == 0 ? 12 : 13, v, v);
    }
}

TEST(ContourNestingBounds, AFullPolylineKeepsTheStandardDepths)
{
    Outline cubic = squareOutsideCubicCircle();
    addDiagonalZigzag(cubic, 61, -150, 150);
    testing::internal::CaptureStdout();
    const Table c = build(qdmbegenau, cubic);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.used(), standard(cubic).used()) << "the standard table, untouched";
    EXPECT_EQ(c.depth(2), 1);

    Outline sordan;
    sordan.sordanCircle(0, 0, 100, 16);
    sordan.square(99 * std::cos(PI / 16), 99 * std::sin(PI / 16), 0.4);
    addDiagonalZigzag(sordan, 61, -150, 150);
    const Table s = build(cnsordnest_, sordan);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.used(), standard(sordan).used());
    EXPECT_EQ(s.depth(2), 0);
}

TEST(ContourNestingBounds, APolylineContourTheTableCannotCountIsReported)
{
    // 700 legs just short of the outline's width (1000): 100 polyline points each
    // (the room it has), more than a contour of the table can count.
    Outline o;
    for (int i = 0; i <= 700; ++i)
        o.add(i == 0 ? 12 : 13, i % 2 ? 998 : 0, 0.1 * i);
    o.square(900, 500, 100);
    testing::internal::CaptureStdout();
    const Table t = build(qdmbegenau, o);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "qdmbegenau: bad status qdmxq 17 \n");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.used(), standard(o).used());
}

TEST(ContourNestingBounds, ATableTooSmallReportsSeventeenWithoutWritingPastIt)
{
    Outline three;
    three.square(0, 0, 50);
    three.square(0, 0, 20);
    three.square(200, 0, 20);
    for (Builder b : {qdmbegenau, cnsordnest_, static_cast<Builder>([](int16_t* k, float* x, float* y, const int* n,
                                                                        int16_t* t, const int* s, int* st) {
                          cncontab20_(k, x, y, n, t, s, st);
                      })}) {
        EXPECT_EQ(build(b, three, 2 + 6 * 2).status, 17);
        EXPECT_EQ(build(b, three, 1).status, 17);
        const Table fits = build(b, three, 2 + 6 * 3);
        EXPECT_EQ(fits.status, 0);
        EXPECT_EQ(fits.depths(), (std::vector<int>{0, 1, 0}));
    }
}

TEST(ContourNestingSordan, DepthsFollowTheRunsBetweenTheCurvePoints)
{
    // A Sordan circle of 16 points: its chords cut 1.9 units inside the
    // curve. A square between chord and curve is inside the circle; one just
    // outside the curve is not.
    struct Case {
        const char* name;
        double radius;  // of the square's centre, between two curve points
        int depth;
    };
    const Case cases[] = {
        {"between chord and curve", 99.0, 1},
        {"just outside the curve", 101.0, 0},
        {"well inside", 80.0, 1},
    };
    for (const Case& c : cases) {
        Outline o;
        o.sordanCircle(0, 0, 100, 16);
        const double a = PI / 16;  // halfway between the first two points
        o.square(c.radius * std::cos(a), c.radius * std::sin(a), 0.4);
        const Table t = build(cnsordnest_, o);
        EXPECT_EQ(t.status, 0) << c.name;
        EXPECT_EQ(t.depths(), (std::vector<int>{0, c.depth})) << c.name;
    }
    Outline o;
    o.sordanCircle(0, 0, 100, 16);
    o.square(99 * std::cos(PI / 16), 99 * std::sin(PI / 16), 0.4);
    ASSERT_EQ(standard(o).depths(), (std::vector<int>{0, 0})) << "the fixture shows the standard miscount";
}

TEST(ContourNestingSordan, MarkedCurvePointsAndTinyOutlines)
{
    // Marks the offset passes leave on curve points (10014) flatten as the
    // curve points they are.
    Outline marked;
    marked.sordanCircle(0, 0, 100, 16);
    for (size_t i = 1; i + 1 < marked.kinds.size(); i += 2)
        marked.kinds[i] = 10014;
    marked.square(99 * std::cos(PI / 16), 99 * std::sin(PI / 16), 0.4);
    EXPECT_EQ(build(cnsordnest_, marked).depths(), (std::vector<int>{0, 1}));

    // Under 10 units the standard depths stand.
    Outline tiny;
    tiny.sordanCircle(0, 0, 4, 16);
    tiny.square(3.96 * std::cos(PI / 16), 3.96 * std::sin(PI / 16), 0.016);
    EXPECT_EQ(build(cnsordnest_, tiny).depths(), standard(tiny).depths());

    // A closing curve point with no run end inside the contour, and
    // one-point contours, are flattened without reading outside them.
    Outline odd;
    odd.add(12, 0, 0), odd.add(13, 100, 0), odd.add(13, 100, 100), odd.add(14, 0, 0);
    odd.add(12, 50, 50);
    odd.add(12, 30, 10), odd.add(14, 70, 10), odd.add(14, 70, 40), odd.add(14, 30, 10);
    const Table t = build(cnsordnest_, odd);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.contours(), 3);
}

// Random outlines with hostile coordinates: both refinements stay inside
// their arrays (the sanitizers watch) and report only their statuses.
TEST(ContourNestingBounds, RandomOutlinesStayInsideTheirArrays)
{
    unsigned state = 2718;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xffffff;
    };
    const float specials[] = {0, 1e30f, -1e30f, std::numeric_limits<float>::infinity(), 0.00001f, 3e9f};
    for (int round = 0; round < 400; ++round) {
        Outline o;
        const int n = int(next() % 80);
        for (int i = 0; i < n; ++i) {
            const unsigned k = next() % 10;
            const int16_t kind = int16_t(i == 0 || k == 0 ? 12 : k < 5 ? 14 : k < 8 ? 13 : k == 8 ? 15 : 10014);
            float px = float(int(next() % 2000) - 1000), py = float(int(next() % 2000) - 1000);
            if (next() % 40 == 0)
                px = specials[next() % 6];
            o.add(kind, px, py);
            if (next() % 6 == 0 && i > 0)  // close some contours
                o.add(13, o.x[size_t(i)], o.y[size_t(i)]);
        }
        for (Builder b : {qdmbegenau, cnsordnest_}) {
            const int size = 2 + 6 * int(next() % 12);
            testing::internal::CaptureStdout();
            const Table t = build(b, o, size);
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(t.status == 0 || t.status == 1 || t.status == 17) << t.status;
            if (t.status == 0) {
                EXPECT_LE(contour_get_split(t.words.data()), size);
            }
        }
    }
}

// The outlines of some glyphs of an installed font, read by fontTools, as
// cubic point lists (kind 12 start, 13 on-curve, 14 control point).
std::map<std::string, Outline> fontOutlines(const std::string& font, const std::vector<std::string>& names)
{
    int upm = 0;
    std::map<std::string, Outline> outlines;
    for (const auto& [name, shape] : algorithms_test::readFontGlyphs(font, names, &upm)) {
        const algorithms_test::CubicPoints p = algorithms_test::cubicPoints(shape);
        Outline& o = outlines[name];
        for (size_t i = 0; i < p.k.size(); ++i)
            o.add(p.k[i], p.x[i], p.y[i]);
    }
    return outlines;
}

TEST(ContourNestingGlyph, DejaVuGlyphsWithHolesNestExactly)
{
    if (std::system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        const char* glyph;
        std::vector<int> depths;  // in contour order, as fontTools draws them
    };
    const Case cases[] = {
        {"B", {1, 1, 0}},                // two holes, then the outer contour
        {"eight", {1, 0, 1}},            // lower hole, outer, upper hole
        {"percent", {1, 0, 1, 0, 0}},    // each ring after its hole, the slash between
        {"O", {1, 0}},
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.glyph);
    const auto outlines = fontOutlines(font, names);
    for (const Case& c : cases) {
        ASSERT_TRUE(outlines.count(c.glyph)) << c.glyph;
        const Outline& o = outlines.at(c.glyph);
        testing::internal::CaptureStdout();
        const Table t = build(qdmbegenau, o);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.glyph;
        EXPECT_EQ(t.status, 0) << c.glyph;
        EXPECT_EQ(t.depths(), c.depths) << c.glyph;

        // The same glyph in Sordan form, as contouring converts it.
        Outline cubic = o;
        std::vector<int16_t> table(1000);
        int st = 0, count = 0;
        mkcontab_sized(cubic.kinds.data(), cubic.n(), table.data(), int(table.size()), &st);
        Outline sordan;
        sordan.kinds.resize(4000), sordan.x.resize(4000), sordan.y.resize(4000);
        const float scale = 1;
        const int capacity = 4000;
        sordan_convert(SORDAN_CONTOURING, table.data(), &scale, cubic.kinds.data(), cubic.x.data(), cubic.y.data(),
                       cubic.n(), sordan.kinds.data(), sordan.x.data(), sordan.y.data(), &capacity, &count, &st);
        ASSERT_EQ(st, 0) << c.glyph;
        sordan.kinds.resize(size_t(count)), sordan.x.resize(size_t(count)), sordan.y.resize(size_t(count));
        const Table ts = build(cnsordnest_, sordan);
        EXPECT_EQ(ts.status, 0) << c.glyph;
        EXPECT_EQ(ts.depths(), c.depths) << c.glyph << " in Sordan form";
    }
}

} // namespace
