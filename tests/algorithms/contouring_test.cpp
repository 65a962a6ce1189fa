// Contouring: offset contours through the Contouring glue, measured against
// the original outline (every result point lies at the asked distance from
// it, no result contour crosses itself), and the frame's statuses and glyph
// values on direct calls.
#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_tool_glue.h"
#include "outline/segment_match.h"
#include "support/TestFonts.h"
#include "contouring_call.h"
#include "editor_glyphs.h"
#include "outline_fixture.h"
#include "segment_grid.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Largest distance of the fitted cubics from the offset points, in units of
// 15000 per em.
constexpr double OFFSET_FIT_TOLERANCE = 25.0;

using ContourStep = algorithms_test::Step;
using ContourPath = algorithms_test::Contour;
using ContourShape = algorithms_test::Shape;
using Pt = algorithms_test::Point;
using Poly = algorithms_test::Polygon;
using algorithms_test::polygonsJson;

struct ContouringBufferFree {
    void operator()(PXB_BUFFER* b) const { pxb_delete(&b); }
};
using ContouringBuffer = std::unique_ptr<PXB_BUFFER, ContouringBufferFree>;

void drawShape(PXB_BUFFER* b, const ContourShape& shape)
{
    for (const ContourPath& c : shape) {
        for (const ContourStep& s : c) {
            const auto& v = s.v;
            if (s.op == 'M')
                pxb_move_to(b, float(v[0]), float(v[1]));
            else if (s.op == 'L')
                pxb_line_to(b, float(v[0]), float(v[1]));
            else if (s.op == 'Q') {
                pxb_append_control(b, float(v[0]), float(v[1]));
                pxb_line_to(b, float(v[2]), float(v[3]));
            } else
                pxb_curve_to(b, float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), float(v[5]));
        }
        pxb_close_contour(b);
    }
}

void cubicTo(Poly& out, Pt p0, Pt p1, Pt p2, Pt p3, int steps = 64)
{
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        out.push_back({u * u * u * p0.first + 3 * u * u * t * p1.first + 3 * u * t * t * p2.first + t * t * t * p3.first,
                       u * u * u * p0.second + 3 * u * u * t * p1.second + 3 * u * t * t * p2.second +
                           t * t * t * p3.second});
    }
}

// The contours of a shape, each curve drawn as steps chords.
std::vector<Poly> flattenShape(const ContourShape& shape, int steps = 64)
{
    std::vector<Poly> out;
    for (const ContourPath& c : shape) {
        Poly p;
        for (const ContourStep& s : c) {
            const auto& v = s.v;
            if (s.op == 'C') {
                cubicTo(p, p.back(), {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, steps);
            } else if (s.op == 'Q') {
                const Pt a = p.back();
                cubicTo(p, a, {a.first + 2 * (v[0] - a.first) / 3, a.second + 2 * (v[1] - a.second) / 3},
                        {v[2] + 2 * (v[0] - v[2]) / 3, v[3] + 2 * (v[1] - v[3]) / 3}, {v[2], v[3]}, steps);
            } else
                p.push_back({v[0], v[1]});
        }
        p.push_back(p.front());
        out.push_back(p);
    }
    return out;
}

// The contours of a cubic point list, flattened; closed tells whether every
// contour ends on its start.
std::vector<Poly> flattenPoints(int n, const int16_t* kinds, const float* xs, const float* ys, bool* closed)
{
    std::vector<Poly> out;
    *closed = true;
    int i = 0;
    while (i < n) {
        int end = i + 1;
        while (end < n && kinds[end] != 12)
            ++end;
        Poly p{{xs[i], ys[i]}};
        for (int j = i + 1; j < end;) {
            if (kinds[j] == 14 && j + 2 < end) {
                cubicTo(p, p.back(), {xs[j], ys[j]}, {xs[j + 1], ys[j + 1]}, {xs[j + 2], ys[j + 2]});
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

// The contours of a buffer, flattened, quadratic ones raised to cubic
// curves first.
std::vector<Poly> flattenResult(const PXB_BUFFER* b, bool* closed)
{
    if (pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC)
        return flattenPoints(b->point_count, b->kinds, b->x, b->y, closed);
    const int room = 2 * b->point_count + 8;
    std::vector<int16_t> k(static_cast<size_t>(room));
    std::vector<float> x(static_cast<size_t>(room)), y(static_cast<size_t>(room));
    int n = 0;
    conic2bezier(b->kinds, b->x, b->y, b->point_count, k.data(), x.data(), y.data(), &n, room);
    return flattenPoints(n, k.data(), x.data(), y.data(), closed);
}

bool pyclipperAvailable()
{
    static const bool ok = std::system("/usr/bin/python3 -c 'import pyclipper' >/dev/null 2>&1") == 0;
    return ok;
}

struct OffsetReference {
    double area = 0, ourArea = 0, xorArea = 0, perimeter = 0;
    int contours = -1;
    // The boundary of the original region: what is filled, without the
    // edges of one contour that lie inside another.
    std::vector<Poly> boundary;
};

// The offset of the original by pyclipper (round joins, or mitred ones),
// measured against the result; contours -1 when the reference cannot run.
// With nonzero, the original is filled as a font draws it (nonzero rule, each
// contour by its own direction) rather than by the nesting of its contours.
OffsetReference referenceOffset(const std::vector<Poly>& original, double d, const std::vector<Poly>& result,
                                bool mitred, bool nonzero = false)
{
    std::ostringstream request;
    request << "{\"original\":" << polygonsJson(original) << ",\"distance\":" << d
            << ",\"result\":" << polygonsJson(result) << ",\"mitred\":" << (mitred ? 1 : 0)
            << ",\"nonzero\":" << (nonzero ? 1 : 0) << "}";
    const std::string reply = algorithms_test::runReferenceScript("offset_reference.py", request.str());
    OffsetReference r;
    if (!reply.empty()) {
        std::istringstream f(reply);
        std::string word;
        while (f >> word) {
            if (word == "area")
                f >> r.area;
            else if (word == "contours")
                f >> r.contours;
            else if (word == "our_area")
                f >> r.ourArea;
            else if (word == "perimeter")
                f >> r.perimeter;
            else if (word == "xor")
                f >> r.xorArea;
            else if (word == "ring") {
                size_t k = 0;
                f >> k;
                Poly ring(k);
                for (Pt& p : ring)
                    f >> p.first >> p.second;
                if (!ring.empty())
                    ring.push_back(ring.front());
                r.boundary.push_back(ring);
            }
        }
    }
    return r;
}

// The Contouring tool's parameters for one set of equal x and y distances
// (negative: inward), round corners unless mitred, without the original.
CN_PARAM oneSet(double d, bool mitred = false)
{
    CN_PARAM p{};
    p.distance_x[0] = float(d);
    p.distance_y[0] = float(d);
    p.factor_x = 1;
    p.factor_y = 1;
    p.keep_original = 0;
    p.cut_corners = mitred ? 0 : 1;
    p.keep_baseline = 0;
    p.remove_overlaps = 1;
    return p;
}

ContouringBuffer bufferOf(const ContourShape& shape, int upm, int kind = PXB_OUTLINE_CUBIC)
{
    ContouringBuffer buf(pxb_new());
    pxb_begin(buf.get());
    drawShape(buf.get(), shape);
    pxb_end(buf.get());
    pxb_set_units_per_em(buf.get(), upm);
    pxb_set_outline_kind(buf.get(), kind);
    return buf;
}

// Runs the Contouring glue at distance d (oneSet) on every contour of the
// buffer; returns its status.
int contourAll(PXB_BUFFER* buf, int upm, double d, bool mitred = false)
{
    std::vector<int32_t> all(size_t(pxb_contour_count(buf)), 1);
    const CN_PARAM params = oneSet(d, mitred);
    return pxb_contouring(buf, upm, &params, all.data());
}

// Runs the Contouring glue at distance d on every contour of the shape and
// checks the result: closed contours that do not cross themselves, each
// point of them at distance |d| from the original within 1% of |d| plus the
// fit tolerance (25 units of 15000 per em) and one unit for the rounding to
// whole units; with mitred corners no point closer than that, as the tips
// of the mitres lie further out. Returns the number of result contours, or
// -1 when the glue failed.
int checkContouringOf(const std::string& name, ContouringBuffer buf, const ContourShape& shape, int upm, double d,
                      bool mitred = false, bool nonzero = false)
{
    SCOPED_TRACE(name + " at " + std::to_string(d) + (mitred ? " mitred" : ""));
    const int status = contourAll(buf.get(), upm, d, mitred);
    EXPECT_EQ(status, 0);
    if (status)
        return -1;
    bool closed = false;
    const std::vector<Poly> result = flattenResult(buf.get(), &closed);
    EXPECT_TRUE(closed) << "every result contour ends on its start";
    if (std::getenv("VORNA_CONTOUR_DUMP"))
        for (int i = 0; i < buf->point_count; ++i)
            std::printf("  point %d kind %d %.2f %.2f\n", i, buf->kinds[i], buf->x[i], buf->y[i]);
    const std::vector<Poly> original = flattenShape(shape);
    // The distance is measured to the boundary of the filled region when the
    // reference can give it: edges inside another contour are not part of it.
    const OffsetReference ref = pyclipperAvailable() ? referenceOffset(original, d, result, mitred, nonzero) : OffsetReference{};
    const std::vector<Poly>& boundary = ref.boundary.empty() ? original : ref.boundary;
    const double want = std::fabs(d), tolerance = 0.01 * want + OFFSET_FIT_TOLERANCE * upm / 15000.0 + 1.0;
    const algorithms_test::SegmentGrid edges(boundary);
    double worst = 0;
    Pt worstAt{};
    for (size_t c = 0; c < result.size(); ++c) {
        EXPECT_EQ(algorithms_test::selfCrossings(result[c]), 0) << "result contour " << c << " crosses itself";
        const Poly& p = result[c];
        for (size_t i = 0; i + 1 < p.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                double t = k / 4.0;
                Pt s{p[i].first + t * (p[i + 1].first - p[i].first), p[i].second + t * (p[i + 1].second - p[i].second)};
                const double off = edges.distance(s) - want;
                const double dev = mitred ? std::max(0.0, -off) : std::fabs(off);
                if (dev > worst) {
                    worst = dev;
                    worstAt = s;
                }
            }
    }
    EXPECT_LE(worst, tolerance) << "largest deviation from the asked distance";
    // The region against an independent offset: the same number of
    // contours, and the two regions differ by no more than a strip along the
    // reference's boundary half as wide as the fit tolerance (the fitted
    // curves stray to both sides) plus 1% of the area.
    if (ref.contours >= 0) {
        const double fitTolerance = OFFSET_FIT_TOLERANCE * upm / 15000.0;
        const double bound = 0.5 * fitTolerance * ref.perimeter + 0.01 * ref.area;
        EXPECT_EQ(int(result.size()), ref.contours) << "number of contours of the reference offset";
        EXPECT_NEAR(ref.ourArea, ref.area, bound) << "area of the reference offset";
        EXPECT_LE(ref.xorArea, bound) << "the result covers what the reference covers";
        if (std::getenv("VORNA_CONTOUR_VERBOSE"))
            std::printf("  reference: area %.0f ours %.0f xor %.0f (bound %.0f) contours %d\n", ref.area, ref.ourArea,
                        ref.xorArea, bound, ref.contours);
    }
    if (std::getenv("VORNA_CONTOUR_VERBOSE"))
        std::printf("%s d=%g%s: %zu contours, %d points, worst deviation %.3f at %.1f %.1f\n", name.c_str(), d,
                    mitred ? " mitred" : "", result.size(), buf->point_count, worst, worstAt.first, worstAt.second);
    return int(result.size());
}

int checkContouring(const std::string& name, const ContourShape& shape, int upm, double d, bool mitred = false,
                    bool nonzero = false)
{
    return checkContouringOf(name, bufferOf(shape, upm), shape, upm, d, mitred, nonzero);
}

// A glyph of a real font as the checks take it: a TrueType glyph as the
// glyph editor hands it to the tool glue (its quadratic buffer, with the
// implied on-curve points made explicit), a CFF glyph read by fontTools as
// cubic curves, or as the editor's cubic buffer (smooth points marked) where
// asked for.
struct FontGlyph {
    ContourShape shape;
    algorithms_test::EditorBuffer editor;
    // Judged against the outline as the font draws it (nonzero fill): the
    // glyphs of data/glyphs, whose contours cross themselves or overlap.
    bool nonzero = false;
};

// A font file of the tables: an installed font, or "fixture:NAME", a font
// built by fixture_font.py around the glyph data/glyphs/NAME.json (its glyph
// is named "glyph"); empty when it cannot be had.
std::string tableFontPath(const std::string& file)
{
    const std::string prefix = "fixture:";
    if (file.rfind(prefix, 0) != 0)
        return vorna::test::fontPath(file);
    const std::string name = file.substr(prefix.size());
    const std::string font = (std::filesystem::current_path() / ("fixture-" + name)).string();
    std::istringstream reply(algorithms_test::runReferenceScript(
        "fixture_font.py", "{\"glyph\":\"" + name + "\",\"font\":\"" + font + "\"}"));
    std::string word, path;
    reply >> word >> path;
    return word == "font" ? path : std::string();
}

// Which reader gives a CFF glyph.
enum class CffGlyphs { FontTools, Editor };

// The named glyphs of a font as the checks take them; upm receives the
// font's units per em. Without the editor's loading code in the build,
// every glyph comes from fontTools (TrueType ones raised to cubic curves).
std::map<std::string, FontGlyph> fontGlyphs(const std::string& path, const std::vector<std::string>& names, int* upm,
                                            CffGlyphs cff = CffGlyphs::FontTools)
{
    std::map<std::string, FontGlyph> glyphs;
    for (auto& [name, g] : algorithms_test::editorGlyphBuffers(path, names, upm))
        if (cff == CffGlyphs::Editor || pxb_outline_kind(g.buffer.get()) == PXB_OUTLINE_QUADRATIC)
            glyphs[name] = FontGlyph{std::move(g.shape), std::move(g.buffer)};
    std::vector<std::string> rest;
    for (const std::string& name : names)
        if (!glyphs.count(name))
            rest.push_back(name);
    if (!rest.empty())
        for (auto& [name, shape] : algorithms_test::readFontGlyphs(path, rest, upm))
            glyphs[name] = FontGlyph{std::move(shape), nullptr};
    const bool fixture = path.find("/fixture-") != std::string::npos;
    for (auto& entry : glyphs)
        entry.second.nonzero = fixture;
    return glyphs;
}

// The buffer the Contouring glue gets for a glyph of a real font.
ContouringBuffer glyphBuffer(const FontGlyph& glyph, int upm)
{
    return glyph.editor ? ContouringBuffer(pxb_clone(glyph.editor.get())) : bufferOf(glyph.shape, upm);
}

// checkContouring on a glyph of a real font, on the path its kind takes.
int checkFontGlyph(const std::string& name, const FontGlyph& glyph, int upm, double d, bool mitred = false)
{
    if (!glyph.editor)
        return checkContouring(name, glyph.shape, upm, d, mitred, glyph.nonzero);
    const bool quadratic = pxb_outline_kind(glyph.editor.get()) == PXB_OUTLINE_QUADRATIC;
    return checkContouringOf(name + (quadratic ? " (editor's quadratic buffer)" : " (editor's cubic buffer)"),
                             glyphBuffer(glyph, upm), glyph.shape, upm, d, mitred, glyph.nonzero);
}

// A thorn whose contour starts at its sharp tip and ends a rounding error
// short of it, as fractional CFF coordinates leave it: the closing line has
// no length, and the tip's round corner must still go round the tip.
ContourShape thornClosingShortOfItsTip()
{
    const double tx = 500, ty = 700;
    return {{{'M', {tx, ty}},
             {'C', {450, 650, 350, 500, 300, 300}},
             {'L', {320, 300}},
             {'C', {380, 480, 460, 640, tx + 0.0002, ty + 0.0001}}}};
}

// A frame whose hole has small round corners and starts at the left end of
// its top edge, and an island whose offset reaches into the frame's:
// outward, the hole's offset turns back a fraction of a unit at both ends of
// that edge, and the edge between the two steps back must stay an edge.
ContourShape frameWithRoundCorneredHole()
{
    return {{{'M', {943, 614}},
             {'L', {127, 614}},
             {'C', {102, 614, 80, 591, 80, 561}},
             {'L', {80, -15}},
             {'C', {80, -45, 102, -68, 127, -68}},
             {'L', {943, -68}},
             {'C', {968, -68, 990, -45, 990, -15}},
             {'L', {990, 561}},
             {'C', {990, 590, 972, 614, 943, 614}}},
            {{'M', {127, 590}},
             {'L', {943, 590}},
             {'C', {952, 590, 966, 580, 966, 561}},
             {'L', {966, -15}},
             {'C', {966, -33, 952, -44, 943, -44}},
             {'L', {127, -44}},
             {'C', {118, -44, 104, -33, 104, -15}},
             {'L', {104, 561}},
             {'C', {104, 579, 118, 590, 127, 590}}},
            algorithms_test::square(460, 504, 60)};
}

TEST(ContouringGlue, ShapeTableKeepsTheDistance)
{
    struct Case {
        const char* name;
        ContourShape shape;
        double distance;
        int contours;
    };
    const Case cases[] = {
        {"square outward", {algorithms_test::square(0, 0, 300)}, 20, 1},
        {"square inward", {algorithms_test::square(0, 0, 300)}, -40, 1},
        {"clockwise square outward", {algorithms_test::square(0, 0, 300, true)}, 30, 1},
        {"circle outward", {algorithms_test::circle(0, 0, 200)}, 25, 1},
        {"circle inward", {algorithms_test::circle(0, 0, 200)}, -60, 1},
        {"ring outward", {algorithms_test::circle(0, 0, 200), algorithms_test::circle(0, 0, 100, true)}, 30, 2},
        {"ring outward closing its hole", {algorithms_test::circle(0, 0, 200), algorithms_test::circle(0, 0, 40, true)}, 50, 1},
        {"ring inward", {algorithms_test::circle(0, 0, 200), algorithms_test::circle(0, 0, 100, true)}, -20, 2},
        {"ring with a same-direction hole", {algorithms_test::square(0, 0, 300), algorithms_test::square(100, 100, 100)}, 20, 2},
        {"two squares growing into one", {algorithms_test::square(0, 0, 100), algorithms_test::square(130, 0, 100)}, 20, 1},
        {"two squares staying apart", {algorithms_test::square(0, 0, 100), algorithms_test::square(200, 0, 100)}, 20, 2},
        {"overlapping squares inward, united first", {algorithms_test::square(0, 0, 200), algorithms_test::square(150, 50, 200)}, -30, 1},
        {"squares sharing an edge inward, united first", {algorithms_test::square(0, 0, 200), algorithms_test::square(200, 50, 200)}, -30, 1},
        {"bar splitting inward", {algorithms_test::polygon({{0, 0}, {300, 0}, {300, 100}, {180, 100}, {180, 30}, {120, 30},
                                            {120, 100}, {0, 100}})},
         -20, 2},
        {"notch outward", {algorithms_test::polygon({{0, 0}, {300, 0}, {300, 200}, {160, 200}, {160, 20}, {140, 20}, {140, 200},
                                     {0, 200}})},
         15, 1},
        {"thorn closing short of its tip outward", thornClosingShortOfItsTip(), 15, 1},
        {"frame with a round-cornered hole outward", frameWithRoundCorneredHole(), 15, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkContouring(c.name, c.shape, 1000, c.distance), c.contours) << c.name;
}

// Contours that cross themselves, offset as a font paints them (nonzero
// fill): a bow-tie is two lobes, both filled. Taken for a simple contour,
// its lobes cancelled: beside an O it was dropped without a word, and alone
// the tool said the distance left nothing.
TEST(ContouringGlue, ContoursCrossingThemselvesAreOffsetAsTheFontPaintsThem)
{
    if (!pyclipperAvailable())
        GTEST_SKIP() << "python3-pyclipper is not installed: no reference offset";
    const ContourPath bowTie = algorithms_test::polygon({{600, 100}, {900, 400}, {900, 100}, {600, 400}});
    const ContourPath bowTie2 = algorithms_test::polygon({{100, 600}, {400, 900}, {400, 600}, {100, 900}});
    // An O of quadratic arcs for a TrueType glyph, eight to a circle, or of
    // cubic ones for a CFF glyph.
    auto ring = [](double r, bool clockwise) {
        ContourPath path{{'M', {250 + r, 250}}};
        const double bulge = 1 / std::cos(M_PI / 8);
        for (int i = 1; i <= 8; ++i) {
            const double a = (clockwise ? -1 : 1) * M_PI / 4 * i, m = a - (clockwise ? -1 : 1) * M_PI / 8;
            path.push_back({'Q', {250 + r * bulge * std::cos(m), 250 + r * bulge * std::sin(m), 250 + r * std::cos(a),
                                  250 + r * std::sin(a)}});
        }
        return path;
    };
    const ContourShape besideQuadraticO{ring(200, false), ring(120, true), bowTie};
    const ContourShape besideO{algorithms_test::circle(250, 250, 200), algorithms_test::circle(250, 250, 120, true),
                               bowTie};
    const ContourShape onlyBowTies{bowTie, bowTie2};
    struct Case {
        const char* name;
        const ContourShape& shape;
        double distance;
        int contours;
        const ContourShape& quadratic;
    };
    const Case cases[] = {
        {"a bow-tie beside an O, outward", besideO, 15, 3, besideQuadraticO},
        {"a bow-tie beside an O, inward", besideO, -15, 4, besideQuadraticO},
        {"bow-ties only, inward", onlyBowTies, -15, 4, onlyBowTies},
        {"bow-ties only, outward", onlyBowTies, 15, 2, onlyBowTies},
    };
    for (const Case& c : cases)
        for (const int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
            for (const bool mitred : {false, true}) {
                const std::string name = std::string(c.name) + (kind == PXB_OUTLINE_CUBIC ? " (cubic)" : " (quadratic)");
                const ContourShape& shape = kind == PXB_OUTLINE_CUBIC ? c.shape : c.quadratic;
                EXPECT_EQ(checkContouringOf(name, bufferOf(shape, 1000, kind), shape, 1000, c.distance, mitred, true),
                          c.contours)
                    << name << (mitred ? " mitred" : " round");
            }    // Kept beside its offset, a bow-tie comes back as its two lobes.
    for (const int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC}) {
        ContouringBuffer buf = bufferOf({bowTie}, 1000, kind);
        std::vector<int32_t> all(1, 1);
        CN_PARAM params = oneSet(15);
        params.keep_original = 1;
        ASSERT_EQ(pxb_contouring(buf.get(), 1000, &params, all.data()), 0);
        EXPECT_EQ(pxb_contour_count(buf.get()), 3) << "the offset and the two lobes";
    }
}

// A circle drawn as a polygon of thousands of short edges: every corner of
// its offset is nearly collinear with its neighbours, and the tidy step that
// drops such points must not let one chord stand for a whole arc of them.
// Measured against the circle itself: every point of the result lies the
// distance from it, within the fit tolerance.
TEST(ContouringGlue, PolygonCirclesKeepTheDistance)
{
    const double radius = 400, upm = 1000;
    const double tolerance = OFFSET_FIT_TOLERANCE * upm / 15000.0 + 1.0;
    for (int corners : {1000, 2500, 4999}) {
        ContourPath path;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * M_PI * i / corners;
            path.push_back({i == 0 ? 'M' : 'L', {500 + radius * std::cos(a), 500 + radius * std::sin(a)}});
        }
        for (double d : {20.0, -20.0})
            for (bool mitred : {false, true}) {
                SCOPED_TRACE(std::to_string(corners) + " corners at " + std::to_string(d) +
                             (mitred ? " mitred" : " round"));
                ContouringBuffer buf = bufferOf({path}, int(upm));
                ASSERT_EQ(contourAll(buf.get(), int(upm), d, mitred), 0);
                bool closed = false;
                const std::vector<Poly> result = flattenResult(buf.get(), &closed);
                ASSERT_EQ(result.size(), 1u);
                EXPECT_TRUE(closed);
                EXPECT_GT(buf->point_count, 12) << "a circle is more than a few cubics";
                double worst = 0;
                const Poly& ring = result[0];
                for (size_t i = 0; i + 1 < ring.size(); ++i)
                    for (int k = 0; k < 8; ++k) {
                        const double t = k / 8.0;
                        const double px = ring[i].first + t * (ring[i + 1].first - ring[i].first);
                        const double py = ring[i].second + t * (ring[i + 1].second - ring[i].second);
                        worst = std::max(worst, std::fabs(std::hypot(px - 500, py - 500) - radius - d));
                    }
                EXPECT_LE(worst, tolerance);
                EXPECT_EQ(algorithms_test::selfCrossings(result[0]), 0);
                if (std::getenv("VORNA_CONTOUR_VERBOSE"))
                    std::printf("%d corners at %g: %d points, worst deviation %.3f\n", corners, d, buf->point_count,
                                worst);
                if (std::getenv("VORNA_CONTOUR_DUMP"))
                    for (int i = 0; i < buf->point_count; ++i)
                        std::printf("  point %d kind %d %.2f %.2f\n", i, buf->kinds[i], buf->x[i], buf->y[i]);
            }
    }
}

// A dense quadratic circle, its points on and off the curve in turn,
// rounded to whole units as traced outlines are: half the consecutive points
// coincide, so many curves have a control on one of their ends. 20 out, the
// mitres took their direction from those curves and ran a thousand units
// out (5 contours spanning x -1078..1678 where a circle x 0..600 was asked),
// and round corners split the ring into several contours.
TEST(ContouringGlue, DenseQuadraticCirclesWithCoincidentPointsKeepTheDistance)
{
    const double centre = 300, d = 20, upm = 1000;
    const double tolerance = OFFSET_FIT_TOLERANCE * upm / 15000.0 + 1.5;
    // The issue's circle was 4,000 points of radius 280; a smaller one as
    // dense fails alike and costs a sixteenth under the sanitizers.
    for (const auto& [radius, count] : {std::pair{60.0, 1000}, std::pair{100.0, 1500}}) {
        ContourPath path;
        const double step = 2 * M_PI / count;
        auto whole = [](double v) { return double(std::lround(v)); };
        for (int i = 0; i < count; i += 2) {
            const double a = step * i, m = step * (i + 1), r = radius / std::cos(step);
            const double ex = whole(centre + radius * std::cos(a + 2 * step)), ey = whole(centre + radius * std::sin(a + 2 * step));
            if (i == 0)
                path.push_back({'M', {whole(centre + radius), centre}});
            path.push_back({'Q', {whole(centre + r * std::cos(m)), whole(centre + r * std::sin(m)), ex, ey}});
        }
        for (bool mitred : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + " points, radius " + std::to_string(radius) + (mitred ? " mitred" : " round"));
            ContouringBuffer buf = bufferOf({path}, int(upm), PXB_OUTLINE_QUADRATIC);
            ASSERT_EQ(contourAll(buf.get(), int(upm), d, mitred), 0);
            bool closed = false;
            const std::vector<Poly> result = flattenResult(buf.get(), &closed);
            ASSERT_EQ(result.size(), 1u);
            EXPECT_TRUE(closed);
            // Rounded, the circle is a polygon of steps a unit or two long
            // that turn by up to a right angle: a mitre there reaches out by
            // up to (sqrt 2 - 1) times the distance, but never inside it.
            const double reach = mitred ? (std::sqrt(2.0) - 1) * d : 0;
            double closest = 1e9, farthest = 0;
            for (const Pt& q : result[0]) {
                const double r = std::hypot(q.first - centre, q.second - centre);
                closest = std::min(closest, r);
                farthest = std::max(farthest, r);
            }
            EXPECT_GE(closest, radius + d - tolerance);
            EXPECT_LE(farthest, radius + d + reach + tolerance);
            EXPECT_EQ(algorithms_test::selfCrossings(result[0]), 0);
        }
    }
}

// Shades of 225 small squares with rounded corners (TrueType quadratic
// curves): a light one of the squares alone (2,925 points), a dark one of a
// frame with the squares as its holes (2,929 points in 226 contours, as a
// dark shade U+2593 has). The glue's contour table held 166 contours, so
// these were refused after all the work, as if they had outgrown the work
// arrays.
TEST(ContouringGlue, GlyphsOfManySmallContoursAreTaken)
{
    ContourShape light, dark{algorithms_test::polygon({{0, 0}, {0, 2000}, {2000, 2000}, {2000, 0}})};
    const double side = 80, round = 15;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 15; ++j) {
            const double x = 50 + 130 * i, y = 50 + 130 * j, e = x + side, t = y + side;
            // Clockwise, as TrueType draws outer contours.
            light.push_back({{'M', {x + round, y}},
                             {'Q', {x, y, x, y + round}},
                             {'L', {x, t - round}},
                             {'Q', {x, t, x + round, t}},
                             {'L', {e - round, t}},
                             {'Q', {e, t, e, t - round}},
                             {'L', {e, y + round}},
                             {'Q', {e, y, e - round, y}}});
            // Counter-clockwise, as holes run.
            dark.push_back({{'M', {x + round, y}},
                            {'L', {e - round, y}},
                            {'Q', {e, y, e, y + round}},
                            {'L', {e, t - round}},
                            {'Q', {e, t, e - round, t}},
                            {'L', {x + round, t}},
                            {'Q', {x, t, x, t - round}},
                            {'L', {x, y + round}},
                            {'Q', {x, y, x + round, y}}});
        }
    struct Case {
        const char* name;
        const ContourShape& shape;
        double distance;
        bool mitred;
        int contours;
    };
    for (const Case& c : {Case{"light shade", light, -15, false, 225}, Case{"light shade", light, 20, true, 225},
                          Case{"dark shade", dark, -15, true, 226}})
        EXPECT_EQ(checkContouringOf(c.name, bufferOf(c.shape, 2048, PXB_OUTLINE_QUADRATIC), c.shape, 2048, c.distance,
                                    c.mitred),
                  c.contours);
}

TEST(ContouringGlue, GlyphsOfRealFontsKeepTheDistance)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    struct FontCase {
        const char* file;
        std::vector<double> distances;
        std::vector<std::string> extra;
        bool withCommon = true;
        CffGlyphs cff = CffGlyphs::FontTools;
    };
    // ccedilla's cedilla is drawn into the c, and Tcommaaccent's comma
    // shares an edge with the stem: inward, the outline is united first.
    const std::vector<std::string> common{"O", "o", "e", "a", "g", "B", "R", "S", "x", "ampersand", "at", "ccedilla",
                                          "Tcommaaccent"};
    // The extra glyphs have offset edges that cross exactly where two other
    // edges join, or pass within a hundredth of a unit of another edge;
    // dotlessi has a contour of a single point; uni023A a jog of one unit,
    // whose inward loop is cut where an arc meets a line that passes within
    // a unit of the arc's radius; uni01A3 a round corner after a curve;
    // uni03EA a line after a curve that bends a few degrees into it;
    // uni26A0 a stroke edge whose turn gathers at its end, and a long,
    // nearly straight edge after a round corner; shade a checkerboard of
    // squares that meet at their corners only, which shrink apart; club a
    // curve between two short horizontal lines, whose ends share a tangent.
    const FontCase fonts[] = {
        {"DejaVuSans.ttf",
         {20, 60, -15, -30, -40},
         {"propersubset", "l.alt", "uni27F0", "dotlessi", "ohorn", "uni023A", "uni01A3", "uni03EA", "uni26A0", "shade", "club"}},
        // uni2622 has a long curve into a notch a few units long, whose
        // offset comes as curve points a fraction of a unit apart; uni267C
        // long curves whose curve points lay far apart where loops were
        // cut. Where a stroke narrows slowly below twice the distance, its
        // offset ends in a long fold that is cut where its sides part:
        // beside a straight edge in uni25DA and uni2679, beside a curve in
        // uni1DBD.
        {"DejaVuSans.ttf", {20, -15, -30}, {"uni2622", "uni267C", "uni25DA", "uni2679", "uni1DBD"}, false},
        // Where a ring is a unit more than twice the distance wide, its
        // inward offset keeps a neck a unit wide between two lobes (uni2767
        // 30 in); where two parts of an outline lie a unit more than twice
        // the distance apart, the outward offset keeps a channel a unit wide
        // between them (u1F613 and u1F630 60 out). Neither has a tip. Loop
        // removal left specks a few units from the outline where the
        // offsets of the snowman's small features knot (uni2603 30 in), and
        // cut a corner 12 units short where two offsets cross inside the
        // region (uni269A 60 out); the check that mends them measures from
        // the outline, in which uring's contour of a single point fills
        // nothing. A neck split into pieces made a run of curve points
        // longer than the fit takes as one segment (uni2658 15 in).
        {"DejaVuSans.ttf", {-30}, {"uni2767", "uni2603"}, false},
        {"DejaVuSans.ttf", {60}, {"u1F613", "u1F630", "uni269A", "uring"}, false},
        {"DejaVuSans.ttf", {-15}, {"uni2658"}, false},
        // The ogonek's crossings with the o are found twice, a hair apart.
        {"DejaVuSans-Bold.ttf", {-30}, {"uni01EB"}, false},
        // The yod's tip is about twice 12 units wide: its offsets meet in a
        // knot a unit across.
        {"LiberationSerif-Regular.ttf", {20, 60, -12}, {"yod"}},
        // Strokes about twice 30 units wide, 30 in: the sliver left at the
        // top of the small v's arm ends in a tip whose fitted cubic leaves
        // it at a slant and crossed the other side by a hundredth of a unit
        // once rounded (uni036E); loop removal left a spike and a bow tie
        // where the comma's tail ends (uni1F96), and ran the tip of the
        // lunate epsilon's arm 10 units past the offset of its end
        // (uni03F5).
        {"LiberationSerif-Regular.ttf", {-30}, {"uni036E", "uni1F96", "uni03F5"}, false},
        // The bar between the bowls of three.superior, 15 in, is twice the
        // distance wide: its offset runs along one stretch twice and is cut
        // into two contours there. The fold at the serif of uni0191 is cut
        // though the contour crosses itself elsewhere (at its hook) before
        // the fit. Where the stem of exclam tapers below twice the distance,
        // loop removal cuts a knot at its foot while the tangent of the
        // curve point above it still follows the knot: the cut arc took its
        // bend from that tangent and the offset bowed 7 units in.
        {"LinLibertine_R.otf", {-15}, {"three.superior", "uni0191", "exclam"}, false},
        // The diagonal of seven.cap, the stem of died and the long stroke of
        // uniE007 are cubics with an inflection that hardly turn: one curve
        // point half an em from either end left the offset's tangents to
        // guess, and it strayed up to 6 units. The contours of uniE13B end a
        // rounding error short of their start at a sharp tip, whose round
        // corner went inside out (14 units). Inward, a crossing of uniE3EA's
        // offset falls a fraction of a unit beside the end of a line, and
        // once rounded the curve beyond crossed the edge between them.
        {"LinLibertine_R.otf", {15, -15}, {"seven.cap", "died", "uniE007"}, false},
        {"LinLibertine_R.otf", {15}, {"uniE13B"}, false},
        {"LinLibertine_R.otf", {-15}, {"uniE3EA"}, false},
        // Redundant points on straight edges (uni0225), or where an edge
        // turns by a degree or two (uni01BB), are corners that hardly turn.
        {"DejaVuSerif.ttf", {15, -12}, {"uni0225", "uni01BB", "twosuperior"}, false},
        // The offset's cubics, S-shaped or long, came back into the editor's
        // quadratic buffer as one quadratic each, through the crossing of
        // their end tangents: 7 to 18 units astray 20 out.
        {"DejaVuSans.ttf", {20}, {"questiondown", "Cdotaccent", "uni0361", "uni067C", "uniFE90", "u1F63A"}, false},
        {"LiberationSans-Regular.ttf", {20}, {"nu", "uni0236"}, false},
        {"NotoSans-Regular.ttf", {20}, {"Cdot", "uniA72B"}, false},
        {"NotoNaskhArabic-Regular.ttf", {20}, {"uniFD3E", "uniFD3F"}, false},
        // The avagraha's upper wedge hangs from its bowl by a neck narrower
        // than twice the distance: 15 in, the wedge is a piece of its own,
        // and the stretch of the offset from a jog at the wedge's tip to the
        // crossing below the neck holds it with the neck's twist. Cut as a
        // loop, the wedge was lost (3,500 square units short of pyclipper).
        {"FreeSerif.otf", {-15}, {"candrabinduavagrahadeva"}, false, CffGlyphs::Editor},
        // Sharp tips of the offset where a hole closes in a notch or a
        // curve meets a line: the quadratic pieces of the curve out of the
        // tip left it a few degrees off the cubic's own direction and
        // crossed the line by a few hundredths of a unit (20 out at 256
        // units per em).
        {"DroidSansFallbackFull.ttf", {20}, {"uni5E96", "uni6D82"}, false},
        // A small hole between a loop, a stroke and a bowl, 60 out: the
        // points of the offset at one of its corners came closer than the
        // distance, and the chord that bridged them cut the corner off (4.5
        // and 8.4 units astray).
        {"FreeSerif.otf", {60}, {"bn_nn_dda", "bn_nn_dd_ra", "dev_nga__ka__ta__ya.pres"}, false, CffGlyphs::Editor},
        // A bar drawn the outer way, mostly inside a stroke that it juts out
        // of below, is a shape laid over the stroke, not its hole: grown as
        // a hole, it shrank and cut itself out of the stroke's offset, which
        // ran into the bar at two white wedges (20 and 36 units astray).
        {"wqy-microhei.ttc", {20}, {"uni8A67", "uni93BD"}, false},
        // A serif Cyrillic be whose contour crosses itself twice, its
        // counter drawn as a loop the other way and a stretch of its stroke
        // laid over itself: taken as one contour, the counter was filled
        // (1.5 times the area, up to 85 units astray).
        {"fixture:self-crossing-serif", {-15, 20}, {"glyph"}, false},
        // A Ming ideograph whose offset ran back along the outline into the
        // notch under the right-hand part (19.5 units astray): a contour
        // there touches itself, which the split at self-crossings parts.
        {"fixture:ming-notch", {20}, {"glyph"}, false},
    };
    for (const FontCase& font : fonts) {
        const std::string path = tableFontPath(font.file);
        ASSERT_FALSE(path.empty()) << font.file << " is not installed";
        std::vector<std::string> names = font.withCommon ? common : std::vector<std::string>{};
        names.insert(names.end(), font.extra.begin(), font.extra.end());
        int upm = 0;
        auto glyphs = fontGlyphs(path, names, &upm, font.cff);
        ASSERT_GT(upm, 0);
        for (const std::string& name : names) {
            ASSERT_TRUE(glyphs.count(name)) << name;
            for (double d : font.distances)
                EXPECT_GT(checkFontGlyph(std::string(font.file) + " " + name, glyphs[name], upm, d), 0);
        }
    }
}

// A quadratic buffer whose curves run through two control points in a row
// (valid TrueType, whose implied on-curve point between them the editor's
// loader makes explicit, but a pasted or hand-made buffer need not): a
// circle of four quarters of two controls each. The second control of each
// quarter was read as an on-curve point, so the offset followed a polygon
// of curves through it, and the kept original came back with that control
// as an on-curve point.
TEST(ContouringGlue, ControlPointsInARowOfAQuadraticBufferKeepTheirCurves)
{
    const float r = 400, k = 166;
    const float pts[13][2] = {{r, 0},  {r, k},   {k, r},   {0, r},  {-k, r}, {-r, k}, {-r, 0},
                              {-r, -k}, {-k, -r}, {0, -r}, {k, -r}, {r, -k}, {r, 0}};
    ContouringBuffer circle(pxb_new());
    pxb_begin(circle.get());
    for (int i = 0; i < 13; ++i) {
        if (i == 0)
            pxb_move_to(circle.get(), pts[i][0], pts[i][1]);
        else if (i % 3 == 0)
            pxb_line_to(circle.get(), pts[i][0], pts[i][1]);
        else
            pxb_append_control(circle.get(), pts[i][0], pts[i][1]);
    }
    pxb_close_contour(circle.get());
    pxb_end(circle.get());
    pxb_set_units_per_em(circle.get(), 1000);
    pxb_set_outline_kind(circle.get(), PXB_OUTLINE_QUADRATIC);
    const ContourShape shape = algorithms_test::shapeOfBuffer(circle.get());
    for (double d : {20.0, -20.0})
        EXPECT_EQ(checkContouringOf("circle of controls in pairs", ContouringBuffer(pxb_clone(circle.get())), shape,
                                    1000, d),
                  1);

    ContouringBuffer kept(pxb_clone(circle.get()));
    std::vector<int32_t> all(size_t(pxb_contour_count(kept.get())), 1);
    CN_PARAM params = oneSet(20);
    params.keep_original = 1;
    ASSERT_EQ(pxb_contouring(kept.get(), 1000, &params, all.data()), 0);
    for (int i = 1; i < 12; ++i) {
        if (i % 3 == 0)
            continue;
        int controls = 0, others = 0;
        for (int j = 0; j < kept->point_count; ++j)
            if (kept->x[j] == pts[i][0] && kept->y[j] == pts[i][1])
                ++(kept->kinds[j] == PXB_KIND_CONTROL ? controls : others);
        EXPECT_EQ(controls, 1) << "the kept original's control " << i;
        EXPECT_EQ(others, 0) << "the kept original's control " << i;
    }
}

// TrueType contours that start on an off-curve point, as the editor loads
// them (the start point holds the contour's start kind, its closing copy
// the control's): a fixture 'o' of off-curve points only, and DejaVu Sans'
// large circle (U+25EF) and 'circle'. The glue read the start as an
// on-curve point, so the offset went round a corner there: 115 units off
// the 'o' 20 out, 149 off U+25EF. The reference is the outline the font
// draws (fontTools), offset by pyclipper.
TEST(ContouringGlue, ContoursStartingOffTheCurveKeepTheDistance)
{
    if (!algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "this build does not load glyphs as the editor does";
    const std::pair<std::string, std::vector<std::string>> fonts[] = {
        {vorna::test::sourcePath("tests/algorithms/data/offcurve-start-o.ttf"), {"o"}},
        {vorna::test::fontPath("DejaVuSans.ttf"), {"uni25EF", "circle"}},
    };
    for (const auto& [path, names] : fonts) {
        ASSERT_FALSE(path.empty());
        int upm = 0;
        auto glyphs = fontGlyphs(path, names, &upm);
        for (const std::string& name : names) {
            ASSERT_TRUE(glyphs.count(name) && glyphs[name].editor) << name;
            PXB_BUFFER* b = glyphs[name].editor.get();
            bool offStart = false;
            for (int c = 0; c < pxb_contour_count(b); ++c) {
                int first = 0, count = 0;
                pxb_contour_info(b, c, false, nullptr, nullptr, nullptr, &count, &first);
                offStart = offStart || b->kinds[first + count - 1] == PXB_KIND_CONTROL;
            }
            EXPECT_TRUE(offStart) << name << " has a contour starting off the curve";
            for (const auto& [d, mitred] : {std::pair{20.0, false}, {20.0, true}, {-15.0, false}})
                EXPECT_EQ(checkFontGlyph(name, glyphs[name], upm, d, mitred), 2);
        }
    }
}

// A contour that closes with a back-tracking spur of a unit after a curve,
// (702, 0) to (701, 0) to (724, 0), as a shipped Cyrillic glyph does: the
// contour turns by half a turn at both ends of the spur, and mitred, the
// offset ran out to a spike and back across the outline (58.6 units closer
// than asked 60 out, 19.5 units 20 out). The same contour starting at the
// spur's tip, one starting just before the spur, and a spur out along an
// edge and back to the point it left. A spur of no area changes no offset:
// on the quadratic path and, raised, on the cubic one.
TEST(ContouringGlue, SpursOfNoAreaChangeNoOffset)
{
    const ContourStep bowl{'Q', {650, 100, 702, 0}}, foot{'Q', {760, 0, 760, 300}};
    const ContourStep top{'L', {760, 700}}, left{'L', {0, 700}}, down{'L', {0, 300}};
    const std::pair<const char*, ContourPath> cases[] = {
        {"closing spur", {{'M', {724, 0}}, foot, top, left, down, bowl, {'L', {701, 0}}}},
        {"starting at the tip", {{'M', {701, 0}}, {'L', {724, 0}}, foot, top, left, down, bowl}},
        {"starting before the spur", {{'M', {702, 0}}, {'L', {701, 0}}, {'L', {724, 0}}, foot, top, left, down, bowl}},
        {"out and back", {{'M', {724, 0}}, foot, {'L', {760, 500}}, {'L', {760, 420}}, {'L', {760, 500}}, top, left,
                          down, bowl}},
    };
    // The quadratic steps raised to cubic ones.
    auto raised = [](const ContourPath& path) {
        ContourPath cubic;
        for (const ContourStep& st : path) {
            if (st.op != 'Q') {
                cubic.push_back(st);
                continue;
            }
            const auto& a = cubic.back().op == 'C' ? std::array<double, 2>{cubic.back().v[4], cubic.back().v[5]}
                                                   : std::array<double, 2>{cubic.back().v[0], cubic.back().v[1]};
            const auto& v = st.v;
            cubic.push_back({'C', {a[0] + 2 * (v[0] - a[0]) / 3, a[1] + 2 * (v[1] - a[1]) / 3,
                                   v[2] + 2 * (v[0] - v[2]) / 3, v[3] + 2 * (v[1] - v[3]) / 3, v[2], v[3]}});
        }
        return cubic;
    };
    for (const auto& [name, path] : cases)
        for (double d : {60.0, 20.0})
            for (bool mitred : {true, false}) {
                const ContourShape shape{path};
                EXPECT_EQ(checkContouringOf(name, bufferOf(shape, 1000, PXB_OUTLINE_QUADRATIC), shape, 1000, d,
                                            mitred),
                          1);
                EXPECT_EQ(checkContouring(std::string(name) + " raised", {raised(path)}, 1000, d, mitred), 1);
            }
}

// A mitre's tip lies where the offset lines along the two sides' own
// directions at the corner cross. At a sharp corner between a line and a
// curve whose first control lies a few units from the corner, the curve
// turns fast as it leaves it, and a tip taken from the direction of its
// first points fell short by several units (the counter of Liberation Sans'
// four 30 in did not reach the bar above it). The corner turns by 162
// degrees; the curve leaves it, and, mirrored, arrives at it.
TEST(ContouringGlue, MitreTipFollowsTheCurvesOwnDirection)
{
    struct Case {
        const char* name;
        ContourPath path;
        Pt in, out;  // the sides' directions at the corner (0, 400)
    };
    const Case cases[] = {
        {"curve leaving the corner",
         {{'M', {0, 0}}, {'L', {0, 400}}, {'C', {-4.0 / 3, 396, -32.0 / 3, 1135.0 / 3, -28, 347}}, {'L', {-300, 0}}},
         {0, 1},
         {-4.0 / 3, -4}},
        {"curve arriving at the corner",
         {{'M', {0, 0}}, {'L', {300, 0}}, {'L', {28, 347}}, {'C', {32.0 / 3, 1135.0 / 3, 4.0 / 3, 396, 0, 400}}},
         {-4.0 / 3, 4},
         {0, -1}},
    };
    const double d = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset lines, outward of the counter-clockwise contour.
        auto unit = [](Pt v) {
            const double l = std::hypot(v.first, v.second);
            return Pt{v.first / l, v.second / l};
        };
        const Pt a = unit(c.in), b = unit(c.out);
        const Pt p1{d * a.second, 400 - d * a.first}, p2{d * b.second, 400 - d * b.first};
        const double cross = a.first * b.second - a.second * b.first;
        const double s = ((p2.first - p1.first) * b.second - (p2.second - p1.second) * b.first) / cross;
        const Pt tip{p1.first + s * a.first, p1.second + s * a.second};
        ContouringBuffer buf = bufferOf({c.path}, 1000);
        ASSERT_EQ(contourAll(buf.get(), 1000, d, true), 0);
        double nearest = 1e300;
        for (int i = 0; i < buf->point_count; ++i)
            nearest = std::min(nearest, std::hypot(buf->x[i] - tip.first, buf->y[i] - tip.second));
        EXPECT_LE(nearest, 1.0) << "the mitre's tip at " << tip.first << " " << tip.second;
    }
}

// The tool's default corners are mitred: the same checks with mitres, on a
// representative set (the full scans take VORNA_SCAN_MITRED=1). The arrows
// of a 1000-unit sans 60 out lost their shafts: the offsets of the shaft and
// of the head's inner corners cross beside the mitres. Where arms leave a
// stem thinner than twice the distance (the bar of Noto Sans uni2E0E between
// its blobs, the stem of uni1AB3), the offsets of the two arms cross inside
// the stem, and loop removal cut the stem's whole offset there as the loop.
TEST(ContouringGlue, MitredGlyphsOfRealFontsKeepTheDistance)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    struct FontCase {
        const char* file;
        std::vector<double> distances;
        std::vector<std::string> names;
    };
    const std::vector<std::string> letters{"O", "e", "a", "g", "B", "R", "S", "x", "A", "M", "W", "k", "ampersand"};
    std::vector<std::string> dejavu = letters;
    dejavu.insert(dejavu.end(), {"arrowleft", "arrowup", "arrowright", "uni2605", "uni25C6"});
    const FontCase fonts[] = {
        {"LinBiolinum_R.otf", {60, 20, -15}, {"arrowleft", "arrowup", "arrowright", "arrowdown", "A", "V", "W", "k"}},
        {"NotoSansSymbols-Regular.ttf", {60}, {"arrowleft", "arrowup"}},
        {"DejaVuSans.ttf", {20, 60, -15}, dejavu},
        {"LiberationSerif-Regular.ttf", {20, -12}, letters},
        {"NotoSans-Regular.ttf", {60, 80}, {"uni2E0E", "uni1AB3"}},
        // The counter's tip between its vertical side and a curve that
        // turns fast as it leaves it reaches the bar above: one contour.
        {"LiberationSans-Regular.ttf", {-30, -32}, {"four"}},
        // The lower lobe ends in a tip whose sides leave it a few degrees
        // apart; once rounded, their cubics crossed by a twentieth of a unit.
        {"NotoNaskhArabic-Regular.ttf", {-15}, {"uni0657"}},
        // With the curves' own directions at its mitres the overlap removal
        // of its offsets cannot trace them: the spline's directions serve.
        {"NotoSerifTangut-Regular.ttf", {-15}, {"u17AE5"}},
        // A white wedge of about 20 degrees between a bar and a diagonal
        // stroke: its mitre 30 in runs through the strokes' junction, where
        // the offsets of the edges there close a speck inside the mitre.
        {"NotoSerifTangut-Regular.ttf", {-30}, {"u180DA"}},
        // A stroke thinner than twice the distance meets a stem at an acute
        // angle, beside the long mitre of a narrow white wedge at the
        // stroke's root: the offsets of the stroke's edges cross a fraction
        // of a unit from a point of one of them, and the stroke's middle
        // stayed in the result.
        {"NotoSerifTangut-Regular.ttf", {-15}, {"u17306"}},
        // A point of one piece of the offset lies on a line of another,
        // which it touches there without crossing it: no crossing to join
        // the two at.
        {"NotoSansCJK-Regular.ttc", {-15}, {"cid08629"}},
        // A stroke's tip sweeps down over the end of a bar, beside a notch
        // lower than twice the distance: the bar end's mitres stay.
        {"NotoSansCJK-Regular.ttc", {60, 65, 70}, {"cid07127"}},
        // Two tips on either side of a notch's floor, whose mitres reach
        // across to each other below the floor's offset: the floor's offset
        // bounds the notch.
        {"NotoSansCJK-Regular.ttc", {60, 65}, {"cid62274"}},
        // A straight sliver about a unit wide, which the fold cut leaves.
        {"NotoSans-Regular.ttf", {-30}, {"uniA7A3"}},
        // A white notch between two lobes ends in a cusp: its mitre runs
        // through the club and the stem beyond it, rather than a chord
        // crossing the cusp; 30 in, its sides cross a bar and a stem on
        // either side of a white corner.
        {"DejaVuSansMono.ttf", {-12, -18, -25, -30}, {"uni2725"}},
        // The cedilla's top runs along the foot of the t, and where the t's
        // curve leaves that line along it the united outline has a white
        // notch of no angle: its mitre runs thousands of units out through
        // the glyph, and the far end of it, beyond the glyph, is no part
        // of the shrunk region.
        {"DejaVuSans.ttf", {-15, -30}, {"tcommaaccent"}},
        {"DejaVuSansMono.ttf", {-15}, {"tcommaaccent"}},
        // A bar drawn the outer way over a stroke it juts out of (see the
        // round corners' table).
        {"wqy-microhei.ttc", {20}, {"uni8A67", "uni93BD"}},
        // A serif double arrow shrunk to little more than its heads: no
        // strip may stay along a bar.
        {"FreeSerif.otf", {-30, -25}, {"arrowdblboth"}},
        // Another serif double arrow, whose bars are a unit more than twice
        // the distance wide: 30 in, a sliver stayed along the upper bar,
        // 7.75 units too close to its edge (area 6,244 against 3,226).
        {"fixture:double-arrow", {-30}, {"glyph"}},
        {"fixture:ming-notch", {20}, {"glyph"}},
        {"fixture:self-crossing-serif", {-15}, {"glyph"}},
    };
    for (const FontCase& font : fonts) {
        const std::string path = tableFontPath(font.file);
        ASSERT_FALSE(path.empty()) << font.file << " is not installed";
        int upm = 0;
        auto glyphs = fontGlyphs(path, font.names, &upm);
        ASSERT_GT(upm, 0);
        for (const std::string& name : font.names) {
            ASSERT_TRUE(glyphs.count(name)) << name;
            for (double d : font.distances)
                EXPECT_GT(checkFontGlyph(std::string(font.file) + " " + name, glyphs[name], upm, d, true), 0);
        }
    }
}

// A thin stroke, 19 to 24 units wide, rises from the top of a short stem and
// tapers into the left side of a wide stem at about 33 degrees (the
// junction of Noto Serif Tangut u17306, drawn clockwise). 15 units in, the
// stroke leaves nothing but the mitre between it and the wide stem, and the
// white wedge of 7 degrees at its root sends a mitre some 235 units long
// down into the wide stem. The offsets of the stroke's two edges cross a
// twentieth of a unit from a point of one of them; that crossing was taken
// for the one the first split had parted the pieces at, and the stroke's
// middle stayed in the result, 11.8 units closer than the distance.
TEST(ContouringGlue, ThinStrokeIntoAStemAtAnAcuteAngleLeavesNothingInside)
{
    const ContourShape shape{{{'M', {413, 356}},
                              {'L', {413, 384}},
                              {'L', {503, 384}},
                              {'L', {539, 425}},
                              {'L', {570, 401}},
                              {'L', {563, 408}},
                              {'C', {597, 434, 627.6667, 462, 655, 492}},
                              {'L', {655, 523}},
                              {'L', {800, 523}},
                              {'L', {800, -101}},
                              {'L', {655, -101}},
                              {'L', {655, 448}},
                              {'C', {643, 439.3333, 630.3333, 430.8333, 617, 422.5}},
                              {'C', {603.6667, 414.1667, 590, 405.6667, 576, 397}},
                              {'L', {621, 363}},
                              {'C', {613, 353.6667, 598.6667, 347, 578, 343}},
                              {'L', {578, -101}},
                              {'L', {513, -101}},
                              {'L', {513, 356}}}};
    EXPECT_EQ(checkContouring("stroke into a stem", shape, 1000, -15, true), 2);
}

// A white notch that ends in a cusp: the two curves leave its tip along one
// line, one diagonal, as between two lobes of DejaVu Sans Mono U+2725 (its
// quadratics raised to cubics, 2048 units per em). The curves' own
// directions there, once rounded, turn back on each other within a few
// millionths; taken for the mitre, their offset lines ran parallel, and the
// mitre was a chord between the two offset points straight across the cusp,
// 0.7 units from the outline at every distance. The spline's directions,
// which turn outward by the curves' first chords, send the mitre deep into
// the shape: 15 and 30 in it parts the shape in two, as pyclipper's does.
TEST(ContouringGlue, MitreOfANotchEndingInACuspRunsIntoTheShape)
{
    const ContourShape shape{{{'M', {131, 300}},
                              {'L', {131, 673}},
                              {'C', {145.6667, 673, 159.3333, 670.3333, 172, 665}},
                              {'C', {185.3333, 659.6667, 197, 652, 207, 642}},
                              {'C', {201.6667, 647.3333, 197, 655, 193, 665}},
                              {'C', {187.6667, 677.6667, 185, 691.3333, 185, 706}},
                              {'L', {185, 900}},
                              {'L', {600, 900}},
                              {'L', {600, 300}}}};
    for (double d : {-15.0, -30.0})
        EXPECT_EQ(checkContouring("notch ending in a cusp", shape, 2048, d, true), 2);
}

// A stroke swept down to the left ends in a short tip above the end of a
// bar, the notch between the stroke and the bar is 102 units high, and two
// inner corners below the bar lie within the loop search's far reach of the
// notch's corners (a stroke of Noto Sans CJK cid07127 drawn with straight
// edges, the rest of the glyph closed off). 60 units out, the offsets of
// the notch's top and bottom overlap: the near search cuts the loops of the
// notch's two upper inner corners and leaves its lower corner no loop of its
// own. Walking on past both cuts, the far search of the lower corner found
// the tip's offset crossing that of the edge between the inner corners
// below the bar, and cut the bar end's mitred box out as the loop: the
// result ran along the bar's top edge, 56.5 units closer than the distance.
TEST(ContouringGlue, StrokeTipAboveABarEndKeepsTheBarEndsMitres)
{
    const ContourShape shape{{{'M', {80, 319}},
                              {'L', {272, 347}},
                              {'L', {155, 252}},
                              {'L', {209, 214}},
                              {'L', {325, 312}},
                              {'L', {485, 312}},
                              {'L', {485, 210}},
                              {'L', {68, 210}},
                              {'L', {68, 151}},
                              {'L', {485, 151}},
                              {'L', {485, 9}},
                              {'L', {252, 9}},
                              {'L', {252, 118}},
                              {'L', {185, 118}},
                              {'L', {185, -51}},
                              {'L', {560, -51}},
                              {'L', {560, 440}},
                              {'L', {80, 440}}}};
    EXPECT_EQ(checkContouring("stroke tip above a bar end", shape, 1000, 60, true), 2);
}

// Where two stretches of one offset contour run closer than the fit
// tolerance, the curves fitted to them crossed: the arrows of U+267B 20 units
// out, the crown of U+2655 15 units in, which the same contour passes twice
// a unit apart, and the foot of Linux Libertine's germandbls 15 units out,
// whose two curves a unit apart the crossing test missed while it drew each
// cubic as 8 chords. Such a contour is fitted again, closer. (Their contour
// counts differ from pyclipper's at these near touches, so they are not in
// the glyph checks above.)
TEST(ContouringGlue, StretchesCloserThanTheFitToleranceDoNotCross)
{
    const std::string dejavu = vorna::test::fontPath("DejaVuSans.ttf");
    const std::string libertine = vorna::test::fontPath("LinLibertine_R.otf");
    ASSERT_FALSE(dejavu.empty()) << "DejaVuSans.ttf is not installed";
    ASSERT_FALSE(libertine.empty()) << "LinLibertine_R.otf is not installed";
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const struct {
        const std::string& font;
        const char* name;
        double distance;
        int contour;
    } cases[] = {{dejavu, "uni267B", 20, 2}, {dejavu, "uni2655", -15, 1}, {libertine, "germandbls", 15, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int upm = 0;
        auto glyphs = fontGlyphs(c.font, {c.name}, &upm);
        ASSERT_GT(upm, 0);
        ContouringBuffer buf = glyphBuffer(glyphs[c.name], upm);
        ASSERT_EQ(contourAll(buf.get(), upm, c.distance), 0);
        bool closed = false;
        const std::vector<Poly> result = flattenResult(buf.get(), &closed);
        ASSERT_GT(int(result.size()), c.contour);
        EXPECT_EQ(algorithms_test::selfCrossings(result[size_t(c.contour)]), 0);
    }
}

// Where a ring is twice the distance wide at one place (the balls of the
// crown of U+2655, the cat's ears of U+1F63A), its inward offset pinches to
// nothing there, and each side ends in a tip whose two edges run less than
// a unit apart: once fitted and rounded to whole units they crossed. Where
// a stroke is just twice the distance wide all along (the blades of U+2622
// 40 units in), the offset leaves a sliver a unit wide that crossed itself
// however closely it was fitted; it is left out. Where the offset runs along
// one stretch twice (U+2671 30 units in), the stretch is cut out, as its
// touching sides cannot be pushed apart; where the sides touch at a single
// point (the nose of Linux Libertine's braceleft 15 in) they are. With
// mitred corners a stroke a unit more than twice the distance wide (the
// small c of Noto Sans uni0368, 15 in) leaves a sliver whose end is two
// mitres a fraction of a unit apart, not one tip. Every contour is checked,
// on the result as the caller gets it.
TEST(ContouringGlue, PinchedRingsDoNotCrossOnceRounded)
{
    struct Case {
        std::string name;
        FontGlyph glyph;
        double distance;
        int upm = 2048;
        bool mitred = false;
    };
    std::vector<Case> cases;
    for (double dy : {8.0, 7.6, 8.4})
        cases.push_back({"ring " + std::to_string(dy),
                         {{algorithms_test::circle(0, 0, 112), algorithms_test::circle(0, dy, 74, true)}, nullptr},
                         -15});
    if (algorithms_test::haveFontTools()) {
        int upm = 0;
        const std::string dejavu = vorna::test::fontPath("DejaVuSans.ttf");
        if (!dejavu.empty())
            for (auto& [name, glyph] : fontGlyphs(dejavu, {"uni2655", "u1F63A", "uni2622", "uni2671"}, &upm))
                cases.push_back(
                    {name, std::move(glyph), name == "uni2622" ? -40.0 : name == "uni2671" ? -30.0 : -15.0, upm});
        const std::string libertine = vorna::test::fontPath("LinLibertine_R.otf");
        if (!libertine.empty())
            for (auto& [name, glyph] : fontGlyphs(libertine, {"braceleft"}, &upm))
                cases.push_back({name, std::move(glyph), -15.0, upm});
        const std::string noto = vorna::test::fontPath("NotoSans-Regular.ttf");
        if (!noto.empty())
            for (auto& [name, glyph] : fontGlyphs(noto, {"uni0368"}, &upm))
                cases.push_back({name, std::move(glyph), -15.0, upm, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContouringBuffer buf = glyphBuffer(c.glyph, c.upm);
        ASSERT_EQ(contourAll(buf.get(), c.upm, c.distance, c.mitred), 0);
        bool closed = false;
        const std::vector<Poly> result = flattenResult(buf.get(), &closed);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(result.empty());
        for (size_t k = 0; k < result.size(); ++k)
            EXPECT_EQ(algorithms_test::selfCrossings(result[k]), 0) << "contour " << k;
    }
}

// Where the offsets of two strokes of an ideograph cross a fraction of a unit
// from each other, 15 units in, the result kept a lobe a fifth to a third of
// a square unit that crossed itself (U+18AE0 mitred, U+1888A round) or a
// twist 5 units long that ran against its contour (U+173C1 round), from the
// glyphs raised to cubic curves and from their quadratic curves as the
// glyph editor holds them. U+18AE0 has a contour fewer than pyclipper where
// two of its offsets touch elsewhere, so it is checked for crossings only.
TEST(ContouringGlue, LobesAndTwistsWhereOffsetsCrossAreLeftOut)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    struct Case {
        const char* name;
        bool mitred, fullCheck;
    };
    const Case cases[] = {{"u18AE0", true, false}, {"u1888A", false, true}, {"u173C1", false, true}};
    const std::string path = vorna::test::fontPath("NotoSerifTangut-Regular.ttf");
    ASSERT_FALSE(path.empty()) << "NotoSerifTangut-Regular.ttf is not installed";
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.name);
    for (bool quadratic : {false, true}) {
        int upm = 0;
        std::map<std::string, FontGlyph> glyphs;
        if (quadratic)
            glyphs = fontGlyphs(path, names, &upm);
        else
            for (auto& [name, shape] : algorithms_test::readFontGlyphs(path, names, &upm))
                glyphs[name] = FontGlyph{std::move(shape), nullptr};
        ASSERT_GT(upm, 0);
        for (const Case& c : cases) {
            ASSERT_TRUE(glyphs.count(c.name)) << c.name;
            const std::string name = std::string("Noto Serif Tangut ") + (quadratic ? "quadratic " : "") + c.name;
            if (c.fullCheck) {
                EXPECT_GT(checkFontGlyph(name, glyphs[c.name], upm, -15, c.mitred), 0);
                continue;
            }
            SCOPED_TRACE(name);
            ContouringBuffer buf = glyphBuffer(glyphs[c.name], upm);
            ASSERT_EQ(contourAll(buf.get(), upm, -15, c.mitred), 0);
            bool closed = false;
            const std::vector<Poly> result = flattenResult(buf.get(), &closed);
            EXPECT_TRUE(closed);
            EXPECT_GT(result.size(), 2u);
            for (size_t k = 0; k < result.size(); ++k)
                EXPECT_EQ(algorithms_test::selfCrossings(result[k]), 0) << "result contour " << k << " crosses itself";
        }
    }
}

// A glyph whose strokes are all narrower than twice the distance leaves
// nothing inward, as in pyclipper, and the call fails so that the tool keeps
// the glyph. The rounded ring of Noto Sans uni1DB7 30 in, mitred, came back
// as a contour along the middle of its stroke, 30 units inside the outline,
// while its moderate corners took the curves' own directions.
TEST(ContouringGlue, StrokesNarrowerThanTwiceTheDistanceLeaveNothingMitred)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string noto = vorna::test::fontPath("NotoSans-Regular.ttf");
    ASSERT_FALSE(noto.empty()) << "NotoSans-Regular.ttf is not installed";
    int upm = 0;
    auto glyphs = fontGlyphs(noto, {"uni1DB7"}, &upm);
    ASSERT_TRUE(glyphs.count("uni1DB7"));
    ContouringBuffer buf = glyphBuffer(glyphs["uni1DB7"], upm);
    EXPECT_NE(contourAll(buf.get(), upm, -30, true), 0);
}

// Where a stroke ends a little wider than twice the distance, mitred, its
// inward offset ends in two mitres a unit apart joined by a piece of their
// own; once rounded, the sides beside them crossed (the sliver at the foot
// of Noto Naskh Arabic U+FDFA, 15 in, near (88, 90)). Only that contour is
// checked: the glyph's other results still stray (see the notes on the
// outline algorithms).
TEST(ContouringGlue, MitresJoinedAtAStrokeEndDoNotCrossOnceRounded)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string naskh = vorna::test::fontPath("NotoNaskhArabic-Regular.ttf");
    ASSERT_FALSE(naskh.empty()) << "NotoNaskhArabic-Regular.ttf is not installed";
    int upm = 0;
    auto glyphs = fontGlyphs(naskh, {"uniFDFA"}, &upm);
    ASSERT_TRUE(glyphs.count("uniFDFA"));
    ContouringBuffer buf = glyphBuffer(glyphs["uniFDFA"], upm);
    ASSERT_EQ(contourAll(buf.get(), upm, -15, true), 0);
    bool closed = false;
    int checked = 0;
    for (const Poly& contour : flattenResult(buf.get(), &closed)) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const Pt& q : contour) {
            x0 = std::min(x0, q.first);
            x1 = std::max(x1, q.first);
            y0 = std::min(y0, q.second);
            y1 = std::max(y1, q.second);
        }
        if (x0 > 88 || x1 < 88 || y0 > 90 || y1 < 90)
            continue;
        ++checked;
        EXPECT_EQ(algorithms_test::selfCrossings(contour), 0);
    }
    EXPECT_EQ(checked, 1) << "one result contour at the stroke's end";
}

// Where the mitres of a row of small spikes stand above a notch wider than
// twice the distance (the top edge of Linux Libertine U+E13D, 20 out), the
// offset crosses itself twice at each side of the notch: parted at one of
// the crossings, its two pieces still crossed at the other, and the outer
// piece took a shortcut across the notch's top while the piece running
// around the notch was left out as a loop. The result ran along the outline
// at (940, 293) and covered 26,000 square units less than pyclipper. The
// glyph is measured against pyclipper's region, and point by point around
// the notch only; its cubics, most a few units long, are drawn as 8 chords
// for both (the whole glyph as the other checks draw it takes a minute).
TEST(ContouringGlue, PiecesCrossingTheOuterPieceAreJoinedMitred)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string libertine = vorna::test::fontPath("LinLibertine_R.otf");
    ASSERT_FALSE(libertine.empty()) << "LinLibertine_R.otf is not installed";
    int upm = 0;
    auto shapes = algorithms_test::readFontGlyphs(libertine, {"uniE13D"}, &upm);
    ASSERT_TRUE(shapes.count("uniE13D"));
    const double d = 20;
    ContouringBuffer buf = bufferOf(shapes["uniE13D"], upm);
    ASSERT_EQ(contourAll(buf.get(), upm, d, true), 0);
    bool closed = false;
    const std::vector<Poly> result = flattenResult(buf.get(), &closed);
    EXPECT_TRUE(closed);
    const std::vector<Poly> original = flattenShape(shapes["uniE13D"], 8);
    const double tolerance = 0.01 * d + OFFSET_FIT_TOLERANCE * upm / 15000.0 + 1.0;
    const algorithms_test::SegmentGrid edges(original);
    double worst = 0;
    for (const Poly& p : result) {
        EXPECT_EQ(algorithms_test::selfCrossings(p), 0);
        for (const Pt& q : p)
            if (q.first > 820 && q.first < 1110 && q.second > 240 && q.second < 420)
                worst = std::max(worst, d - edges.distance(q));
    }
    EXPECT_LE(worst, tolerance) << "no point around the notch comes closer to the outline than the distance";
    if (!pyclipperAvailable())
        return;
    const OffsetReference ref = referenceOffset(original, d, result, true);
    ASSERT_GE(ref.contours, 0);
    const double bound = 0.5 * OFFSET_FIT_TOLERANCE * upm / 15000.0 * ref.perimeter + 0.01 * ref.area;
    EXPECT_NEAR(ref.ourArea, ref.area, bound);
    EXPECT_LE(ref.xorArea, bound);
}

// The loop of FreeSerif's bn_t_ma1 (a curl of the contour around a counter
// about 136 units wide) offsets 60 out into a twist that runs against the
// contour, which the element pass keeps, growing, as a hole: 22,500 square
// units left open along the curl, its points 0.04 units from the outline.
// Only two of its points lie at the distance, and the others cannot move out
// to it, so it bounds nothing of the offset. Pyclipper keeps a speck of a
// hole (229 square units) at the twist's end, which goes with it: the
// region is measured, not the number of contours.
TEST(ContouringGlue, TwistKeptAsAHoleOfAGrowingContourIsLeftOut)
{
    if (!algorithms_test::haveFontTools())
        GTEST_SKIP() << "python3-fonttools is not installed: no independent glyph reader";
    const std::string freeSerif = vorna::test::fontPath("FreeSerif.otf");
    ASSERT_FALSE(freeSerif.empty()) << "FreeSerif.otf is not installed";
    int upm = 0;
    auto glyphs = fontGlyphs(freeSerif, {"bn_t_ma1"}, &upm, CffGlyphs::Editor);
    ASSERT_TRUE(glyphs.count("bn_t_ma1"));
    const double d = 60;
    const std::vector<Poly> original = flattenShape(glyphs["bn_t_ma1"].shape);
    const algorithms_test::SegmentGrid edges(original);
    for (bool mitred : {false, true}) {
        SCOPED_TRACE(mitred ? "mitred" : "round");
        ContouringBuffer buf = glyphBuffer(glyphs["bn_t_ma1"], upm);
        ASSERT_EQ(contourAll(buf.get(), upm, d, mitred), 0);
        bool closed = false;
        const std::vector<Poly> result = flattenResult(buf.get(), &closed);
        EXPECT_TRUE(closed);
        const double tolerance = 0.01 * d + OFFSET_FIT_TOLERANCE * upm / 15000.0 + 1.0;
        double worst = 0;
        for (const Poly& p : result) {
            EXPECT_EQ(algorithms_test::selfCrossings(p), 0);
            for (const Pt& q : p)
                worst = std::max(worst, d - edges.distance(q));
        }
        EXPECT_LE(worst, tolerance) << "no point comes closer to the outline than the distance";
        if (!pyclipperAvailable())
            continue;
        const OffsetReference ref = referenceOffset(original, d, result, mitred);
        ASSERT_GE(ref.contours, 0);
        const double bound = 0.5 * OFFSET_FIT_TOLERANCE * upm / 15000.0 * ref.perimeter + 0.01 * ref.area;
        EXPECT_NEAR(ref.ourArea, ref.area, bound);
        EXPECT_LE(ref.xorArea, bound);
    }
}

// A scan of many glyphs of one font, run by hand when the contouring core
// changes: VORNA_SCAN_FONT names the font file, VORNA_SCAN_GLYPHS a file of
// glyph names (one a line) and VORNA_SCAN_DISTANCES the distances ("20,-15");
// VORNA_SCAN_MITRED=1 mitres the corners, VORNA_SCAN_EDITOR_CFF=1 takes CFF
// glyphs as the glyph editor loads them. Every glyph gets the checks of the
// glyph test above.
TEST(ContouringGlue, DISABLED_ScanOfAFont)
{
    const char* font = std::getenv("VORNA_SCAN_FONT");
    const char* list = std::getenv("VORNA_SCAN_GLYPHS");
    const char* distances = std::getenv("VORNA_SCAN_DISTANCES");
    if (!font || !list || !distances)
        GTEST_SKIP() << "set VORNA_SCAN_FONT, VORNA_SCAN_GLYPHS and VORNA_SCAN_DISTANCES";
    std::vector<std::string> names;
    std::ifstream in(list);
    for (std::string name; in >> name;)
        names.push_back(name);
    std::vector<double> ds;
    std::stringstream dl(distances);
    for (std::string d; std::getline(dl, d, ',');)
        ds.push_back(std::stod(d));
    const char* mitredScan = std::getenv("VORNA_SCAN_MITRED");
    const bool mitred = mitredScan && std::string(mitredScan) == "1";
    const char* editorCff = std::getenv("VORNA_SCAN_EDITOR_CFF");
    const CffGlyphs cff = editorCff && std::string(editorCff) == "1" ? CffGlyphs::Editor : CffGlyphs::FontTools;
    int upm = 0;
    auto glyphs = fontGlyphs(font, names, &upm, cff);
    ASSERT_GT(upm, 0);
    for (const std::string& name : names)
        if (glyphs.count(name) && !glyphs[name].shape.empty())
            for (double d : ds)
                checkFontGlyph(name, glyphs[name], upm, d, mitred);
}


// Direct calls of contouring_ with round corners unless a test asks for
// mitred ones.
struct ContouringCall : algorithms_test::DriverCall {
    ContouringCall() { notCut = 0; }
    float minY(int from, int to) const { return *std::min_element(y.begin() + from, y.begin() + to); }
};

TEST(ContouringFrame, StatusesOfTheFrame)
{
    {
        SCOPED_TRACE("one point: the empty glyph");
        ContouringCall c;
        c.kinds[0] = 12;
        c.x[0] = 5;
        c.n = 1;
        c.header[9] = 10;
        c.header[10] = 100;
        c.header[11] = 20;
        c.facx = 2;
        c.distances[0] = 20;
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(c.count(), 0);
        EXPECT_EQ(contour_get_split(c.table.data()), 2) << "empty contour table";
        EXPECT_FLOAT_EQ(c.header[9], 20);
        EXPECT_FLOAT_EQ(c.header[10], 200);
        EXPECT_FLOAT_EQ(c.header[11], 40);
        EXPECT_FLOAT_EQ(c.header[8], 260);
    }
    {
        SCOPED_TRACE("no distance set");
        ContouringCall c;
        c.square(0, 0, 100);
        EXPECT_EQ(c.run(), 11);
    }
    {
        SCOPED_TRACE("301 contours are refused, 300 accepted");
        ContouringCall c;
        c.table.assign(2000, 0);
        c.tableSize = 2000;
        c.distances[0] = c.distances[6] = 5;
        for (int i = 0; i < 300; ++i)
            c.square(float(i % 20) * 30, float(i / 20) * 30, 10);
        EXPECT_EQ(c.run(), 0);
        ContouringCall d;
        d.table.assign(2000, 0);
        d.tableSize = 2000;
        d.distances[0] = d.distances[6] = 5;
        for (int i = 0; i < 301; ++i)
            d.square(float(i % 20) * 30, float(i / 20) * 30, 10);
        EXPECT_EQ(d.run(), 1);
    }
    {
        SCOPED_TRACE("coordinates or distances that are not numbers or far beyond any glyph are refused");
        const float bad[] = {std::nanf(""), INFINITY, 1e9f};
        for (float v : bad) {
            ContouringCall c;
            c.square(0, 0, 100);
            c.x[2] = v;
            c.distances[0] = 20;
            EXPECT_EQ(c.run(), 1) << v;
            ContouringCall d;
            d.square(0, 0, 100);
            d.distances[0] = v;
            EXPECT_EQ(d.run(), 1) << v;
        }
    }
    {
        SCOPED_TRACE("an inward pass that leaves nothing fails instead of handing back a point");
        ContouringCall c;
        c.square(0, 0, 100);
        c.distances[0] = -60;
        c.distances[6] = -60;
        EXPECT_NE(c.run(), 0);
    }
}

TEST(ContouringFrame, KeptOriginalBaselineAndGlyphValues)
{
    ContouringCall c;
    c.square(0, 0, 100);
    c.header[8] = 300;   // advance
    c.header[9] = 50;    // left side bearing
    c.header[11] = 150;  // right side bearing
    c.distances[0] = 20.4f;
    c.distances[6] = 20.4f;
    c.keepOriginal = 1;
    c.notKeepBaseline = 0;
    c.notCut = 1;  // mitred: the result is a square again
    ASSERT_EQ(c.run(), 0);
    const int total = c.count();
    ASSERT_EQ(total, 10) << "the mitred square of 5 points, then the original";
    EXPECT_EQ(c.minY(0, 5), 0) << "the baseline is kept: the result is moved up by its y distance";
    EXPECT_EQ(c.minY(5, 10), 20) << "the kept original moves with it";
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(c.x[size_t(i)], std::round(c.x[size_t(i)])) << "whole units";
    EXPECT_EQ(*std::min_element(c.x.begin(), c.x.begin() + 5), -20) << "20.4 rounds to 20";
    EXPECT_FLOAT_EQ(c.header[12], -20);
    EXPECT_FLOAT_EQ(c.header[13], 120);
    EXPECT_FLOAT_EQ(c.header[8], 300) << "the advance stays as it came in";
    EXPECT_FLOAT_EQ(c.header[9], 30) << "the left side bearing shrinks by the offset";
    EXPECT_FLOAT_EQ(c.header[11], 130);
    // Outer contours clockwise in the result table.
    int direction = 0, depth = 0, first = 0, last = 0, st = 0, one = 1;
    getcont_(c.table.data(), &one, &direction, &depth, &first, &last, &st);
    EXPECT_EQ(direction, -1);
}

// Unequal distances offset by an ellipse of those half axes; a set of only a
// y distance is offset outward when that distance is positive.
TEST(ContouringFrame, UnequalDistancesAndASetOfOnlyAYDistance)
{
    struct Case {
        float dx, dy;
        float xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {40, 20, -40, 340, -20, 320},
        {0, 20, 0, 300, -20, 320},
        {-30, 10, 30, 270, 10, 290},
    };
    for (const Case& k : cases) {
        for (int notCut : {0, 1}) {
            SCOPED_TRACE(std::to_string(k.dx) + " " + std::to_string(k.dy) + (notCut ? " mitred" : " round"));
            ContouringCall c;
            c.square(0, 0, 300);
            c.distances[0] = k.dx;
            c.distances[6] = k.dy;
            c.notCut = notCut;
            c.units = 1000;
            ASSERT_EQ(c.run(), 0);
            EXPECT_FLOAT_EQ(c.header[12], k.xmin);
            EXPECT_FLOAT_EQ(c.header[13], k.xmax);
            EXPECT_FLOAT_EQ(c.header[14], k.ymin);
            EXPECT_FLOAT_EQ(c.header[15], k.ymax);
        }
    }
}

// Several sets: each gives its own offset of the source; the results nest,
// and the contour table gives them alternating directions (outer clockwise).
TEST(ContouringFrame, SeveralSetsNest)
{
    ContouringCall c;
    c.square(0, 0, 300);
    c.distances[0] = c.distances[6] = 20;
    c.distances[2] = c.distances[8] = 60;  // the third set; the second stays empty
    c.distances[3] = c.distances[9] = -30;
    c.notCut = 1;
    c.keepOriginal = 1;
    ASSERT_EQ(c.run(), 0);
    const int contours = (contour_get_split(c.table.data()) - 2) / 6;
    ASSERT_EQ(contours, 4) << "three offsets and the original";
    std::map<float, std::pair<int, int>> bySize;  // width -> direction, depth
    for (int i = 1; i <= contours; ++i) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(c.table.data(), &i, &direction, &depth, &first, &last, &st);
        auto [lo, hi] = std::minmax_element(c.x.begin() + first - 1, c.x.begin() + last);
        bySize[*hi - *lo] = {direction, depth};
    }
    const std::map<float, std::pair<int, int>> expected{
        {420, {-1, 0}}, {340, {1, 1}}, {300, {-1, 2}}, {240, {1, 3}}};
    EXPECT_EQ(bySize, expected);
}

// Random and broken point lists (stray control points, open contours,
// repeated and far points, kinds outside the known ones) end with a status
// and a result within the arrays, never a crash.
TEST(ContouringFrame, RandomOutlinesEndWithAStatus)
{
    std::mt19937 random(27);
    const int16_t kindsToUse[] = {12, 13, 13, 14, 14, 15, 0, -1, 99};
    for (int round = 0; round < 150; ++round) {
        ContouringCall c;
        const int n = int(random() % 120) + 2;
        const float spread = round % 3 == 0 ? 2.0f : 2000.0f;
        for (int i = 0; i < n; ++i) {
            c.kinds[size_t(i)] = i == 0 ? 12 : kindsToUse[random() % std::size(kindsToUse)];
            c.x[size_t(i)] = float(random() % 10000) / 10000.0f * spread;
            c.y[size_t(i)] = float(random() % 10000) / 10000.0f * spread;
            if (random() % 5 == 0 && i > 0) {
                c.x[size_t(i)] = c.x[size_t(i - 1)];
                c.y[size_t(i)] = c.y[size_t(i - 1)];
            }
        }
        // Most contours closed on their start.
        int start = 0;
        for (int i = 1; i <= n; ++i)
            if ((i == n || c.kinds[size_t(i)] == 12) && random() % 4) {
                c.x[size_t(i - 1)] = c.x[size_t(start)];
                c.y[size_t(i - 1)] = c.y[size_t(start)];
                start = i;
            }
        c.n = n;
        c.distances[0] = float(int(random() % 200) - 100);
        c.distances[6] = float(int(random() % 200) - 100);
        c.notCut = int(random() % 2);
        c.keepOriginal = int(random() % 2);
        const int status = c.run();
        if (std::getenv("VORNA_CONTOUR_VERBOSE"))
            std::printf("random outline %d: %d points, status %d, %d out\n", round, n, status, c.count());
        EXPECT_TRUE(status == 0 || status == 1 || status == 11 || status == 17) << status;
        if (status == 0) {
            EXPECT_GE(c.count(), 0);
            EXPECT_LE(c.count(), 20000);
        }
    }
}

// Rings below 2000 square units (internal) are dropped as slivers, but
// after an offset below 10 units only those below 100.
TEST(ContouringFrame, SmallOffsetKeepsSmallRings)
{
    ContouringCall small;
    small.units = 15000;
    small.square(0, 0, 30);
    small.distances[0] = small.distances[6] = -5;
    small.notCut = 1;
    ASSERT_EQ(small.run(), 0);
    EXPECT_EQ(small.count(), 5);
    EXPECT_FLOAT_EQ(small.header[13] - small.header[12], 20);

    ContouringCall larger;
    larger.units = 15000;
    larger.square(0, 0, 60);
    larger.distances[0] = larger.distances[6] = -12;
    larger.notCut = 1;
    EXPECT_NE(larger.run(), 0) << "a 36 by 36 ring is a sliver after a larger offset: nothing is left";
}

// Points ahead of the first contour start belong to no contour (a glyph of
// points without any start has no contour at all): the glue refuses the
// glyph rather than hand back a result without them.
TEST(ContouringGlue, PointsOutsideEveryContourAreRefused)
{
    struct Case {
        const char* name;
        std::vector<int16_t> kinds;
        std::vector<float> x, y;
        int outside;
    };
    const Case cases[] = {
        {"no contour start", {13, 13, 13, 13, 13}, {0, 300, 300, 0, 0}, {0, 0, 300, 300, 0}, 5},
        {"a point ahead of the start", {13, 12, 13, 13, 13, 13}, {500, 0, 300, 300, 0, 0}, {500, 0, 0, 300, 300, 0}, 1},
    };
    for (const Case& c : cases)
        for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC})
            for (bool mitred : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (mitred ? " mitred" : " round") + " kind " + std::to_string(kind));
                const int n = int(c.kinds.size());
                ContouringBuffer buf = bufferOf({}, 1000);
                pxb_set_outline_kind(buf.get(), kind);
                ASSERT_EQ(pxb_set_points(buf.get(), n, c.kinds.data(), c.x.data(), c.y.data()), 0);
                pxb_build_contour_table(buf.get());
                std::vector<int32_t> all(size_t(std::max(1, pxb_contour_count(buf.get()))), 1);
                const CN_PARAM params = oneSet(20, mitred);
                EXPECT_EQ(pxb_contouring(buf.get(), 1000, &params, all.data()), 1);
                EXPECT_EQ(pxb_contouring_refusal().reason, PXB_CN_REFUSAL_POINTS_OUTSIDE);
                EXPECT_EQ(pxb_contouring_refusal().value, c.outside) << "the points outside";
                ASSERT_EQ(buf->point_count, n) << "the glyph keeps every point";
                EXPECT_EQ(std::vector<int16_t>(buf->kinds, buf->kinds + n), c.kinds);
                EXPECT_EQ(std::vector<float>(buf->x, buf->x + n), c.x);
            }
}

// A refused call says what it met beside its status: the limit, or the
// contour at fault. A TrueType glyph of 5,000 corners takes mitred corners;
// with round ones its offset needs more points than the work arrays hold.
// A call that succeeds clears the reason.
TEST(ContouringGlue, RefusalsSayWhatWasRefused)
{
    // A saw of 5,000 corners, 20 units deep.
    ContouringBuffer saw(pxb_new());
    pxb_begin(saw.get());
    pxb_move_to(saw.get(), 0, 0);
    for (int i = 1; i < 4998; ++i)
        pxb_line_to(saw.get(), float(2 * i), float(i % 2 ? 1000 : 980));
    pxb_line_to(saw.get(), 10000, 0);
    pxb_close_contour(saw.get());
    pxb_end(saw.get());
    pxb_set_units_per_em(saw.get(), 1000);
    pxb_set_outline_kind(saw.get(), PXB_OUTLINE_QUADRATIC);
    ASSERT_EQ(saw->point_count, 5000);

    const ContourShape farOut{algorithms_test::square(0, 0, 300), algorithms_test::square(1e30, 0, 300)};
    struct Case {
        const char* name;
        ContouringBuffer buffer;
        double distance;
        bool mitred;
        int reason, value;
    };
    Case cases[] = {
        {"5,000 corners, mitred", ContouringBuffer(pxb_clone(saw.get())), 20, true, 0, 0},
        {"5,000 corners, round", ContouringBuffer(pxb_clone(saw.get())), 20, false, CN_REFUSAL_WORK_POINTS, 10000},
        {"a contour far out", bufferOf(farOut, 1000), 20, true, CN_REFUSAL_COORDINATES, 2},
        {"no distance", bufferOf({algorithms_test::square(0, 0, 300)}, 1000), 0, true, CN_REFUSAL_NO_DISTANCE, 0},
        {"nothing left", bufferOf({algorithms_test::square(0, 0, 100)}, 1000), -60, true, CN_REFUSAL_NOTHING_LEFT, 0},
        {"a square", bufferOf({algorithms_test::square(0, 0, 300)}, 1000), 20, false, 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = contourAll(c.buffer.get(), 1000, c.distance, c.mitred);
        EXPECT_EQ(status, c.reason == 0 ? 0 : 1);
        EXPECT_EQ(pxb_contouring_refusal().reason, c.reason);
        EXPECT_EQ(pxb_contouring_refusal().value, c.value);
    }
}

TEST(ContouringGlue, FailedPassLeavesTheGlyphAndGlyphValuesStayInTheBufferUnit)
{
    {
        ContouringBuffer buf = bufferOf({algorithms_test::square(0, 0, 100)}, 1000);
        std::vector<float> before(buf->x, buf->x + buf->point_count);
        std::vector<int32_t> all(1, 1);
        const CN_PARAM params = oneSet(-80);
        EXPECT_EQ(pxb_contouring(buf.get(), 1000, &params, all.data()), 1);
        EXPECT_EQ(std::vector<float>(buf->x, buf->x + buf->point_count), before) << "the glyph is unchanged";
    }
    {
        ContouringBuffer buf = bufferOf({algorithms_test::square(0, 0, 300)}, 1000);
        std::vector<int32_t> all(1, 1);
        CN_PARAM params = oneSet(20);
        params.cut_corners = 0;
        ASSERT_EQ(pxb_contouring(buf.get(), 1000, &params, all.data()), 0);
        EXPECT_FLOAT_EQ(buf->header[PXB_HDR_XMIN], -20) << "glyph values in the unit of the points";
        EXPECT_FLOAT_EQ(buf->header[PXB_HDR_XMAX], 320);
        EXPECT_FLOAT_EQ(buf->header[PXB_HDR_YMIN], -20);
    }
}

}  // namespace
