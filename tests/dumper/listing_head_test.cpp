/*
 * Checks the text listings of 'head', 'hhea', 'hmtx', 'maxp' and 'loca', mostly on tables built
 * byte by byte so that the expected text can be written out in full. Each synthetic test puts
 * tables into a font in memory, runs one listing with the result code it must return and compares
 * the text; where the code is a failure the text must be empty. Several listings need a second
 * table to make sense of their own, so the tests also leave those out one at a time. The last test
 * runs the same five listings over installed fonts and checks only the result code and the form of
 * the text.
 */
#include "dumper/dump_head.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// Builds a 54-byte 'head' table. Both dates are 64-bit fields, written as a zero high word and a
// 32-bit low word, with the modified date one minute after the created one.
std::vector<uint8_t> headTable(uint32_t created, int16_t indexToLocFormat)
{
    Bytes b;
    // The revision 0x00018000 is 16.16 fixed point: 1 + 0x8000 / 65536 = 1.5.
    b.u32(0x00010000).u32(0x00018000).u32(0x12AB34CD).u32(0x5F0F3CF5).u16(0x000B).u16(2048);
    b.u32(0).u32(created).u32(0).u32(created + 60);
    // The box is stored as xMin, yMin, xMax, yMax, while the listing prints both X values before
    // the Y values. Four different numbers show up a swap.
    b.s16(-100).s16(-200).s16(1000).s16(900).u16(1).u16(8).s16(2).s16(indexToLocFormat).s16(0);
    return b.data();
}

std::vector<uint8_t> hheaTable(uint16_t numberOfHMetrics)
{
    Bytes b;
    b.u32(0x00010000).s16(800).s16(-200).s16(90).u16(1200).s16(-50).s16(-60).s16(1100).s16(1).s16(0);
    // The 0xFFFF lands in the word listed as SlopRatio, where 65535 is expected; read as signed it
    // would print as -1. The table comes to 36 bytes.
    b.s16(0).s16(0).s16(0).s16(0).u16(0xFFFF).s16(0).u16(numberOfHMetrics);
    return b.data();
}

} // namespace

TEST(HeadListing, FieldsAndDates)
{
    // 2009-02-13 23:31:30 UTC as seconds since 1904.
    const uint32_t created = 1234567890u + 2082844800u;
    MemFont font;
    font.add("head", headTable(created, 0));
    const std::string text = run(dumpHeadTable, font, DUMP_OK);
    // 28 is the 12-byte file header plus one 16-byte directory entry, which is where the only
    // table starts; 54 is its length.
    const std::string expected = frameText("   ********* 'head' - font header *********", 28, 54) +
                                 "   Version:               1.0000\n"
                                 "   FontRevision:          1.5000\n"
                                 "   CheckSumAdjustment:  12AB34CD\n"
                                 "   MagicNumber:         5F0F3CF5\n"
                                 "   Flags:                   000B\n"
                                 "   UnitsPerEm:              2048\n"
                                 "   Created:             c5bbb352\n"
                                 "        Fri Feb 13 23:31:30 2009\n"
                                 "   Modified:            c5bbb38e\n"
                                 "        Fri Feb 13 23:32:30 2009\n"
                                 "   XMin:                    -100\n"
                                 "   XMax:                    1000\n"
                                 "   YMin:                    -200\n"
                                 "   YMax:                     900\n"
                                 "   MacStyle:                   1\n"
                                 "   LowestRecPPEM:              8\n"
                                 "   FontDirectionHint:          2\n"
                                 "   IndexToLocFormat:           0\n"
                                 "   GlyphDataFormat:            0\n"
                                 "\n\n";
    EXPECT_EQ(text, expected);
}

TEST(HeadListing, HheaFieldsAndDecoderCode)
{
    MemFont font;
    font.add("hhea", hheaTable(3));
    const std::string text = run(dumpHheaTable, font, DUMP_OK);
    EXPECT_NE(text.find("   Version:                 1.0000\n   Ascender:                   800\n"), std::string::npos);
    EXPECT_NE(text.find("   XMaxExtend:                1100\n"), std::string::npos);
    EXPECT_NE(text.find("   SlopRatio:                65535\n   MetricDataFormat:             0\n"
                        "   NumberLongMetrics:            3\n\n\n"),
              std::string::npos);

    // A short table: the decoder's code, not "can't open".
    MemFont shortFont;
    // Five bytes hold the version and only half of the ascender.
    shortFont.add("hhea", {0, 1, 0, 0, 3});
    EXPECT_EQ(run(dumpHheaTable, shortFont, DUMP_ERR_BAD_DATA), "");
}

TEST(HeadListing, HmtxDittoMarksAndFailures)
{
    MemFont font;
    Bytes hmtx;
    // One full metric (advance 500, bearing 10), then bare bearings for the other two glyphs: 4 +
    // 2 + 2 = 8 bytes. Glyphs 1 and 2 reuse the last advance, which the listing shows as a ditto
    // mark.
    hmtx.u16(500).s16(10).s16(-20).s16(30);
    font.add("hhea", hheaTable(1)).add("maxp", SfntBuilder::minimalMaxp(3)).add("hmtx", hmtx.data());
    const std::string text = run(dumpHmtxTable, font, DUMP_OK);
    // With three tables the directory ends at 12 + 3 * 16 = 60, and the 36 bytes of 'hhea' come
    // first, so 'hmtx' starts at 96.
    EXPECT_EQ(text, frameText("   ***** 'hmtx' - horizontal metrics ******", 96, 8) +
                        "   index  advanceWidth  leftSideBearing\n"
                        "   ------------------------------------\n"
                        "\n"
                        "        0     500        10\n"
                        "        1     \"      -20\n"
                        "        2     \"       30\n"
                        "\n");

    MemFont zero;
    // With no full metric there is no advance for the glyphs to repeat, so the listing must refuse
    // the table rather than print bearings alone.
    zero.add("hhea", hheaTable(0)).add("maxp", SfntBuilder::minimalMaxp(3)).add("hmtx", hmtx.data());
    EXPECT_EQ(run(dumpHmtxTable, zero, DUMP_ERR_BAD_DATA), "");

    // Lookup order: 'hmtx', then 'hhea', then 'maxp'.
    MemFont none;
    // Tables are added one by one, and each call must name the next one that is still absent.
    EXPECT_EQ(run(dumpHmtxTable, none, DUMP_NO_HMTX), "");
    none.add("hmtx", hmtx.data());
    EXPECT_EQ(run(dumpHmtxTable, none, DUMP_NO_HHEA), "");
    none.add("hhea", hheaTable(1));
    EXPECT_EQ(run(dumpHmtxTable, none, DUMP_NO_MAXP), "");
}

TEST(HeadListing, MaxpShortVersion)
{
    MemFont font;
    // A six-byte table: version 0x00005000, which as 16.16 is 20480 / 65536 = 0.3125, and 0x0102 =
    // 258 glyphs. The fields that this version does not store are listed as 0.
    font.add("maxp", {0x00, 0x00, 0x50, 0x00, 0x01, 0x02});
    const std::string text = run(dumpMaxpTable, font, DUMP_OK);
    EXPECT_EQ(text, frameText("   ******* 'maxp' - maximum profile *******", 28, 6) +
                        "   Version:               0.3125\n"
                        "   NumGlyphs:                258\n"
                        "   MaxPoints:                  0\n"
                        "   MaxContours:                0\n"
                        "   MaxCompositePoints:         0\n"
                        "   MaxCompositeContours:       0\n"
                        "   MaxZones:                   0\n"
                        "   MaxTwilightPoints:          0\n"
                        "   MaxStorage:                 0\n"
                        "   MaxFunctionDefs:            0\n"
                        "   MaxInstructionDefs:         0\n"
                        "   MaxStackElements:           0\n"
                        "   MaxSizeOfInstructions:      0\n"
                        "   MaxComponentElements:       0\n"
                        "   MaxComponentDepth:          0\n"
                        "\n\n");
}

TEST(HeadListing, LocaRowsAndCounts)
{
    MemFont font;
    Bytes loca;
    // Short entries hold half the real offset, so the stored 10 is listed as 20 and the last one,
    // 60, as 120. The font has no 'maxp', so the count of 7 can only come from the table length,
    // 14 / 2.
    for (int i = 0; i < 7; ++i) loca.u16(i * 10);
    font.add("head", headTable(0, 0)).add("loca", loca.data());
    const std::string text = run(dumpLocaTable, font, DUMP_OK);
    // The directory ends at 12 + 2 * 16 = 44 and 'head' takes 54 bytes to 98, which is padded to a
    // multiple of four: 100.
    EXPECT_EQ(text, frameText("   ****** 'loca' - Index to Location ******", 100, 14) +
                        "   7 locations:\n   -------------\n\n"
                        "       0->     0       1->    20       2->    40       3->    60       4->    80\n"
                        "       5->   100       6->   120\n\n\n");

    // 65536 long entries: all listed, five to a line, then three blank lines.
    MemFont big;
    Bytes longLoca;
    // 65536 is one more than a 16-bit counter can hold. Long entries are stored unhalved, so the
    // last is 65535 * 4 = 262140.
    for (uint32_t i = 0; i < 65536; ++i) longLoca.u32(i * 4);
    big.add("head", headTable(0, 1)).add("loca", longLoca.data());
    const std::string bigText = run(dumpLocaTable, big, DUMP_OK);
    EXPECT_NE(bigText.find("   65536 locations:\n"), std::string::npos);
    // Entry 65535 is a multiple of five, so it stands alone on the last line.
    const std::string tail = "   65535->262140\n\n\n";
    ASSERT_GT(bigText.size(), tail.size());
    EXPECT_EQ(bigText.substr(bigText.size() - tail.size()), tail);

    MemFont noHead;
    // Without 'head' nothing tells whether the entries are short or long.
    noHead.add("loca", loca.data());
    EXPECT_EQ(run(dumpLocaTable, noHead, DUMP_NO_HEAD), "");
    MemFont noLoca;
    noLoca.add("head", headTable(0, 0));
    EXPECT_EQ(run(dumpLocaTable, noLoca, DUMP_NO_LOCA), "");
}

TEST(HeadListing, RealFonts)
{
    RealFonts real;
    EXPECT_TRUE(real.missing().empty());
    DumpDir dir;
    const std::string path = dir.path();
    for (auto& [name, font] : real.fonts()) {
        // Fonts with CFF outlines have no 'loca'; for them DUMP_NO_LOCA is the right answer, and
        // there is no listing text to check.
        const bool hasLoca = dumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a')) != nullptr;
        for (auto listing : {dumpHeadTable, dumpHheaTable, dumpHmtxTable, dumpMaxpTable, dumpLocaTable}) {
            ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
            const DumpResult rc = listing(font, path.c_str());
            if (listing == dumpLocaTable && !hasLoca) {
                EXPECT_EQ(rc, DUMP_NO_LOCA) << name;
                continue;
            }
            EXPECT_EQ(rc, DUMP_OK) << name;
            EXPECT_TRUE(wellFormed(readText(path), true)) << name;
        }
    }
}
