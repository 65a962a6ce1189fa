// The layout listings of real fonts: every listing succeeds, its lines are
// well formed, every covered glyph is found, and the listing holds as many
// lookups, scripts and feature lookups as fontTools, an independent reader,
// finds in the table.
#include "layout_support.h"

#include "support/TestFonts.h"
#include "dumper/dump_basetab.h"
#include "dumper/dump_gdef.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "sfnt/sfnt_ttc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace layouttest;

namespace {

// Counts matches that do not overlap, since the search resumes behind each hit. The searched text
// must not be empty: the position would then never advance and the loop would not end.
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The ASSERT checks leave only this helper when they fail; the caller carries on with its own
// checks, and the test is still marked as failed.
void expectWellFormed(const std::string& text)
{
    size_t lineNumber = 0;
    for (const std::string& line : splitLines(text)) {
        ++lineNumber;
        ASSERT_LT(line.size(), 400u) << "line " << lineNumber;
        // Tabs and printable ASCII only. A stray control character or a byte from 0x80 up would
        // mean that raw font data reached the listing.
        for (unsigned char c : line)
            ASSERT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << "line " << lineNumber << ": " << line;
    }
    // A failed coverage lookup would print the placeholder name.
    EXPECT_EQ(text.find("<?>"), std::string::npos);
    // Printed text for a lookup type without a printer of its own; a real font should not produce
    // it.
    EXPECT_EQ(text.find("unknown Lookup Type"), std::string::npos);
}

// What fontTools reads of one font's layout tables: the 'GSUB' lookup and
// script counts and the 'GPOS' feature lookup indices that name a lookup.
struct LayoutCounts {
    // The counts start at -1, which no count of matches can equal. If fontTools gives no usable
    // answer, the comparisons fail instead of agreeing on zero.
    long gsubLookups = -1, gsubScripts = -1, gposFeatureLookups = -1;
};

LayoutCounts fontToolsCounts(const std::string& path, int fontNumber)
{
    // The Python expression yields a tuple of three numbers. The last one counts references, not
    // distinct lookups: features naming lookups 0, 1 and 1 give 3. Indices past the end of the
    // lookup list are left out.
    const std::string text = vorna::test::fontToolsValue(
        path,
        "(len(f['GSUB'].table.LookupList.Lookup), len(f['GSUB'].table.ScriptList.ScriptRecord), "
        "sum(1 for r in f['GPOS'].table.FeatureList.FeatureRecord for i in r.Feature.LookupListIndex "
        "if i < len(f['GPOS'].table.LookupList.Lookup)))",
        fontNumber);
    LayoutCounts counts;
    // The pattern follows Python's way of printing a tuple. Scanning stops at the first mismatch
    // and leaves the later counts at -1.
    std::sscanf(text.c_str(), "(%ld, %ld, %ld)", &counts.gsubLookups, &counts.gsubScripts, &counts.gposFeatureLookups);
    return counts;
}

// Returns null when the font lacks the table, so the result also serves as a presence test. The
// tag must have four characters, because all four are read.
const SfntTableEntry* table(SfntFont* font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    return SfntFindTable(font, SFNT_TAG(tag[0], tag[1], tag[2], tag[3]), &entry) ? entry : nullptr;
}

// Lists the four layout tables of one font and checks each listing against
// the decoded records.
void checkFont(SfntFont* font, const std::string& name, const LayoutCounts& expected)
{
    SCOPED_TRACE(name);
    GlyphNames names;

    if (table(font, "GSUB")) {
        std::string path = dumpPath(name + ".gsub.txt");
        // Stops the check of this font if the listing fails, since the text read next would be
        // absent or left over from elsewhere.
        ASSERT_EQ(dumpGSUBTable(font, path.c_str()), 0);
        std::string text = readText(path);
        expectWellFormed(text);
        // The heading is searched with its indent and its number sign, so that it is counted once
        // for each lookup and not where the words occur in other lines.
        EXPECT_EQ(long(countOf(text, "        Offset to Lookup Table # ")), expected.gsubLookups);
        EXPECT_EQ(long(countOf(text, "        List of ScriptRecord # ")), expected.gsubScripts);
    } else {
        // A missing table is reported through a return code of its own: 49 for GSUB, 48 for GPOS
        // and 47 for BASE.
        EXPECT_EQ(dumpGSUBTable(font, dumpPath("x").c_str()), 49);
    }

    if (table(font, "GPOS")) {
        std::string path = dumpPath(name + ".gpos.txt");
        ASSERT_EQ(dumpGPOSTable(font, path.c_str()), 0);
        std::string text = readText(path);
        expectWellFormed(text);
        // The GPOS listing repeats a lookup for each feature that refers to it, so the heading
        // count is compared with the feature references and not with the length of the lookup
        // list.
        EXPECT_EQ(long(countOf(text, "        List of the LookupTable\n")), expected.gposFeatureLookups);
    } else {
        EXPECT_EQ(dumpGPOSTable(font, dumpPath("x").c_str()), 48);
    }

    std::string gdefPath = dumpPath(name + ".gdef.txt");
    // Unlike the other three listings, this one succeeds without its table and writes a single
    // line saying so.
    ASSERT_EQ(dumpGDEFTable(font, gdefPath.c_str()), 0);
    std::string gdef = readText(gdefPath);
    expectWellFormed(gdef);
    // The closing line is 39 characters long: 4 spaces, 33 characters of text and 2 line ends.
    // Finding its last occurrence at size - 39 proves that nothing follows it and that the listing
    // ran to its end.
    if (table(font, "GDEF"))
        EXPECT_EQ(gdef.rfind("    (End dump MarkAttachmentClassDef)\n\n"), gdef.size() - 39);
    else
        EXPECT_EQ(gdef, "    NO GDEF TABLE PRESENT\n");

    std::string basePath = dumpPath(name + ".base.txt");
    if (table(font, "BASE")) {
        ASSERT_EQ(dumpBASETable(font, basePath.c_str()), 0);
        std::string base = readText(basePath);
        expectWellFormed(base);
        EXPECT_NE(base.find("   * 'BASE' - Baseline Table         *"), std::string::npos);
    } else {
        EXPECT_EQ(dumpBASETable(font, basePath.c_str()), 47);
    }
}

} // namespace

TEST(LayoutRealFonts, DejaVuAndNotoSans)
{
    for (const char* file : {"DejaVuSans.ttf", "NotoSans-Regular.ttf"}) {
        std::string path = vorna::test::fontPath(file);
        ASSERT_FALSE(path.empty()) << file << " is not installed";
        SfntFont* font = nullptr;
        ASSERT_EQ(SfntRead(&font, path.c_str()), 0) << file;
        // Without this check, a table the reader failed to find would send checkFont into its
        // branches for absent tables and could pass unnoticed.
        ASSERT_TRUE(table(font, "GSUB") && table(font, "GPOS") && table(font, "GDEF")) << file;
        checkFont(font, file, fontToolsCounts(path, 0));
        SfntFree(&font);
    }
}

TEST(LayoutRealFonts, FirstFontOfTheCjkCollection)
{
    std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
    ASSERT_FALSE(path.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), 0);
    // Guards the access to fonts[0] below.
    ASSERT_GE(ttc->header->numFonts, 1u);
    // The font belongs to the collection and is not freed by itself. It may be used only until the
    // collection is released at the end of the test.
    SfntFont* font = ttc->header->fonts[0];
    ASSERT_TRUE(table(font, "BASE") && table(font, "GPOS"));
    // Font number 0 given to fontTools must match the index into fonts above, or the counts of two
    // different fonts would be compared.
    checkFont(font, "NotoSansCJK-0", fontToolsCounts(path, 0));
    TTCFreeTables(ttc); // shared table blocks, then the records
    TTCFree(&ttc);
}
