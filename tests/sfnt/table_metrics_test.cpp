/*
 * Checks the codecs for the per-glyph metrics in hmtx, vmtx and VORG. The hmtx and vmtx tables do
 * not say how many glyphs or long metrics they hold, so those counts are read from maxp, hhea and
 * vhea first and passed to both the decoder and the encoder. VORG carries its own count, and its
 * sorting and duplicate removal are separate steps for the caller. Small hand-built tables then
 * cover the counts at which the layouts change or are refused.
 */
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_metrics.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorna::test;

namespace {

uint16_t numGlyphsOf(const SfntFont* font)
{
    // The glyph count follows the 4-byte version in both the short and the long maxp. It is read
    // straight from the bytes, so the test does not depend on the maxp codec.
    TableBytes maxp = findTable(font, "maxp");
    return SfntGetUShort(maxp.data + 4);
}

TEST(MetricTables, RealFontsRoundTrip)
{
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        uint16_t numGlyphs = numGlyphsOf(f.font);
        TableBytes hhea = findTable(f.font, "hhea");
        // The number of long metrics is the last word of the 36-byte hhea table; vhea keeps its
        // own at the same offset.
        uint16_t longMetrics = SfntGetUShort(hhea.data + 34);
        TableBytes hmtx = findTable(f.font, "hmtx");
        ASSERT_TRUE(hmtx);
        SfntHmtxMetric* metrics = nullptr;
        ASSERT_EQ(SfntExtIntHmtx(hmtx.data, hmtx.length, numGlyphs, longMetrics, &metrics), SFNT_OK);
        Block out;
        ASSERT_EQ(SfntIntExtHmtx(metrics, numGlyphs, longMetrics, &out.data, &out.length), SFNT_OK);
        auto original = bytesOf(hmtx);
        auto written = out.bytes();
        // A font may have bytes after its last bearing. They are not written back, so the output
        // is compared as a prefix.
        ASSERT_LE(written.size(), original.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), original.begin()));
        SfntFreeHmtx(&metrics);

        if (TableBytes vhea = findTable(f.font, "vhea")) {
            uint16_t longVer = SfntGetUShort(vhea.data + 34);
            TableBytes vmtx = findTable(f.font, "vmtx");
            SfntVmtx* v = nullptr;
            ASSERT_EQ(SfntExtIntVmtx(vmtx.data, vmtx.length, &v, numGlyphs, longVer), SFNT_OK);
            Block vb;
            ASSERT_EQ(SfntIntExtVmtx(v, numGlyphs, longVer, &vb.data, &vb.length), SFNT_OK);
            EXPECT_EQ(vb.bytes(), bytesOf(vmtx));
            SfntFreeVmtx(&v);
        }
        if (TableBytes vorg = findTable(f.font, "VORG")) {
            SfntVorg* v = nullptr;
            ASSERT_EQ(SfntExtIntVorg(vorg.data, vorg.length, &v), SFNT_OK);
            Block vb;
            ASSERT_EQ(SfntIntExtVorg(v, &vb.data, &vb.length), SFNT_OK);
            EXPECT_EQ(vb.bytes(), bytesOf(vorg));
            SfntFreeVorg(&v);
        }
    }
}

TEST(MetricTables, HmtxSharesTheLastAdvance)
{
    Bytes t;
    // Two long metrics of 4 bytes and three bare bearings of 2 bytes make 14 bytes for five
    // glyphs. Glyphs 2 to 4 take the advance of the last long metric, 600.
    t.u16(500).s16(10).u16(600).s16(20).s16(-1).s16(-2).s16(-3);
    SfntHmtxMetric* m = nullptr;
    ASSERT_EQ(SfntExtIntHmtx(t.data().data(), uint32_t(t.size()), 5, 2, &m), SFNT_OK);
    EXPECT_EQ(m[4].advanceWidth, 600);
    EXPECT_EQ(m[4].lsb, -3);
    // An advance after the long metrics cannot be written.
    m[3].advanceWidth = 999;
    Block out;
    ASSERT_EQ(SfntIntExtHmtx(m, 5, 2, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), t.data());
    Block bearings;
    // The encoder accepts zero long metrics and writes five bearings alone, although the decoder
    // refuses such a table, as the first case below shows.
    ASSERT_EQ(SfntIntExtHmtx(m, 5, 0, &bearings.data, &bearings.length), SFNT_OK);
    EXPECT_EQ(bearings.length, 10u);
    SfntFreeHmtx(&m);

    struct Refusal { uint32_t length; uint16_t glyphs, longMetrics; };
    // In turn: no long metric to take an advance from, more long metrics than glyphs, one byte too
    // few, and a sixth glyph that would need 16 bytes.
    for (Refusal r : {Refusal{14, 5, 0}, Refusal{14, 5, 6}, Refusal{13, 5, 2}, Refusal{14, 6, 2}}) {
        EXPECT_EQ(SfntExtIntHmtx(t.data().data(), r.length, r.glyphs, r.longMetrics, &m), SFNT_ERR_BAD_DATA);
        EXPECT_EQ(m, nullptr);
    }
}

TEST(MetricTables, VmtxWithoutLongMetrics)
{
    Bytes t;
    // Unlike hmtx, vmtx may be decoded with no long metrics. The three words are then all trailing
    // bearings, and no array of advances is made.
    t.s16(1).s16(2).s16(3);
    SfntVmtx* v = nullptr;
    ASSERT_EQ(SfntExtIntVmtx(t.data().data(), 6, &v, 3, 0), SFNT_OK);
    EXPECT_EQ(v->advanceHeight, nullptr);
    EXPECT_EQ(v->trailingTopSideBearing[2], 3);
    Block out;
    ASSERT_EQ(SfntIntExtVmtx(v, 3, 0, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), t.data());
    SfntFreeVmtx(&v);
    EXPECT_EQ(SfntExtIntVmtx(t.data().data(), 5, &v, 3, 0), SFNT_ERR_BAD_DATA);
    // Four long metrics for three glyphs.
    EXPECT_EQ(SfntExtIntVmtx(t.data().data(), 6, &v, 3, 4), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(v, nullptr);
}

TEST(MetricTables, VorgDuplicatesAndEmptyTable)
{
    Bytes t;
    t.u16(1).u16(0).s16(880).u16(6);
    // Equal glyphs get equal values, so it does not matter which of the duplicates is kept.
    for (uint16_t g : {7, 3, 7, 5, 3, 7})
        t.u16(g).s16(int16_t(g * 10));
    SfntVorg* v = nullptr;
    ASSERT_EQ(SfntExtIntVorg(t.data().data(), uint32_t(t.size()), &v), SFNT_OK);
    // Sorting brings equal glyphs together, as 3, 3, 5, 7, 7, 7, before the duplicates are removed
    // to leave 3, 5, 7.
    qsort(v->entries, v->numVertOriginYMetrics, sizeof(SfntVorgEntry), SfntCompareVorgEntry);
    EXPECT_EQ(SfntVorgRemoveDuplicates(v), SFNT_OK);
    ASSERT_EQ(v->numVertOriginYMetrics, 3);
    EXPECT_EQ(v->entries[0].glyphIndex, 3);
    EXPECT_EQ(v->entries[2].glyphIndex, 7);
    SfntFreeVorg(&v);

    Bytes empty;
    // With a count of zero the entries pointer stays null, and duplicate removal, encoding and
    // release must all accept that.
    empty.u16(1).u16(0).s16(880).u16(0);
    ASSERT_EQ(SfntExtIntVorg(empty.data().data(), 8, &v), SFNT_OK);
    EXPECT_EQ(v->entries, nullptr);
    EXPECT_EQ(SfntVorgRemoveDuplicates(v), SFNT_OK);
    Block out;
    ASSERT_EQ(SfntIntExtVorg(v, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), empty.data());
    SfntFreeVorg(&v);

    // A count past the table end.
    EXPECT_EQ(SfntExtIntVorg(t.data().data(), 20, &v), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(v, nullptr);
}

} // namespace
