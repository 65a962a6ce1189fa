// The 'GSUB' listing over tables built in the tests and read by the codec's
// reader: the whole listing of a small table, then the subtable listings of
// each lookup type and format.
#include "layout_support.h"

#include "dumper/dump_gsub.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Puts the table into a font, dumps it to a file and returns the text. The third argument of add,
// 0x1234, comes back in the listing as the table offset, 4660 in decimal. A nonzero return code is
// reported without stopping the test, and whatever the file holds is still returned.
std::string dumpGsub(const std::vector<uint8_t>& table, DumpResult* result = nullptr)
{
    MemFont mem;
    mem.add("GSUB", table, 0x1234);
    std::string path = dumpPath("gsub.txt");
    DumpResult r = dumpGSUBTable(mem.font(), path.c_str());
    if (result)
        *result = r;
    EXPECT_EQ(r, 0);
    return readText(path);
}

// The listing of a table with no scripts and features and the given lookups.
std::string dumpLookups(const std::vector<LookupSpec>& lookups)
{
    return dumpGsub(layoutTable(emptyList(), emptyList(), lookupList(lookups)));
}

// Builds the expected length line from the real table size, so the test needs no edit when a piece
// grows. The number is right-aligned in eight columns like the offset above it: 140 is printed
// with five spaces before it. The cast matches the int that %8d takes.
std::string lengthLine(size_t length)
{
    char line[64];
    std::snprintf(line, sizeof line, "    Length: %8d", static_cast<int>(length));
    return line;
}

} // namespace

// Compares every character of a listing that reaches scripts, language systems and two lookups.
// The feature list shows up only through its offset in the header. Since the comparison is exact,
// blank lines, lines holding one space and trailing spaces all count.
TEST(LayoutGsubListing, WholeListingOfASmallTable)
{
    GlyphNames names({{5, "f"}, {6, "i"}, {7, "l"}, {8, "f.alt"}, {9, "f_i_l"}});
    auto defaultLangSys = piece();
    // Lookup order 0, required feature 0xFFFF, which stands for none and is printed as such, then
    // one feature index, 0.
    defaultLangSys->u16s({0, 0xFFFF, 1, 0});
    auto langSys = piece();
    // Here the required feature is 0, a real index that must not be printed as none. Two feature
    // indexes follow, 0 and 1. The feature list has only one record, so index 1 shows that the
    // listing prints these numbers without looking them up.
    langSys->u16s({0, 0, 2, 0, 1});
    auto script = piece();
    // A tag has four characters, so the shorter name is padded with a space. That space is printed
    // too, which is why two spaces follow TRK in the expected line.
    script->off(defaultLangSys).u16(1).tag("TRK ").off(langSys);
    auto scripts = piece();
    scripts->u16(1).tag("latn").off(script);
    auto feature = piece();
    // Feature parameters 0, then one lookup index, 0.
    feature->u16s({0, 1, 0});
    auto features = piece();
    features->u16(1).tag("liga").off(feature);

    auto single1 = piece();
    // Format 1 stores a signed difference in place of a list: -1 would turn glyph 5 into 4. The
    // listing prints the difference only.
    single1->u16(1).off(coverageFormat1({5})).s16(-1);
    auto single2 = piece();
    // Format 2 pairs the coverage with the substitutes by position: 5 becomes 8 and 6 becomes 7.
    single2->u16(2).off(coverageFormat1({5, 6})).u16s({2, 8, 7});
    auto ligature = piece();
    // Ligature glyph 9 made of three components, of which only 6 and 7 are stored. The first one,
    // 5, comes from the coverage, so the listing has to join both sources to print three glyphs.
    ligature->u16(9).u16(3).u16s({6, 7});
    auto ligatureSet = piece();
    ligatureSet->u16(1).off(ligature);
    auto ligatureSubst = piece();
    ligatureSubst->u16(1).off(coverageFormat1({5})).u16(1).off(ligatureSet);
    auto lookups = lookupList({{1, 0, {single1, single2}}, {4, 0, {ligatureSubst}}});

    std::vector<uint8_t> table = layoutTable(scripts, features, lookups);
    std::string text = dumpGsub(table);

    // Offsets follow from the depth-first layout of the pieces: header 10
    // bytes, script list at 10 (script at 18, its default LangSys at 28, the
    // LangSys at 36), feature list at 46 (feature at 54), lookup list at 60.
    std::string expected = lines({
        "    ***************************************",
        "    *  'GSUB' - Glyph Substitution Table  *",
        "    ***************************************",
        "",
        "    Offset:     4660",
        lengthLine(table.size()),
        "",
        "    version:         1.00",
        "    Offset to ScriptList table: 10",
        "    Offset to FeatureList table: 46",
        "    Offset to LookupList table: 60",
        "",
        "",
        "",
        "========================================================",
        "",
        "    List of the ScriptListTable",
        "    ---------------------------",
        "",
        "    Number of Script Records: 1",
        "",
        "",
        "",
        "        List of ScriptRecord # 0",
        "        ------------------------------",
        "",
        "",
        "        ScriptTag: latn",
        "",
        "            List of Script Table",
        "            --------------------",
        "            Offset to DefaultLangSysTable: 10",
        "",
        "                List of DefaultLangSys table",
        "                ----------------------------",
        "                LookupOrder: 0",
        "                Index of a feature required for this language system: (none)",
        "                Number of FeatureIndex values for this language system: 1",
        "                    Feature index # 0: 0",
        "                    ---> see \"List of FeatureRecord # 0\" below",
        "",
        "                (End dump of DefaultLangSys table)",
        "            Number of LangSysRecords for this script: 1",
        "            LangSysRec 0 LangSysTag TRK  Offset to LangSysTable 18",
        "",
        "                Dump of LangSys table",
        "                ---------------------",
        "                LookupOrder: 0",
        "                Index of a feature required for this language system: 0",
        "                Number of FeatureIndex values for this language system: 2",
        "                    Feature index # 0: 0",
        "                    ---> see \"List of FeatureRecord # 0\" below",
        "                    Feature index # 1: 1",
        "                    ---> see \"List of FeatureRecord # 1\" below",
        "",
        "                (End dump of LangSys table",
        "",
        "",
        "========================================================",
        "",
        "",
        "",
        "    List of the LookupListTable",
        "    ----------------------------",
        "",
        "    Number of Lookups in this table: 2",
        "",
        // Lookup 0 at 6 (10 bytes, then its two subtables with their
        // coverages: 6 + 6 and 10 + 8 bytes), lookup 1 at 46.
        "        Offset to Lookup Table # 0: 6",
        "",
        "",
        " ",
        "                List of the SingleSubstitutionTable",
        "                -----------------------------------",
        "                Add to original GlyphID to get substitute GlyphID -1",
        " ",
        "                List of the SingleSubstitutionTable",
        "                -----------------------------------",
        "                Number of GlyphIDs in the Substitute array: 2",
        "",
        "                # 0: sub GID 5 <f> by GID 8 <f.alt>",
        "                # 1: sub GID 6 <i> by GID 7 <l>",
        "",
        "        Offset to Lookup Table # 1: 46",
        "",
        "",
        " ",
        " ",
        "                List of the LigatureSubstitutionTable",
        "                -------------------------------------",
        "                Substitute ligature with GlyphID 9 <f_i_l> by these 3 IDs:",
        "                   5 <f>",
        "                   6 <i> ",
        "                   7 <l> ",
        " ",
        " ",
        "",
    });
    EXPECT_EQ(text, expected);
}

// Two failures with distinct codes: 49 when the font has no such table, 10 when the output file
// cannot be opened.
TEST(LayoutGsubListing, MissingTableAndUnreadableFile)
{
    MemFont mem;
    mem.add("GPOS", layoutTable(emptyList(), emptyList(), emptyList()));
    std::string path = dumpPath("none.txt");
    {
        // Leaves known text in the output file first. Opening a file for writing empties it, so
        // finding the text intact afterwards proves that the dumper looks for the table before it
        // opens the output. The file is closed before the dump so that its content is on disk.
        std::FILE* fp = std::fopen(path.c_str(), "w");
        std::fputs("kept\n", fp);
        std::fclose(fp);
    }
    EXPECT_EQ(dumpGSUBTable(mem.font(), path.c_str()), 49);
    EXPECT_EQ(readText(path), "kept\n");

    // With the table now present, the dump gets past the table lookup and fails on the path. This
    // relies on the folder not existing, since opening a file does not create folders.
    mem.add("GSUB", layoutTable(emptyList(), emptyList(), emptyList()));
    EXPECT_EQ(dumpGSUBTable(mem.font(), "/nonexistent-folder/x/dump.txt"), 10);
}

// With no scripts and no lookups, the headings, the zero counts and the separator must still
// appear. The tail compared at the end is 41 characters long: 38 for the count line and 3 line
// feeds. It has to be adjusted whenever that wording changes.
TEST(LayoutGsubListing, EmptyTableKeepsHeadingsAndSeparators)
{
    std::string text = dumpGsub(layoutTable(emptyList(), emptyList(), emptyList()));
    EXPECT_TRUE(contains(text, lines({"    Number of Script Records: 0", "", "", "",
                                      "========================================================", "", "", "",
                                      "    List of the LookupListTable", "    ----------------------------", "",
                                      "    Number of Lookups in this table: 0", "", ""})));
    // Ends with the lookup count, its blank line and the closing blank line.
    EXPECT_EQ(text.substr(text.size() - 41), "    Number of Lookups in this table: 0\n\n\n");
}

// Checks an excerpt for each lookup type or odd format, not the whole listing. The pieces are
// declared up front because some are used by several cases.
TEST(LayoutGsubListing, SubtablesOfEveryType)
{
    GlyphNames names;
    // Covers three glyphs while the alternate subtable below has two sets. The listing warns about
    // the mismatch and prints the two sets there are, so glyph 7 gets no entry.
    auto cov567 = coverageFormat1({5, 6, 7});
    auto cov5 = coverageFormat1({5});

    auto alternateSet = piece();
    // Two alternates, 20 and 21. Both slots of the subtable refer to this same piece, so glyphs 5
    // and 6 list the same choices.
    alternateSet->u16(2).u16s({20, 21});
    auto alternate = piece();
    alternate->u16(1).off(cov567).u16(2).off(alternateSet).off(alternateSet);

    auto sequence = piece();
    sequence->u16(2).u16s({6, 7});
    auto multiple = piece();
    // The subtable takes 8 bytes and its coverage 6, hence the coverage offset 8 and the sequence
    // offset 14 in the expected block.
    multiple->u16(1).off(cov5).u16(1).off(sequence);
    auto multiple2 = piece();
    multiple2->u16(2).u16(0);

    auto single3 = piece();
    single3->u16(3).u16(0);

    auto extension = piece();
    // Format 1, the wrapped lookup type 3 and a 32-bit offset, 2 + 2 + 4 = 8 bytes in all, so the
    // alternate subtable starts at 8. The listing follows the offset and goes on with the
    // alternate's own heading.
    extension->u16(1).u16(3).off32(alternate);
    auto extension7 = piece();
    // Type 7 is the extension type itself, which an extension may not wrap. The offset 8 is
    // written as a plain number and points just past this subtable, where no piece was placed; the
    // dump must report the type and still return 0.
    extension7->u16(1).u16(7).u32(8);

    // The block holds consecutive lines that must appear somewhere in the listing.
    struct Case {
        const char* name;
        LookupSpec lookup;
        std::vector<std::string> block;
    };
    const std::vector<Case> cases = {
        {"alternate whose coverage covers more glyphs than it has sets", {3, 0, {alternate}},
         {" ", " ", "        List of the AlternateSubstitutionTable", "        --------------------------------------",
          " ", "Number of coverage values 3 does not match number of AlternateSets 2 ! ",
          "            Substitute GlyphID 5 <GID5> by one of these 2 IDs:", "                      20 <GID20>",
          "                      21 <GID21>", "            Substitute GlyphID 6 <GID6> by one of these 2 IDs:",
          "                      20 <GID20>", "                      21 <GID21>", " ", " "}},
        {"multiple format 1", {2, 0, {multiple}},
         {" ", "                List of the MultipleSubstitutionTable",
          "                --------------------__---------------",
          "                Format of this SingleSubstitutionTable: 1", "                Offset to Coverage table: 8",
          "                SequenceCount 1", "        dumpCoverageTable: List of the Coverage Table",
          "        --------------------------------------------", "        Format of this Coverage Table: 1",
          "            Number of Glyphs in the Glyph array: 1", "                Glyph ID # 0: 5 <GID5>",
          "        (End of dump of the Coverage Table)", "", " Dump of the Sequence Tables follows.",
          "    Sequence[0] = 14", "", "                List of the Sequence Table ",
          "                ---------------------------", "                GlyphCount 2", "    Substitute 6", "",
          "    Substitute 7", ""}},
        {"multiple of another format", {2, 0, {multiple2}},
         {" ", "                List of the MultipleSubstitutionTable",
          "                --------------------__---------------",
          "                Format of this SingleSubstitutionTable: 2",
          "unknown format identifier for multiple substitution subtable !", ""}},
        {"single of format 3", {1, 0, {single3}},
         {" ", "                List of the SingleSubstitutionTable",
          "                -----------------------------------",
          "unknown format identifier for single subst subtable !", ""}},
        {"extension to an alternate", {7, 0, {extension}},
         {" ", " ", "        List of the Extension Substitution", "        ----------------------------------",
          "        Format of this Extension subtable 1", "        ExtensionLookupType 3", "",
          "        ExtensionOffset 8", "", "        (This extension points to an Alternate Substitution Subtable)",
          "", " ", " ", "        List of the AlternateSubstitutionTable"}},
        {"extension of type 7", {7, 0, {extension7}},
         {"        Format of this Extension subtable 1", "        ExtensionLookupType 7", "",
          "        ExtensionOffset 8", "", "        (UNKNOWN ExtensionLookupType, not yet implemented)", ""}},
        {"unknown lookup type, once per subtable", {9, 0, {single3, single3}},
         {"        Offset to Lookup Table # 0: 4", "", "", "unknown Lookup Type !", "unknown Lookup Type !", ""}},
    };
    // The lines are joined with line feeds into one string before the search, so an extra or
    // missing line between them fails the case. The full listing is printed on failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = dumpLookups({c.lookup});
        std::string block;
        for (const auto& line : c.block)
            block += line + "\n";
        EXPECT_TRUE(contains(text, block)) << text;
    }
}

// Covers the lower limits of the component count, and a lookup that has no subtables.
TEST(LayoutGsubListing, LigatureComponentsAndEmptyLookups)
{
    GlyphNames names;
    auto one = piece();
    // A count of 1 means the covered glyph alone, so no component is stored.
    one->u16(30).u16(1);
    auto none = piece();
    // A count of 0 leaves out even the covered glyph. Taking 1 from it in an unsigned 16-bit value
    // would give 65535 components; the listing must instead print the count 0 and the covered
    // glyph 5, and stop there.
    none->u16(31).u16(0);
    auto set = piece();
    set->u16(2).off(one).off(none);
    auto ligature = piece();
    ligature->u16(1).off(coverageFormat1({5})).u16(1).off(set);
    std::string text = dumpLookups({{4, 0, {ligature}}, {1, 0, {}}});
    EXPECT_TRUE(contains(text, lines({"                Substitute ligature with GlyphID 30 <GID30> by these 1 IDs:",
                                      "                   5 <GID5>",
                                      "                Substitute ligature with GlyphID 31 <GID31> by these 0 IDs:",
                                      "                   5 <GID5>", " ", " "})))
        << text;
    // A lookup without subtables writes its two blank lines only.
    EXPECT_TRUE(contains(text, "        Offset to Lookup Table # 1: ")) << text;
    // Lookup 1 is the last one, so the text from its offset line onwards runs to the end of the
    // listing. If that line were absent, rfind would return npos and substr would throw, which
    // also fails the test.
    auto tail = text.substr(text.rfind("Offset to Lookup Table # 1: "));
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 4); // the line, two blanks, the closing blank
}

// Calls three listing helpers directly on a table parsed in memory, without going through a font
// or dumpGSUBTable.
TEST(LayoutGsubListing, ListingsWithoutCallerAndShortTags)
{
    GlyphNames names;
    auto feature = piece();
    // Two lookup indexes, 0 and 5, while the lookup list built below has one entry. Index 0 is
    // followed to its subtables; index 5 must give a message and not be used to reach into the
    // array.
    feature->u16s({0, 2, 0, 5});
    auto features = piece();
    features->u16(1).u32(0x61006263).off(feature); // "a", NUL, "bc"
    auto single = piece();
    single->u16(1).off(coverageFormat1({5})).s16(1);
    // The same piece is passed twice but written once, so both subtable offsets are equal. They
    // are 10, the size of a lookup with two subtables: three words of header and two offsets.
    std::vector<uint8_t> table = layoutTable(emptyList(), features, lookupList({{1, 0, {single, single}}}));
    SfntLayout* layout = nullptr;
    ASSERT_EQ(SfntExtIntGsub(table.data(), static_cast<uint32_t>(table.size()), &layout), 0);

    // Four characters of the tag and the terminating NUL.
    char tag[5];
    EXPECT_EQ(featureRecordTag(&layout->FeatureList, 0, tag), 0);
    EXPECT_STREQ(tag, "a"); // a NUL inside the tag ends its text

    // Compares only the part before the first substitution heading, since the subtable listings
    // are checked elsewhere. If the heading were missing, find would return npos, the whole text
    // would be compared and the difference shown.
    std::string text = capture([&](FILE* fp) { dumpGSUBFeaturesAndLookups(&layout->FeatureList, &layout->LookupList, fp); });
    EXPECT_EQ(text.substr(0, text.find("                List of the SingleSubstitutionTable")),
              lines({"", "", "    List of the GSUB Features and Lookups", "    -------------------------------------", "",
                     "    Number of FeatureRecords in this table: 1", "", "        List of FeatureRecord # 0",
                     "        ------------------------------", "        FeatureTag: a", "",
                     "            Number of LookupList indices for this feature: 2",
                     "            LookupList index # 0: 0", "", "", " "}));
    // The second index names no lookup.
    EXPECT_TRUE(contains(text, lines({"            LookupList index # 1: 5",
                                      "            (LookupList index 5 names no lookup of the LookupList)"})));

    // This listing stops at the offsets and does not open the subtables. Lookup 0 is at 4, after
    // the count and its single offset, and the subtable offsets count from the start of the
    // lookup.
    EXPECT_EQ(capture([&](FILE* fp) { dumpLookupListOffsets(&layout->LookupList, fp); }),
              lines({"", "", "    List of the LookupListTable", "    ----------------------------", "",
                     "    Number of Lookups in this table: 1", "", "        Offset to Lookup Table # 0: 4", "", "",
                     "                List of the LookupTable # 0", "                Offset to SubTable # 0: 10",
                     "                Offset to SubTable # 1: 10"}));
    // The parsed layout belongs to the test and is released here, after the last listing that
    // reads from it.
    SfntFreeGsub(&layout);
}
