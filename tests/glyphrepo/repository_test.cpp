// The repository over small hand-made 'glyf'/'loca' tables: reading,
// drawing (composites, point-matched components, cycles), edits, the glyph
// table writer and the component walk.
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_recalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace gtest_glyf;

namespace {

// Owns the repository for the length of a test, so a failed ASSERT, which returns early, still
// frees it. kglFreeAll takes the address of the pointer, and a copied Repo would free the same
// repository twice, so pass the inner r around instead.
struct Repo {
    KglRepository* r;
    explicit Repo(KglRepository* repository) : r(repository) {}
    ~Repo() { kglFreeAll(&r); }
};

// Pairs pxb_new with pxb_delete in the same way. Declare it before the drawing call and read the
// points while it is still in scope.
struct Buffer {
    PXB_BUFFER* b = pxb_new();
    ~Buffer() { pxb_delete(&b); }
};

// The order of the points matters as well as their positions, because the point-matching tests
// refer to them by number: point 2 of the square is (100, 100) and point 2 of the curve is (90,
// 0). The curve's middle point is off the curve.
const Contour kSquare = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
const Contour kCurve = {{10, 0, true}, {50, 80, false}, {90, 0, true}};

// Draws and reads back the glyph's points.
cfftest::Outline draw(KglRepository* r, int32_t glyph, int* status = nullptr)
{
    // The buffer dies when this function returns, so the outline is converted to a value of its
    // own first. The points are returned whatever the status is, which lets tests look at a
    // drawing that was cut short.
    Buffer b;
    int rc = kglDrawGlyph(r, glyph, b.b);
    if (status)
        *status = rc;
    return quadraticOutline(b.b);
}

std::vector<std::pair<int, int>> points(const cfftest::Outline& o)
{
    // Flattens the contours into one list, so contour boundaries are lost and a test that cares
    // about them has to look at the outline itself. Coordinates are rounded to the nearest integer
    // to allow exact comparison.
    std::vector<std::pair<int, int>> all;
    for (const auto& c : o.contours)
        for (const auto& p : c)
            all.push_back({int(std::lround(p.x)), int(std::lround(p.y))});
    return all;
}

// An outline buffer with one closed quadratic contour.
PXB_BUFFER* quadratic(std::initializer_list<std::pair<float, float>> pts, double advance = 500)
{
    // The caller owns the returned buffer and has to pxb_delete it, also after handing it to
    // kglSetPxb.
    PXB_BUFFER* b = pxb_new();
    pxb_begin(b);
    pxb_set_outline_kind(b, PXB_OUTLINE_QUADRATIC);
    bool first = true;
    // The first point opens the contour and the others are joined by lines, so an outline made
    // here has on-curve points only.
    for (auto [x, y] : pts) {
        if (first)
            pxb_move_to(b, x, y);
        else
            pxb_line_to(b, x, y);
        first = false;
    }
    pxb_end(b);
    // The metrics are set after pxb_end because the last argument is taken from the finished
    // outline's smallest x. The advance is passed through unchecked, which lets a test supply one
    // that does not fit the font tables.
    pxb_set_metrics(b, -1, advance, pxb_xmin(b));
    return b;
}

} // namespace

TEST(GlyfRepository, ReadsShortLocaAndFillsRecords)
{
    // Glyph 0 has 40 bytes (offsets 0, 20 in 16-bit halves), glyph 1 none.
    std::vector<uint8_t> glyf = simpleGlyph({{{0, 0}, {10, 0}, {10, 10}}});
    // Padded to 40 bytes so that the end of the glyph is an even offset that matches the short
    // 'loca' entry: 20 * 2 = 40.
    glyf.resize(40, 0);
    // Three big-endian 16-bit entries describe two glyphs: 0, 20 and 20, that is bytes 0 to 40 and
    // then 40 to 40. Two equal neighbours mean an empty glyph.
    const uint8_t loca[] = {0, 0, 0, 20, 0, 20};
    KglRepository* r = nullptr;
    ASSERT_EQ(kglReadGlyf(glyf.data(), 40, loca, sizeof loca, 0, &r), 0);
    Repo hold(r);
    EXPECT_EQ(kglGetType(r), KGL_SOURCE_GLYF);
    ASSERT_EQ(kglGlyphCount(r), 2u);
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(kglGetGlyphBytes(r, 0, &bytes, &length), 0);
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(kglGetGlyphBytes(r, 1, &bytes, &length), 0);
    EXPECT_EQ(length, 0u);
    // Index 2 equals the glyph count, so it is the first one out of range. The answer is the
    // positive status 1, unlike the successful empty result for glyph 1.
    EXPECT_EQ(kglGetGlyphBytes(r, 2, &bytes, &length), 1);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kglGlyph(r, i)->fdOverride, -1);
        EXPECT_EQ(kglGlyph(r, i)->sourceGlyph, i);
        EXPECT_EQ(kglGetGlyphSource(r, i), 0);
    }
    EXPECT_EQ(kglGetGlyphSource(r, 2), -1);
    // No character code is mapped after reading bare 'glyf' and 'loca' tables, since they carry no
    // encoding.
    for (int code = 0; code < KGL_ENCODING_SIZE; ++code)
        ASSERT_EQ(kglEncoding(r)[code], -1);
}

TEST(GlyfRepository, BadLocaLeavesAnEmptyRepository)
{
    const uint8_t glyf[40] = {};
    const struct {
        const char* what;
        std::vector<uint8_t> loca;
        int16_t format;
    } cases[] = {
        {"odd length for short offsets", {0, 0, 0, 20, 0}, 0},
        {"decreasing offsets", {0, 0, 0, 20, 0, 10}, 0},
        {"long format, length not a multiple of 4", {0, 0, 0, 0, 0, 0}, 1},
    };
    // A refused 'loca' gives an error status and still hands back a repository, with type 0 and no
    // glyphs. The caller therefore has something to free even after a failure.
    for (const auto& c : cases) {
        KglRepository* r = nullptr;
        EXPECT_NE(kglReadGlyf(glyf, 40, c.loca.data(), int32_t(c.loca.size()), c.format, &r), 0) << c.what;
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(kglGetType(r), 0) << c.what;
        EXPECT_EQ(kglGlyphCount(r), 0u) << c.what;
        kglFreeAll(&r);
        EXPECT_EQ(r, nullptr);
    }
    // With no place to put the result the call returns 0, and the type query and the two free
    // calls below accept null as well.
    EXPECT_EQ(kglReadGlyf(glyf, 40, glyf, 4, 0, nullptr), 0);
    EXPECT_EQ(kglGetType(nullptr), 0);
    KglRepository* none = nullptr;
    kglFree(&none);
    kglFree(nullptr);
}

TEST(GlyfRepository, LocaBeyondGlyfIsBadDataNeverOutsideTheTable)
{
    // Glyph 1 claims bytes 24..4000 of a 24-byte 'glyf'.
    std::vector<uint8_t> glyf = simpleGlyph({kSquare});
    ASSERT_LE(glyf.size(), 44u);
    glyf.resize(44, 0);
    // Long offsets 0, 44 and 4000 (0x0FA0). Glyph 0 takes all 44 bytes of the table and glyph 1
    // runs from there to 4000. Reading succeeds all the same: the range is checked when the
    // glyph's bytes are asked for.
    const uint8_t loca[] = {0, 0, 0, 0, 0, 0, 0, 44, 0, 0, 0x0F, 0xA0};
    KglRepository* r = nullptr;
    ASSERT_EQ(kglReadGlyf(glyf.data(), int32_t(glyf.size()), loca, sizeof loca, 1, &r), 0);
    Repo hold(r);
    const uint8_t* bytes = nullptr;
    // Starts at 99 so that the zero expected below proves the failing call wrote to it.
    uint32_t length = 99;
    EXPECT_EQ(kglGetGlyphBytes(r, 1, &bytes, &length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0u);
    int rc = 0;
    draw(r, 1, &rc);
    EXPECT_EQ(rc, SFNT_ERR_BAD_DATA);
    uint8_t *g = nullptr, *l = nullptr;
    int32_t gl = 0, ll = 0;
    int16_t format = 0;
    // One glyph with bad bytes fails the whole write: no table is returned and the format is set
    // to -1, which is neither of the two valid 'loca' formats.
    EXPECT_EQ(kglWriteGlyf(r, &g, &gl, &l, &ll, &format), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(format, -1);
}

TEST(GlyfRepository, TruncatedGlyphBytesAreBadData)
{
    std::vector<uint8_t> square = simpleGlyph({kSquare});
    std::vector<uint8_t> composite = compositeGlyph({{0, 0, 0}, {0, 100, 0}});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than a header", {0, 1, 0, 0, 0}},
        {"points cut off", std::vector<uint8_t>(square.begin(), square.end() - 6)},
        {"component cut off", std::vector<uint8_t>(composite.begin(), composite.end() - 3)},
    };
    for (const auto& c : cases) {
        // The damaged glyph sits at index 1 behind a good one, so its offsets in 'loca' are valid
        // and the error has to come from parsing the glyph's own bytes.
        Repo hold(repository({square, c.bytes}));
        ASSERT_NE(hold.r, nullptr) << c.what;
        int rc = 0;
        draw(hold.r, 1, &rc);
        EXPECT_EQ(rc, SFNT_ERR_BAD_DATA) << c.what;
        // Nonzero start values show that the info call clears its results for a glyph it cannot
        // parse instead of leaving them untouched.
        int32_t left = 5, top = 5;
        kglGetGlyphInfo(hold.r, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &left, nullptr, nullptr, &top);
        EXPECT_EQ(left, 0) << c.what;
        EXPECT_EQ(top, 0) << c.what;
    }
    Repo hold(repository({square, {0, 1, 0, 0, 0}}));
    int32_t contours = 0;
    // The walk reports the same error as the drawing. Results that a caller does not need can be
    // passed as null.
    EXPECT_EQ(kglWalkGlyph(hold.r, 1, nullptr, &contours, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr),
              SFNT_ERR_BAD_DATA);
}

TEST(GlyfRepository, ClampRange)
{
    const struct {
        uint32_t count, first, last, rows, firstOut, lastOut;
    } cases[] = {
        {10, 3, 0xFFFFFFFFu, 7, 3, 9},
        {10, 12, 15, 0, 0xFFFFFFFFu, 0},
        {0, 0, 0, 0, 0xFFFFFFFFu, 0},
        {10, 5, 4, 0, 0xFFFFFFFFu, 0},
        {10, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0},
        {10, 2, 2, 1, 2, 2},
    };
    // The range is inclusive: for 10 glyphs, 3 to 0xFFFFFFFF is cut to 3 to 9, which is 9 - 3 + 1
    // = 7 rows. An empty range comes back as first 0xFFFFFFFF and last 0, so a loop from first to
    // last does not run even once.
    for (const auto& c : cases) {
        // Works on copies because the call rewrites both ends in place and the table is const.
        uint32_t first = c.first, last = c.last;
        EXPECT_EQ(kglClampRange(c.count, &first, &last), c.rows) << c.count << " " << c.first << " " << c.last;
        EXPECT_EQ(first, c.firstOut);
        EXPECT_EQ(last, c.lastOut);
    }
}

TEST(GlyfRepository, SpliceInsertsRemovesAndKeepsOnZero)
{
    Repo hold(repository({simpleGlyph({kSquare}), {}, simpleGlyph({kCurve})}));
    KglRepository* r = hold.r;
    ASSERT_NE(r, nullptr);
    // Kept to show that a splice of zero glyphs leaves the record array itself in place, so
    // pointers into it stay valid in that case.
    KglGlyph* before = r->glyphs;
    EXPECT_EQ(kglSpliceGlyphs(r, 1, 0), 0);
    EXPECT_EQ(r->glyphs, before);
    EXPECT_EQ(kglGlyphCount(r), 3u);
    EXPECT_EQ(kglSpliceGlyphs(r, 99, 2), 0);  // beyond the end appends
    EXPECT_EQ(kglGlyphCount(r), 5u);
    // The old last glyph keeps its place and its source index 2, while the appended record after
    // it has source glyph 0.
    EXPECT_EQ(r->glyphs[2].sourceGlyph, 2);
    EXPECT_EQ(r->glyphs[3].sourceGlyph, 0);
    // A negative count removes glyphs. From index 1 of five there are four to remove, so -100 is
    // cut to -4 and glyph 0 remains.
    EXPECT_EQ(kglSpliceGlyphs(r, 1, -100), 0);  // no more than exist
    EXPECT_EQ(kglGlyphCount(r), 1u);
}

TEST(GlyfDrawing, SimpleAndCompositeGlyphs)
{
    // 0 square, 1 curve, 2 = square scaled 0.5 and moved (100, 0),
    // 3 = [2 moved (0, 1000)], 4 = [1, 1], 5 = [1, glyph 99, 0].
    Repo hold(repository({
        simpleGlyph({kSquare}),
        simpleGlyph({kCurve}),
        compositeGlyph({{0, 100, 0, true, 0.5}}),
        compositeGlyph({{2, 0, 1000}}),
        compositeGlyph({{1, 0, 0}, {1, 300, 0}}),
        compositeGlyph({{1, 0, 0}, {99, 0, 0}, {0, 0, 0}}),
    }));
    KglRepository* r = hold.r;
    ASSERT_NE(r, nullptr);
    using P = std::vector<std::pair<int, int>>;
    const struct {
        int glyph;
        P expected;
    } cases[] = {
        {0, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {2, {{100, 0}, {100, 50}, {150, 50}, {150, 0}}},
        {3, {{100, 1000}, {100, 1050}, {150, 1050}, {150, 1000}}},
        {4, {{10, 0}, {50, 80}, {90, 0}, {310, 0}, {350, 80}, {390, 0}}},
        {5, {{10, 0}, {50, 80}, {90, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}}},
    };
    // Glyph 2 turns the corner (100, 100) into 100 * 0.5 + 100 = 150 and 100 * 0.5 = 50. Glyph 3
    // adds its own offset to that result, so nested placements accumulate. In glyph 5 the
    // component that does not exist is skipped, the ones around it are drawn and the status stays
    // 0.
    for (const auto& c : cases) {
        // Starts at -5, a value no case expects, so a status that was never written cannot pass
        // for success.
        int rc = -5;
        cfftest::Outline o = draw(r, c.glyph, &rc);
        EXPECT_EQ(rc, 0) << c.glyph;
        EXPECT_EQ(points(o), c.expected) << c.glyph;
    }
    cfftest::Outline curve = draw(r, 1);
    ASSERT_EQ(curve.contours.size(), 1u);
    // The point lists above compare positions only, so the on-curve and off-curve flags are
    // checked separately here.
    EXPECT_TRUE(curve.contours[0][0].on);
    EXPECT_FALSE(curve.contours[0][1].on);
    int rc = 0;
    EXPECT_TRUE(points(draw(r, 42, &rc)).empty());
    // A glyph index out of range gives 1, while an existing glyph without an outline gives 0. Both
    // draw nothing, so only the status tells them apart.
    EXPECT_EQ(rc, 1);
}

TEST(GlyfDrawing, EmptyGlyphDrawsNothing)
{
    Repo hold(repository({{}, simpleGlyph({kSquare})}));
    int rc = -5;
    EXPECT_TRUE(points(draw(hold.r, 0, &rc)).empty());
    EXPECT_EQ(rc, 0);
}

TEST(GlyfDrawing, ComponentsPlacedByPointNumbers)
{
    // Glyph 2: the square, then the curve placed so that its point 2 (90, 0)
    // lands on the square's point 2 (100, 100): offset (10, 100).
    Repo hold(repository({
        simpleGlyph({kSquare}),
        simpleGlyph({kCurve}),
        compositeGlyph({{0, 0, 0}, {1, 2, 2, false}}),
        // Point numbers outside either glyph: the component stays where it is.
        compositeGlyph({{0, 0, 0}, {1, 40, 2, false}}),
    }));
    using P = std::vector<std::pair<int, int>>;
    // The offset is (100, 100) - (90, 0) = (10, 100), and it moves the whole component: (10, 0)
    // becomes (20, 100) and (50, 80) becomes (60, 180).
    EXPECT_EQ(points(draw(hold.r, 2)), (P{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {20, 100}, {60, 180}, {100, 100}}));
    // The square has no point 40, so no offset can be worked out. The curve is drawn at its own
    // coordinates.
    EXPECT_EQ(points(draw(hold.r, 3)), (P{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {10, 0}, {50, 80}, {90, 0}}));
}

TEST(GlyfDrawing, CyclesEndAndCountAsComponents)
{
    // 0 = [0, 1]; 1 simple; 2 = [3]; 3 = [2, 1]; 4 = [1].
    Repo hold(repository({
        compositeGlyph({{0, 0, 0}, {1, 0, 0}}),
        simpleGlyph({kSquare}),
        compositeGlyph({{3, 0, 0}}),
        compositeGlyph({{2, 0, 0}, {1, 5, 0}}),
        compositeGlyph({{1, 0, 0}}),
    }));
    KglRepository* r = hold.r;
    int rc = -5;
    // The reference of glyph 0 to itself adds nothing, and the square after it is still drawn: one
    // square, 4 points, status 0.
    EXPECT_EQ(points(draw(r, 0, &rc)).size(), 4u);
    EXPECT_EQ(rc, 0);
    // The path is 2, 3, then 2 again, where it is cut. Glyph 3 goes on to its second component,
    // which supplies the 4 points.
    EXPECT_EQ(points(draw(r, 2)).size(), 4u);
    // A glyph on a cycle counts as a component of itself, whether directly (0) or through another
    // glyph (2 by way of 3). A simple glyph does not.
    EXPECT_TRUE(kglIsComponentOf(r, 0, 0));
    EXPECT_TRUE(kglIsComponentOf(r, 2, 2));
    EXPECT_TRUE(kglIsComponentOf(r, 2, 1));
    EXPECT_FALSE(kglIsComponentOf(r, 1, 1));
    EXPECT_FALSE(kglIsComponentOf(r, 4, 2));
    int32_t values[SFNT_RECALC_COUNT], ids[SFNT_RECALC_COUNT];
    // The font-wide calculation visits the same cycles and has to end with success as well.
    EXPECT_EQ(kglRecalcGlyfValues(r, values, ids), 0);
}

TEST(GlyfDrawing, DeepAndExponentialTreesStop)
{
    // A chain of 60 composites, and a tree that doubles its points at every
    // one of 40 levels (2^40 squares if drawn in full).
    std::vector<std::vector<uint8_t>> chain = {simpleGlyph({kSquare})};
    // Each composite uses the glyph just before it, so glyph g lies g levels above the square.
    for (uint16_t g = 1; g <= 60; ++g)
        chain.push_back(compositeGlyph({{uint16_t(g - 1), 1, 0}}));
    std::vector<std::vector<uint8_t>> doubling = {simpleGlyph({kSquare})};
    for (uint16_t g = 1; g <= 40; ++g)
        doubling.push_back(compositeGlyph({{uint16_t(g - 1), 0, 0}, {uint16_t(g - 1), 1, 0}}));
    for (const auto* glyphs : {&chain, &doubling}) {
        Repo hold(repository(*glyphs));
        KglRepository* r = hold.r;
        int32_t last = int32_t(glyphs->size() - 1);
        int rc = -5;
        size_t drawn = points(draw(r, last, &rc)).size();
        EXPECT_EQ(rc, 0);
        // A visit can add at most one square of 4 points, so the visit limit times 4 bounds the
        // drawing. The status is still 0: the plain drawing does not report that it stopped early.
        EXPECT_LE(drawn, size_t(4) * KGL_COMPONENT_VISIT_LIMIT);
        // Glyph 10 is within the limits in both sets and has to be complete: the chain still ends
        // in one square, and doubling gives 4 * 2^10 = 4096 points.
        EXPECT_EQ(points(draw(r, 10, &rc)).size(), glyphs == &chain ? 4u : 4096u);
        int32_t depth = 0, contours = 0;
        EXPECT_EQ(kglWalkGlyph(r, last, nullptr, &contours, nullptr, nullptr, nullptr, &depth, nullptr, nullptr,
                               nullptr, nullptr),
                  0);
        EXPECT_LE(depth, KGL_COMPONENT_DEPTH_LIMIT);
        EXPECT_GT(depth, 0);
        int32_t values[SFNT_RECALC_COUNT], ids[SFNT_RECALC_COUNT];
        EXPECT_EQ(kglRecalcGlyfValues(r, values, ids), 0);
    }
}

// A display shows a glyph whole or not at all: the whole drawing says when a
// limit of the component tree left part of the glyph out, where the plain
// drawing gives what fits.
TEST(GlyfDrawing, WholeDrawingSaysWhenALimitCutTheGlyph)
{
    std::vector<std::vector<uint8_t>> glyphs = {simpleGlyph({kSquare})};
    for (uint16_t g = 1; g <= 40; ++g)
        glyphs.push_back(compositeGlyph({{uint16_t(g - 1), 0, 0}}));
    // The chain fills indices 0 to 40, so the first doubling glyph is 41. A glyph holding 2^n
    // squares is then at doublingBase + n - 1, which gives the + 7 and + 15 in the cases below.
    const uint16_t doublingBase = uint16_t(glyphs.size());
    glyphs.push_back(compositeGlyph({{0, 0, 0}, {0, 1, 0}}));
    for (uint16_t level = 2; level <= 16; ++level) {
        const uint16_t below = uint16_t(glyphs.size() - 1);
        glyphs.push_back(compositeGlyph({{below, 0, 0}, {below, 1, 0}}));
    }
    Repo hold(repository(glyphs));
    KglRepository* r = hold.r;
    ASSERT_NE(r, nullptr);
    const struct {
        const char* what;
        int32_t glyph;
        bool whole;
    } cases[] = {
        {"a chain of 32 composites", 32, true},
        {"a chain of 33 composites", 33, false},
        {"a chain of 40 composites", 40, false},
        {"2^8 squares", int32_t(doublingBase + 7), true},
        {"2^16 squares", int32_t(doublingBase + 15), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer whole, plain;
        const int rc = kglDrawWholeGlyph(r, c.glyph, whole.b);
        // Chains of 32 and 33 composites stand on either side of the depth limit, so a change of
        // that limit by one shows up here.
        EXPECT_EQ(rc == 0, c.whole) << rc;
        // The plain drawing succeeds where the whole drawing does, and also where the whole
        // drawing stopped for a limit. For any other status of the whole drawing, the plain one
        // has to fail too.
        EXPECT_EQ(kglDrawGlyph(r, c.glyph, plain.b) == 0, c.whole || rc == KGL_DRAW_LIMIT_MET);
        if (c.whole) {
            EXPECT_EQ(pxb_point_count(whole.b), pxb_point_count(plain.b));
        }
    }
}

// A 'glyf' of some 600 bytes whose glyphs each take the one before three
// times (one of them placed by point numbers): 4 * 3^16 points in full.
// The cost is counted in components followed, not in time: the font-wide
// values follow each component record once, a drawing or walk of one glyph
// stops at its visit budget, and no count goes beyond 16 bits.
TEST(GlyfDrawing, HostileTreeCostsVisitsNotPaths)
{
    constexpr uint16_t kLevels = 16;
    std::vector<std::vector<uint8_t>> glyphs = {simpleGlyph({kSquare})};
    for (uint16_t g = 1; g <= kLevels; ++g) {
        const uint16_t below = uint16_t(g - 1);
        // The middle component matches point 0 to point 0. Placement by point numbers needs
        // coordinates rather than a plain offset, so this covers the costlier path at every level.
        glyphs.push_back(compositeGlyph({{below, 0, 0}, {below, 0, 0, false}, {below, 7, 0}}));
    }
    ASSERT_LT(tables(glyphs).glyf.size(), 700u);
    Repo hold(repository(glyphs));
    KglRepository* r = hold.r;
    ASSERT_NE(r, nullptr);

    int32_t values[SFNT_RECALC_COUNT], ids[SFNT_RECALC_COUNT];
    ASSERT_EQ(kglRecalcGlyfValues(r, values, ids), 0);
    // 16 composites with 3 component records each make at most 48 visits. Following every path
    // instead would reach 3^16 squares, over 43 million.
    EXPECT_LE(r->componentVisits, 3u * kLevels);
    // The counts stop at 0xFFFF rather than wrapping around, because these fields are 16 bits wide
    // in the font. The full number would be 172186884 points.
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPOSITE_POINTS], 0xFFFF);
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPOSITE_CONTOURS], 0xFFFF);
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPONENT_RECURSION], kLevels);
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPONENTS], 3);
    EXPECT_EQ(values[SFNT_RECALC_MAX_POINTS], 4);
    // Glyph 8 has 4 * 3^8 = 26244 points and glyph 9 would have 78732, so glyph 9 is the first to
    // reach the cap. Later glyphs only equal it, and on a tie the first glyph keeps the place.
    EXPECT_EQ(ids[SFNT_RECALC_MAX_COMPOSITE_POINTS], 9);  // 4 * 3^9 points: the first glyph beyond 65535

    Buffer b;
    const int rc = kglDrawGlyph(r, kLevels, b.b);
    // The outline library's contour table holds far fewer contours than
    // such a glyph: the points are all there, the table says it is full.
    EXPECT_TRUE(rc == 0 || rc == PXB_ERR_TABLE_FULL) << rc;
    EXPECT_LE(r->componentVisits, KGL_COMPONENT_VISIT_LIMIT);
    // The drawing goes on until the point limit is reached, so the buffer is filled up to the
    // limit and not abandoned early.
    EXPECT_GE(pxb_point_count(b.b), KGL_COMPOSITE_POINT_LIMIT);
    EXPECT_LE(pxb_point_count(b.b), KGL_COMPOSITE_POINT_LIMIT + 5);  // one square past the limit at most
    // Glyph 4 holds 4 * 3^4 points, within every limit.
    EXPECT_EQ(points(draw(r, 4)).size(), 324u);

    int32_t contours = 0, pts = 0, depth = 0;
    ASSERT_EQ(kglWalkGlyph(r, kLevels, nullptr, &contours, &pts, nullptr, nullptr, &depth, nullptr, nullptr, nullptr,
                           nullptr),
              0);
    EXPECT_LE(r->componentVisits, KGL_COMPONENT_VISIT_LIMIT);
    EXPECT_EQ(pts, 0xFFFF);
    // The nesting depth is still reported in full although the point count is capped.
    EXPECT_EQ(depth, kLevels);
}

TEST(GlyfWalk, ComponentTreeAndRecalculatedValues)
{
    // 0 B simple (1 contour, 4 points), 1 C simple, 2 D = [B, C], 3 E = [C, B],
    // 4 A = [D, E], 5 F = [C] with C = [B] tested through IsComponentOf.
    Repo hold(repository({
        simpleGlyph({kSquare}, 3),
        simpleGlyph({kCurve}),
        compositeGlyph({{0, 0, 0}, {1, 0, 0}}),
        compositeGlyph({{1, 0, 0}, {0, 0, 0}}),
        compositeGlyph({{2, 0, 0}, {3, 0, 0}}),
        compositeGlyph({{1, 0, 0}}),
    }));
    KglRepository* r = hold.r;
    int32_t contours = 0, pts = 0, instructions = 0, components = 0, depth = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Points add up over both branches: (4 + 3) + (3 + 4) = 14, and contours 2 + 2 = 4. The
    // component count covers the glyph's own records, 2, and not the four simple glyphs
    // underneath. Depth counts composite levels: glyph 4 and the one below it.
    ASSERT_EQ(kglWalkGlyph(r, 4, nullptr, &contours, &pts, &instructions, &components, &depth, &x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(components, 2);
    EXPECT_EQ(contours, 4);
    EXPECT_EQ(pts, 14);
    EXPECT_TRUE(kglIsComponentOf(r, 4, 0));
    EXPECT_TRUE(kglIsComponentOf(r, 2, 1));
    // Glyph 1 is a simple glyph here, so glyph 5 reaches glyph 1 and nothing further.
    EXPECT_FALSE(kglIsComponentOf(r, 5, 0));

    int32_t values[SFNT_RECALC_COUNT], ids[SFNT_RECALC_COUNT];
    ASSERT_EQ(kglRecalcGlyfValues(r, values, ids), 0);
    EXPECT_EQ(values[SFNT_RECALC_MAX_POINTS], 4);
    EXPECT_EQ(ids[SFNT_RECALC_MAX_POINTS], 0);
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPONENT_RECURSION], 2);
    EXPECT_EQ(values[SFNT_RECALC_MAX_COMPOSITE_POINTS], 14);
    // The 3 is the second argument given to simpleGlyph for glyph 0 above.
    EXPECT_EQ(values[SFNT_RECALC_MAX_SIZE_OF_INSTRUCTIONS], 3);
    EXPECT_EQ(values[SFNT_RECALC_X_MAX], 100);
}

TEST(GlyfWriter, BuildsTablesFromStoredGlyphs)
{
    std::vector<uint8_t> twelve = simpleGlyph({{{0, 0}}});
    twelve.resize(12);  // a header and 2 bytes: stored bytes are copied as they are
    std::vector<uint8_t> thirteen(13, 0);
    const struct {
        const char* what;
        std::vector<std::vector<uint8_t>> glyphs;
        int32_t options;
        std::vector<int32_t> list;
        std::vector<uint8_t> loca;
        int16_t format;
    } cases[] = {
        {"short loca", {twelve, {}}, 0, {}, {0, 0, 0, 6, 0, 6}, 0},
        {"forced long loca", {twelve, {}}, KGL_GLYF_LONG_LOCA, {}, {0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 12}, 1},
        {"odd length forces long", {thirteen, twelve}, 0, {}, {0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 25}, 1},
        {"list order", {twelve, {}, {}, thirteen}, 0, {3, 1}, {0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 13}, 1},
    };
    // Short offsets are stored halved, so 12 bytes become 6. A length of 13 cannot be halved, and
    // the writer switches to long offsets instead of padding: 13 + 12 = 25. The list {3, 1} writes
    // glyph 3 first and then the empty glyph 1, which gives 0, 13, 13.
    for (const auto& c : cases) {
        Repo hold(repository(c.glyphs));
        ASSERT_NE(hold.r, nullptr) << c.what;
        uint8_t *glyf = nullptr, *loca = nullptr;
        int32_t glyfLength = 0, locaLength = 0;
        int16_t format = -5;
        // A null list with count 0 selects the whole repository in its own order.
        ASSERT_EQ(kglBuildGlyf(hold.r, uint32_t(c.list.size()), c.list.empty() ? nullptr : c.list.data(), c.options,
                               &glyf, &glyfLength, &loca, &locaLength, &format),
                  0)
            << c.what;
        EXPECT_EQ(format, c.format) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(loca, loca + locaLength), c.loca) << c.what;
        // The options hold for one call and do not stay behind in the repository, where they would
        // affect a later save.
        EXPECT_EQ(hold.r->writeOptions, 0);
        // Both tables belong to the caller and are released with free, not delete.
        std::free(glyf);
        std::free(loca);
    }
    Repo hold(repository({twelve}));
    uint8_t *glyf = nullptr, *loca = nullptr;
    int32_t glyfLength = 5, locaLength = 5;
    int16_t format = -5;
    const int32_t list[] = {0};
    // A list that is present but has count 0 selects no glyphs, unlike a null list. The call
    // succeeds with a null table, and the lengths are reset from 5 to 0.
    EXPECT_EQ(kglBuildGlyf(hold.r, 0, list, 0, &glyf, &glyfLength, &loca, &locaLength, &format), 0);
    EXPECT_EQ(glyf, nullptr);
    EXPECT_EQ(glyfLength, 0);
    EXPECT_EQ(format, 0);
}

// The glyph encoder is a setting shared by the whole process. It is installed before each test
// that saves or draws edits, and the earlier one is put back afterwards so that the order of the
// tests does not matter.
class GlyfEdits : public ::testing::Test {
protected:
    void SetUp() override { previous = SfntSetGlyphEncoder(tthEncodeGlyphBytes); }
    void TearDown() override { SfntSetGlyphEncoder(previous); }
    SfntGlyphEncoder previous = nullptr;
};

TEST_F(GlyfEdits, EditedGlyphIsEncodedDrawnAndLocated)
{
    Repo hold(repository({simpleGlyph({kSquare}), compositeGlyph({{0, 0, 500}})}));
    KglRepository* r = hold.r;
    std::unique_ptr<PXB_BUFFER, void (*)(PXB_BUFFER*)> edit(
        quadratic({{0, 0}, {0, 200}, {300, 200}}), [](PXB_BUFFER* b) { pxb_delete(&b); });
    EXPECT_EQ(kglSetPxb(r, 0, edit.get()), 0);
    // Setting the same buffer on the same glyph a second time is answered with -1 and not with 0.
    EXPECT_EQ(kglSetPxb(r, 0, edit.get()), -1);
    EXPECT_NE(kglGetPxb(r, 0), nullptr);
    int32_t source = 7;
    uint32_t offset = 9, length = 0;
    EXPECT_EQ(kglGetGlyphLocation(r, 0, &source, &offset, &length), 0);
    EXPECT_EQ(offset, 0u);
    // The edited glyph is located in the write buffer, not in the original table. As the single
    // edit it starts at 0 and takes up the whole buffer, and it has to be longer than the 10-byte
    // glyph header.
    EXPECT_EQ(length, kglWriteBufferLength(r));
    EXPECT_GT(length, 10u);
    // The composite uses the edit.
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(points(draw(r, 1)), (P{{0, 500}, {0, 700}, {300, 700}}));
    EXPECT_EQ(kglRevertGlyph(r, 0), 0);
    // Three outcomes are kept apart: 0 for a reverted edit, -1 when the glyph has none and 1 for
    // an index out of range.
    EXPECT_EQ(kglRevertGlyph(r, 0), -1);
    EXPECT_EQ(kglRevertGlyph(r, 5), 1);
    EXPECT_EQ(points(draw(r, 1)).size(), 4u);
}

TEST_F(GlyfEdits, OutOfRangeEditFailsTheSaveAndKeepsTheEdit)
{
    Repo hold(repository({simpleGlyph({kSquare}), simpleGlyph({kCurve})}));
    KglRepository* r = hold.r;
    const struct {
        const char* what;
        std::initializer_list<std::pair<float, float>> pts;
        double advance;
    } cases[] = {
        {"x beyond int16", {{0, 0}, {40000, 0}, {0, 100}}, 500},
        {"y below int16", {{0, 0}, {100, -40000}, {0, 100}}, 500},
        {"advance beyond uint16", {{0, 0}, {100, 0}, {0, 100}}, 70000},
    };
    for (const auto& c : cases) {
        PXB_BUFFER* edit = quadratic(c.pts, c.advance);
        ASSERT_EQ(kglSetPxb(r, 1, edit), 0) << c.what;
        pxb_delete(&edit);
        uint8_t *glyf = nullptr, *loca = nullptr;
        int32_t glyfLength = 0, locaLength = 0;
        int16_t format = 0;
        // Glyph coordinates must fit in -32768 to 32767 and an advance in 0 to 65535. A value
        // outside fails the save as a whole, since cutting it to 16 bits would silently store a
        // different shape or width.
        EXPECT_EQ(kglWriteGlyf(r, &glyf, &glyfLength, &loca, &locaLength, &format), SFNT_ERR_BAD_DATA) << c.what;
        EXPECT_EQ(glyf, nullptr);
        EXPECT_EQ(loca, nullptr);
        EXPECT_EQ(format, -1);
        // The failed save must not lose the user's work, so the edit is still attached and can
        // still be found by the search.
        EXPECT_NE(kglGetPxb(r, 1), nullptr) << c.what;
        EXPECT_EQ(kglFindEditedGlyph(r, -1, 1), 1);
        kglRevertGlyph(r, 1);
    }
}

TEST(GlyfRecords, FindEditedGlyph)
{
    std::vector<std::vector<uint8_t>> glyphs(10, simpleGlyph({kSquare}));
    Repo hold(repository(glyphs));
    KglRepository* r = hold.r;
    PXB_BUFFER* edit = quadratic({{0, 0}, {0, 10}, {10, 10}});
    ASSERT_EQ(kglSetPxb(r, 3, edit), 0);
    ASSERT_EQ(kglSetPxb(r, 8, edit), 0);
    pxb_delete(&edit);
    // The search starts next to the given glyph and does not wrap: forward from 8 finds nothing.
    // From -1 it covers the whole font, forward to 3 or backward from the end to 8. Direction 0
    // tests just the glyph itself, hence -1 for 5 and 3 for 3.
    const struct {
        int32_t glyph;
        int direction;
        int32_t found;
    } cases[] = {{-1, 1, 3}, {3, 1, 8}, {8, 1, -1}, {-1, -1, 8}, {3, -1, -1}, {0, -1, -1}, {5, 0, -1}, {3, 0, 3}, {9, -1, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(kglFindEditedGlyph(r, c.glyph, c.direction), c.found) << c.glyph << " " << c.direction;
}

TEST(GlyfRecords, DeleteAndInsertGlyphs)
{
    std::vector<std::vector<uint8_t>> ten(10, simpleGlyph({kSquare}));
    Repo hold(repository(ten));
    KglRepository* r = hold.r;
    EXPECT_EQ(kglDeleteGlyphs(r, 12, 15), 0);
    EXPECT_EQ(kglGlyphCount(r), 10u);
    // The end is cut to the last glyph, so this removes 5 to 9. Ranges are inclusive, and 4 to 4
    // below removes one glyph.
    EXPECT_EQ(kglDeleteGlyphs(r, 5, 0xFFFFFFFFu), 0);
    EXPECT_EQ(kglGlyphCount(r), 5u);
    EXPECT_EQ(kglDeleteGlyphs(r, 4, 4), 0);
    EXPECT_EQ(kglGlyphCount(r), 4u);

    GlyfTables more = tables({simpleGlyph({kCurve}), {}, simpleGlyph({kSquare})});
    // Two records for three inserted glyphs, so the third arrives without one. They are zeroed
    // first so that just the metric set below differs from empty.
    std::vector<KglGlyph> records(2);
    std::memset(records.data(), 0, sizeof(KglGlyph) * 2);
    records[1].hMetric = kglMetricWord(600, -5);
    ASSERT_EQ(kglInsertGlyf(r, 2, more.glyf.data(), int32_t(more.glyf.size()), more.loca.data(),
                            int32_t(more.loca.size()), 1, records.data(), 2),
              0);
    ASSERT_EQ(kglGlyphCount(r), 7u);
    // The inserted glyphs are numbered from 0 within their own source, and source index 1 tells
    // them apart from the glyphs read first, which keep 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->glyphs[2 + i].sourceGlyph, i);
        EXPECT_EQ(r->glyphs[2 + i].sourceIndex, 1);
    }
    EXPECT_EQ(r->glyphs[3].hMetric, kglMetricWord(600, -5));
    // The old glyph 2 has moved up by three and still names its original place in the first
    // source.
    EXPECT_EQ(r->glyphs[5].sourceGlyph, 2);
    EXPECT_EQ(r->glyphs[5].sourceIndex, 0);
    EXPECT_EQ(points(draw(r, 2)).size(), 3u);
}

TEST(GlyfRecords, MetricsCountsLoadAndRecalc)
{
    const struct {
        uint32_t n, length;
        int status;
        uint32_t longCount, shortCount;
    } cases[] = {{10, 28, 0, 4, 6}, {10, 40, 0, 10, 0}, {10, 20, 2, 0, 0}, {10, 44, 2, 0, 0}, {10, 41, 1, 0, 0}};
    // A long metric takes 4 bytes and a short one 2, so the long count is (length - 2 * n) / 2:
    // for 28 bytes, (28 - 20) / 2 = 4. At 20 bytes there would be no long metric and at 44 there
    // would be 12 for 10 glyphs, both status 2. An odd length gives 1.
    for (const auto& c : cases) {
        uint32_t shortCount = 0, longCount = 0;
        EXPECT_EQ(kglLongMetricCount(c.n, c.length, &shortCount, &longCount), c.status) << c.length;
        if (c.status == 0) {
            EXPECT_EQ(longCount, c.longCount);
            EXPECT_EQ(shortCount, c.shortCount);
        }
    }
    // Glyph 0 spans 100..700 in x.
    Repo hold(repository({simpleGlyph({{{100, 0}, {700, 0}, {700, 300}}}), {}, {}}));
    KglRepository* r = hold.r;
    // Two long metrics, (500, 50) and (600, -10), and then one bare side bearing of 7. Glyph 2 has
    // no advance of its own and takes the last one, 600.
    const uint8_t hmtx[] = {0x01, 0xF4, 0x00, 0x32, 0x02, 0x58, 0xFF, 0xF6, 0x00, 0x07};
    ASSERT_EQ(kglLoadMetrics(r, hmtx, sizeof hmtx, nullptr, 0), 0);
    EXPECT_EQ(r->glyphs[0].hMetric, kglMetricWord(500, 50));
    EXPECT_EQ(r->glyphs[1].hMetric, kglMetricWord(600, -10));
    EXPECT_EQ(r->glyphs[2].hMetric, kglMetricWord(600, 7));
    EXPECT_EQ(kglLoadMetrics(r, hmtx, 9, nullptr, 0), 1);
    uint32_t* words = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(kglGetHMetrics(r, &words, &count), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(words[1], kglMetricWord(600, -10));
    // The array of metric words is allocated for the caller, who frees it.
    std::free(words);
    EXPECT_EQ(kglRecalcMetrics(r, KGL_METRICS_H | KGL_METRICS_V), 0);
    // Recalculating centres the box in an advance of 2048: (2048 - 600) / 2 = 724 for the width,
    // and (2048 - 300) / 2 = 874 for the height.
    EXPECT_EQ(r->glyphs[0].hMetric, kglMetricWord(2048, 724));
    EXPECT_EQ(r->glyphs[0].vMetric, kglMetricWord(2048, 874));
    // An empty glyph is centred on its zero box.
    EXPECT_EQ(r->glyphs[1].hMetric, kglMetricWord(2048, 1024));
}

// Composites refer to their components by glyph index: removing or
// inserting glyphs before a component moves the reference with it, and a
// glyph that a remaining composite uses is not removed.
TEST(GlyfRepository, ComponentReferencesFollowRemovedAndInsertedGlyphs)
{
    using P = std::vector<std::pair<int, int>>;
    const P square = {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, curve = {{10, 0}, {50, 80}, {90, 0}};
    // 0 square, 1 curve, 2 = [1], 3 = [0, 2]
    const std::vector<std::vector<uint8_t>> glyphs = {
        simpleGlyph({kSquare}),
        simpleGlyph({kCurve}),
        compositeGlyph({{1, 0, 0}}),
        compositeGlyph({{0, 0, 0}, {2, 0, 0}}),
    };
    {
        Repo hold(repository(glyphs));
        KglRepository* r = hold.r;
        int32_t user = -1, component = -1;
        EXPECT_TRUE(kglFindComponentUser(r, 1, 1, &user, &component));
        EXPECT_EQ(user, 2);
        EXPECT_EQ(component, 1);
        EXPECT_EQ(kglDeleteGlyphs(r, 1, 1), KGL_STATUS_COMPONENT_IN_USE);
        // Glyph 3 stays behind and uses 0 and 2, so the whole range is refused and the count
        // remains 4. A deletion is not carried out in part.
        EXPECT_EQ(kglDeleteGlyphs(r, 0, 2), KGL_STATUS_COMPONENT_IN_USE);
        EXPECT_EQ(kglGlyphCount(r), 4u);
        // A composite removed with its component is no user of it.
        EXPECT_FALSE(kglFindComponentUser(r, 1, 3, nullptr, nullptr));
        // Inserting two squares at 1: the old glyphs 1 to 3 move to 3 to 5.
        const GlyfTables more = tables({simpleGlyph({kSquare}), simpleGlyph({kSquare})});
        ASSERT_EQ(kglInsertGlyf(r, 1, more.glyf.data(), int32_t(more.glyf.size()), more.loca.data(),
                                int32_t(more.loca.size()), 1, nullptr, 0),
                  0);
        ASSERT_EQ(kglGlyphCount(r), 6u);
        EXPECT_EQ(points(draw(r, 4)), curve);
        P both = square;
        both.insert(both.end(), curve.begin(), curve.end());
        // The old glyph 3 = [0, 2] has become glyph 5 = [0, 4]: the reference below the insertion
        // point stays and the one above it moves by two.
        EXPECT_EQ(points(draw(r, 5)), both);
        // Removing the inserted squares brings the references back.
        ASSERT_EQ(kglDeleteGlyphs(r, 1, 2), 0);
        ASSERT_EQ(kglGlyphCount(r), 4u);
        EXPECT_EQ(points(draw(r, 2)), curve);
        EXPECT_EQ(points(draw(r, 3)), both);
    }
}
