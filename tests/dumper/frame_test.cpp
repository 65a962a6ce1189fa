/*
 * Checks the conversion of fixed-point numbers, the message texts, and the header and table
 * directory that open a listing. Most tests build a font in memory, let a routine write to a path,
 * then read the file back and compare the text. The header routine empties the file and the
 * directory routine adds to it, so a listing needs the header call first. The last test writes to
 * a full device to see which code a failed write gives.
 */
#include "dumper/dump_frame.h"
#include "listing_fixture.h"

#include <gtest/gtest.h>

using namespace vorna::test;

TEST(DumpFrame, FixedToDouble)
{
    // The values are signed 16.16 numbers, that is the 32-bit integer divided by 65536. 0xFFFE8000
    // is -98304, which gives -1.5, and 0x80000000 is the lowest value, -32768.
    const struct { uint32_t in; double out; } cases[] = {
        {0x00010000u, 1.0}, {0x00018000u, 1.5}, {0xFFFE8000u, -1.5}, {0xFFFF0000u, -1.0},
        {0x00004000u, 0.25}, {0x80000000u, -32768.0}, {0x00005000u, 0.3125}, {0, 0.0},
    };
    for (const auto& c : cases) {
        // Starting from a value that no case expects makes a call that stores nothing fail, even
        // for the input 0.
        double d = 99;
        dumpFixedToDouble(static_cast<int32_t>(c.in), &d);
        EXPECT_DOUBLE_EQ(d, c.out) << std::hex << c.in;
    }
}

TEST(DumpFrame, MessagesAndCodes)
{
    // The result codes double as indexes into this array, so adding or removing an entry in the
    // middle would shift the text of every later code.
    EXPECT_STREQ(ttdumpMessages[0], "Buffer too small !");
    EXPECT_STREQ(ttdumpMessages[DUMP_NO_GLYF], "'glyp' table not found !");
    EXPECT_STREQ(ttdumpMessages[DUMP_ERR_OPEN], "Can't open file !");
    EXPECT_STREQ(ttdumpMessages[DUMP_NO_CVT], "'cvt' table not found !");
    EXPECT_STREQ(ttdumpMessages[26], "Character layout file ($lg/tt.cha) not found !");
    EXPECT_STREQ(ttdumpMessages[DUMP_ERR_CLOSE], "Can't close file !");
    EXPECT_STREQ(ttdumpMessages[DUMP_NO_EBDT], "'EBDT' table not found !");
    EXPECT_STREQ(ttdumpMessages[DUMP_ERR_ALLOC], " Allocation Failure !");
    EXPECT_STREQ(ttdumpMessages[57], "Unused Error Message   !");
}

TEST(DumpFrame, ListingHeaderSplitsPathAtLastSlash)
{
    // Only the last '/' divides the path, and a backslash stays an ordinary character. "/a.otf"
    // has nothing before its slash, so its directory prints empty, just as for a name without any
    // slash.
    const struct { const char* path; const char* dir; const char* file; } cases[] = {
        {"C:/fonts/a.otf", "C:/fonts", "a.otf"},
        {"a.otf", "", "a.otf"},
        {"/a.otf", "", "a.otf"},
        {"/usr/share\\x/b.ttf", "/usr/share\\x", "b.ttf"},
    };
    DumpDir dir;
    for (const auto& c : cases) {
        MemFont font(c.path);
        const std::string path = dir.path();
        ASSERT_EQ(dumpListingHeader(font.font(), path.c_str()), DUMP_OK);
        const auto lines = splitLines(readText(path));
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "   True Type Table Listing");
        EXPECT_EQ(lines[1], "   -----------------------");
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[3].rfind("   Date:\t", 0), 0u);
        // The 9 is three spaces, "Date:" and a tab. The newline that asctime puts after its 24
        // characters must not add a line of its own.
        EXPECT_EQ(lines[3].size(), 9u + 24u);  // asctime's 24 characters
        EXPECT_EQ(lines[4], "");
        EXPECT_EQ(lines[5], std::string("   Directory:\t") + c.dir);
        EXPECT_EQ(lines[6], "");
        EXPECT_EQ(lines[7], std::string("   Filename:\t") + c.file);
        EXPECT_EQ(lines[8], "");
        EXPECT_EQ(lines[9], "");
    }
}

TEST(DumpFrame, ListingHeaderEmptiesTheFileAndLongPathsFit)
{
    DumpDir dir;
    const std::string path = dir.path();
    {
        // Old content is put in the file first to show that the header replaces it and does not
        // append.
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("old text\n", f);
        std::fclose(f);
    }
    // The path is 506 characters long: 1 + 300 + 1 + 200 + 4. The file name must come out whole.
    std::string longPath = "/" + std::string(300, 'd') + "/" + std::string(200, 'f') + ".ttf";
    MemFont font(longPath);
    ASSERT_EQ(dumpListingHeader(font.font(), path.c_str()), DUMP_OK);
    const std::string text = readText(path);
    EXPECT_EQ(text.find("old text"), std::string::npos);
    EXPECT_NE(text.find("   Filename:\t" + std::string(200, 'f') + ".ttf\n"), std::string::npos);
}

TEST(DumpFrame, UnwritablePathGivesOpenFailure)
{
    DumpDir dir;
    MemFont font;
    const std::string path = dir.path("missing/sub/dump.txt");
    EXPECT_EQ(dumpListingHeader(font.font(), path.c_str()), DUMP_ERR_OPEN);
    EXPECT_EQ(dumpTableDirectory(font.font(), path.c_str()), DUMP_ERR_OPEN);
}

TEST(DumpFrame, TableDirectory)
{
    MemFont font("/x/y.ttf");
    font.add("head", std::vector<uint8_t>(54, 0)).add("cvt ", {0, 1, 0, 2});
    // These are the values that suit two tables: 2 * 16 = 32, log2(2) = 1 and 2 * 16 - 32 = 0.
    font.directory().searchRange = 32;
    font.directory().entrySelector = 1;
    font.directory().rangeShift = 0;
    DumpDir dir;
    const std::string path = dir.path();
    ASSERT_EQ(dumpTableDirectory(font.font(), path.c_str()), DUMP_OK);
    // Rows follow the tags, not the order of adding, so 'cvt ' comes first. Its data starts at 12
    // + 2 * 16 = 44 and takes 4 bytes, which puts 'head' at 48. Checksums are in hexadecimal: the
    // bytes 0, 1, 0, 2 form the single word 0x00010002.
    const std::string expected =
        "   ****************************************\n"
        "   *********** Table Directory ************\n"
        "   ****************************************\n"
        "\n"
        "   version:         1.00\n"
        "   numTables:          2\n"
        "   searchRange:       32\n"
        "   entrySelector:      1\n"
        "   rangeShift:         0\n"
        "\n"
        "   tag       offset      length      checksum\n"
        "   ------------------------------------------\n"
        "   cvt           44           4         10002\n"
        "   head          48          54             0\n"
        "\n\n";
    EXPECT_EQ(readText(path), expected);

    // 'OTTO' as a Fixed value is wider than its field.
    MemFont otto("/o.otf", 0x4F54544F);
    // 0x4F54 is 20308 and 0x544F / 65536 is about 0.33. The number must widen its field and keep
    // all its digits. The file already holds the first directory, so the line is searched for.
    ASSERT_EQ(dumpTableDirectory(otto.font(), path.c_str()), DUMP_OK);
    EXPECT_NE(readText(path).find("   version:       20308.33\n"), std::string::npos);
}

TEST(DumpFrame, RealFontDirectories)
{
    RealFonts real;
    EXPECT_TRUE(real.missing().empty());
    DumpDir dir;
    const std::string path = dir.path();
    for (auto& [name, font] : real.fonts()) {
        // This call must stay first in the loop: it empties the file shared by all the fonts, and
        // without that the line count below would grow with each one.
        ASSERT_EQ(dumpListingHeader(font, path.c_str()), DUMP_OK);
        ASSERT_EQ(dumpTableDirectory(font, path.c_str()), DUMP_OK);
        const auto lines = splitLines(readText(path));
        // Header (10 lines), banner (4), five counts and a blank, two heads,
        // one line per table, two blank lines.
        EXPECT_EQ(lines.size(), 10u + 4u + 6u + 2u + font->directory->numTables + 2u) << name;
        // Table rows start at index 22, after 10 + 4 + 6 + 2 lines. Each is 45 characters wide, so
        // a value that outgrew its column would show up here.
        for (size_t i = 22; i < 22u + font->directory->numTables; ++i)
            EXPECT_EQ(lines[i].size(), 3u + 4u + 4u + 8u + 4u + 8u + 4u + 10u) << name << " " << lines[i];
    }
}

// A full disk shows up when a flush fails or when the last buffer is written
// out on closing; either way the listing reports that the file could not be
// closed, whether it flushes after every line or not.
TEST(DumpFrame, FullDiskGivesCloseFailure)
{
    if (FILE* probe = std::fopen("/dev/full", "a+"))
        std::fclose(probe);
    else
        FAIL() << "/dev/full cannot be opened";
    MemFont font("/x/y.ttf");
    font.add("head", std::vector<uint8_t>(54, 0));
    // The device opens normally and fails only on writing, so the code is the one for closing, not
    // the one for opening.
    EXPECT_EQ(dumpListingHeader(font.font(), "/dev/full"), DUMP_ERR_CLOSE);
    EXPECT_EQ(dumpTableDirectory(font.font(), "/dev/full"), DUMP_ERR_CLOSE);

    DumpFile flushing;
    ASSERT_TRUE(flushing.open("/dev/full"));
    // The write already fails during this call, whose outcome is not looked at here, so close()
    // has to remember it.
    flushing.line("one line");
    EXPECT_EQ(flushing.close(), DUMP_ERR_CLOSE);

    DumpFile buffered;
    // One short line fits in the stdio buffer, so here nothing reaches the device until the file
    // is closed.
    buffered.setFlush(false);
    ASSERT_TRUE(buffered.open("/dev/full"));
    buffered.line("one line");
    EXPECT_EQ(buffered.close(), DUMP_ERR_CLOSE);
}
