#include "dumper/dump_program.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

namespace {

std::string run(DumpResult (*listing)(SfntFont*, const char*), MemFont& font, DumpResult expected)
{
    DumpDir dir;
    const std::string path = dir.path();
    EXPECT_EQ(listing(font.font(), path.c_str()), expected);
    return readText(path);
}

} // namespace

TEST(ProgramListing, CvtRows)
{
    const std::string head = "          Cvt Values:\n   Index:\n\n";
    const struct { std::vector<int> values; std::string rows; } cases[] = {
        {{}, "       0:    \n"},
        {{1, 2, 3, 4, 5, 6, 7, -1},
         "       0:         1       2       3       4       5       6       7      -1  \n"
         "       8:    \n"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9},
         "       0:         1       2       3       4       5       6       7       8  \n"
         "       8:         9  \n"},
    };
    for (const auto& c : cases) {
        Bytes b;
        for (int v : c.values) b.s16(v);
        if (!c.values.empty()) b.u8(0x7F);  // an odd last byte is ignored
        MemFont font;
        font.add("cvt ", b.data());
        EXPECT_EQ(run(dumpCvtTable, font, DUMP_OK),
                  frameText("   ****** 'cvt' - Control Value Table *****", 28, static_cast<uint32_t>(b.size())) +
                      head + c.rows + "\n\n");
    }
    MemFont none;
    EXPECT_EQ(run(dumpCvtTable, none, DUMP_NO_CVT), "");
}

TEST(ProgramListing, EmptyProgramsAndMissingTables)
{
    MemFont font;
    font.add("fpgm", {}).add("prep", {});
    EXPECT_EQ(run(dumpFpgmTable, font, DUMP_OK),
              frameText("   ********* 'fpgm' - font program ********", 44, 0) + "   \n\n\n");
    EXPECT_EQ(run(dumpPrepTable, font, DUMP_OK),
              frameText("   ********** 'prep' - CVT program ********", 44, 0) + "   \n\n\n");
    MemFont none;
    EXPECT_EQ(run(dumpFpgmTable, none, DUMP_NO_FPGM), "");
    EXPECT_EQ(run(dumpPrepTable, none, DUMP_NO_PREP), "");
}

TEST(ProgramListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        if (!dumpFindTable(font, SFNT_TAG('f', 'p', 'g', 'm')))
            continue;
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpCvtTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpFpgmTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpPrepTable(font, path.c_str()), DUMP_OK) << name;
        const std::string text = readText(path);
        EXPECT_TRUE(wellFormed(text, true)) << name;
        // Item lines: three blanks and at most five items of 14 places.
        for (const auto& line : splitLines(text.substr(text.find("'fpgm' - font program"))))
            EXPECT_LE(line.size(), 73u) << name;
        ++listed;
    }
    EXPECT_GT(listed, 0);
}
