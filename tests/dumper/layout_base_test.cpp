// The 'BASE' listing over tables built in the tests.
#include "layout_support.h"

#include "dumper/dump_basetab.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Builds a BaseCoord of format 1, which is just the format number and a signed coordinate, 4 bytes
// in all.
PieceP coord1(int value)
{
    auto p = piece();
    p->u16(1).s16(value);
    return p;
}

} // namespace

// Builds a table from linked pieces and compares the complete listing. Offsets count from the
// start of the piece that holds them, and each piece is followed by the pieces it refers to, in
// order. Changing the size or order of one piece therefore shifts offsets in the expected text.
TEST(LayoutBaseListing, WholeListingWithOnlyAHorizontalAxis)
{
    auto tags = piece();
    tags->u16(3).tag("hang").tag("ideo").tag("romn");
    auto glyphCoord = piece();
    // Format 2 adds a reference glyph, 5, and a contour point on it, 3, to the coordinate 700.
    glyphCoord->u16(2).s16(700).u16s({5, 3});
    auto device = piece();
    // A Device table for size 12 only, in format 1 with 2-bit deltas: the top bits of 0x4000 are
    // 01, a shift of +1 pixel. The listing shows just the offset to this table, not its content.
    device->u16s({12, 12, 1, 0x4000});
    auto deviceCoord = piece();
    deviceCoord->u16(3).s16(10).off(device);
    auto values = piece();
    // The default baseline is index 2, counted from zero, which is 'romn' in the tag list. There
    // are three coordinates to match the three tags, one in each BaseCoord format.
    values->u16s({2, 3}).off(coord1(-120)).off(glyphCoord).off(deviceCoord);
    auto minMax = piece();
    // The default minimum and the maximum of the 'kern' record are null. They are stored as offset
    // 0, and the listing shows them as format 0 without a value line.
    minMax->off(nullptr).off(coord1(800)).u16(1).tag("kern").off(coord1(-50)).off(nullptr);
    auto deu = piece();
    // Three zeros make a MinMax table with no minimum, no maximum and no feature records. For the
    // language records the listing prints only the tag and the offset.
    deu->u16s({0, 0, 0});
    auto fra = piece();
    fra->u16s({0, 0, 0});
    auto script = piece();
    // The script piece takes 2 + 2 + 2 + 2 * 6 = 18 bytes, so the values start at 18. They and
    // their coordinates take 36 bytes, which puts the default MinMax table at 54. That one takes
    // 22, which gives 76 for "DEU " and, 6 bytes later, 82 for "FRA ".
    script->off(values).off(minMax).u16(2).tag("DEU ").off(deu).tag("FRA ").off(fra);
    auto scripts = piece();
    scripts->u16(1).tag("latn").off(script);
    auto axis = piece();
    axis->off(tags).off(scripts);
    auto header = piece();
    header->u32(0x00010000).off(axis).off(nullptr);
    std::vector<uint8_t> table = header->build();
    // The script starts at byte 34 and its last piece at 34 + 82 = 116, so with 6 more bytes the
    // table ends at 122. A different size means a different layout, and comparing the text would
    // then be pointless.
    ASSERT_EQ(table.size(), 122u);

    MemFont mem;
    mem.add("BASE", table);
    std::string path = dumpPath("base.txt");
    ASSERT_EQ(dumpBASETable(mem.font(), path.c_str()), 0);
    EXPECT_EQ(readText(path),
              lines({"   ***********************************",
                     "   * 'BASE' - Baseline Table         *",
                     "   ***********************************",
                     "",
                     "   Offset:      256",
                     "   Length:      122",
                     "",
                     "   version:         1.00",
                     "   Offset to horizontal Axis Table:        8",
                     "   Offset to vertical Axis Table:          0",
                     "",
                     "",
                     "   List of Horizontal Axis Table ",
                     "   ----------------------------- ",
                     "   Offset to BaseTagList table 4 ",
                     "   Offset to BaseScriptList table 18 ",
                     "",
                     "   BaseTagCount 3",
                     "       Tag:  hang",
                     "       Tag:  ideo",
                     "       Tag:  romn",
                     "   BaseScriptCount 1",
                     "",
                     "       Tag:  latn  Offset: 8",
                     "",
                     "           List of BaseScriptTable",
                     "           -----------------------",
                     "           Offset to BaseValuesTable 18",
                     "               Index Number of default baseline for this script 2",
                     "               Number of BaseCoord tables defined 3",
                     "                   offset to BaseCoord 10",
                     "\t\t\t\t Format of this BaseCoord is 1",
                     "\t\t\t\t X/Y value is -120",
                     "                   offset to BaseCoord 14",
                     "\t\t\t\t Format of this BaseCoord is 2",
                     "\t\t\t\t X/Y value is 700",
                     "\t\t\t\t Reference Glyph ID is 5",
                     "\t\t\t\t Index of contour point on the reference glyph 3",
                     "                   offset to BaseCoord 22",
                     "\t\t\t\t Format of this BaseCoord is 3",
                     "\t\t\t\t X/Y value is 10",
                     "\t\t\t\t Offset to Device tagble for X or Y value is 6",
                     "           Offset to Default MinMaxTable 54",
                     "               Offset to BaseCoord table defining min ext value 0",
                     "\t\t\t\t Format of this BaseCoord is 0",
                     "               Offset to BaseCoord table defining max ext value 14",
                     "\t\t\t\t Format of this BaseCoord is 1",
                     "\t\t\t\t X/Y value is 800",
                     "               Number of FeatMinMaxRecords 1",
                     "\t\t\tFeatMinMaxRec # 0 Tag kern Off to BaseCoordTable (min) 18 Off to BaseCoordTable (max) 0",
                     "\t\t\t\tBaseCoordTable defining minimum extent value",
                     "\t\t\t\t Format of this BaseCoord is 1",
                     "\t\t\t\t X/Y value is -50",
                     "\t\t\t\tBaseCoordTable defining maximum extent value",
                     "\t\t\t\t Format of this BaseCoord is 0",
                     "           Number of BaseLangSysRecords 2",
                     "",
                     "             Tag:  DEU   Offset to MinMaxTable: 76",
                     "",
                     "             Tag:  FRA   Offset to MinMaxTable: 82",
                     "",
                     "   No Vertical Axis Table found",
                     "   ---------------------------- ",
                     ""}));
}

TEST(LayoutBaseListing, MissingTableAndAxisWithoutLists)
{
    MemFont none;
    none.add("GDEF", {0, 1, 0, 0});
    std::string path = dumpPath("nobase.txt");
    // Without a 'BASE' table the call returns 47 and leaves no text behind.
    EXPECT_EQ(dumpBASETable(none.font(), path.c_str()), 47);
    EXPECT_EQ(readText(path), "");

    auto axis = piece();
    // Both list offsets are zero, so the axis exists but has neither tags nor scripts.
    axis->u16s({0, 0});
    auto header = piece();
    // The reverse of the first test: here the horizontal axis is the null one and the vertical
    // axis is present.
    header->u32(0x00010000).off(nullptr).off(axis);
    MemFont mem;
    mem.add("BASE", header->build());
    // The table is there this time, so the result is 10 for the path that cannot be opened, not
    // 47.
    EXPECT_EQ(dumpBASETable(mem.font(), "/nonexistent-folder/x/dump.txt"), 10);
    ASSERT_EQ(dumpBASETable(mem.font(), path.c_str()), 0);
    std::string text = readText(path);
    // A zero offset must be reported as a missing list. Followed as an offset, it would lead back
    // to the start of the axis table itself.
    EXPECT_NE(text.find(lines({"   No Horizontal Axis Table found", "   ------------------------------ ",
                               "   List of Vertical Axis Table ", "   --------------------------- ",
                               "   Offset to BaseTagList table 0 ", "   Offset to BaseScriptList table 0 ", "",
                               "   No BaseTagListTable found", "   No BaseScriptListTable found", ""})),
              std::string::npos)
        << text;
}
