// The overlap-removal package and hidden lines, through the tool glue as the
// Hidden Lines tool calls them, checked against an independent polygon
// clipper (pyclipper, run by tests/algorithms/clip_reference.py) on the
// flattened input: area, the symmetric difference (with the result filled
// even-odd and, as a renderer fills it, nonzero) and the number of result
// contours; every result contour closed and free of self-crossings.
#include "algorithms/outline_algorithms.h"
#include "algorithms/overlap_removal.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_convert.h"
#include "outline/segment_match.h"
#include "outline/pxb_tool_glue.h"
#include "support/TestFonts.h"
#include "editor_glyphs.h"
#include "outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using algorithms_test::Contour;
using algorithms_test::Polygon;
using algorithms_test::Shape;
using algorithms_test::Step;
using algorithms_test::circle;
using algorithms_test::polygon;
using algorithms_test::selfCrossings;
using algorithms_test::square;

struct BufferFree {
    void operator()(PXB_BUFFER* b) const { pxb_delete(&b); }
};
using BufferPtr = std::unique_ptr<PXB_BUFFER, BufferFree>;

// Operations by the algorithm's code (0 intersection, 1 "1 - 2", 2 "2 - 1",
// 3 union), with the Hidden Lines tool's code for each.
const char* const OP_NAMES[] = {"Intersection", "1 - 2", "2 - 1", "Union"};
const int TOOL_CODES[] = {HL_TOOL_INTERSECTION, HL_TOOL_ONE_MINUS_TWO, HL_TOOL_TWO_MINUS_ONE, HL_TOOL_UNION};

// A contour of one circular arc and its chord: a half disc.
Contour halfDisc(double cx, double cy, double r)
{
    const double k = 0.5522847 * r;
    Contour c{{'M', {cx + r, cy}}};
    c.push_back({'C', {cx + r, cy + k, cx + k, cy + r, cx, cy + r}});
    c.push_back({'C', {cx - k, cy + r, cx - r, cy + k, cx - r, cy}});
    c.push_back({'L', {cx + r, cy}});
    return c;
}

// Every contour of the shape drawn the other way round (lines, cubic and
// quadratic curves).
Shape reversed(const Shape& shape)
{
    Shape out;
    for (const Contour& c : shape) {
        // Step k runs from point k - 1 to point k; a line from the last
        // point back to the first closes the contour.
        auto point = [&](size_t k) {
            const Step& s = c[k];
            return s.op == 'C' ? std::pair(s.v[4], s.v[5]) : s.op == 'Q' ? std::pair(s.v[2], s.v[3]) : std::pair(s.v[0], s.v[1]);
        };
        const size_t n = c.size();
        Contour r{{'M', {point(0).first, point(0).second}}};
        if (point(n - 1) != point(0))
            r.push_back({'L', {point(n - 1).first, point(n - 1).second}});
        for (size_t k = n - 1; k >= 1; --k) {
            const Step& s = c[k];
            const auto to = point(k - 1);
            if (s.op == 'C')
                r.push_back({'C', {s.v[2], s.v[3], s.v[0], s.v[1], to.first, to.second}});
            else if (s.op == 'Q')
                r.push_back({'Q', {s.v[0], s.v[1], to.first, to.second}});
            else if (k > 1)
                r.push_back({'L', {to.first, to.second}});
        }
        out.push_back(r);
    }
    return out;
}

void draw(PXB_BUFFER* b, const Shape& shape, double dx = 0, double dy = 0)
{
    for (const Contour& c : shape) {
        for (const Step& s : c) {
            const auto& v = s.v;
            if (s.op == 'M')
                pxb_move_to(b, float(v[0] + dx), float(v[1] + dy));
            else if (s.op == 'L')
                pxb_line_to(b, float(v[0] + dx), float(v[1] + dy));
            else if (s.op == 'Q') {
                pxb_append_control(b, float(v[0] + dx), float(v[1] + dy));
                pxb_line_to(b, float(v[2] + dx), float(v[3] + dy));
            } else
                pxb_curve_to(b, float(v[0] + dx), float(v[1] + dy), float(v[2] + dx), float(v[3] + dy),
                             float(v[4] + dx), float(v[5] + dy));
        }
        pxb_close_contour(b);
    }
}

// How far a chord of the flattened curves may lie from its curve, in font
// units. Glyphs laid over each other come as close as a fifth of a unit
// without meeting; a coarser flattening lets their chords cross where the
// curves do not, and a result that keeps them apart seems to cross itself.
constexpr double FLATTENING = 0.01;
// A result contour that seems to cross itself is flattened this much finer
// and counted again: curves of two glyphs can touch within the flattening.
constexpr double FINER_FLATTENING = 0.1;

// The points of a cubic after its start, at even parameter steps few enough
// that no chord strays more than flattening from the curve: with second
// differences d of the controls, a chord of parameter length h lies within
// 3 d h^2 / 4 of it.
void cubicPoints(Polygon& out, double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                 double flattening = FLATTENING)
{
    const double d = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const int steps = std::max(1, int(std::ceil(std::sqrt(0.75 * d / flattening))));
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        out.push_back({u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                       u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3});
    }
}

std::vector<Polygon> flatten(const Shape& shape, double dx = 0, double dy = 0)
{
    std::vector<Polygon> out;
    for (const Contour& c : shape) {
        Polygon p;
        for (const Step& s : c) {
            const auto& v = s.v;
            if (s.op == 'C')
                cubicPoints(p, p.back().first, p.back().second, v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy,
                            v[4] + dx, v[5] + dy);
            else if (s.op == 'Q') {
                // Raised to cubic degree.
                const double x0 = p.back().first, y0 = p.back().second, cx = v[0] + dx, cy = v[1] + dy;
                const double x3 = v[2] + dx, y3 = v[3] + dy;
                cubicPoints(p, x0, y0, x0 + 2 * (cx - x0) / 3, y0 + 2 * (cy - y0) / 3, x3 + 2 * (cx - x3) / 3,
                            y3 + 2 * (cy - y3) / 3, x3, y3);
            }
            else
                p.push_back({v[0] + dx, v[1] + dy});
        }
        out.push_back(p);
    }
    return out;
}

// The contours of a cubic point list, flattened; closed tells whether every
// contour ends on its start.
std::vector<Polygon> flattenPoints(int n, const int16_t* kinds, const float* xs, const float* ys, bool* closed,
                                   double flattening = FLATTENING);

// The same of a buffer's outline.
std::vector<Polygon> flattenBuffer(const PXB_BUFFER* b, bool* closed, double flattening = FLATTENING)
{
    if (pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC)
        return flattenPoints(b->point_count, b->kinds, b->x, b->y, closed, flattening);
    // A quadratic buffer raised to cubic curves first.
    int n = b->point_count;
    const int room = 4 * n + 16;
    std::vector<int16_t> k(b->kinds, b->kinds + n), ck(size_t(2 * room));
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n), cx(size_t(2 * room)), cy(size_t(2 * room));
    k.resize(size_t(room));
    x.resize(size_t(room));
    y.resize(size_t(room));
    add_implied_points(&n, k.data(), x.data(), y.data(), room);
    int cn = 0;
    conic2bezier(k.data(), x.data(), y.data(), n, ck.data(), cx.data(), cy.data(), &cn, 2 * room);
    return flattenPoints(cn, ck.data(), cx.data(), cy.data(), closed, flattening);
}

std::vector<Polygon> flattenPoints(int n, const int16_t* kinds, const float* xs, const float* ys, bool* closed,
                                   double flattening)
{
    std::vector<Polygon> out;
    *closed = true;
    int i = 0;
    while (i < n) {
        int end = i + 1;
        while (end < n && kinds[end] != 12)
            ++end;
        Polygon p{{xs[i], ys[i]}};
        for (int j = i + 1; j < end;) {
            if (kinds[j] == 14 && j + 2 < end) {
                cubicPoints(p, p.back().first, p.back().second, xs[j], ys[j], xs[j + 1], ys[j + 1],
                            xs[j + 2], ys[j + 2], flattening);
                j += 3;
            } else {
                p.push_back({xs[j], ys[j]});
                ++j;
            }
        }
        if (std::hypot(p.back().first - p.front().first, p.back().second - p.front().second) > 0.01)
            *closed = false;
        out.push_back(p);
        i = end;
    }
    return out;
}

// Runs the clip reference on a request; empty when it cannot run.
std::string runReference(const std::string& request)
{
    return algorithms_test::runReferenceScript("clip_reference.py", request);
}

bool referenceAvailable()
{
    static const bool ok = std::system("/usr/bin/python3 -c 'import pyclipper, fontTools' >/dev/null 2>&1") == 0;
    return ok;
}

struct Measure {
    double area = 0, perimeter = 0, our_area = 0, xor_area = 0, xor_nonzero = 0;
    int contours = 0, split_contours = 0, merged_contours = 0;
    // Shapes whose boxes lie about as far apart as the tool grows them (one
    // internal unit, give or take its arcs), which may or may not go to
    // one operand: only a union then has one answer.
    bool ambiguous = false;
};

// The tolerance the glue hands the hidden-lines algorithm, in units of
// 15000 per em.
constexpr double HIDDEN_LINES_TOLERANCE = 10.0;

// Set while a scan runs: a grouping the reference cannot be sure of is
// counted, not failed.
int ambiguousGroupings = -1;

// The operation on the operands against the result; with grouped, the
// operands are glyphs whose shapes the reference groups into operands as the
// tool does.
Measure measure(int op, const std::vector<std::vector<Polygon>>& operands, const std::vector<Polygon>& result,
                bool grouped = false, int upm = 1000)
{
    // The package grows the boxes of shapes by one internal unit when it
    // sorts them into operands.
    char slack[64];
    std::snprintf(slack, sizeof slack, ",\"slack\":%.9g", upm / 15000.0);
    std::string req = "{\"mode\":\"clip\",\"op\":" + std::to_string(op) + slack
        + (grouped ? ",\"glyphs\":[" : ",\"operands\":[");
    for (size_t i = 0; i < operands.size(); ++i)
        req += (i ? "," : "") + algorithms_test::polygonsJson(operands[i]);
    req += "],\"result\":" + algorithms_test::polygonsJson(result) + "}";
    std::istringstream in(runReference(req));
    Measure m;
    std::string word;
    while (in >> word) {
        if (word == "area")
            in >> m.area;
        else if (word == "perimeter")
            in >> m.perimeter;
        else if (word == "contours")
            in >> m.contours;
        else if (word == "split_contours")
            in >> m.split_contours;
        else if (word == "merged_contours")
            in >> m.merged_contours;
        else if (word == "our_area")
            in >> m.our_area;
        else if (word == "xor")
            in >> m.xor_area;
        else if (word == "xor_nonzero")
            in >> m.xor_nonzero;
        else if (word == "ambiguous")
            in >> m.ambiguous;
    }
    return m;
}

// Runs the Hidden Lines tool on the two operands drawn into one glyph (all
// contours selected) and checks the result against the reference. Returns
// the glue's status.
int checkOperationOn(const std::string& name, PXB_BUFFER* input, const Shape& a, const Shape& b, int op,
                     bool one_operand, int upm, double bdx, double bdy);

int checkOperation(const std::string& name, const Shape& a, const Shape& b, int op, bool one_operand = false,
                   int upm = 1000, double bdx = 0, double bdy = 0, int kind = PXB_OUTLINE_CUBIC)
{
    BufferPtr buf(pxb_new());
    pxb_begin(buf.get());
    draw(buf.get(), a);
    draw(buf.get(), b, bdx, bdy);
    pxb_end(buf.get());
    pxb_set_units_per_em(buf.get(), upm);
    pxb_set_outline_kind(buf.get(), kind);
    std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
    pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
    return checkOperationOn(name, buf.get(), a, b, op, one_operand, upm, bdx, bdy);
}

// Runs Hidden Lines on a buffer whose contours are all selected and checks
// the result against the reference clipper on the shapes a and b (b moved
// by bdx, bdy), which the buffer is to hold: the buffer may hold them in its
// own way (as the editor loads a glyph), the shapes as the font draws them.
int checkOperationOn(const std::string& name, PXB_BUFFER* input, const Shape& a, const Shape& b, int op,
                     bool one_operand, int upm, double bdx, double bdy)
{
    SCOPED_TRACE(name + " " + OP_NAMES[op]);
    BufferPtr buf(pxb_clone(input));
    std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
    pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
    const int status = pxb_hidden_lines(buf.get(), TOOL_CODES[op]);
    EXPECT_EQ(status, 0);
    if (status != 0)
        return status;
    bool closed = false;
    std::vector<Polygon> result = flattenBuffer(buf.get(), &closed);
    EXPECT_TRUE(closed) << "every result contour ends on its start";
    std::vector<Polygon> finer;
    for (size_t i = 0; i < result.size(); ++i) {
        if (selfCrossings(result[i]) != 0) {
            if (finer.empty())
                finer = flattenBuffer(buf.get(), &closed, FINER_FLATTENING * FLATTENING);
            EXPECT_EQ(selfCrossings(finer[i]), 0) << "result contour " << i << " crosses itself";
        }
        // A contour with no inside: as wide as a hundredth of a unit.
        double twiceArea = 0, perimeter = 0;
        for (size_t k = 0; k + 1 < result[i].size(); ++k) {
            const auto [x0, y0] = result[i][k];
            const auto [x1, y1] = result[i][k + 1];
            twiceArea += x0 * y1 - x1 * y0;
            perimeter += std::hypot(x1 - x0, y1 - y0);
        }
        EXPECT_GT(std::fabs(twiceArea), 0.01 * perimeter) << "result contour " << i << " has no inside";
    }
    // Shapes nested without meeting form one operand: the tool then leaves
    // them as they are, whatever the operation.
    std::vector<std::vector<Polygon>> operands{flatten(a)};
    std::vector<Polygon> second = flatten(b, bdx, bdy);
    if (one_operand)
        operands[0].insert(operands[0].end(), second.begin(), second.end());
    else if (!b.empty())
        operands.push_back(second);
    Measure m = measure(op, operands, result, !one_operand, upm);
    if (std::getenv("VORNA_CLIP_VERBOSE"))
        std::printf("%s %s: area %.1f ours %.1f xor %.2f nonzero %.2f contours %d ours %d\n", name.c_str(),
                    OP_NAMES[op], m.area, m.our_area, m.xor_area, m.xor_nonzero, m.contours, int(result.size()));
    // Half a percent of the area, and no less than a strip along the
    // reference's boundary half as wide as the tool's own tolerance (10
    // internal units), to which it draws curves as arcs.
    const double strip = 0.5 * HIDDEN_LINES_TOLERANCE * upm / 15000.0 * m.perimeter;
    const double tolerance = std::max(0.005 * std::max(m.area, 1.0), 0.5 * strip);
    // Regions that touch themselves or one another at a point may come as
    // one contour or as two.
    const bool countAllowed = int(result.size()) >= m.merged_contours && int(result.size()) <= m.split_contours;
    const bool agrees = std::fabs(m.our_area - m.area) <= tolerance && m.xor_area <= 2 * tolerance
        && m.xor_nonzero <= 2 * tolerance && (countAllowed || int(result.size()) == m.contours);
    if (m.ambiguous && op != 3 && !agrees) {
        // The grouping the reference chose is one of two; the tool's may be
        // the other.
        EXPECT_GE(ambiguousGroupings, 0) << "shapes whose boxes lie about an internal unit apart";
        ++ambiguousGroupings;
        return status;
    }
    EXPECT_NEAR(m.our_area, m.area, tolerance) << "area against the reference clipper";
    EXPECT_LE(m.xor_area, 2 * tolerance) << "the result covers what the reference covers";
    EXPECT_LE(m.xor_nonzero, 2 * tolerance) << "and so it does under a nonzero fill: holes run against their outer contours";
    if (!countAllowed) {
        EXPECT_EQ(int(result.size()), m.contours) << "number of result contours";
    }
    return status;
}

struct ShapeCase {
    const char* name;
    Shape a, b;
    bool one_operand = false;
};

std::vector<ShapeCase> shapeTable()
{
    return {
        {"overlapping squares", {square(0, 0, 100)}, {square(50, 40, 100)}},
        {"square across a circle", {circle(0, 0, 100)}, {square(20, -50, 150)}},
        {"two circles", {circle(0, 0, 100)}, {circle(120, 30, 80)}},
        {"ring and bar into its hole", {circle(0, 0, 120), circle(0, 0, 60, true)},
         {polygon({{-20, -150}, {20, -150}, {20, 0}, {-20, 0}})}},
        {"ring and bar through it", {square(0, 0, 300), square(100, 100, 100, true)},
         {polygon({{150, -50}, {200, -50}, {200, 350}, {150, 350}})}},
        {"ring with its hole listed first", {square(100, 100, 100, true), square(0, 0, 300)},
         {polygon({{150, -50}, {200, -50}, {200, 350}, {150, 350}})}},
        {"ring around an island with a hole, holes listed first",
         {square(100, 100, 800, true), square(0, 0, 1000), square(400, 400, 200, true), square(300, 300, 400)},
         {polygon({{450, -100}, {550, -100}, {550, 1100}, {450, 1100}})}},
        {"hole listed behind another shape", {square(0, 0, 1000), square(2000, 0, 300), square(200, 200, 600, true)},
         {polygon({{450, -100}, {550, -100}, {550, 1100}, {450, 1100}})}},
        {"hole listed behind an island in another hole",
         {square(100, 100, 350, true), square(0, 0, 1000), square(150, 150, 100), square(550, 550, 350, true)},
         {polygon({{700, -100}, {800, -100}, {800, 1100}, {700, 1100}})}},
        // A playing card: figures with holes, listed before the frame whose
        // hole holds them.
        {"island with its hole listed before the ring around it",
         {square(300, 300, 400), square(400, 400, 200, true), square(100, 100, 800, true), square(0, 0, 1000)},
         {square(600, 200, 250)}},
        // Scissors: the hole of a finger ring listed before the ring, both
        // inside the blade's hole.
        {"hole listed before its island inside a ring",
         {square(0, 0, 1000), square(400, 400, 200, true), square(300, 300, 400), square(100, 100, 800, true)},
         {square(600, 200, 250)}},
        {"bar touching a ring", {square(0, 0, 300), square(100, 100, 100, true)}, {square(150, -50, 50)}},
        {"touching squares", {square(0, 0, 100)}, {square(100, 30, 100)}},
        {"shared edge", {square(0, 0, 100)}, {square(100, 0, 100)}},
        {"coincident squares", {square(0, 0, 100)}, {square(0, 0, 100)}},
        {"nested squares with holes", {square(0, 0, 400), square(100, 100, 200, true)},
         {square(50, 50, 300), square(150, 150, 100, true)}},
        {"contour of one arc", {halfDisc(0, 0, 100)}, {square(-30, -30, 60)}},
        {"square in a hole", {square(0, 0, 300), square(50, 50, 200, true)}, {square(100, 100, 100)}, true},
        // A contour of one glyph that lies in the other's outer contour but
        // runs its own way is no hole of it: a bar across the ring's hole
        // only, listed before or after the ring, and a square in the ring's
        // solid part.
        {"bar across the hole only of a ring listed after it", {polygon({{120, 50}, {180, 50}, {180, 250}, {120, 250}})},
         {square(0, 0, 300), square(100, 100, 100, true)}},
        {"bar across the hole only of a ring listed before it", {square(0, 0, 300), square(100, 100, 100, true)},
         {polygon({{120, 50}, {180, 50}, {180, 250}, {120, 250}})}},
        {"square in the solid of a ring listed after it", {square(20, 20, 50)},
         {square(0, 0, 300), square(100, 100, 100, true)}},
        {"square in the solid of a ring listed before it", {square(0, 0, 300), square(100, 100, 100, true)},
         {square(20, 20, 50)}},
        // A hole whose corner lies on its outer contour, as CJK strokes
        // often meet, is still its hole.
        {"hole touching its outer contour", {square(0, 0, 400), polygon({{0, 200}, {200, 300}, {200, 100}})},
         {polygon({{250, -50}, {350, -50}, {350, 450}, {250, 450}})}},
        // Islands stay with the shape around them: a second island of one
        // hole, and an island whose frame waits for a later operand.
        {"two islands in one hole", {square(0, 0, 1000), square(100, 100, 800, true), square(200, 200, 200),
                                     square(600, 600, 200)},
         {polygon({{-50, 450}, {50, 450}, {50, 550}, {-50, 550}})}},
        {"island of a frame that waits", {polygon({{-50, 450}, {100, 450}, {100, 550}, {-50, 550}})},
         {square(0, 0, 1000), square(200, 200, 600, true), square(400, 400, 200)}},
        // The hole of one operand crosses the hole of the other.
        {"triangular hole across a ring's hole",
         {square(0, 0, 1000), polygon({{200, 200}, {500, 800}, {800, 200}})},
         {square(100, 100, 1000), square(300, 350, 500, true)}},
        // A hole of one shape that lies in a hole of the other, listed
        // nearer to that hole than to its own outer contour, is still a hole
        // of its own shape (it runs the way the other's hole runs, against
        // its own outer contour).
        {"hole inside the hole of the other shape",
         {polygon({{0, 0}, {300, 0}, {300, 1000}, {0, 1000}}), polygon({{100, 750}, {100, 900}, {200, 900}, {200, 750}}),
          polygon({{400, 0}, {600, 0}, {600, 200}, {400, 200}}), polygon({{100, 400}, {100, 600}, {200, 600}, {200, 400}})},
         {polygon({{-200, 350}, {-200, 650}, {800, 650}, {800, 350}}),
          polygon({{-300, 300}, {900, 300}, {900, 700}, {-300, 700}})}},
        // A shape of one glyph in a hole of the other, listed with its own
        // glyph's contours (a stroke of one ideograph in a counter of the
        // other), is no island of the shape around it: it goes with its own
        // operand, after the first glyph or before the second.
        {"square in a hole listed after a bar of its own glyph", {square(0, 0, 300), square(50, 50, 200, true)},
         {polygon({{230, -50}, {280, -50}, {280, 350}, {230, 350}}), square(100, 100, 50)}},
        {"square in a hole listed before a bar of its own glyph",
         {square(100, 100, 50), polygon({{230, -50}, {280, -50}, {280, 350}, {230, 350}})},
         {square(0, 0, 300), square(50, 50, 200, true)}},
        // Holes of one glyph that lie wholly inside the other: windows under
        // a block over half of the frame or over all but a strip of it.
        {"four windows, a block over the right half",
         {square(0, 0, 1000), square(100, 100, 350, true), square(550, 100, 350, true), square(100, 550, 350, true),
          square(550, 550, 350, true)},
         {polygon({{500, -100}, {1100, -100}, {1100, 1100}, {500, 1100}})}},
        {"four windows, a block over all but a strip",
         {square(0, 0, 1000), square(100, 100, 350, true), square(550, 100, 350, true), square(100, 550, 350, true),
          square(550, 550, 350, true)},
         {polygon({{50, -100}, {1100, -100}, {1100, 1100}, {50, 1100}})}},
        {"one window under a block", {square(0, 0, 1000), square(550, 550, 350, true)},
         {polygon({{500, -100}, {1100, -100}, {1100, 1100}, {500, 1100}})}},
        // A curve that crosses an edge a fiftieth of a unit short of the
        // edge's corner, both crossings lying on that edge: the curve between
        // them is no part of the edge.
        {"curve crossing an edge next to its corner",
         {{{'M', {80, 30}}, {'C', {118.68572916924072, 30, 118.68572916924072, 110, 80, 110}}}},
         {{{'M', {0, 0}}, {'L', {100, 0}}, {'C', {100, 100.0 / 3, 100, 200.0 / 3, 100, 100}}, {'L', {200, 100}},
           {'L', {200, 200}}, {'L', {0, 200}}}}},
        // A long stroke whose bend gathers at its end (a CJK stroke): too
        // few points along its gentle part joined it by a line 10 units
        // inside the curve.
        {"long stroke bowed at its end, cut by a triangle", {polygon({{101, 781}, {269, 296}, {101, 813}})},
         {{{'M', {252.847, 850.2408}},
           {'C', {252.847, 411.2408, 272.847, 133.2408, 124.847, -47.7592}},
           {'C', {422.847, 44.2408, 478.847, 173.2408, 297.847, 269.2408}}}}},
    };
}

TEST(OverlapRemovalReference, ShapeTableAgainstPyclipper)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    for (const ShapeCase& c : shapeTable())
        for (int op = 0; op <= 3; ++op)
            checkOperation(c.name, c.a, c.b, op, c.one_operand);
    // The same with every contour reversed, as TrueType draws outer contours
    // clockwise.
    for (const ShapeCase& c : shapeTable())
        for (int op = 0; op <= 3; ++op)
            checkOperation(std::string(c.name) + " reversed", reversed(c.a), reversed(c.b), op, c.one_operand);
}

// The outlines of some glyphs of an installed font, read by fontTools;
// upm receives the font's units per em. Empty when the font or the reader is
// missing.
std::map<std::string, Shape> glyphShapes(const std::string& font, const std::vector<std::string>& names, int* upm,
                                        bool quadratic = false, int number = 0)
{
    std::string req = "{\"mode\":\"glyphs\",\"quadratic\":" + std::string(quadratic ? "true" : "false")
        + ",\"number\":" + std::to_string(number) + ",\"font\":\"" + font + "\",\"glyphs\":[";
    for (size_t i = 0; i < names.size(); ++i)
        req += (i ? ",\"" : "\"") + names[i] + "\"";
    req += "]}";
    std::istringstream in(runReference(req));
    std::map<std::string, Shape> shapes;
    Shape* current = nullptr;
    std::string word;
    while (in >> word) {
        if (word == "upm") {
            in >> *upm;
        } else if (word == "glyph") {
            std::string name;
            in >> name;
            current = &shapes[name];
            current->clear();
        } else if (current && (word == "M" || word == "L" || word == "C" || word == "Q")) {
            Step st{word[0], {}};
            for (int i = 0; i < (word == "C" ? 6 : word == "Q" ? 4 : 2); ++i)
                in >> st.v[size_t(i)];
            if (word == "M")
                current->emplace_back();
            current->back().push_back(st);
        }
    }
    return shapes;
}

// The glyphs of a TrueType font as the glyph editor loads them (FreeType's
// points with the implied on-curve points made explicit), each with the
// outline the font draws (fontTools) as its reference, asked for by the
// names or codes glyphShapes takes; empty where this build does not load
// glyphs as the editor does.
std::map<std::string, algorithms_test::EditorGlyph> editorGlyphsAsked(const std::string& font,
                                                                      const std::vector<std::string>& names, int* upm,
                                                                      int number = 0)
{
    std::string req = "{\"mode\":\"glyphs\",\"names\":true,\"number\":" + std::to_string(number) + ",\"font\":\""
        + font + "\",\"glyphs\":[";
    for (size_t i = 0; i < names.size(); ++i)
        req += (i ? ",\"" : "\"") + names[i] + "\"";
    req += "]}";
    std::istringstream in(runReference(req));
    std::map<std::string, std::string> asked;  // font name -> name asked
    std::vector<std::string> fontNames;
    for (std::string word; in >> word;)
        if (word == "name") {
            std::string a, f;
            in >> a >> f;
            asked[f] = a;
            fontNames.push_back(f);
        }
    std::map<std::string, algorithms_test::EditorGlyph> glyphs;
    for (auto& [name, glyph] : algorithms_test::editorGlyphBuffers(font, fontNames, upm, number))
        glyphs[asked[name]] = std::move(glyph);
    return glyphs;
}

// checkOperation on two glyphs as the editor holds them, the second's
// points moved by (dx, dy) and appended to the first's (as the Merge tool
// appends contours): the buffers go to the tool as they are, the outlines
// the font draws to the reference.
int checkEditorPair(const std::string& name, const algorithms_test::EditorGlyph& a,
                    const algorithms_test::EditorGlyph& b, int op, int upm, double dx, double dy)
{
    const PXB_BUFFER* first = a.buffer.get();
    const PXB_BUFFER* second = b.buffer.get();
    std::vector<int16_t> k(first->kinds, first->kinds + first->point_count);
    std::vector<float> x(first->x, first->x + first->point_count), y(first->y, first->y + first->point_count);
    for (int i = 0; i < second->point_count; ++i) {
        k.push_back(second->kinds[i]);
        x.push_back(float(second->x[i] + dx));
        y.push_back(float(second->y[i] + dy));
    }
    BufferPtr both(pxb_clone(first));
    pxb_set_points(both.get(), int(k.size()), k.data(), x.data(), y.data());
    pxb_build_contour_table(both.get());
    return checkOperationOn(name, both.get(), a.shape, b.shape, op, false, upm, dx, dy);
}

// Pairs of single-shape glyphs laid over each other, the second moved by a
// quarter em to the right: each glyph is one operand.
TEST(OverlapRemovalReference, GlyphPairsOfRealFonts)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    struct FontCase {
        const char* file;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const FontCase fonts[] = {
        {"DejaVuSans.ttf", {{"O", "l"}, {"o", "x"}, {"e", "c"}, {"B", "I"}, {"a", "v"}, {"D", "O"}}},
        {"LiberationSerif-Regular.ttf", {{"O", "l"}, {"o", "x"}, {"e", "c"}, {"B", "I"}, {"a", "v"}, {"R", "S"}}},
    };
    for (const FontCase& f : fonts) {
        const std::string path = vorna::test::fontPath(f.file);
        ASSERT_FALSE(path.empty()) << f.file << " is not installed";
        std::vector<std::string> names;
        for (const auto& [a, b] : f.pairs) {
            names.push_back(a);
            names.push_back(b);
        }
        // The glyphs as the glyph editor holds them: quadratic, as it loads
        // them from their 'glyf' table, and raised to cubic curves.
        for (bool quadratic : {true, false}) {
            int upm = 0;
            if (quadratic && algorithms_test::haveEditorGlyphs()) {
                auto glyphs = editorGlyphsAsked(path, names, &upm);
                ASSERT_GT(upm, 0);
                for (const auto& [a, b] : f.pairs) {
                    ASSERT_TRUE(glyphs.count(a) && glyphs.count(b));
                    for (int op = 0; op <= 3; ++op)
                        checkEditorPair(std::string(f.file) + " editor's " + a + " " + b, glyphs[a], glyphs[b], op,
                                        upm, 0.25 * upm, 0.02 * upm);
                }
                continue;
            }
            std::map<std::string, Shape> shapes = glyphShapes(path, names, &upm, quadratic);
            ASSERT_GT(upm, 0);
            const int kind = quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC;
            for (const auto& [a, b] : f.pairs) {
                ASSERT_TRUE(shapes.count(a) && shapes.count(b));
                for (int op = 0; op <= 3; ++op)
                    checkOperation(std::string(f.file) + (quadratic ? " quadratic " : " ") + a + " " + b, shapes[a],
                                   shapes[b], op, false, upm, 0.25 * upm, 0.02 * upm, kind);
            }
        }
    }
}

// Glyphs laid over a shifted glyph so that a hole of one crosses a hole of
// the other: the round letters and figures over themselves, the won sign
// over a barred o, and CJK ideographs with several counters over each
// other. TrueType glyphs run both as quadratic and as cubic outlines, CFF
// glyphs as the cubic outlines they are.
TEST(OverlapRemovalReference, GlyphPairsWithCrossingHoles)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    struct Pair {
        std::string a, b;
        double dx, dy;  // the second glyph's shift, in em
    };
    struct FontCase {
        std::string file;
        int number;
        bool truetype;
        std::vector<Pair> pairs;
        // Run only as the quadratic outlines the font has.
        bool quadratic_only = false;
    };
    const FontCase fonts[] = {
        {"DejaVuSans.ttf", 0, true,
         {{"O", "O", 0.12, 0.05}, {"o", "o", 0.1, -0.04}, {"zero", "zero", 0.08, 0.1}, {"U+20A9", "U+04E9", 0.05, 0.02},
          {"B", "eight", 0.1, 0.0}}},
        {"LiberationSerif-Regular.ttf", 0, true, {{"O", "O", 0.12, 0.05}, {"a", "e", 0.03, 0.05}}},
        {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf", 0, false,
         {{"O", "O", 0.12, 0.05}, {"zero", "zero", 0.08, 0.1},
          // A speck of no area, an eighth of a unit round, where a corner
          // of one glyph touches a curve of the other.
          {"U+2265", "U+2202", -0.072310483154499339, 0.15620684736426615}}},
        {"NotoSansCJK-Regular.ttc", 0, false,
         {{"U+56DE", "U+65E5", 0.1, 0.05}, {"U+7530", "U+53E3", 0.15, 0.1}, {"U+76EE", "U+56DE", 0.05, 0.12},
          {"U+80BD", "U+52D8", -0.009, -0.06},
          // A cusp of one glyph on the curve of the other left a contour
          // of no area.
          {"U+8D13", "U+5EC7", 0.10619404288474038, -0.18186170993969811},
          // A curve of one glyph passes a tenth of a unit beyond a corner of
          // the other, which the package's arcs leave on the near side: the
          // result with the curve taken back crossed itself in a lobe.
          {"U+7AC4", "U+6A5F", 0.030827053245026936, -0.14938953665218141},
          {"U+9453", "U+50FC", 0.11575993660419082, 0.16021141891349638},
          // A window of an ideograph wholly under a block laid over it,
          // listed beside the block's outline: still a window of the
          // ideograph.
          {"U+752C", "U+2588", 0.2, 0.3}}},
        {"NotoSerifCJK-Regular.ttc", 0, false,
         {// A hole of one glyph inside a hole of the other.
          {"U+791F", "U+7682", 0.03471879162952099, 0.087901692388992703},
          // A long stroke bowed at its end.
          {"U+8146", "U+719A", 0.087847034469172247, 0.015240831835863167},
          // Two curves a fifth of a unit apart: a hole joined to the outside
          // by the gap between them.
          {"U+7EF7", "U+6DE1", 0.094140557669329383, -0.12576410554680795},
          // Strokes of one glyph in the counter of the other, listed after
          // strokes that cross it: no islands of the other.
          {"U+9EFC", "U+56F4", -0.14158690249736, 0.0035154954884332734},
          {"U+6A12", "U+821F", 0.10914017232770185, 0.082272857183397163},
          // A counter of the second glyph inside the stroke around it, which
          // lies over a stroke of the first: listed with that stroke, it is
          // its hole, not a shape left to the first glyph's operand.
          {"U+560E", "U+7E95", 0.068661636712132768, -0.03528484832887635},
          // Lobes of a curve passing a corner, and of edges running along
          // each other, as above.
          {"U+859B", "U+991B", 0.16417935194555933, -0.080427955625062206},
          {"U+7B21", "U+5FAA", 0.16657748117533838, -0.015138994001854866},
          {"U+6783", "U+9123", 0.13553514056999866, 0.0091184134517242887},
          // A curve of one glyph crosses a curve of the other a fiftieth of
          // a unit short of its corner and crossed it before: the result
          // kept the other's curve between the two crossings.
          {"U+7BF5", "U+6C22", 0.12519798865715481, -0.084095999244541614}}},
        // Two edges a hundredth of a unit apart, one rising and one falling
        // along the other: the quadratic result took the input's own points
        // back and crossed itself twice. (Raised to cubic curves the two
        // edges come out joined, one contour fewer than the reference's
        // four: the package merges points closer than its unit.)
        {"LiberationSans-Regular.ttf", 0, true, {{"U+1D68", "U+012F", 0.18124840170271572, -0.13327447252195779}}, true},
    };
    for (const FontCase& f : fonts) {
        const std::string path = f.file[0] == '/' ? f.file : vorna::test::fontPath(f.file);
        ASSERT_TRUE(std::filesystem::exists(path)) << f.file << " is not installed";
        std::vector<std::string> names;
        for (const Pair& p : f.pairs) {
            names.push_back(p.a);
            names.push_back(p.b);
        }
        for (bool quadratic : {true, false}) {
            if ((quadratic && !f.truetype) || (!quadratic && f.quadratic_only))
                continue;
            int upm = 0;
            if (quadratic && algorithms_test::haveEditorGlyphs()) {
                auto glyphs = editorGlyphsAsked(path, names, &upm, f.number);
                ASSERT_GT(upm, 0);
                for (const Pair& p : f.pairs) {
                    ASSERT_TRUE(glyphs.count(p.a) && glyphs.count(p.b)) << f.file << " " << p.a << " " << p.b;
                    for (int op = 0; op <= 3; ++op)
                        checkEditorPair(f.file + " editor's " + p.a + " " + p.b, glyphs[p.a], glyphs[p.b], op, upm,
                                        p.dx * upm, p.dy * upm);
                }
                continue;
            }
            std::map<std::string, Shape> shapes = glyphShapes(path, names, &upm, quadratic, f.number);
            ASSERT_GT(upm, 0);
            const int kind = quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC;
            for (const Pair& p : f.pairs) {
                ASSERT_TRUE(shapes.count(p.a) && shapes.count(p.b)) << f.file << " " << p.a << " " << p.b;
                for (int op = 0; op <= 3; ++op)
                    checkOperation(f.file + (quadratic ? " quadratic " : " ") + p.a + " " + p.b, shapes[p.a],
                                   shapes[p.b], op, false, upm, p.dx * upm, p.dy * upm, kind);
            }
        }
    }
}

// Glyphs of a Myanmar font that draw a bar across a counter (a nonzero fill
// paints the bar over the counter, an even-odd fill would not) and glyphs
// whose contour crosses itself, each over a copy of itself moved by 40% of
// its width: the union as the font draws them. The font is built
// from the glyphs' points by tests/algorithms/data/make_hidden_lines_font.py.
TEST(OverlapRemovalReference, GlyphsAsTheFontDrawsThem)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    const std::string path = vorna::test::sourcePath("tests/algorithms/data/hidden-lines-glyphs.ttf");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    struct Moved {
        std::string name;
        double dx, dy;  // the copy's shift, in em
    };
    const Moved glyphs[] = {{"barOverCounter1", 0.3434, 0}, {"barOverCounter2", 0.1395, 0}};
    std::vector<std::string> names;
    for (const Moved& g : glyphs)
        names.push_back(g.name);
    for (bool quadratic : {true, false}) {
        int upm = 0;
        if (quadratic && algorithms_test::haveEditorGlyphs()) {
            auto buffers = editorGlyphsAsked(path, names, &upm);
            ASSERT_GT(upm, 0);
            for (const Moved& g : glyphs) {
                ASSERT_TRUE(buffers.count(g.name)) << g.name;
                checkEditorPair(g.name + " editor's", buffers[g.name], buffers[g.name], 3, upm, g.dx * upm,
                                g.dy * upm);
            }
            continue;
        }
        std::map<std::string, Shape> shapes = glyphShapes(path, names, &upm, quadratic);
        ASSERT_GT(upm, 0);
        const int kind = quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC;
        for (const Moved& g : glyphs) {
            ASSERT_TRUE(shapes.count(g.name)) << g.name;
            checkOperation(g.name + (quadratic ? " quadratic" : ""), shapes[g.name], shapes[g.name], 3, false, upm,
                           g.dx * upm, g.dy * upm, kind);
        }
    }
}

// Contours that cross themselves with their loops running one way (a star
// drawn in one stroke, a square stroke drawn twice round, either way), each
// over a copy moved by (90, 40): the package failed on them ("could not
// combine"), and split into loops they became operands of their own. Each
// comes to every operation as a nonzero fill paints it.
TEST(OverlapRemovalReference, ContoursCrossingThemselvesAsTheyArePainted)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    Contour star;
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({i ? 'L' : 'M', {300 + 250 * std::cos(a), 300 + 250 * std::sin(a)}});
    }
    const std::pair<const char*, Contour> cases[] = {
        {"star", star},
        {"square stroke twice round",
         polygon({{0, 0}, {200, 0}, {200, 200}, {20, 200}, {20, 50}, {250, 50}, {250, 250}, {50, 250}, {50, 0}})},
        {"square stroke twice round, clockwise",
         polygon({{50, 0}, {50, 250}, {250, 250}, {250, 50}, {20, 50}, {20, 200}, {200, 200}, {200, 0}, {0, 0}})},
    };
    for (const auto& [name, contour] : cases)
        for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
            for (int op = 0; op <= 3; ++op)
                checkOperation(std::string(name) + (kind == PXB_OUTLINE_QUADRATIC ? " quadratic" : ""), {contour},
                               {contour}, op, false, 1000, 90, 40, kind);
}


// The area a contour of a buffer encloses, its curves flattened.
std::vector<double> contourAreas(const PXB_BUFFER* b)
{
    bool closed = false;
    std::vector<double> areas;
    for (const Polygon& p : flattenBuffer(b, &closed)) {
        double twice = 0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            twice += p[i].first * p[i + 1].second - p[i + 1].first * p[i].second;
        areas.push_back(std::fabs(twice) / 2);
    }
    return areas;
}

// T's as the glyph editor loads them (TrueType quadratic, CFF cubic) over a
// copy moved by 40% of their width and 15 units up, where the bars' ends
// lie along each other: every result contour encloses something.
TEST(OverlapRemovalGlue, EditorTeesOverCopiesLeaveNoEmptyContours)
{
    if (!algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "this build does not load glyphs as the editor does";
    for (const char* file : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf",
                             "NotoSans-Regular.ttf", "NotoSerif-Regular.ttf", "LinLibertine_R.otf"}) {
        int upm = 0;
        auto glyphs = algorithms_test::editorGlyphBuffers(vorna::test::fontPath(file), {"T", "tau"}, &upm);
        ASSERT_EQ(glyphs.size(), 2u) << file;
        for (const auto& [name, g] : glyphs) {
            const PXB_BUFFER* t = g.buffer.get();
            const double width = pxb_xmax(t) - pxb_xmin(t);
            for (int op = 0; op <= 3; ++op) {
                SCOPED_TRACE(std::string(file) + " " + name + " " + OP_NAMES[op]);
                algorithms_test::EditorBuffer b = algorithms_test::glyphOverCopy(t, 0.4 * width, 15);
                ASSERT_EQ(pxb_hidden_lines(b.get(), TOOL_CODES[op]), 0);
                for (double a : contourAreas(b.get()))
                    EXPECT_GT(a, 1.0) << "a result contour with an inside";
            }
        }
    }
}

// Glyphs whose TrueType contours start on an off-curve point, as the editor
// loads them, over a copy moved by 40% of their width and 15 units up: a
// fixture 'o' of off-curve points only, DejaVu Sans' U+25EF and 'circle'.
// The glue read each start as an on-curve point, a corner of the glyph:
// the union of the 'o' came out 6.9% too large, the intersection 35%. The
// reference clipper takes the outlines the font draws (fontTools).
TEST(OverlapRemovalReference, EditorContoursStartingOffTheCurve)
{
    if (!referenceAvailable() || !algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "no reference clipper, or this build does not load glyphs as the editor does";
    const std::pair<std::string, std::vector<std::string>> fonts[] = {
        {vorna::test::sourcePath("tests/algorithms/data/offcurve-start-o.ttf"), {"o"}},
        {vorna::test::fontPath("DejaVuSans.ttf"), {"uni25EF", "circle"}},
    };
    for (const auto& [path, names] : fonts) {
        int upm = 0;
        auto glyphs = algorithms_test::editorGlyphBuffers(path, names, &upm);
        ASSERT_EQ(glyphs.size(), names.size()) << path;
        for (const auto& [name, g] : glyphs) {
            const PXB_BUFFER* t = g.buffer.get();
            const double dx = 0.4 * (pxb_xmax(t) - pxb_xmin(t)), dy = 15;
            algorithms_test::EditorBuffer both = algorithms_test::glyphOverCopy(t, dx, dy);
            for (int op = 0; op <= 3; ++op)
                checkOperationOn(name + " over its copy", both.get(), g.shape, g.shape, op, false, upm, dx, dy);
        }
    }
}

// The area each contour of a quadratic buffer encloses at the
// coordinates a TrueType glyph holds (whole units, rounded half away from
// zero), its curves flattened.
std::vector<double> contourAreasOnTheGrid(const PXB_BUFFER* b)
{
    BufferPtr grid(pxb_clone(b));
    for (int i = 0; i < grid->point_count; ++i) {
        grid->x[i] = std::round(grid->x[i]);
        grid->y[i] = std::round(grid->y[i]);
    }
    return contourAreas(grid.get());
}

// A Japanese gothic 'T' (2048 units per em) less a copy of itself moved
// 345.6 right and 15 up: where the bars' right ends lie 0.41 units apart,
// the result kept a sliver of 6.15 square units on its fractional points,
// which the font's whole units make a contour of no area, (944,1393)
// (944,1378) (944,1378) (944,1393). Every contour the glue keeps encloses
// something where the font will hold it, and the result still covers what
// the reference clipper's does.
TEST(OverlapRemovalGlue, ResultsAreJudgedOnTheFontsGrid)
{
    // The glyph as the editor loads it where this build can, else its
    // points as 'glyf' holds them (corners only, as the editor has them).
    int upm = 2048;
    const std::string font = vorna::test::sourcePath("tests/algorithms/data/gothic-T.ttf");
    auto glyphs = algorithms_test::editorGlyphBuffers(font, {"T"}, &upm);
    if (glyphs.empty()) {
        const Shape t = {polygon({{80, 1538}, {944, 1538}, {944, 1378}, {598, 1378}, {598, 104}, {426, 104},
                                  {426, 1378}, {80, 1378}})};
        algorithms_test::EditorBuffer b(pxb_new());
        pxb_begin(b.get());
        draw(b.get(), t);
        pxb_end(b.get());
        pxb_set_units_per_em(b.get(), upm);
        pxb_set_outline_kind(b.get(), PXB_OUTLINE_QUADRATIC);
        glyphs["T"] = algorithms_test::EditorGlyph{std::move(b), t};
    }
    const algorithms_test::EditorGlyph& t = glyphs.begin()->second;
    const double dx = 345.6, dy = 15;
    for (int op = 0; op <= 3; ++op) {
        SCOPED_TRACE(OP_NAMES[op]);
        algorithms_test::EditorBuffer b = algorithms_test::glyphOverCopy(t.buffer.get(), dx, dy);
        ASSERT_EQ(pxb_hidden_lines(b.get(), TOOL_CODES[op]), 0);
        for (double a : contourAreasOnTheGrid(b.get()))
            EXPECT_GE(a, 0.5) << "a result contour of no area on whole units";
        if (!referenceAvailable())
            continue;
        // The region against the reference clipper's on the font's
        // outlines; the sliver it keeps is left out here.
        bool closed = false;
        const Measure m = measure(op, {flatten(t.shape), flatten(t.shape, dx, dy)}, flattenBuffer(b.get(), &closed),
                                  true, upm);
        EXPECT_TRUE(closed);
        EXPECT_LE(m.xor_nonzero, 0.005 * m.area) << "the result covers what the reference covers";
    }
}

// A wavy ring of quadratic curves, as a CJK stroke outline has many
// points: an outer contour of `points` on- and off-curve points around
// (cx, cy) and a hole inside it.
Shape wavyRing(double cx, double cy, double r, int points)
{
    Shape shape;
    for (double radius : {r, 0.6 * r}) {
        Contour c;
        const int steps = points / 2;
        const bool hole = radius < r;
        auto at = [&](int i, double bulge) {
            const double a = (hole ? -1 : 1) * 2 * M_PI * i / (2 * steps);
            const double rr = radius * (1 + bulge * ((i / 2) % 2 ? 0.04 : -0.04));
            return std::pair{cx + rr * std::cos(a), cy + rr * std::sin(a)};
        };
        c.push_back({'M', {at(0, 1).first, at(0, 1).second}});
        for (int i = 1; i < 2 * steps; i += 2) {
            const auto q = at(i, 1.1), e = at(i + 1, 1);
            c.push_back({'Q', {q.first, q.second, e.first, e.second}});
        }
        shape.push_back(c);
    }
    return shape;
}

// A glyph as large as big CJK ideographs (about 900 points in 19 contours)
// united with a copy of itself moved by 150 units: the package's work
// areas hold what such a pair needs, on the quadratic path and as cubics.
TEST(OverlapRemovalReference, LargeGlyphOverItsCopy)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    Shape glyph;
    for (int i = 0; i < 9; ++i) {
        const Shape ring = wavyRing(110 + 200 * (i % 3), 110 + 200 * (i / 3), 90, 50);
        glyph.insert(glyph.end(), ring.begin(), ring.end());
    }
    glyph.push_back(polygon({{0, 640}, {640, 640}, {640, 700}, {0, 700}}));
    size_t points = 0;
    for (const Contour& c : glyph)
        points += c.size() + (c.size() - 1);
    ASSERT_GE(points, 850u);
    ASSERT_EQ(glyph.size(), 19u);
    checkOperation("large glyph quadratic", glyph, glyph, 3, false, 1000, 150, 0, PXB_OUTLINE_QUADRATIC);
    // The same raised to cubic curves.
    Shape cubic = glyph;
    for (Contour& c : cubic)
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i].op == 'Q') {
                const size_t end = c[i - 1].op == 'C' ? 4 : 0;
                const double px = c[i - 1].v[end], py = c[i - 1].v[end + 1];
                const auto [qx, qy, ex, ey, u, w] = c[i].v;
                (void)u;
                (void)w;
                c[i] = {'C', {px + 2 * (qx - px) / 3, py + 2 * (qy - py) / 3, ex + 2 * (qx - ex) / 3,
                              ey + 2 * (qy - ey) / 3, ex, ey}};
            }
    checkOperation("large glyph", cubic, cubic, 3, false, 1000, 150, 0, PXB_OUTLINE_CUBIC);
}

// A glyph as large as a big ideograph contoured 20 units out (some 7,000
// quadratic points in 19 contours) united with a copy of itself moved by 150
// units: in the package's form it takes more than the 30,000 points of a
// fixed working form, which refused it ("could not combine the chosen
// contours"); the working form is sized to the glyph. Measured against the
// reference by area and coverage (the result's own crossings are the
// tests' above, too slow to ask of a result this large).
TEST(OverlapRemovalReference, GlyphBeyondAFixedWorkingFormOverItsCopy)
{
    if (!referenceAvailable())
        GTEST_SKIP() << "python3-pyclipper or python3-fonttools is not installed: no reference clipper";
    Shape glyph;
    for (int i = 0; i < 9; ++i) {
        const Shape ring = wavyRing(110 + 200 * (i % 3), 110 + 200 * (i / 3), 90, 200);
        glyph.insert(glyph.end(), ring.begin(), ring.end());
    }
    glyph.push_back(polygon({{0, 640}, {640, 640}, {640, 700}, {0, 700}}));
    BufferPtr buf(pxb_new());
    pxb_begin(buf.get());
    draw(buf.get(), glyph);
    draw(buf.get(), glyph, 150, 0);
    pxb_end(buf.get());
    ASSERT_GE(buf->point_count, 7000);
    pxb_set_units_per_em(buf.get(), 1000);
    pxb_set_outline_kind(buf.get(), PXB_OUTLINE_QUADRATIC);
    std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
    pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
    GlueRefusal why;
    ASSERT_EQ(pxb_hidden_lines(buf.get(), TOOL_CODES[3], &why), 0) << "refusal " << why.reason;
    bool closed = false;
    const std::vector<Polygon> result = flattenBuffer(buf.get(), &closed);
    EXPECT_TRUE(closed);
    // A union is the same however the shapes are grouped: the two glyphs
    // are the operands.
    const Measure m = measure(3, {flatten(glyph), flatten(glyph, 150, 0)}, result);
    const double tolerance = std::max(0.005 * m.area, 0.25 * HIDDEN_LINES_TOLERANCE / 15.0 * m.perimeter);
    EXPECT_NEAR(m.our_area, m.area, tolerance);
    EXPECT_LE(m.xor_nonzero, 2 * tolerance);
    const int got = int(result.size());
    EXPECT_TRUE((got >= m.merged_contours && got <= m.split_contours) || got == m.contours)
        << got << " contours against " << m.contours;
}

// A scan of random glyph pairs of one font, run by hand when the overlap
// package changes: VORNA_HL_SCAN_FONT names the font file (VORNA_HL_SCAN_NUMBER
// the font of a collection), VORNA_HL_SCAN_GLYPHS a file of glyph names (one a
// line), VORNA_HL_SCAN_PAIRS how many pairs (200) and VORNA_HL_SCAN_SEED the
// seed (1); VORNA_HL_SCAN_QUADRATIC=1 takes TrueType glyphs as the quadratic
// outlines the glyph editor hands over. Each pair gets every operation with the second glyph
// moved by up to a fifth of an em, and the checks of the tests above.
// VORNA_HL_SCAN_SELF=dx,dy (font units) pairs each listed glyph with a copy
// of itself moved so, in place of the random pairs.
TEST(OverlapRemovalReference, DISABLED_ScanOfGlyphPairs)
{
    const char* font = std::getenv("VORNA_HL_SCAN_FONT");
    const char* list = std::getenv("VORNA_HL_SCAN_GLYPHS");
    if (!font || !list || !referenceAvailable())
        GTEST_SKIP() << "set VORNA_HL_SCAN_FONT and VORNA_HL_SCAN_GLYPHS; pyclipper and fontTools are needed";
    auto number = [](const char* name, int fallback) {
        const char* v = std::getenv(name);
        return v ? std::atoi(v) : fallback;
    };
    std::vector<std::string> names;
    std::ifstream in(list);
    for (std::string name; in >> name;)
        names.push_back(name);
    ASSERT_GE(names.size(), 2u);
    const bool quadratic = number("VORNA_HL_SCAN_QUADRATIC", 0) == 1;
    std::mt19937 random(unsigned(number("VORNA_HL_SCAN_SEED", 1)));
    std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
    std::uniform_real_distribution<double> shift(-0.2, 0.2);
    struct Pair {
        std::string a, b;
        double dx, dy;
    };
    std::vector<Pair> pairs;
    std::vector<std::string> wanted;
    if (const char* self = std::getenv("VORNA_HL_SCAN_SELF")) {
        double dx = 0, dy = 0;
        ASSERT_EQ(std::sscanf(self, "%lf,%lf", &dx, &dy), 2) << "VORNA_HL_SCAN_SELF=dx,dy";
        for (const std::string& name : names)
            pairs.push_back({name, name, dx, dy});
        wanted = names;
    }
    for (int i = pairs.empty() ? number("VORNA_HL_SCAN_PAIRS", 200) : 0; i > 0; --i) {
        Pair p{names[pick(random)], names[pick(random)], 0, 0};
        p.dx = shift(random);
        p.dy = shift(random);
        pairs.push_back(p);
        wanted.push_back(p.a);
        wanted.push_back(p.b);
    }
    int upm = 0;
    // TrueType glyphs as the glyph editor hands them over, where the build
    // loads them so.
    const int fontNumber = number("VORNA_HL_SCAN_NUMBER", 0);
    const bool editor = quadratic && algorithms_test::haveEditorGlyphs();
    std::map<std::string, algorithms_test::EditorGlyph> glyphs;
    std::map<std::string, Shape> shapes;
    if (editor) {
        glyphs = editorGlyphsAsked(font, wanted, &upm, fontNumber);
        for (const auto& [name, glyph] : glyphs)
            shapes[name] = glyph.shape;
    } else {
        shapes = glyphShapes(font, wanted, &upm, quadratic, fontNumber);
    }
    ASSERT_GT(upm, 0);
    if (std::getenv("VORNA_HL_SCAN_SELF"))
        for (Pair& p : pairs) {
            p.dx /= upm;
            p.dy /= upm;
        }
    int failed = 0;
    ambiguousGroupings = 0;
    for (const Pair& p : pairs) {
        if (!shapes.count(p.a) || !shapes.count(p.b) || shapes[p.a].empty() || shapes[p.b].empty())
            continue;
        for (int op = 0; op <= 3; ++op) {
            const int before = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            char name[200];
            std::snprintf(name, sizeof name, "%s %s %+.17g %+.17g", p.a.c_str(), p.b.c_str(), p.dx, p.dy);
            if (editor)
                checkEditorPair(name, glyphs[p.a], glyphs[p.b], op, upm, p.dx * upm, p.dy * upm);
            else
                checkOperation(name, shapes[p.a], shapes[p.b], op, false, upm, p.dx * upm, p.dy * upm,
                               quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC);
            failed += testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before ? 1 : 0;
        }
    }
    std::printf("%zu pairs, %d operations failed, %d differ where shapes lie about an internal unit apart\n", pairs.size(), failed,
                ambiguousGroupings);
    ambiguousGroupings = -1;
}

// Coordinates that are not numbers, or far beyond any em, are refused with
// a status by every operation, on cubic and quadratic outlines, whether they
// sit in a corner of a square, in a control point or make up a whole
// two-point contour.
TEST(OverlapRemovalGlue, NonFiniteCoordinatesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    enum Place { CORNER, CONTROL, TWO_POINTS };
    for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
        for (float bad : {nan, inf, -inf, 1e30f, 2e6f})
            for (Place place : {CORNER, CONTROL, TWO_POINTS})
                for (int op = 0; op <= 3; ++op) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << bad << " place " << place << " "
                                                    << OP_NAMES[op]);
                    BufferPtr buf(pxb_new());
                    pxb_begin(buf.get());
                    draw(buf.get(), {square(0, 0, 100)});
                    if (place != TWO_POINTS)
                        pxb_move_to(buf.get(), 50, 40);
                    if (place == TWO_POINTS) {
                        pxb_move_to(buf.get(), bad, bad);
                        pxb_line_to(buf.get(), 10, bad);
                    } else if (place == CONTROL) {
                        pxb_line_to(buf.get(), 150, 40);
                        if (kind == PXB_OUTLINE_QUADRATIC) {
                            pxb_append_control(buf.get(), 170, bad);
                            pxb_line_to(buf.get(), 150, 140);
                        } else {
                            pxb_curve_to(buf.get(), 170, bad, 170, 120, 150, 140);
                        }
                        pxb_line_to(buf.get(), 50, 140);
                    } else {
                        pxb_line_to(buf.get(), 150, 40);
                        pxb_line_to(buf.get(), 150, bad);
                        pxb_line_to(buf.get(), 50, 140);
                    }
                    pxb_close_contour(buf.get());
                    pxb_end(buf.get());
                    pxb_set_units_per_em(buf.get(), 1000);
                    pxb_set_outline_kind(buf.get(), kind);
                    std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
                    pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
                    GlueRefusal why;
                    EXPECT_NE(pxb_hidden_lines(buf.get(), TOOL_CODES[op], &why), 0);
                    EXPECT_EQ(why.reason, GLUE_REFUSED_COORDINATES);
                    EXPECT_EQ(why.contour, 2) << "the contour at fault";
                }
}

// Two hundred squares side by side and a bar across a row of them: more
// contours than a contour table of 1000 words holds (166), which cut the
// selection short. Every square comes back, the row united with the bar.
TEST(OverlapRemovalGlue, ManyContoursAreAllCombined)
{
    Shape many;
    for (int i = 0; i < 200; ++i)
        many.push_back(square(30.0 * (i % 20), 30.0 * (i / 20), 20));
    for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC}) {
        SCOPED_TRACE(kind);
        BufferPtr buf(pxb_new());
        pxb_begin(buf.get());
        draw(buf.get(), many);
        draw(buf.get(), {polygon({{-10, 5}, {610, 5}, {610, 15}, {-10, 15}})});
        pxb_end(buf.get());
        pxb_set_units_per_em(buf.get(), 1000);
        pxb_set_outline_kind(buf.get(), kind);
        std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
        pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
        ASSERT_EQ(pxb_hidden_lines(buf.get(), HL_TOOL_UNION), 0);
        const std::vector<double> areas = contourAreas(buf.get());
        EXPECT_EQ(areas.size(), 181u) << "the 180 squares off the bar, and the bar with its row";
        double sum = 0;
        for (double a : areas)
            sum += a;
        EXPECT_NEAR(sum, 180 * 400.0 + 620 * 10 + 20 * (400 - 200), 1.0);
    }
}

// A contour that crosses itself into loops running opposite ways (a
// bow-tie, as hand-drawn and converted outlines have) is painted whole by a
// nonzero fill, but the package let its loops cancel and the glyph lost
// it: the glue refuses it by its number and leaves the glyph as it was.
TEST(OverlapRemovalGlue, BowTiesAreRefusedByTheirNumber)
{
    const Contour bowTie = polygon({{0, 0}, {200, 200}, {200, 0}, {0, 200}});
    const Contour curvedBowTie = {{'M', {0, 0}}, {'C', {60, 90, 140, 150, 200, 200}}, {'L', {200, 0}},
                                  {'C', {140, 80, 60, 120, 0, 200}}};
    struct Case {
        const char* name;
        Shape shape;
        int reason, contour, limit;
    };
    const Case cases[] = {
        {"two bow-ties and a moved copy",
         {bowTie, polygon({{300, 0}, {500, 200}, {500, 0}, {300, 200}}), polygon({{50, 30}, {250, 230}, {250, 30}, {50, 230}}),
          polygon({{350, 30}, {550, 230}, {550, 30}, {350, 230}})},
         GLUE_REFUSED_SELF_CROSSING, 1, 0},
        {"a square and a curved bow-tie", {square(150, 50, 100), curvedBowTie}, GLUE_REFUSED_SELF_CROSSING, 2, 0},
    };
    for (const Case& c : cases)
        for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
            for (int op = 0; op <= 3; ++op) {
                if (kind == PXB_OUTLINE_QUADRATIC && c.shape.size() == 2)
                    continue;  // cubic curves only
                SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind) + " " + OP_NAMES[op]);
                BufferPtr buf(pxb_new());
                pxb_begin(buf.get());
                draw(buf.get(), c.shape);
                pxb_end(buf.get());
                pxb_set_units_per_em(buf.get(), 1000);
                pxb_set_outline_kind(buf.get(), kind);
                std::vector<int32_t> all(size_t(pxb_contour_count(buf.get())), 1);
                pxb_set_selection(buf.get(), all.data(), PXB_SELECT_CONTOURS);
                const std::vector<float> x0(buf->x, buf->x + buf->point_count);
                GlueRefusal why;
                EXPECT_NE(pxb_hidden_lines(buf.get(), TOOL_CODES[op], &why), 0);
                EXPECT_EQ(why.reason, c.reason);
                EXPECT_EQ(why.contour, c.contour);
                EXPECT_EQ(why.limit, c.limit);
                EXPECT_EQ(std::vector<float>(buf->x, buf->x + buf->point_count), x0) << "the glyph as it was";
            }
}

// The tool's radio buttons give their own codes: the Union button unites,
// the Intersection button intersects.
TEST(OverlapRemovalGlue, ToolCodesNameTheirOperation)
{
    struct Case {
        int tool_code;
        double area;
    };
    for (Case c : {Case{HL_TOOL_UNION, 17000}, Case{HL_TOOL_INTERSECTION, 3000}, Case{HL_TOOL_ONE_MINUS_TWO, 7000},
                   Case{HL_TOOL_TWO_MINUS_ONE, 7000}}) {
        SCOPED_TRACE(c.tool_code);
        BufferPtr buf(pxb_new());
        pxb_begin(buf.get());
        draw(buf.get(), {square(0, 0, 100)});
        draw(buf.get(), {square(50, 40, 100)});
        pxb_end(buf.get());
        pxb_set_units_per_em(buf.get(), 1000);
        pxb_set_outline_kind(buf.get(), PXB_OUTLINE_CUBIC);
        const int32_t all[2] = {1, 1};
        pxb_set_selection(buf.get(), all, PXB_SELECT_CONTOURS);
        ASSERT_EQ(pxb_hidden_lines(buf.get(), c.tool_code), 0);
        bool closed = false;
        std::vector<Polygon> result = flattenBuffer(buf.get(), &closed);
        ASSERT_EQ(result.size(), 1u);
        double a = 0;
        for (size_t i = 0; i + 1 < result[0].size(); ++i)
            a += result[0][i].first * result[0][i + 1].second - result[0][i + 1].first * result[0][i].second;
        EXPECT_NEAR(std::fabs(a) / 2, c.area, 1.0);
    }
}

} // namespace
