// Batch listing routines: series of listings into one file, failures on the
// standard output.
#include "dumper/dump_batch.h"
#include "dumper/dump_registry.h"

#include "aat_fixture.h"
#include "support/TestFonts.h"

#include <cstdio>

using namespace vorna::test;

namespace {

// Owns one font read from disk for the length of a scope. A failed load only records a test
// failure and leaves the constructor normally, so a test has to check that the pointer is not null
// before using it.
struct FontFile {
    explicit FontFile(const std::string& name)
    {
        const std::string path = fontPath(name);
        // Non-fatal checks are used because the fatal googletest ones return from the function,
        // which a constructor does not permit.
        EXPECT_FALSE(path.empty()) << name;
        EXPECT_EQ(0, SfntRead(&font, path.c_str()));
    }
    ~FontFile() { SfntFree(&font); }
    SfntFont* font = nullptr;
};

// Ends the capture and returns its text, so each call needs its own CaptureStdout before it. Text
// still held in the stdio buffer belongs to the capture and is pushed out first.
std::string captured()
{
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Packs four characters with the first in the highest byte, so "OS/2" becomes 0x4F532F32. Going
// through uint8_t keeps a negative char from spreading its sign bits. Exactly four characters are
// read, so shorter names must be padded, as in "cvt ".
uint32_t tagOf(const char* t)
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
         | uint8_t(t[3]);
}

} // namespace

TEST(BatchListings, ExtendedTablesOfAFontWithoutAnyReportEachTable)
{
    MemFont font;
    font.add("head", SfntBuilder::minimalHead());
    DumpPath path;
    ::testing::internal::CaptureStdout();
    // Missing tables do not change the result: the series returns 0 and names them only on the
    // standard output.
    EXPECT_EQ(0, dumpExtendedTables(font.font(), path.c_str()));
    const std::string out = captured();

    const std::pair<const char*, int> expected[] = {
        {"bsln", 27}, {"cvar", 31}, {"fdsc", 28}, {"feat", 29}, {"fvar", 33}, {"gvar", 32}, {"just", 41},
        {"lcar", 39}, {"opbd", 38}, {"prop", 34}, {"trak", 37}, {"vhea", 36}, {"vmtx", 35},
    };
    std::string lines;
    // The whole output is compared, so the array order is the required report order. The codes do
    // not rise with it: 'fvar' gives 33 and 'gvar' after it 32.
    for (const auto& [tag, code] : expected)
        lines += "\n>>> INFO:  can't list '" + std::string(tag) + "' table (" + std::to_string(code) + ") !\n";
    EXPECT_EQ(lines, out);

    // The file holds the listing header alone.
    const std::string text = path.text();
    EXPECT_EQ(0u, text.find("   True Type Table Listing\n"));
    EXPECT_TRUE(endsWith(text, "   Filename:\tmem.ttf\n\n\n"));
}

TEST(BatchListings, ExtendedTablesListWhatTheFontHas)
{
    MemFont font;
    font.add("fdsc", Bytes().u32(0x00010000).u32(1).tag("wdth").u32(0x00010000));
    // Apart from its version this table is all zeros, yet it must still be listed and not
    // reported.
    font.add("trak", Bytes().u32(0x00010000).u16(0).u16(0).u16(0).u16(0));
    DumpPath path;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, dumpExtendedTables(font.font(), path.c_str()));
    const std::string out = captured();
    // Only these two names are looked for, because the other tables of the series are still absent
    // and still reported.
    EXPECT_EQ(std::string::npos, out.find("'fdsc'"));
    EXPECT_EQ(std::string::npos, out.find("'trak'"));
    const std::string text = path.text();
    const size_t fdsc = text.find("'fdsc' - Font Descriptors Table");
    const size_t trak = text.find("'trak' - track kerning table");
    ASSERT_NE(std::string::npos, fdsc);
    ASSERT_NE(std::string::npos, trak);
    EXPECT_LT(fdsc, trak);
}

TEST(BatchListings, FirstStepFailureEndsTheSeries)
{
    MemFont font;
    // The parent directory does not exist, so the file cannot be created and the first step fails.
    const char* bad = "/nonexistent-dir/x/dump.txt";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DUMP_ERR_OPEN, dumpExtendedTables(font.font(), bad));
    EXPECT_EQ(DUMP_ERR_OPEN, dumpOptionalTables(font.font(), bad));
    EXPECT_EQ(DUMP_ERR_OPEN, dumpRequiredTables(font.font(), bad));
    // An open failure comes back as the return value and prints nothing. The font has no tables,
    // so a series that carried on could give itself away with reports here.
    EXPECT_EQ("", captured());
}

TEST(BatchListings, RequiredTablesOfRealFontsAreClean)
{
    for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf"}) {
        FontFile file(name);
        ASSERT_NE(nullptr, file.font);
        DumpPath path;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(0, dumpRequiredTables(file.font, path.c_str()));
        EXPECT_EQ("", captured()) << name;
        // Position 0 matters: this series starts with the directory, while the other two put the
        // listing header first.
        const std::string text = path.text();
        // No listing header: the directory comes first.
        EXPECT_EQ(0u, text.find("   ****************************************\n"
                                "   *********** Table Directory ************\n"))
            << name;
        EXPECT_NE(std::string::npos, text.find("'OS/2'")) << name;
    }
}

TEST(BatchListings, RequiredTablesReportAMissingTableAndGoOn)
{
    FontFile file("DejaVuSans.ttf");
    ASSERT_NE(nullptr, file.font);
    // The table is taken out of the loaded font only, and the file on disk stays as it was.
    SfntRemoveTable(file.font, tagOf("OS/2"));
    DumpPath path;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, dumpRequiredTables(file.font, path.c_str()));
    // A missing required table is reported as an ERROR, not as the INFO line of the extended
    // series, but the return value is still 0.
    EXPECT_EQ("\n>>> ERROR during listing 'OS/2' table (12) !\n", captured());
    EXPECT_NE(std::string::npos, path.text().find("'post'"));
}

TEST(BatchListings, OptionalTablesOfRealFonts)
{
    for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf"}) {
        FontFile file(name);
        ASSERT_NE(nullptr, file.font);
        DumpPath path;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(0, dumpOptionalTables(file.font, path.c_str()));
        const std::string out = captured();
        // A table the font has lists cleanly; a missing one is reported.
        for (const char* tag : {"cvt ", "fpgm", "hdmx", "kern", "LTSH", "prep", "VDMX", "mort", "vhea", "vmtx"}) {
            const SfntTableEntry* e = dumpFindTable(file.font, tagOf(tag));
            if (e) {
                // Reports leave out the padding space, so for "cvt " the length is 4 - 1 = 3 and
                // the text looked for is 'cvt' in quotes.
                EXPECT_EQ(std::string::npos, out.find("'" + std::string(tag, 4 - (tag[3] == ' ')) + "'"))
                    << name << " " << tag;
            }
        }
        // Neither font is expected to have a 'mort' table, so its report with code 25 must appear
        // both times.
        EXPECT_NE(std::string::npos, out.find("'mort' table (25)")) << name;
        EXPECT_EQ(0u, path.text().find("   True Type Table Listing\n"));
    }
}
