/*
 * Checks the text listings of the device metrics tables 'hdmx', 'LTSH', 'VDMX' and 'gasp' against
 * exact expected output. Each test writes a table's bytes by hand, puts them in a MemFont and
 * passes a listing routine to run together with the result code it should give; body then drops
 * the frame and the offset and length lines where those do not matter. The sample values follow
 * from their positions, so a wrong index shows up as a wrong number. The last test lists whichever
 * of the four tables the real fonts contain.
 */
#include "dumper/dump_hdmx.h"
#include "dumper/dump_vdmx.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// An 'hdmx' of n records for numGlyphs glyphs: record i has pixel size
// 10 + i, and glyph g the width g + i.
std::vector<uint8_t> hdmxTable(int records, int numGlyphs)
{
    // Records are padded to a multiple of 4 bytes. One or two glyphs give 4 bytes, and 40 glyphs
    // give 44.
    const uint32_t size = (2 + numGlyphs + 3) & ~3u;
    Bytes b;
    b.u16(0).u16(records).u32(size);
    for (int i = 0; i < records; ++i) {
        b.u8(10 + i).u8(20 + i);
        for (int g = 0; g < numGlyphs; ++g) b.u8(g + i);
        // Fills the record up to the size in the header, since the next record is found by that
        // size: one glyph leaves one byte, two leave none.
        b.zeros(size - 2 - numGlyphs);
    }
    return b.data();
}

// The part of a text after its offset/length lines.
std::string body(const std::string& text)
{
    // Skips two newlines, the end of the length line and the blank line behind it. A text without
    // a length line comes back whole, so a failed comparison shows what was written.
    const size_t at = text.find("   Length: ");
    return at == std::string::npos ? text : text.substr(text.find('\n', at) + 2);
}

} // namespace

TEST(DeviceMetricsListing, HdmxTwoRecords)
{
    // The 'maxp' table is needed as well, because 'hdmx' itself does not store the number of
    // glyphs.
    MemFont font;
    font.add("maxp", SfntBuilder::minimalMaxp(2)).add("hdmx", hdmxTable(2, 2));
    // The table stores widths by pixel size, but the listing turns them round: a row is a glyph
    // and a column is a record. Glyph 1 therefore reads 1 and 2.
    EXPECT_EQ(body(run(dumpHdmxTable, font, DUMP_OK)),
              "   Version:                         0\n"
              "   Number of device records:        2\n"
              "   Size of each device record:      4\n"
              "\n"
              "   Pixel Size:    Maximum Width:\n"
              "   -----------------------------\n"
              "    10             20\n"
              "    11             21\n"
              "\n\n"
              "   Glyph Index:  Advance Widths:\n"
              "   -------------------------------\n"
              "     0           0   1\n"
              "     1           1   2\n"
              "\n");
}

TEST(DeviceMetricsListing, HdmxRowWrapping)
{
    // As wide as the row label "     0        ", so continued widths line up under the first one.
    const std::string indent(14, ' ');
    // Widths go 16 to a line, and the break comes after each sixteenth even if nothing follows. So
    // 20 records end on a short line, 32 leave a line holding just the indent, and 0 records leave
    // the bare label.
    const struct { int records; std::string row0; } cases[] = {
        {20, "     0        " + std::string("   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15\n") + indent +
                 "  16  17  18  19\n"},
        {32, "     0        " + std::string("   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15\n") + indent +
                 "  16  17  18  19  20  21  22  23  24  25  26  27  28  29  30  31\n" + indent + "\n"},
        {0, "     0        \n"},
    };
    for (const auto& c : cases) {
        MemFont font;
        font.add("maxp", SfntBuilder::minimalMaxp(1)).add("hdmx", hdmxTable(c.records, 1));
        const std::string text = run(dumpHdmxTable, font, DUMP_OK);
        // The rule above the rows is part of the searched text, which pins the match to the first
        // row; the added newline ends the listing's last block.
        EXPECT_NE(text.find("   -------------------------------\n" + c.row0 + "\n"), std::string::npos) << c.records;
    }
}

TEST(DeviceMetricsListing, HdmxFailures)
{
    MemFont noMaxp;
    noMaxp.add("hdmx", hdmxTable(1, 1));
    EXPECT_EQ(run(dumpHdmxTable, noMaxp, DUMP_NO_MAXP), "");
    MemFont noHdmx;
    noHdmx.add("maxp", SfntBuilder::minimalMaxp(1));
    EXPECT_EQ(run(dumpHdmxTable, noHdmx, DUMP_NO_HDMX), "");
    // More glyphs in 'maxp' than the records hold: refused, never read past.
    MemFont shortHdmx;
    // A record for 40 glyphs needs at least 42 bytes, but the records here are 4 bytes long.
    shortHdmx.add("maxp", SfntBuilder::minimalMaxp(40)).add("hdmx", hdmxTable(2, 2));
    EXPECT_EQ(run(dumpHdmxTable, shortHdmx, DUMP_ERR_BAD_DATA), "");
}

TEST(DeviceMetricsListing, LtshRows)
{
    // Rows hold ten glyphs and a new label follows each full row, so 20 glyphs end with an empty
    // row 20 and 0 glyphs still print row 0.
    const struct { int glyphs; std::string rows; } cases[] = {
        {25, "       0:              0    1    2    3    4    5    6    7    8    9\n"
             "      10:             10   11   12   13   14   15   16   17   18   19\n"
             "      20:             20   21   22   23   24\n"},
        {20, "       0:              0    1    2    3    4    5    6    7    8    9\n"
             "      10:             10   11   12   13   14   15   16   17   18   19\n"
             "      20:          \n"},
        {0, "       0:          \n"},
    };
    for (const auto& c : cases) {
        Bytes b;
        b.u16(0).u16(c.glyphs);
        // Each height equals its glyph index, so the expected rows simply count up.
        for (int g = 0; g < c.glyphs; ++g) b.u8(g);
        MemFont font;
        font.add("LTSH", b.data());
        // The number is right-aligned, hence one more space before a count of one digit.
        EXPECT_EQ(body(run(dumpLTSHTable, font, DUMP_OK)),
                  "   version:              0\n"
                  "   numTables:     " + std::string(c.glyphs >= 10 ? "      " : "       ") + std::to_string(c.glyphs) + "\n"
                  "\n"
                  "   Glyph Index:    Vertical pel height:\n"
                  "   ------------------------------------\n" + c.rows + "\n")
            << c.glyphs;
    }
    MemFont cut;
    // Nine glyphs are announced but two heights follow.
    cut.add("LTSH", {0, 0, 0, 9, 1, 2});
    EXPECT_EQ(run(dumpLTSHTable, cut, DUMP_ERR_BAD_DATA), "");
}

TEST(DeviceMetricsListing, VdmxSharedGroup)
{
    Bytes b;
    // Version, number of groups, number of ratios: one group serves two ratios.
    b.u16(1).u16(1).u16(2);
    b.u8(1).u8(1).u8(1).u8(1).u8(0).u8(0).u8(0).u8(0);
    // Both ratios point to byte 18, right after the 6-byte header, two 4-byte ratios and two
    // 2-byte offsets.
    b.u16(18).u16(18);
    b.u16(1).u8(8).u8(8).u16(8).s16(7).s16(-2);
    MemFont font;
    font.add("VDMX", b.data());
    // Expected twice below, since the listing prints a group for each ratio even when the offset
    // repeats. The yMin of -2 shows that the value is read as signed.
    const std::string group = "   Offset: 18\n\n"
                              "   recs:     1  starz:   8  endz:   8\n\n"
                              "   record   yPelHeight   yMax   yMin\n"
                              "   ---------------------------------\n"
                              "      0        8            7     -2\n\n\n";
    EXPECT_EQ(body(run(dumpVDMXTable, font, DUMP_OK)),
              "   Version:        1\n   NumRecs:        1\n   NumRatios:      2\n\n"
              "   bCharSet   xRatio   yStartRatio   yEndRatio\n"
              "   -------------------------------------------\n"
              "      1          1        1             1\n"
              "      0          0        0             0\n\n"
              "  **************\n  *  group   0 *\n  **************\n\n" + group +
              "  **************\n  *  group   1 *\n  **************\n\n" + group + "\n\n");

    // A group offset beyond the table.
    Bytes bad;
    // The table is 12 bytes long, so offset 200 points well past its end.
    bad.u16(1).u16(1).u16(1).u8(1).u8(1).u8(1).u8(1).u16(200);
    MemFont badFont;
    badFont.add("VDMX", bad.data());
    EXPECT_EQ(run(dumpVDMXTable, badFont, DUMP_ERR_BAD_DATA), "");
    MemFont none;
    EXPECT_EQ(run(dumpVDMXTable, none, DUMP_NO_VDMX), "");
}

TEST(DeviceMetricsListing, Gasp)
{
    Bytes b;
    // Two ranges after a 4-byte header make the 12 bytes listed as the length. The values come out
    // in decimal: 0xFFFF as 65535 and 0x000A as 10.
    b.u16(1).u16(2).u16(8).u16(2).u16(0xFFFF).u16(0x000A);
    MemFont font;
    font.add("gasp", b.data());
    const std::string text = run(dumpGaspTable, font, DUMP_OK);
    EXPECT_EQ(text, "   ***********************************\n"
                    "   * 'gasp' - Greyscale Table        *\n"
                    "   ***********************************\n\n"
                    "   Offset:       28\n   Length:       12\n\n"
                    "   Version:                 1\n"
                    "   Number of Ranges:        2\n"
                    "   RangeMaxPPeM:            8\n"
                    "   Behaviour   :            2\n"
                    "   RangeMaxPPeM:        65535\n"
                    "   Behaviour   :           10\n"
                    "\n");
    MemFont none;
    EXPECT_EQ(run(dumpGaspTable, none, DUMP_NO_GASP), "");
}

TEST(DeviceMetricsListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        using Listing = DumpResult (*)(SfntFont*, const char*);
        // The four routines share one signature, so a single loop can pair each with its tag.
        const std::pair<const char*, Listing> listings[] = {
            {"hdmx", dumpHdmxTable}, {"LTSH", dumpLTSHTable}, {"VDMX", dumpVDMXTable}, {"gasp", dumpGaspTable}};
        for (auto [tag, listing] : listings) {
            // These tables are optional in a font, and a routine called without its table would
            // return an error instead of DUMP_OK.
            if (!dumpFindTable(font, SfntStringToTag(tag)))
                continue;
            ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
            EXPECT_EQ(listing(font, path.c_str()), DUMP_OK) << name << " " << tag;
            EXPECT_TRUE(wellFormed(readText(path), true)) << name << " " << tag;
            ++listed;
        }
    }
    // Without this check the test would pass even if the fonts held none of the four tables.
    EXPECT_GT(listed, 0);
}
