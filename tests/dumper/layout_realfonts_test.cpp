// The layout listings of real fonts: every listing succeeds, its lines are
// well formed, every covered glyph is found, and the listing holds what the
// table's records say it should.
#include "layout_support.h"

#include "support/TestFonts.h"
#include "dumper/dump_basetab.h"
#include "dumper/dump_gdef.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_ttc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace layouttest;

namespace {

size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

void expectWellFormed(const std::string& text)
{
    size_t lineNumber = 0;
    for (const std::string& line : splitLines(text)) {
        ++lineNumber;
        ASSERT_LT(line.size(), 400u) << "line " << lineNumber;
        for (unsigned char c : line)
            ASSERT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << "line " << lineNumber << ": " << line;
    }
    // A failed coverage lookup would print the placeholder name.
    EXPECT_EQ(text.find("<?>"), std::string::npos);
    EXPECT_EQ(text.find("unknown Lookup Type"), std::string::npos);
}

const SfntTableEntry* table(SfntFont* font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    return SfntFindTable(font, SFNT_TAG(tag[0], tag[1], tag[2], tag[3]), &entry) ? entry : nullptr;
}

// Lists the four layout tables of one font and checks each listing against
// the decoded records.
void checkFont(SfntFont* font, const std::string& name)
{
    SCOPED_TRACE(name);
    GlyphNames names;

    if (const SfntTableEntry* gsub = table(font, "GSUB")) {
        std::string path = dumpPath(name + ".gsub.txt");
        ASSERT_EQ(dumpGSUBTable(font, path.c_str()), 0);
        std::string text = readText(path);
        expectWellFormed(text);
        SfntLayout* layout = nullptr;
        ASSERT_EQ(SfntExtIntGsub(gsub->data, gsub->length, &layout), 0);
        EXPECT_EQ(countOf(text, "        Offset to Lookup Table # "), layout->LookupList.LookupCount);
        EXPECT_EQ(countOf(text, "        List of ScriptRecord # "), layout->ScriptList.ScriptCount);
        SfntFreeGsub(&layout);
    } else {
        EXPECT_EQ(dumpGSUBTable(font, dumpPath("x").c_str()), 49);
    }

    if (const SfntTableEntry* gpos = table(font, "GPOS")) {
        std::string path = dumpPath(name + ".gpos.txt");
        ASSERT_EQ(dumpGPOSTable(font, path.c_str()), 0);
        std::string text = readText(path);
        expectWellFormed(text);
        SfntLayout* layout = nullptr;
        ASSERT_EQ(SfntExtIntGpos(gpos->data, gpos->length, &layout), 0);
        size_t listed = 0;
        for (uint32_t i = 0; i < layout->FeatureList.FeatureCount; ++i) {
            const FeatureTable& f = layout->FeatureList.FeatureRecords[i].Feature;
            for (uint32_t j = 0; j < f.LookupCount; ++j)
                listed += f.LookupListIndex[j] < layout->LookupList.LookupCount;
        }
        EXPECT_EQ(countOf(text, "        List of the LookupTable\n"), listed);
        SfntFreeGpos(&layout);
    } else {
        EXPECT_EQ(dumpGPOSTable(font, dumpPath("x").c_str()), 48);
    }

    std::string gdefPath = dumpPath(name + ".gdef.txt");
    ASSERT_EQ(dumpGDEFTable(font, gdefPath.c_str()), 0);
    std::string gdef = readText(gdefPath);
    expectWellFormed(gdef);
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
        ASSERT_TRUE(table(font, "GSUB") && table(font, "GPOS") && table(font, "GDEF")) << file;
        checkFont(font, file);
        SfntFree(&font);
    }
}

TEST(LayoutRealFonts, FirstFontOfTheCjkCollection)
{
    std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
    ASSERT_FALSE(path.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), 0);
    ASSERT_GE(ttc->header->numFonts, 1u);
    SfntFont* font = ttc->header->fonts[0];
    ASSERT_TRUE(table(font, "BASE") && table(font, "GPOS"));
    checkFont(font, "NotoSansCJK-0");
    TTCFreeTables(ttc); // shared table blocks, then the records
    TTCFree(&ttc);
}
