/*
 * Checks the recalculation of font-wide extremes, such as largest point count, bounding box and
 * component totals, from glyph data and metrics. Small 'glyf' tables are put together from simple
 * and composite glyphs, with a loca list of offsets beside them, and run through
 * SfntRecalcMetrics. The results come back in two parallel arrays, one for the values and one for
 * the glyphs that set them. One test compares the outcome with the tables of a real font, and the
 * last one covers the predefined CFF charsets, which share nothing with the rest.
 */
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_recalc.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace vorna::test;

namespace {

// Both arrays use the same row numbers: glyphs[i] is the glyph that gave values[i], or -1 while no
// glyph has set that row.
struct Recalc {
    int32_t values[SFNT_RECALC_COUNT];
    int32_t glyphs[SFNT_RECALC_COUNT];
};

TEST(Recalc, InitialTableAndUpdateRules)
{
    Recalc r;
    SfntRecalcInit(r.values, r.glyphs);
    testing::internal::CaptureStdout();
    SfntPrintRecalcTable(r.values, r.glyphs);
    std::string text = testing::internal::GetCapturedStdout();
    // Rows start at values that a first glyph can replace: 0 for counts, INT32_MAX for a minimum
    // and INT32_MIN for a signed maximum.
    EXPECT_NE(text.find("               maxPoints |                0 |               -1\n"), std::string::npos);
    EXPECT_NE(text.find("                    xMin |       2147483647 |               -1\n"), std::string::npos);
    EXPECT_NE(text.find("              yMaxExtent |      -2147483648 |               -1\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the heading comes first.
    EXPECT_EQ(text.rfind(" name                    |      value       |        GID\n", 0), 0u);

    SfntRecalcMax(r.values, r.glyphs, 0, 5, 3);
    SfntRecalcMax(r.values, r.glyphs, 0, 5, 4);  // a tie keeps the first glyph
    EXPECT_EQ(r.glyphs[0], 3);
    SfntRecalcMin(r.values, r.glyphs, 13, -7, 9);
    EXPECT_EQ(r.values[13], -7);

    int32_t stored[SFNT_RECALC_COUNT];
    std::copy(r.values, r.values + SFNT_RECALC_COUNT, stored);
    // Row 0 is now 5 computed against 4 stored, while the other rows agree, row 13 included. Only
    // the row that differs may be printed, which the line count confirms.
    stored[0] = 4;
    testing::internal::CaptureStdout();
    SfntPrintRecalcDiffs(r.values, r.glyphs, stored);
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("               maxPoints |                5 |                4 |                3\n"),
              std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// Has 2 contours ending at points 2 and 4, which makes 5 points, and 1 instruction byte. The flags
// say that each coordinate repeats the one before, so no coordinate bytes follow. All points
// therefore sit at 0, and the box found later can come only from the header values.
Bytes simpleGlyph(int16_t xMax, int16_t yMax)
{
    Bytes g;
    g.s16(2).s16(-10).s16(0).s16(xMax).s16(yMax).u16(2).u16(4).u16(1).u8(0xB0);
    for (int i = 0; i < 5; ++i)
        g.u8(SFNT_FLAG_ON_CURVE | SFNT_FLAG_X_SAME | SFNT_FLAG_Y_SAME);
    return g;
}

// Each component takes 4 bytes for flags and glyph number plus two 1-byte arguments. The last one
// must lack SFNT_MORE_COMPONENTS, or a reader would go on past the end of the glyph.
Bytes compositeOf(std::vector<uint16_t> components)
{
    Bytes g;
    g.s16(-1).s16(0).s16(0).s16(50).s16(50);
    for (size_t i = 0; i < components.size(); ++i)
        g.u16(i + 1 < components.size() ? SFNT_MORE_COMPONENTS : 0).u16(components[i]).u8(0).u8(0);
    return g;
}

TEST(Recalc, WalksGlyphsComponentsAndCycles)
{
    // 0 empty, 1 simple, 2 composite of itself and 1, 3 composite of 2 and 1.
    std::vector<Bytes> glyphs = {Bytes(), simpleGlyph(300, 700), compositeOf({2, 1}), compositeOf({2, 1})};
    Bytes glyf;
    // Holds one entry more than there are glyphs; glyph i lies between entries i and i + 1. The
    // empty glyph 0 gives two equal entries, 0 and 0.
    std::vector<uint32_t> loca = {0};
    for (Bytes& g : glyphs) {
        glyf.raw(g.data());
        glyf.pad4();
        loca.push_back(uint32_t(glyf.size()));
    }
    // Each pair is advance width and left side bearing.
    std::vector<SfntHmtxMetric> h = {{500, 0}, {600, -10}, {700, 0}, {800, 0}};
    Recalc r;
    ASSERT_EQ(SfntRecalcMetrics(r.values, r.glyphs, glyf.data().data(), uint32_t(glyf.size()), loca.data(),
                                uint32_t(loca.size()), h.data(), nullptr),
              SFNT_OK);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_POINTS], 5);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_CONTOURS], 2);
    EXPECT_EQ(r.glyphs[SFNT_RECALC_MAX_POINTS], 1);
    // Glyph 3: its component 2 is walked (skipping 2's own self-reference) and 1 twice.
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPOSITE_POINTS], 10);
    EXPECT_EQ(r.glyphs[SFNT_RECALC_MAX_COMPOSITE_POINTS], 3);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPONENTS], 2);
    // Counts the composites entered, the glyph itself included: glyph 3 and its component 2.
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPONENT_RECURSION], 2);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_SIZE_OF_INSTRUCTIONS], 1);
    // The empty glyph takes part in the box with 0.
    EXPECT_EQ(r.values[SFNT_RECALC_X_MIN], -10);
    EXPECT_EQ(r.values[SFNT_RECALC_Y_MIN], 0);
    // Glyph 1 also has a yMin of 0, so id 0 shows that the empty glyph set the value first and
    // kept it on the tie.
    EXPECT_EQ(r.glyphs[SFNT_RECALC_Y_MIN], 0);
    EXPECT_EQ(r.values[SFNT_RECALC_Y_MAX], 700);
    EXPECT_EQ(r.values[SFNT_RECALC_ADVANCE_WIDTH_MAX], 800);
    EXPECT_EQ(r.values[SFNT_RECALC_MIN_RSB], 600 - 10 + 10 - 300);  // glyph 1: a + xMin - l - xMax
    EXPECT_EQ(r.glyphs[SFNT_RECALC_MIN_RSB], 1);
    // From glyph 1: bearing -10 plus width 300 + 10 gives 300.
    EXPECT_EQ(r.values[SFNT_RECALC_X_MAX_EXTENT], 300);
    EXPECT_EQ(r.values[SFNT_RECALC_ADVANCE_HEIGHT_MAX], INT32_MIN);  // no vertical metrics
    EXPECT_EQ(r.values[4], 0);
}

TEST(Recalc, AllCompositeFontKeepsSimpleValuesUntouched)
{
    Bytes glyf;
    // The only glyph names itself as its component. That reference is skipped, so no simple glyph
    // is ever met.
    glyf.raw(compositeOf({0}).data());
    std::vector<uint32_t> loca = {0, uint32_t(glyf.size())};
    Recalc r;
    ASSERT_EQ(SfntRecalcMetrics(r.values, r.glyphs, glyf.data().data(), uint32_t(glyf.size()), loca.data(), 2,
                                nullptr, nullptr),
              SFNT_OK);
    EXPECT_EQ(r.values[0], 0);
    // The value 0 alone could be a real result; the id -1 shows that no glyph set it.
    EXPECT_EQ(r.glyphs[0], -1);
    EXPECT_EQ(r.glyphs[1], -1);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPONENT_RECURSION], 1);
}

// Glyph 0 simple; glyph k a composite of two copies of glyph k - 1. Each
// glyph's walk meets 2^k copies of glyph 0, so walking every copy takes
// 2^depth steps; the values follow from each glyph walked once.
Recalc chainOfDoubles(int depth)
{
    Bytes glyf;
    glyf.raw(simpleGlyph(300, 700).data());
    glyf.pad4();
    std::vector<uint32_t> loca = {0, uint32_t(glyf.size())};
    for (int k = 1; k <= depth; ++k) {
        glyf.raw(compositeOf({uint16_t(k - 1), uint16_t(k - 1)}).data());
        loca.push_back(uint32_t(glyf.size()));
    }
    Recalc r;
    // EXPECT is used because ASSERT returns without a value, which a function with a result does
    // not allow.
    EXPECT_EQ(SfntRecalcMetrics(r.values, r.glyphs, glyf.data().data(), uint32_t(glyf.size()), loca.data(),
                                uint32_t(loca.size()), nullptr, nullptr),
              SFNT_OK);
    return r;
}

TEST(Recalc, SharedComponentsAreWalkedOnce)
{
    // 12 levels: values exact (5 points and 2 contours per copy of glyph 0).
    Recalc r = chainOfDoubles(12);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPOSITE_POINTS], 5 << 12);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPOSITE_CONTOURS], 2 << 12);
    EXPECT_EQ(r.glyphs[SFNT_RECALC_MAX_COMPOSITE_POINTS], 12);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPONENTS], 2);
    // Not the nesting depth, which is 12. Each glyph counts itself and both copies below it, so
    // the count goes 1, 3, 7 and reaches 2^12 - 1 = 4095.
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_COMPONENT_RECURSION], (1 << 12) - 1);
    EXPECT_EQ(r.values[SFNT_RECALC_MAX_POINTS], 5);

    // 20 and 60 levels (below the depth limit): the sums stop at what the
    // 16-bit fields of 'maxp' hold, the first glyph beyond it keeps the id.
    for (int levels : {20, 60}) {
        SCOPED_TRACE(levels);
        Recalc deep = chainOfDoubles(levels);
        EXPECT_EQ(deep.values[SFNT_RECALC_MAX_COMPOSITE_POINTS], 0xFFFF);
        EXPECT_EQ(deep.values[SFNT_RECALC_MAX_COMPOSITE_CONTOURS], 0xFFFF);
        // Glyph 13 has 5 * 8192 = 40960 points, which still fits. Glyph 14 would have 81920 and is
        // held at 65535; deeper glyphs only tie with that, and a tie keeps the first.
        EXPECT_EQ(deep.glyphs[SFNT_RECALC_MAX_COMPOSITE_POINTS], 14);  // 5 * 2^14 points
        EXPECT_EQ(deep.values[SFNT_RECALC_MAX_COMPONENT_RECURSION], 0xFFFF);
        EXPECT_EQ(deep.values[SFNT_RECALC_MAX_COMPONENTS], 2);
    }
}

TEST(Recalc, RealFontAgreesWithItsTables)
{
    for (const TestFont& f : testFonts()) {
        if (f.name.find("DejaVuSans.ttf") == std::string::npos)
            continue;
        TableBytes glyf = findTable(f.font, "glyf");
        TableBytes headBytes = findTable(f.font, "head");
        SfntHead* head = nullptr;
        ASSERT_EQ(SfntExtIntHead(headBytes.data, headBytes.length, &head), SFNT_OK);
        TableBytes locaBytes = findTable(f.font, "loca");
        SfntLoca* loca = nullptr;
        // The head table must be read first, since its indexToLocFormat tells whether the loca
        // entries are short or long.
        ASSERT_EQ(SfntExtIntLoca(locaBytes.data, locaBytes.length, head->indexToLocFormat, &loca), SFNT_OK);
        Recalc r;
        ASSERT_EQ(SfntRecalcMetrics(r.values, r.glyphs, glyf.data, glyf.length, loca->offsets, loca->count, nullptr,
                                    nullptr),
                  SFNT_OK);
        EXPECT_EQ(r.values[SFNT_RECALC_X_MIN], head->xMin);
        EXPECT_EQ(r.values[SFNT_RECALC_Y_MIN], head->yMin);
        EXPECT_EQ(r.values[SFNT_RECALC_X_MAX], head->xMax);
        EXPECT_EQ(r.values[SFNT_RECALC_Y_MAX], head->yMax);
        TableBytes maxp = findTable(f.font, "maxp");
        // In 'maxp', maxPoints lies at byte 6 and maxContours at byte 8, after the version and the
        // glyph count.
        EXPECT_EQ(r.values[SFNT_RECALC_MAX_POINTS], SfntGetUShort(maxp.data + 6));
        EXPECT_EQ(r.values[SFNT_RECALC_MAX_CONTOURS], SfntGetUShort(maxp.data + 8));
        SfntFreeLoca(&loca);
        SfntFreeHead(&head);
        // One matching font is enough, so the FAIL below is reached only when the set has none.
        return;
    }
    FAIL() << "DejaVu Sans not in the test set";
}

TEST(CffCharsets, PredefinedNames)
{
    EXPECT_EQ(CffIsoAdobeCharsetCount(), 229u);
    EXPECT_EQ(CffExpertCharsetCount(), 166u);
    EXPECT_EQ(CffExpertSubsetCharsetCount(), 87u);
    EXPECT_STREQ(CffStandardString(390), "Semibold");
    EXPECT_EQ(CffStandardString(391), nullptr);
    EXPECT_STREQ(CffExpertCharsetName(3), "Hungarumlautsmall");
    EXPECT_STREQ(CffExpertCharsetName(165), "Ydieresissmall");
    EXPECT_STREQ(CffExpertSubsetCharsetName(86), "commainferior");
    EXPECT_EQ(CffExpertSubsetCharsetName(87), nullptr);
    struct Case { uint16_t row; const char* name; int bits; };
    // The bits tell which charsets have this name at this glyph: "exclam" at 2 gives 1 and
    // "dollaroldstyle" at 2 gives 4. "space" at 1 fits all three, 1 + 2 + 4 = 7. Row 300 is past
    // the longest charset, and a null name matches nothing.
    const Case cases[] = {{1, "space", 7}, {2, "exclam", 1}, {2, "dollaroldstyle", 4}, {200, "space", 8},
                          {300, "space", 0}, {0, ".notdef", 7}, {1, nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CffMatchPredefinedCharsets(c.row, c.name), c.bits) << c.row;
}

} // namespace
