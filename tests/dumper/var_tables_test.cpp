// 'fvar', 'gvar' and 'cvar' listings.
#include "dumper/dump_var.h"

#include "aat_fixture.h"
#include "sfnt/sfnt_font.h"
#include "support/TestFonts.h"

using namespace vorna::test;

namespace {

using Listing = DumpResult (*)(SfntFont*, const char*);

// Each call writes to a path of its own, so the text holds this one listing. A failure is
// recorded, but the text is still returned to the caller's comparison.
std::string dumpOf(Listing listing, MemFont& font)
{
    DumpPath path;
    EXPECT_EQ(0, listing(font.font(), path.c_str()));
    return path.text();
}

// An 'fvar' header as OpenType lays it out: version 1.0, the axes from byte
// 16, the reserved field 2, 20-byte axis records.
Bytes fvarHeader(uint16_t axes, uint16_t instances, uint16_t instanceSize, uint16_t axisSize = 20)
{
    Bytes b;
    // The counts and sizes are written as given, whether or not matching records follow, which is
    // what the tests of damaged tables rely on.
    b.u16(1).u16(0).u16(16).u16(2).u16(axes).u16(axisSize).u16(instances).u16(instanceSize);
    return b;
}

} // namespace

TEST(FvarListing, AxesAndInstances)
{
    // An instance takes 14 bytes: 4 for name ID and flags, 4 for each of the two coordinates and 2
    // for the PostScript name ID. The whole table is 16 + 2 * 20 + 2 * 14 = 84 bytes.
    Bytes b = fvarHeader(2, 2, 14);
    // Axis values are 16.16 fixed point: 0x00640000 is 100, 0x01900000 is 400 and 0x03840000 is
    // 900. The next axis uses 0x00008000, which is 0.5, to show the fraction.
    b.tag("wght").u32(0x00640000).u32(0x01900000).u32(0x03840000).u16(0).u16(256);
    b.tag("wdth").u32(0x00008000).u32(0x00010000).u32(0x00020000).u16(1).u16(999);
    b.u16(257).u16(0).u32(0x012C0000).u32(0x00010000).u16(258);
    // The second instance takes the awkward values: a name ID with no record, the top flag bit, a
    // coordinate of -1.5 (0xFFFE8000) and the highest possible PostScript name ID. An ID that
    // 'name' does not hold is listed as unknown.
    b.u16(999).u16(0x8000).u32(0x03840000).u32(0xFFFE8000).u16(0xFFFF);
    MemFont font;
    font.add("fvar", b);
    // One Macintosh and two Windows records, so names have to be found and decoded in both
    // encodings.
    font.add("name", nameTable({{1, 0, 0, 256, macText("Weight")}, {3, 1, 0x409, 257, utf16Text(u"Light")},
                                {3, 1, 0x409, 258, utf16Text(u"Test-Light")}}));
    const std::string expected =
        banner("   **** 'fvar' - font variations table ****", 256, 84)
        + lines({"   Font variations table header", "   ----------------------------", "",
                 "   Version:             1.0000", "   OffsetToData:       16", "   CountSizePairs:      2",
                 "   AxisCount:           2", "   AxisSize:           20", "   InstanceCount:       2",
                 "   InstanceSize:       14", "", "",
                 "   Font variations axis records", "   ----------------------------", "",
                 "     1. Record:", "   ------------", "", "   AxisTag:          wght", "   MinValue:            100.0000",
                 "   DefaultValue:        400.0000", "   MaxValue:            900.0000", "   Flags (hex):         0",
                 "   NameID:            256 (Weight)", "",
                 "     2. Record:", "   ------------", "", "   AxisTag:          wdth", "   MinValue:            0.5000",
                 "   DefaultValue:        1.0000", "   MaxValue:            2.0000", "   Flags (hex):         1",
                 "   NameID:            999 (unknown)", "", "", "",
                 "   Font instance array", "   -------------------", "",
                 "     1 FontInstance", "   ----------------", "",
                 "   NameID:       257 (Light)", "   Flags (hex):      0", "   PSNameID:     258 (Test-Light)",
                 "   Entry:    Coordinate (hex):", "   --------------------------", "",
                 "       0         12c0000 (Fixed 300.0000)", "       1           10000 (Fixed 1.0000)",
                 "     2 FontInstance", "   ----------------", "",
                 "   NameID:       999 (unknown)", "   Flags (hex):   8000", "   PSNameID:   65535 (unknown)",
                 "   Entry:    Coordinate (hex):", "   --------------------------", "",
                 "       0         3840000 (Fixed 900.0000)", "       1        fffe8000 (Fixed -1.5000)", ""});
    EXPECT_EQ(expected, dumpOf(dumpFvarTable, font));
}

TEST(FvarListing, RecordSizesAndEmptyTables)
{
    MemFont none;
    // With no axes and no instances the listing ends in blank lines after the header fields,
    // without the headings of either section.
    none.add("fvar", fvarHeader(0, 0, 0));
    EXPECT_TRUE(endsWith(dumpOf(dumpFvarTable, none), "   InstanceSize:        0\n\n\n\n\n\n"));

    // Longer axis records are stepped over by their size; instances without
    // room for a PostScript name ID have none.
    Bytes wide = fvarHeader(1, 2, 8, 24);
    // The axis record has 20 known bytes and 4 more. A reader that stepped by 20 would take the
    // first instance from those extra bytes. With the stated size of 24, the instances begin at
    // byte 40.
    wide.tag("wght").u32(0).u32(0x00010000).u32(0x00020000).u16(0).u16(5).u32(0xDEADBEEF);
    // Each instance is 8 bytes, name ID, flags and one coordinate, which leaves no room for a
    // PostScript name ID. The second one starts at byte 48.
    wide.u16(7).u16(0).u32(0x00018000).u16(8).u16(0).u32(0x00020000);
    FvarTable* t = nullptr;
    // The decoded table is checked directly, as the listing cannot show that the missing name ID
    // was recognised and not just read as some value. The caller owns the result, and freeing it
    // also clears the pointer.
    ASSERT_EQ(0, ExtIntFvarTable(wide.data().data(), static_cast<uint32_t>(wide.size()), &t));
    ASSERT_EQ(1u, t->axes.size());
    EXPECT_EQ(5, t->axes[0].nameID);
    ASSERT_EQ(2u, t->instances.size());
    EXPECT_EQ(8, t->instances[1].nameID);
    EXPECT_EQ((std::vector<int32_t>{0x00020000}), t->instances[1].coordinates);
    EXPECT_FALSE(t->instances[0].hasPostScriptNameID);
    freeFvarTable(&t);
    EXPECT_EQ(nullptr, t);
    MemFont font;
    font.add("fvar", wide);
    const std::string text = dumpOf(dumpFvarTable, font);
    EXPECT_EQ(std::string::npos, text.find("PSNameID"));
    EXPECT_TRUE(endsWith(text, "   NameID:         8 (unknown)\n   Flags (hex):      0\n"
                               "   Entry:    Coordinate (hex):\n   --------------------------\n\n"
                               "       0           20000 (Fixed 2.0000)\n\n"));
}

TEST(GvarListing, SharedTuplesAndGlyphOffsets)
{
    // Two axes, two shared tuples; short offsets hold half the byte offset.
    Bytes b;
    // The header is 20 bytes. Three glyphs need four offsets, since each glyph ends where the next
    // begins, so 8 bytes of short offsets put the shared tuples at 28, and 8 bytes of tuples put
    // the data at 36.
    b.u16(1).u16(0).u16(2).u16(2).u32(28).u16(3).u16(0).u32(36);
    // Doubled, these are 0, 10, 20 and 30. The last one is the end of the data and matches the 30
    // zero bytes below.
    b.u16(0).u16(5).u16(10).u16(15);
    // Two tuples of two coordinates. 0xC000 is negative as a signed 16-bit value and lists as
    // ffffc000. The index printed in brackets is that of the tuple, so it repeats for each axis.
    b.u16(0x4000).u16(0xC000).u16(0).u16(0x4000);
    b.zeros(30);
    MemFont font;
    font.add("gvar", b);
    EXPECT_EQ(banner("   *** 'gvar' - glyph variations table ****", 256, 66)
                  + lines({"   Glyph variations table header", "   -----------------------------", "",
                           "   Version:              1.0000", "   AxisCount:            2",
                           "   SharedTuples:         2 (Offset = 28)", "   GlyphCount:           3",
                           "   Flags (hex):          0", "   DataArrayOffset:     36", "",
                           "   Shared tuple array", "   ------------------", "",
                           "   coordinate[  0] (hex):   4000 (shortFrac)",
                           "   coordinate[  0] (hex): ffffc000 (shortFrac)", "",
                           "   coordinate[  1] (hex):      0 (shortFrac)",
                           "   coordinate[  1] (hex):   4000 (shortFrac)", "",
                           "   Glyph offset array", "   ------------------", "", "   Entry:    Offset:",
                           "   -----------------", "", "       0             0", "       1            10",
                           "       2            20", "       3            30", ""}),
              dumpOf(dumpGvarTable, font));

    // Long offsets (flag bit 0) are byte offsets as stored; no shared tuples.
    MemFont wide;
    // The table ends after its two offsets at byte 28. The value 70000 is too large for 16 bits,
    // and it is listed as stored although no data follows.
    wide.add("gvar", Bytes().u16(1).u16(0).u16(1).u16(0).u32(0).u16(1).u16(1).u32(28).u32(0).u32(70000));
    const std::string text = dumpOf(dumpGvarTable, wide);
    EXPECT_TRUE(endsWith(text, "       0             0\n       1         70000\n\n"));
    EXPECT_EQ(std::string::npos, text.find("Shared tuple array"));
}

// A variable TrueType font as it ships: two axes (weight and slant), 18
// named instances, 2,548 glyphs with long variation data offsets.
TEST(VariationListings, RealVariableFont)
{
    const std::string path = fontPath("Inter.var.ttf");
    // A missing font fails the test here instead of skipping it.
    ASSERT_FALSE(path.empty()) << "Inter.var.ttf (fonts-inter-variable) is not installed";
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, path.c_str()), 0);
    DumpPath dump;
    ASSERT_EQ(DUMP_OK, dumpFvarTable(font, dump.c_str()));
    const std::string fvar = dump.text();
    // Only selected pieces are searched for, since the full listing is long. The name after ID 274
    // is left open, so the test does not depend on it. The instance size of 12 is 4 + 2 * 4, so
    // these instances carry no PostScript name ID.
    for (const std::string piece :
         {"   OffsetToData:       16\n   CountSizePairs:      2\n   AxisCount:           2\n"
          "   AxisSize:           20\n   InstanceCount:      18\n   InstanceSize:       12\n",
          "   AxisTag:          wght\n   MinValue:            100.0000\n   DefaultValue:        400.0000\n"
          "   MaxValue:            900.0000\n   Flags (hex):         0\n   NameID:            271 (Weight)\n",
          "   AxisTag:          slnt\n   MinValue:            -10.0000\n",
          "     2 FontInstance\n   ----------------\n\n   NameID:       274 (",
          "       0          640000 (Fixed 100.0000)\n       1        fff60000 (Fixed -10.0000)\n",
          "    18 FontInstance\n"}) {
        EXPECT_NE(std::string::npos, fvar.find(piece)) << piece;
    }
    // Listings are added to the end of a file, so the first one is removed to leave the 'gvar'
    // text alone in the second read.
    std::remove(dump.c_str());
    ASSERT_EQ(DUMP_OK, dumpGvarTable(font, dump.c_str()));
    const std::string gvar = dump.text();
    // The numbers confirm each other: 20 header bytes and 2549 long offsets end at 10216, where
    // the five shared tuples of two 16-bit coordinates begin, and their 20 bytes end at 10236,
    // where the data starts. The last offset has index 2548, one more than the last glyph.
    for (const std::string piece :
         {"   AxisCount:            2\n   SharedTuples:         5 (Offset = 10216)\n"
          "   GlyphCount:        2548\n   Flags (hex):          1\n   DataArrayOffset:  10236\n",
          "   coordinate[  0] (hex):   4000 (shortFrac)\n   coordinate[  0] (hex):      0 (shortFrac)\n\n"
          "   coordinate[  1] (hex): ffffc000 (shortFrac)\n",
          "       1           156\n", "    2548        422180\n\n"}) {
        EXPECT_NE(std::string::npos, gvar.find(piece)) << piece;
    }
    SfntFree(&font);
}

TEST(CvarListing, Tuples)
{
    Bytes b;
    // After the 8-byte header each variation holds its size, its index and then its data. The
    // first has two data bytes, so the second starts right behind them, and its size of 0 shows
    // that a variation may be empty. That makes 18 bytes in all.
    b.u32(0x00010000).u16(10).u16(2).u16(2).u16(0x8000).u8(1).u8(2).u16(0).u16(1);
    MemFont font;
    font.add("cvar", b);
    EXPECT_EQ(banner("   **** 'cvar' - CVT variations table *****", 256, 18)
                  + lines({" CVT variations table header", " ---------------------------", "",
                           "   Version:         1.0000", "   CvtCount:            10", "   VariationCount:       2", "",
                           " CVT variation array", " -------------------", "",
                           "   VariationCount:    tupleSize:   TupleIndex:",
                           "   -------------------------------------------",
                           "        0                2           32768", "        1                0               1", "",
                           ""}),
              dumpOf(dumpCvarTable, font));
    // The listing shows only the size of the data, so the bytes themselves are checked on the
    // decoded table.
    CvarTable* t = nullptr;
    ASSERT_EQ(0, ExtIntCvarTable(b.data().data(), static_cast<uint32_t>(b.size()), &t));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), t->tuples[0].data);
    freeCvarTable(&t);

    MemFont empty;
    // With no variations the section heading stays, but the column headings are left out.
    empty.add("cvar", Bytes().u32(0x00010000).u16(0).u16(0));
    EXPECT_TRUE(endsWith(dumpOf(dumpCvarTable, empty), " CVT variation array\n -------------------\n\n\n"));
}

TEST(VariationListings, MissingAndHostileTables)
{
    MemFont none;
    // A listing that fails must not create its file, so one path can serve every case in this test
    // and be checked again after each.
    DumpPath path;
    EXPECT_EQ(DUMP_NO_FVAR, dumpFvarTable(none.font(), path.c_str()));
    EXPECT_EQ(DUMP_NO_GVAR, dumpGvarTable(none.font(), path.c_str()));
    EXPECT_EQ(DUMP_NO_CVAR, dumpCvarTable(none.font(), path.c_str()));
    EXPECT_FALSE(path.exists());

    // Pairs damaged bytes with the listing that must refuse them. The tag is both the table's name
    // in the font and the label of a failed check.
    struct Case {
        const char* tag;
        Listing listing;
        std::vector<uint8_t> bytes;
    };
    // The 'fvar' cases are a header cut at 8 of 16 bytes, axes that are not there, axes starting
    // past the end, an axis size below 20, 60000 instances without bytes, and an instance size of
    // 6 where one axis needs 8. The 'gvar' cases lack their glyph offsets wholly or in part, hold
    // 4 of the 12 bytes of shared tuples, or place the tuples past the end. The 'cvar' cases claim
    // 60000 variations, or 400 data bytes, with none present.
    const Case cases[] = {
        {"fvar", dumpFvarTable, Bytes().u32(0x00010000).u16(16).u16(2)},
        {"fvar", dumpFvarTable, fvarHeader(3, 0, 0).tag("wght")},
        {"fvar", dumpFvarTable, Bytes().u32(0x00010000).u16(900).u16(2).u16(1).u16(20).u16(0).u16(0)},
        {"fvar", dumpFvarTable, fvarHeader(1, 0, 0, 16).zeros(20)},
        {"fvar", dumpFvarTable, fvarHeader(1, 60000, 8).zeros(20)},
        {"fvar", dumpFvarTable, fvarHeader(1, 1, 6).zeros(26)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(0).u16(0).u32(20).u16(900).u16(0).u32(20)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(0).u16(0).u32(20).u16(1).u16(1).u32(20).u32(0)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(2).u16(3).u32(20).u16(0).u16(0).u32(20).u16(0)
                                    .u16(0x4000)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(1).u16(1).u32(900).u16(0).u16(0).u32(20).u16(0)},
        {"cvar", dumpCvarTable, Bytes().u32(0x00010000).u16(0).u16(60000)},
        {"cvar", dumpCvarTable, Bytes().u32(0x00010000).u16(0).u16(1).u16(400).u16(0)},
    };
    // A fresh font for each case keeps the damaged table the only one in it, so the error can come
    // from nothing else.
    for (const Case& k : cases) {
        MemFont font;
        font.add(k.tag, k.bytes);
        EXPECT_EQ(DUMP_ERR_BAD_DATA, k.listing(font.font(), path.c_str())) << k.tag;
        EXPECT_FALSE(path.exists()) << k.tag;
    }
}
