/*
 * Checks the listings of the control values and of the 'fpgm' and 'prep' instruction streams.
 * Short hand-made tables pin down the exact layout: how many values or items fit on a line, how
 * push data is shown, and what remains of an empty or cut-off table. The last test lists real
 * fonts and checks the line width instead of the text.
 */
#include "dumper/dump_program.h"
#include "listing_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

using namespace vorna::test;

TEST(ProgramListing, CvtRows)
{
    const std::string head = "          Cvt Values:\n   Index:\n\n";
    // A row holds eight values, and the label of the next row is written as soon as a row is full.
    // Eight values therefore leave an empty row 8, nine put one value in it, and an empty table
    // still shows row 0.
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
        // The extra byte still counts in the length shown by the frame: eight values give 17
        // bytes.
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
    // With two directory entries the data starts at 12 + 2 * 16 = 44, and as neither table has any
    // bytes, both are listed at that offset.
    font.add("fpgm", {}).add("prep", {});
    EXPECT_EQ(run(dumpFpgmTable, font, DUMP_OK),
              frameText("   ********* 'fpgm' - font program ********", 44, 0) + "   \n\n\n");
    EXPECT_EQ(run(dumpPrepTable, font, DUMP_OK),
              frameText("   ********** 'prep' - CVT program ********", 44, 0) + "   \n\n\n");
    MemFont none;
    EXPECT_EQ(run(dumpFpgmTable, none, DUMP_NO_FPGM), "");
    EXPECT_EQ(run(dumpPrepTable, none, DUMP_NO_PREP), "");
}

TEST(ProgramListing, InstructionItems)
{
    MemFont font;
    // The byte 0x05 is data of the push before it and is listed as a number, not decoded as an
    // instruction.
    font.add("prep", {0xB0, 0x05, 0x2C, 0x00});
    EXPECT_EQ(run(dumpPrepTable, font, DUMP_OK),
              frameText("   ********** 'prep' - CVT program ********", 28, 4) + "   " + "    PUSHB[000]" +
                  "             5" + "        FDEF[]" + "      SVTCA[0]" + "\n\n\n");

    // NPUSHB of 8 bytes: the text, then the values last first, five items
    // a line; PUSHW of 0x0100 is 256.
    Bytes code;
    code.u8(0x40).u8(8);
    for (int i = 1; i <= 8; ++i) code.u8(i);
    code.u8(0xB8).u8(0x01).u8(0x00);
    MemFont push;
    push.add("fpgm", code.data());
    // Pads each text on the left to 14 places, the width of one item in the listing. The buffer
    // limits an item to 31 characters.
    auto items = [](std::initializer_list<const char*> texts) {
        std::string s;
        char buf[32];
        for (const char* t : texts) {
            std::snprintf(buf, sizeof buf, "%14s", t);
            s += buf;
        }
        return s;
    };
    EXPECT_EQ(run(dumpFpgmTable, push, DUMP_OK),
              frameText("   ********* 'fpgm' - font program ********", 28, 13) + "   " +
                  items({"NPUSHB[8]", "8", "7", "6", "5"}) + "\n   " + items({"4", "3", "2", "1", "PUSHW[000]"}) +
                  "\n   " + items({"256"}) + "\n\n\n");

    // A push cut off by the end of the table lists what is there.
    MemFont cut;
    // The count byte promises 200 values and two are present. The listing keeps the promised count
    // in the instruction text, prints the two in reverse and still succeeds.
    cut.add("fpgm", {0x40, 200, 1, 2});
    const std::string text = run(dumpFpgmTable, cut, DUMP_OK);
    EXPECT_NE(text.find("   " + items({"NPUSHB[200]", "2", "1"}) + "\n\n\n"), std::string::npos) << text;
}

TEST(ProgramListing, RealFonts)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    int listed = 0;
    for (auto& [name, font] : real.fonts()) {
        // Fonts without 'fpgm' are skipped. A font that has it is expected to have 'cvt ' and
        // 'prep' as well, since their listings must succeed too.
        if (!dumpFindTable(font, SFNT_TAG('f', 'p', 'g', 'm')))
            continue;
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        EXPECT_EQ(dumpCvtTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpFpgmTable(font, path.c_str()), DUMP_OK) << name;
        EXPECT_EQ(dumpPrepTable(font, path.c_str()), DUMP_OK) << name;
        // The width check below starts at the 'fpgm' title because a full row of control values is
        // 77 characters long, more than the 3 + 5 * 14 = 73 allowed for item lines.
        const std::string text = readText(path);
        EXPECT_TRUE(wellFormed(text, true)) << name;
        // Item lines: three blanks and at most five items of 14 places.
        for (const auto& line : splitLines(text.substr(text.find("'fpgm' - font program"))))
            EXPECT_LE(line.size(), 73u) << name;
        ++listed;
    }
    // Without this the test would pass even if every font had been skipped.
    EXPECT_GT(listed, 0);
}
