// 'just' listing.
#include "dumper/dump_just.h"

#include "aat_fixture.h"

using namespace vorna::test;

namespace {

// Horizontal category at 10 with a format 6 class lookup, one cluster at 32
// and, when `actions` is set, a postcompensation subtable at 60.
std::vector<uint8_t> justTable(bool actions, uint16_t vertOffset = 0)
{
    Bytes b;
    // The header takes 4 + 2 + 2 + 2 = 10 bytes, which is why the horizontal category starts at
    // 10. Offsets inside the category also count from the start of the table.
    b.u32(0x00010000).u16(0).u16(10).u16(vertOffset);
    b.u16(0).u16(32).u16(actions ? 60 : 0).u16(6);
    // The single entry maps glyph 5 to class 1. These 14 bytes follow the format word and end at
    // 32, where the cluster part must begin.
    b.u16(4).u16(1).u16(0).u16(0).u16(0).u16(5).u16(1);
    // One cluster of class 1 with four 16.16 limits: 0x00008000 is 0.50, and 0xFFFE8000 read as
    // signed is -98304 / 65536 = -1.50. With its count it takes 28 bytes and ends at 60.
    b.u32(1).u32(1).u32(0x00010000).u32(0x00008000).u32(0x00020000).u32(0xFFFE8000).u16(1).u16(3);
    if (actions) {
        // A format 0 lookup without values, followed at once by the action count. The listing
        // therefore shows the array's heading with no rows.
        b.u16(0).u32(2);
        // The length covers the whole record: 8 bytes of class, type and length, 8 of limits, 4 of
        // order and count, and 4 for glyphs 7 and 8 make 24.
        b.u16(1).u16(0).u32(24).u32(0x00010000).u32(0x00020000).u16(1).u16(2).u16(7).u16(8);
        b.u16(2).u16(1).u32(12).u16(9).u16(0);
    }
    return b;
}

// The lines before the version, shared by the tests that compare a whole listing; an empty string
// is a blank line.
const char* kHead[] = {
    "   ****************************************", "   ***** 'just' - justification table *****",
    "   ****************************************", "", "   Justification Table Header", "   --------------------------",
    "",
};

} // namespace

TEST(JustListing, WholeListing)
{
    MemFont font;
    font.add("just", justTable(true));
    DumpPath path;
    ASSERT_EQ(0, dumpJustTable(font.font(), path.c_str()));
    std::string expected;
    for (const char* l : kHead)
        expected += std::string(l) + "\n";
    expected += lines({
        "   Version:        1.00", "   Format:            0", "   horizOffset:      10", "   vertOffset:        0", "",
        "   Horizontal Justification Header", "   -------------------------------", "",
        "   JustClassTableOffset:       0", "   WdcTableOffset:            32", "   PcTableOffset:             60",
        "   LookupTable Format:         6", "",
        "   Lookup Table Format 6 ('Single Table format')", "   ------------------------------------------------", "",
        "   Binary Search Header", "   --------------------", "", "   UnitSize:            4", "   NUnits:              1",
        "   SearchRange:         0", "   EntrySelector:       0", "   RangeShift:          0", "",
        "   Entry:    Glyph:    Value:", "   --------------------------", "", "        0         5         1", "", "",
        "   Width Delta Clusters Subtable", "   -----------------------------", "",
        "   Number of WidthDeltaClusters:       1", "",
        "     1. Cluster:", "   -------------", "",
        "   JustClass:               1", "   BeforeGrowLimit:      1.00", "   BeforeShrinkLimit:    0.50",
        "   AfterGrowLimit:       2.00", "   AfterShrinkLimit:    -1.50",
        "   GrowFlags (hex):         1 (White Space priority)", "   ShrinkFlags (hex):       3 (Null priority)",
        "", "",
        "   Postcomensation Subtable", "   ------------------------", "",
        "   Lookup Table Format 0 ('Simple array format')", "   ------------------------------------------------", "",
        "   Glyph:    Value:", "   ----------------", "", "", "",
        "   Postcompensation Action Records:", "   --------------------------------", "",
        "   ActionCount:          2", "",
        "      1. Action:", "   -------------", "",
        "   ActionClass:             1", "   ActionType:              0 (Decomposition action)",
        "   ActionLength:           24", "   LowerLimit:           1.00", "   UpperLimit:           2.00",
        "   Order:                   1", "   DecomposedCount:         2", "",
        "   Glyphs Array:", "   -------------", "", "        7", "        8",
        "      2. Action:", "   -------------", "",
        "   ActionClass:             2", "   ActionType:              1 (Unconditional add glyph action)",
        "   ActionLength:           12",
        "",
    });
    // Compares the complete text, so a changed column, blank line or ending fails as well.
    EXPECT_EQ(expected, path.text());
}

TEST(JustListing, CategoriesAndClusterNumbers)
{
    // No categories: header and one closing line end.
    MemFont empty;
    // Both category offsets are 0, which has to mean that the category is absent, not that it
    // starts at the table's first byte.
    empty.add("just", Bytes().u32(0x00010000).u16(0).u16(0).u16(0));
    DumpPath p0;
    ASSERT_EQ(0, dumpJustTable(empty.font(), p0.c_str()));
    std::string expected;
    for (const char* l : kHead)
        expected += std::string(l) + "\n";
    expected += lines({"   Version:        1.00", "   Format:            0", "   horizOffset:       0",
                       "   vertOffset:        0", "", ""});
    EXPECT_EQ(expected, p0.text());

    // The vertical category shares the horizontal one's bytes; without a
    // postcompensation part the shrink-flags line runs straight on.
    MemFont both;
    // With both offsets at 10 the same category is listed twice, and without actions its
    // postcompensation offset is 0.
    both.add("just", justTable(false, 10));
    DumpPath p1;
    ASSERT_EQ(0, dumpJustTable(both.font(), p1.c_str()));
    const std::string text = p1.text();
    EXPECT_NE(std::string::npos, text.find("   ShrinkFlags (hex):       3 (Null priority)\n"
                                           "   Vertical Justification Header\n"));
    // The vertical heading has six spaces and fourteen dashes where the horizontal one has five
    // and thirteen, so this cannot match the horizontal cluster.
    EXPECT_NE(std::string::npos, text.find("\n      1. Cluster:\n   --------------\n"));
    EXPECT_NE(std::string::npos, text.find("   ShrinkFlags (hex):       3 (Null priority)\n\n"));
    // The searched text is 17 characters long, so its start plus 16 is the last index: the listing
    // ends right after the blank line.
    EXPECT_EQ(text.size() - 1, text.rfind("(Null priority)\n\n") + 16);
}

TEST(JustListing, HostileTables)
{
    MemFont none;
    DumpPath path;
    // A font without the table gets its own code, distinct from that for damaged data.
    EXPECT_EQ(DUMP_NO_JUST, dumpJustTable(none.font(), path.c_str()));

    // Builds a 40-byte table with no clusters and the bytes of exactly one 12-byte action, which
    // starts at 28. The count and the first length are free, so they can contradict what is there.
    auto withActions = [](uint32_t count, uint32_t firstLength) {
        Bytes b;
        b.u32(0x00010000).u16(0).u16(10).u16(0);
        b.u16(0).u16(18).u16(22).u16(0);
        b.u32(0);
        b.u16(0).u32(count).u16(1).u16(1).u32(firstLength).u16(9).u16(0);
        return std::vector<uint8_t>(b);
    };
    // The cluster count is chosen for overflow: 0x40000000 records of 24 bytes come to 0 in 32-bit
    // arithmetic and would seem to fit. An action length of 0 would leave the reader at the same
    // record for each count.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> hostile = {
        {"cut header", Bytes().u32(0x00010000)},
        {"category past the end", Bytes().u32(0x00010000).u16(0).u16(400).u16(0)},
        {"cluster count past the end", Bytes().u32(0x00010000).u16(0).u16(10).u16(0).u16(0).u16(18).u16(0).u16(0)
                                           .u32(0x40000000)},
        {"action count of 2^31", withActions(0x80000000u, 12)},
        {"action length 0 repeats the record", withActions(3, 0)},
        {"action length past the end", withActions(2, 400)},
    };
    for (const auto& [what, bytes] : hostile) {
        MemFont font;
        font.add("just", bytes);
        EXPECT_EQ(DUMP_ERR_BAD_DATA, dumpJustTable(font.font(), path.c_str())) << what;
        // A rejected table must leave no partial dump behind. All cases share one path, so a file
        // left by one would also show up in the next.
        EXPECT_FALSE(path.exists()) << what;
    }
    MemFont ok;
    // The same layout with a true count and length is accepted, which shows that the rejections
    // above come from the altered numbers.
    ok.add("just", withActions(1, 12));
    EXPECT_EQ(0, dumpJustTable(ok.font(), path.c_str()));
}
