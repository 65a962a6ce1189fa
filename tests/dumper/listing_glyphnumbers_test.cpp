/*
 * Checks the lookup that takes whichever character number of a glyph is given and derives the rest
 * from the font's 'cmap'. Each test builds a font in memory, sets one or more numbers and reads
 * the results back from the same variables. Zero stands for a number that is not given, so results
 * depend on which fields were set before the call.
 */
#include "dumper/dump_glyphnumbers.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

// U+0041 -> glyph 36 by delta, plus the closing segment.
std::vector<uint8_t> format4A36()
{
    Bytes b;
    b.u16(4).u16(32).u16(0).u16(4).u16(2).u16(0).u16(0);
    // The segment arrays take 18 bytes after the 14-byte header, 32 in all. The delta 36 - 0x41 is
    // -29, so 65 - 29 = 36; in the closing segment 0xFFFF + 1 wraps to glyph 0.
    b.u16(0x41).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).s16(36 - 0x41).s16(1).u16(0).u16(0);
    return b.data();
}

std::vector<uint8_t> format12(uint32_t start, uint32_t end, uint32_t glyph)
{
    Bytes b;
    // One group makes the length 16 + 12 = 28; code start + n maps to glyph + n.
    b.u16(12).u16(0).u32(28).u32(0).u32(1).u32(start).u32(end).u32(glyph);
    return b.data();
}

struct Numbers {
    uint16_t glyph = 0;
    int32_t zeb = 0;
    int16_t qd = 0;
    uint16_t sjis = 0;
    int32_t uni = 0;
    // Neither zero nor a likely result, so a test can tell whether the call wrote to it.
    int32_t zebv = -5;

    // Looks the numbers up in the font, filling in the ones not given.
    DumpResult lookUp(MemFont& font)
    {
        return glyphCharacterNumbers(font.font(), &glyph, &zeb, &qd, &sjis, &uni, &zebv);
    }
};

} // namespace

TEST(GlyphNumbers, FromEachKnownNumber)
{
    MemFont font;
    font.add("cmap", cmapTable({{1, 0, format0({{65, 36}})}, {3, 1, format4A36()}}));

    Numbers n;
    n.glyph = 36;
    EXPECT_EQ(glyphCharacterNumbers(font.font(), &n.glyph, &n.zeb, &n.qd, &n.sjis, &n.uni, &n.zebv), DUMP_OK);
    EXPECT_EQ(n.qd, 65);
    EXPECT_EQ(n.uni, 65);
    EXPECT_EQ(n.sjis, 0);
    EXPECT_EQ(n.zebv, -5);  // ZEBVNum only cleared when a ZEBNum was given

    Numbers z;
    z.glyph = 36;
    z.zeb = 7;
    z.lookUp(font);
    EXPECT_EQ(z.zebv, 0);
    EXPECT_EQ(z.zeb, 7);

    Numbers q;
    q.qd = 65;
    q.lookUp(font);
    EXPECT_EQ(q.glyph, 36);
    EXPECT_EQ(q.uni, 65);

    Numbers u;
    u.uni = 0x41;
    u.lookUp(font);
    EXPECT_EQ(u.glyph, 36);
    EXPECT_EQ(u.qd, 65);

    // Above 0xFFFF with only format 4: nothing found, nothing changed.
    Numbers big;
    // Cut to 16 bits this would be 0x0041, which the font maps to glyph 36.
    big.uni = 0x10041;
    big.qd = 0;
    big.lookUp(font);
    EXPECT_EQ(big.glyph, 0);
    EXPECT_EQ(big.uni, 0x10041);

    // ZEBNum given: glyph from the QuickDraw code.
    Numbers zq;
    zq.zeb = 3;
    zq.qd = 65;
    zq.lookUp(font);
    EXPECT_EQ(zq.glyph, 36);
    EXPECT_EQ(zq.uni, 65);
}

TEST(GlyphNumbers, Format12OnlyAndFailures)
{
    MemFont font;
    font.add("cmap", cmapTable({{3, 10, format12(0x1F600, 0x1F601, 200)}}));
    Numbers n;
    // Glyph 201 is the second of the group: 0x1F600 + (201 - 200) = 0x1F601.
    n.glyph = 201;
    // The stale nines must come back as 0, since this font has no subtable for either number.
    n.qd = 9;
    n.sjis = 9;
    EXPECT_EQ(glyphCharacterNumbers(font.font(), &n.glyph, &n.zeb, &n.qd, &n.sjis, &n.uni, &n.zebv), DUMP_OK);
    EXPECT_EQ(n.uni, 0x1F601);
    EXPECT_EQ(n.qd, 0);
    EXPECT_EQ(n.sjis, 0);

    MemFont none;
    Numbers all0;
    EXPECT_EQ(glyphCharacterNumbers(none.font(), &all0.glyph, &all0.zeb, &all0.qd, &all0.sjis, &all0.uni, &all0.zebv),
              DUMP_NO_CMAP);
    MemFont bad;
    // Version 0 and a count of five subtables, with no records behind it.
    bad.add("cmap", {0, 0, 0, 5});
    Numbers b;
    b.glyph = 3;
    b.qd = 4;
    EXPECT_NE(glyphCharacterNumbers(bad.font(), &b.glyph, &b.zeb, &b.qd, &b.sjis, &b.uni, &b.zebv), DUMP_OK);
    EXPECT_EQ(b.qd, 4);
}
