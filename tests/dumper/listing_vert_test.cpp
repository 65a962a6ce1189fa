/*
 * Checks the listings of the vertical layout tables 'VORG', 'vhea' and 'vmtx'. The 'vmtx' bytes do
 * not say how they are divided: the number of full metrics comes from 'vhea' and the number of
 * glyphs from 'maxp', so its fonts need all three tables. The tests compare exact text for small
 * tables, then take tables away or make their counts disagree to see the result codes. Real fonts
 * follow at the end.
 */
#include "dumper/dump_vert.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// Gives a complete 36-byte table in which only the last field varies, the one that the 'vmtx'
// listing depends on.
std::vector<uint8_t> vheaTable(uint16_t numberOfLongVerMetrics)
{
    Bytes b;
    // The version is 16.16 fixed point: 0x1000 / 65536 is 0.0625, so it lists as 1.0625.
    b.u32(0x00011000).s16(500).s16(-500).s16(0).u16(1000).s16(10).s16(-20).s16(990);
    b.s16(0).s16(1).s16(0).s16(0).s16(0).s16(0).s16(0).s16(0).u16(numberOfLongVerMetrics);
    return b.data();
}

} // namespace

TEST(VertListing, Vorg)
{
    Bytes b;
    // The second origin is negative to show the zero padding: numbers fill five places and the
    // sign takes one of them, so -12 prints as -0012.
    b.u16(1).u16(0).s16(880).u16(2).u16(5).s16(880).u16(7).s16(-12);
    MemFont font;
    font.add("VORG", b.data());
    EXPECT_EQ(run(dumpVORGTable, font, DUMP_OK), "    VORG Header\n    -----------\n"
                                                 "    majorVersion 1\n    minorVersion 0\n"
                                                 "    defaultVertOriginY 880\n    numVertOriginYMetrics 2\n"
                                                 "        #0 GlyphIndex 00005 VertOriginY 00880\n"
                                                 "        #1 GlyphIndex 00007 VertOriginY -0012\n");
    MemFont none;
    // A missing 'VORG' is no failure. The listing says so in its text and returns success, unlike
    // the other two, which return a code of their own and write nothing.
    EXPECT_EQ(run(dumpVORGTable, none, DUMP_OK), "    No VORG Table present\n");
}

TEST(VertListing, Vhea)
{
    MemFont font;
    font.add("vhea", vheaTable(3));
    EXPECT_EQ(run(dumpVheaTable, font, DUMP_OK),
              frameText("   **** 'vhea' - vertical header table ****", 28, 36) +
                  "   Vertical header table Version\n   -----------------------------\n\n"
                  "   Version:                 1.0625\n\n"
                  "   Vertical font data\n   ------------------\n\n"
                  "   Ascender:                   500\n"
                  "   Descender:                 -500\n"
                  "   LineGap:                      0\n"
                  "   AdvanceHeightMax:          1000\n"
                  "   MinTopSideBearing:           10\n"
                  "   MinBottomSideBearing:       -20\n"
                  "   YMaxExtend:                 990\n"
                  "   CaretSlopeRise:               0\n"
                  "   CaretSlopeRun:                1\n"
                  "   CaretOffset:                  0\n"
                  "   Reserved0:                    0\n"
                  "   Reserved1:                    0\n"
                  "   Reserved2:                    0\n"
                  "   Reserved3:                    0\n"
                  "   MetricDataFormat:             0\n"
                  "   NumberOfLongVerMetrics:       3\n\n\n");
    MemFont none;
    EXPECT_EQ(run(dumpVheaTable, none, DUMP_NO_VHEA), "");
    MemFont shortVhea;
    // Four bytes hold the version but none of the fields after it, so the table is refused before
    // any text is written.
    shortVhea.add("vhea", {0, 1, 0, 0});
    EXPECT_EQ(run(dumpVheaTable, shortVhea, DUMP_ERR_BAD_DATA), "");
}

TEST(VertListing, Vmtx)
{
    Bytes vmtx;
    // One full metric (height 1000, bearing 50), then bare bearings for the other 3 - 1 = 2
    // glyphs, 8 bytes in all.
    vmtx.u16(1000).s16(50).s16(-7).s16(8);
    MemFont font;
    font.add("vhea", vheaTable(1)).add("maxp", SfntBuilder::minimalMaxp(3)).add("vmtx", vmtx.data());
    // The offset 104 is 12 + 3 * 16 = 60 for header and directory, 36 for 'vhea' and 8 for the
    // padded 'maxp'. The second array numbers its entries from 0 again, so entry 0 is the bearing
    // of glyph 1.
    EXPECT_EQ(run(dumpVmtxTable, font, DUMP_OK),
              frameText("   *** 'vmtx' - vertical metrics table ****", 104, 8) +
                  "   NumberOfLongVerMetrics:      1\n\n"
                  "   vMetrics array\n   --------------\n\n"
                  "   Glyph:    AdvanceHeight:   TopSideBearing:\n"
                  "   ------------------------------------------\n"
                  "        0        1000              50\n\n"
                  "   Top-side bearings array\n   -----------------------\n\n"
                  "   Entry:    top side bearing:\n   ---------------------------\n"
                  "        0          -7\n        1           8\n\n");

    Bytes all;
    // As many full metrics as glyphs leave no bare bearings. The heading of the second array is
    // still printed, with nothing but a blank line under it.
    all.u16(900).s16(1).u16(901).s16(2);
    MemFont full;
    full.add("vhea", vheaTable(2)).add("maxp", SfntBuilder::minimalMaxp(2)).add("vmtx", all.data());
    EXPECT_NE(run(dumpVmtxTable, full, DUMP_OK).find("   Top-side bearings array\n   -----------------------\n\n\n"),
              std::string::npos);

    // Each of these fonts lacks just one table, so the result code has to name the one that is
    // missing.
    MemFont noVhea;
    noVhea.add("vmtx", vmtx.data()).add("maxp", SfntBuilder::minimalMaxp(3));
    EXPECT_EQ(run(dumpVmtxTable, noVhea, DUMP_NO_VHEA), "");
    MemFont noMaxp;
    noMaxp.add("vmtx", vmtx.data()).add("vhea", vheaTable(1));
    EXPECT_EQ(run(dumpVmtxTable, noMaxp, DUMP_NO_MAXP), "");
    MemFont tooMany;
    // Five full metrics exceed the three glyphs and need 20 bytes where the table has 8.
    tooMany.add("vhea", vheaTable(5)).add("maxp", SfntBuilder::minimalMaxp(3)).add("vmtx", vmtx.data());
    EXPECT_EQ(run(dumpVmtxTable, tooMany, DUMP_ERR_BAD_DATA), "");
}

TEST(VertListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        // This runs for every font, with or without the table, because a missing 'VORG' returns
        // success.
        EXPECT_EQ(dumpVORGTable(font, path.c_str()), DUMP_OK) << name;
        // 'vmtx' cannot be read without 'vhea', so both are listed only where 'vhea' is present,
        // and the count makes sure that at least one such font was seen.
        if (dumpFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'))) {
            EXPECT_EQ(dumpVheaTable(font, path.c_str()), DUMP_OK) << name;
            EXPECT_EQ(dumpVmtxTable(font, path.c_str()), DUMP_OK) << name;
            ++listed;
        }
        EXPECT_TRUE(wellFormed(readText(path), true)) << name;
    }
    EXPECT_GT(listed, 0);
}
