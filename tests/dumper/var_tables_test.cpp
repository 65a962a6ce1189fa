// 'fvar', 'gvar' and 'cvar' listings.
#include "dumper/dump_var.h"

#include "aat_fixture.h"

using namespace vorna::test;

namespace {

using Listing = DumpResult (*)(SfntFont*, const char*);

std::string dumpOf(Listing listing, MemFont& font)
{
    DumpPath path;
    EXPECT_EQ(0, listing(font.font(), path.c_str()));
    return path.text();
}

Bytes fvarHeader(uint16_t pairs, uint16_t axes, uint16_t tuples, uint16_t tupleSize, uint16_t instances,
                 uint16_t instanceSize)
{
    Bytes b;
    b.u32(0x00010000).u16(20).u16(pairs).u16(axes).u16(20).u16(tuples).u16(tupleSize).u16(instances)
        .u16(instanceSize);
    return b;
}

} // namespace

TEST(FvarListing, AxesTuplesAndInstances)
{
    Bytes b = fvarHeader(3, 2, 2, 4, 1, 6);
    b.tag("wght").u32(0x00640000).u32(0x01900000).u32(0x03840000).u16(0).u16(256);
    b.tag("wdth").u32(0x00008000).u32(0x00010000).u32(0x00020000).u16(1).u16(999);
    b.u16(0x4000).u16(0xC000).u16(0).u16(0x4000);
    b.u16(257).u16(0xC000).u16(0x4000);
    MemFont font;
    font.add("fvar", b);
    font.add("name", nameTable({{1, 0, 0, 256, macText("Weight")}, {3, 1, 0x409, 257, utf16Text(u"Light")}}));
    const std::string expected =
        banner("   **** 'fvar' - font variations table ****", 256, 74)
        + lines({"   Font variations table header", "   ----------------------------", "",
                 "   Version:             1.0000", "   OffsetToData:       20", "   CountSizePairs:      3",
                 "   AxisCount:           2", "   AxisSize:           20", "   TupleCount:          2",
                 "   TupleSize:           4", "   InstanceCount:       1", "   InstanceSize:        6", "", "",
                 "   Font variations axis records", "   ----------------------------", "",
                 "     1. Record:", "   ------------", "", "   AxisTag:          wght", "   MinValue:            100.0000",
                 "   DefaultValue:        400.0000", "   MaxValue:            900.0000", "   Flags (hex):         0",
                 "   NameID:            256 (Weight)", "",
                 "     2. Record:", "   ------------", "", "   AxisTag:          wdth", "   MinValue:            0.5000",
                 "   DefaultValue:        1.0000", "   MaxValue:            2.0000", "   Flags (hex):         1",
                 "   NameID:            999 (unknown)", "", "", "",
                 "   Font variations tuple array", "   ---------------------------", "",
                 "   coordinate[  0] (hex):   4000 (shortFrac)", "   coordinate[  0] (hex): ffffc000 (shortFrac)", "",
                 "   coordinate[  1] (hex):      0 (shortFrac)", "   coordinate[  1] (hex):   4000 (shortFrac)",
                 "   Font instance array", "   -------------------", "", "     1 FontInstance", "   ----------------", "",
                 "   NameID:       257 (Light)", "   Entry:    Coordinate (hex):", "   --------------------------", "",
                 "       0        ffffc000 (shortFrac)", "       1          4000 (shortFrac)", ""});
    EXPECT_EQ(expected, dumpOf(dumpFvarTable, font));
}

TEST(FvarListing, PairsCountAndCoordinateWidths)
{
    MemFont none;
    none.add("fvar", Bytes().u32(0x00010000).u16(20).u16(0));
    EXPECT_TRUE(endsWith(dumpOf(dumpFvarTable, none), "   InstanceSize:        0\n\n\n\n\n\n"));

    // Two pairs: the instance pair is not read, whatever follows.
    Bytes two = fvarHeader(2, 1, 1, 1, 7, 7);
    two.tag("wght").u32(0).u32(0).u32(0).u16(0).u16(0).u8(0x80);
    FvarTable* t = nullptr;
    ASSERT_EQ(0, ExtIntFvarTable(two.data().data(), static_cast<uint32_t>(two.size()), &t));
    EXPECT_EQ(0, t->instanceCount);
    EXPECT_EQ((std::vector<int32_t>{-128}), t->tuples);
    freeFvarTable(&t);
    EXPECT_EQ(nullptr, t);

    // 4-byte and unsupported 3-byte coordinates: the latter are stepped over.
    Bytes wide = fvarHeader(3, 1, 1, 4, 1, 5);
    wide.tag("wght").u32(0).u32(0).u32(0).u16(0).u16(0).u32(0xFFFFFFFE).u16(9).u8(1).u8(2).u8(3);
    ASSERT_EQ(0, ExtIntFvarTable(wide.data().data(), static_cast<uint32_t>(wide.size()), &t));
    EXPECT_EQ((std::vector<int32_t>{-2}), t->tuples);
    ASSERT_EQ(1u, t->instances.size());
    EXPECT_EQ(9, t->instances[0].nameID);
    EXPECT_EQ((std::vector<int32_t>{0}), t->instances[0].coordinates);
    freeFvarTable(&t);

    // Tuples without axes have no coordinate width and list no coordinates.
    MemFont noAxes;
    noAxes.add("fvar", fvarHeader(3, 0, 5, 4, 2, 2).u16(1).u16(2));
    const std::string text = dumpOf(dumpFvarTable, noAxes);
    EXPECT_NE(std::string::npos, text.find("   Font variations tuple array\n   ---------------------------\n\n"
                                           "   Font instance array\n"));
    EXPECT_NE(std::string::npos, text.find("     2 FontInstance\n"));
}

TEST(GvarListing, BaseAndGlyphOffsets)
{
    Bytes b;
    b.u32(0x00010000).u16(0).u16(3).u16(1).u16(1).u32(100).u16(0).u16(10).u16(20).u16(30);
    MemFont font;
    font.add("gvar", b);
    EXPECT_EQ(banner("   *** 'gvar' - glyph variations table ****", 256, 24)
                  + lines({"   Glyph variations table header", "   -----------------------------", "",
                           "   Version:              1.0000", "   Flags (hex):          0", "   GlyphCount:           3",
                           "   IndexShift:           1", "   BaseOffsetCount:      1", "", "   Glyph offset arrays",
                           "   -------------------", "", "   Entry:    BaseOffset:", "   ---------------------", "",
                           "       0           100", "   Entry:    Offset:", "   -----------------", "",
                           "       0             0", "       1            10", "       2            20",
                           "       3            30", ""}),
              dumpOf(dumpGvarTable, font));

    MemFont four;
    four.add("gvar", Bytes().u32(0x00010000).u16(0).u16(3).u16(0).u16(4).u32(1).u32(2).u32(3).u32(4));
    const std::string text = dumpOf(dumpGvarTable, four);
    EXPECT_TRUE(endsWith(text, "       3             4\n\n"));
    EXPECT_EQ(std::string::npos, text.find("Entry:    Offset:"));

    // 65535 glyphs: glyphCount + 1 is 0 in 16 bits, so no glyph offsets.
    MemFont wrap;
    wrap.add("gvar", Bytes().u32(0x00010000).u16(0).u16(65535).u16(0).u16(0));
    EXPECT_TRUE(endsWith(dumpOf(dumpGvarTable, wrap), "   BaseOffsetCount:      0\n\n\n"));
}

TEST(CvarListing, Tuples)
{
    Bytes b;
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
    CvarTable* t = nullptr;
    ASSERT_EQ(0, ExtIntCvarTable(b.data().data(), static_cast<uint32_t>(b.size()), &t));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), t->tuples[0].data);
    freeCvarTable(&t);

    MemFont empty;
    empty.add("cvar", Bytes().u32(0x00010000).u16(0).u16(0));
    EXPECT_TRUE(endsWith(dumpOf(dumpCvarTable, empty), " CVT variation array\n -------------------\n\n\n"));
}

TEST(VariationListings, MissingAndHostileTables)
{
    MemFont none;
    DumpPath path;
    EXPECT_EQ(DUMP_NO_FVAR, dumpFvarTable(none.font(), path.c_str()));
    EXPECT_EQ(DUMP_NO_GVAR, dumpGvarTable(none.font(), path.c_str()));
    EXPECT_EQ(DUMP_NO_CVAR, dumpCvarTable(none.font(), path.c_str()));
    EXPECT_FALSE(path.exists());

    struct Case {
        const char* tag;
        Listing listing;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"fvar", dumpFvarTable, Bytes().u32(0x00010000).u16(20)},
        {"fvar", dumpFvarTable, fvarHeader(1, 3, 0, 0, 0, 0).tag("wght")},
        {"fvar", dumpFvarTable, Bytes().u32(0x00010000).u16(900).u16(1).u16(1).u16(20)},
        {"fvar", dumpFvarTable, fvarHeader(2, 1, 60000, 4, 0, 0).zeros(20)},
        {"fvar", dumpFvarTable, fvarHeader(3, 1, 0, 0, 60000, 6).zeros(20)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(0).u16(0).u16(0).u16(900)},
        {"gvar", dumpGvarTable, Bytes().u32(0x00010000).u16(0).u16(900).u16(0).u16(0)},
        {"cvar", dumpCvarTable, Bytes().u32(0x00010000).u16(0).u16(60000)},
        {"cvar", dumpCvarTable, Bytes().u32(0x00010000).u16(0).u16(1).u16(400).u16(0)},
    };
    for (const Case& k : cases) {
        MemFont font;
        font.add(k.tag, k.bytes);
        EXPECT_EQ(DUMP_ERR_BAD_DATA, k.listing(font.font(), path.c_str())) << k.tag;
        EXPECT_FALSE(path.exists()) << k.tag;
    }
}
