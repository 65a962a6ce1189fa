// The 'GDEF' listing and the combined 'GPOS'/'GDEF'/'VORG' listing over
// tables built in the tests.
#include "layout_support.h"

#include "dumper/dump_gdef.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Writes the listing to a file, checks the dumper's result code and hands back the text. The check
// is an EXPECT, so a wrong code is reported and the text is still returned for the caller to
// compare. The default of 0 also suits a font with no 'GDEF', since the dumper treats that case as
// success.
std::string dumpGdef(MemFont& mem, DumpResult expected = 0)
{
    std::string path = dumpPath("gdef.txt");
    EXPECT_EQ(dumpGDEFTable(mem.font(), path.c_str()), expected);
    return readText(path);
}

// Builds the 12-byte header: a 4-byte version and four 2-byte offsets in the order glyph classes,
// attachment list, ligature carets, mark classes. A null piece becomes offset 0, which the listing
// reports as an absent part. The parts follow the header in the same order, so the first one
// present starts at offset 12.
PieceP gdefHeader(uint32_t version, const PieceP& glyphClasses, const PieceP& attach, const PieceP& carets,
                  const PieceP& markClasses)
{
    auto header = piece();
    header->u32(version).off(glyphClasses).off(attach).off(carets).off(markClasses);
    return header;
}

} // namespace

// Compares the whole text, so spacing, blank lines and the order of the sections are all pinned.
// Offsets in the expected lines follow from the sizes of the pieces; changing a piece moves every
// part placed after it.
TEST(LayoutGdefListing, WholeListing)
{
    GlyphNames names;
    // Class definition format 2 with two ranges: glyphs 5 to 6 in class 1 and glyph 20 alone in
    // class 3. These eight words take 16 bytes, so the attachment list starts at 12 + 16 = 28.
    auto glyphClasses = piece();
    glyphClasses->u16s({2, 2, 5, 6, 1, 20, 20, 3});
    auto point = piece();
    // A count of 3 followed by the point indices 1, 2 and 3, which makes 8 bytes.
    point->u16s({3, 1, 2, 3});
    auto attach = piece();
    // Coverage offset, glyph count and one attach point offset take 6 bytes. The coverage
    // therefore sits at 6 and, being 6 bytes long, puts the point table at 12. The list is 20
    // bytes in all, so the carets start at 28 + 20 = 48.
    attach->off(coverageFormat1({7})).u16(1).off(point);
    auto caret300 = piece();
    caret300->u16(1).s16(300);
    auto caretMinus20 = piece();
    // A negative coordinate shows that the value is read as signed; read as unsigned it would list
    // as 65516.
    caretMinus20->u16(1).s16(-20);
    auto ligGlyph = piece();
    // The count and two offsets fill 6 bytes, so the 4-byte caret tables land at 6 and 10, as the
    // caret headings expect. Those offsets count from the ligature glyph table, not from the start
    // of 'GDEF'.
    ligGlyph->u16(2).off(caret300).off(caretMinus20);
    auto carets = piece();
    carets->off(coverageFormat1({9})).u16(1).off(ligGlyph);
    // The listing prints the version in hexadecimal without leading zeros, so 0x00010002 appears
    // as 10002. Mark classes are left out to get the closing "Offset is 0" section.
    std::vector<uint8_t> table = gdefHeader(0x00010002, glyphClasses, attach, carets, nullptr)->build();
    MemFont mem;
    mem.add("GDEF", table);
    std::string text = dumpGdef(mem);

    char length[40];
    // The length comes from the built bytes, padded to eight columns like the dumper's own line.
    // Here it is 48 + 26 = 74.
    std::snprintf(length, sizeof length, "    Length: %8d", static_cast<int>(table.size()));
    std::string expected =
        lines({"    **************************************",
               "    *  'GDEF' - Glyph Definition Table   *",
               "    **************************************",
               "",
               "    Offset:      256",
               length,
               "",
               "    Version 10002 ",
               "    Offset to class definition table for glyphs: 12 ",
               "    Offset to list of glyphs with attachment: 28 ",
               "    Offset to list of positioning points for ligature carets: 48 ",
               "    Offset to class definition table for mark attachments: 0 ",
               "",
               "    *********** Dump of Glyph ClassDefinition Table ********************",
               "",
               "        Pre-defined class values are:",
               "",
               "            1: Simple glyph",
               "            2: Ligature glyph",
               "            3: Mark glyph",
               "            4: Component glyph",
               "        Dump of the ClassDefinition Table",
               "        ---------------------------------",
               "            ClassRangeCount 2 ",
               "                ClassRange 0 Start 5 End 6 Class 1 ",
               "                ClassRange 1 Start 20 End 20 Class 3 ",
               "        (End Dump of the ClassDefinition Table)",
               "",
               "    (End dump of Glyph ClassDefinition Table)",
               "",
               "",
               "    *********** Dump of AttachList ********************",
               "",
               "        Dump of the AttachListTable",
               "        ---------------------------",
               "        Offset to CoverageTable: 6",
               "        GlyphCount:              1",
               "        Dump of Coverage Table follows:"}) +
        coverageLines(7, 12) +
        lines({"        Offset to AttachPointTable:              12",
               "        Dump of AttachPointTable",
               "        ------------------------",
               "        PointCount 3",
               "            PointIndex[0]: 1 ",
               "            PointIndex[1]: 2 ",
               "            PointIndex[2]: 3 ",
               "    (End dump of AttachList) ",
               "",
               "",
               "",
               "    *********** Dump of LigatureCaretList ********************",
               "",
               "        LigGlyphCount is 1",
               ""}) +
        coverageLines(9, 8) +
        lines({"",
               "        Dump of LigatureGlyph 0 ",
               "        -------------------------",
               "        CaretCount 2 ",
               "            Dump of CaretValueTable #0 at offset 6",
               "            Format of CaretValueTable is 1",
               "            Coordinate: 300",
               "            Dump of CaretValueTable #1 at offset 10",
               "            Format of CaretValueTable is 1",
               "            Coordinate: -20",
               "",
               "    (End dump LigatureCaretList)",
               "",
               "",
               "",
               "    *********** Dump of MarkAttachmentClassDef ********************",
               "",
               "        Offset is 0, No MarkAttachClassDefinition table present.",
               "    (End dump MarkAttachmentClassDef)",
               ""});
    EXPECT_EQ(text, expected);
}

// Separates three kinds of absence: no table at all, an offset of 0 for one part, and a part that
// is there but holds nothing. Each has its own wording in the listing.
TEST(LayoutGdefListing, MissingTableAndAbsentParts)
{
    MemFont none;
    // Another table keeps the font from being empty, so only the missing 'GDEF' is under test.
    none.add("GSUB", {0, 1, 0, 0});
    EXPECT_EQ(dumpGdef(none), "    NO GDEF TABLE PRESENT\n");
    // An output file that cannot be created gives result 10. The dumper is called directly because
    // the helper would go on to read a file that was never written.
    EXPECT_EQ(dumpGDEFTable(none.font(), "/nonexistent-folder/x/dump.txt"), 10);

    auto glyphClasses = piece();
    // Class definition format 1: start glyph 5, one glyph, class 1. The same piece serves below as
    // the mark attachment classes.
    glyphClasses->u16s({1, 5, 1, 1});
    auto emptyCarets = piece();
    // Coverage offset 0 and ligature count 0. The header's offset to this list is still not zero,
    // so the dumper reads it rather than reporting it absent.
    emptyCarets->u16s({0, 0});
    MemFont mem;
    mem.add("GDEF", gdefHeader(0x00010000, glyphClasses, nullptr, emptyCarets, nullptr)->build());
    std::string text = dumpGdef(mem);
    EXPECT_TRUE(contains(text, lines({"    *********** Dump of AttachList ********************", "",
                                      "        Offset is 0, No AttachList present",
                                      "    (End dump of AttachList) "})))
        << text;
    // A caret list that holds no glyph: its count and a blank line, no
    // coverage.
    EXPECT_TRUE(contains(text, lines({"    *********** Dump of LigatureCaretList ********************", "",
                                      "        LigGlyphCount is 0", "", "    (End dump LigatureCaretList)"})))
        << text;
    EXPECT_TRUE(contains(text, lines({"        Offset is 0, No MarkAttachClassDefinition table present."})));

    MemFont noClasses;
    // The reverse of the first font: only the last of the four offsets is set. This shows that a
    // mark class table is listed even when every part before it is absent.
    noClasses.add("GDEF", gdefHeader(0x00010000, nullptr, nullptr, nullptr, glyphClasses)->build());
    text = dumpGdef(noClasses);
    EXPECT_TRUE(contains(text, lines({"        Offset is 0, No GlyphClassDefinition Table present",
                                      "    (End dump of Glyph ClassDefinition Table)"})));
    EXPECT_TRUE(contains(text, lines({"        Offset is 0, No LigCaretList present", "    (End dump LigatureCaretList)"})));
    EXPECT_TRUE(contains(text, lines({"    *********** Dump of MarkAttachmentClassDef ********************", "",
                                      "        Dump of the ClassDefinition Table"})));
}

// Covers the caret formats that the whole listing leaves out: 2 with a contour point, 3 with a
// device table, and an unknown number.
TEST(LayoutGdefListing, CaretFormats)
{
    GlyphNames names;
    auto point = piece();
    point->u16s({2, 4});
    auto device = piece();
    // Start and end size are both 10, so one delta is stored. Delta format 3 packs 8-bit values
    // from the high byte down, which makes 0x0500 a delta of 5 at 10 ppem.
    device->u16s({10, 10, 3, 0x0500});
    auto withDevice = piece();
    // Format, coordinate and device offset are 6 bytes, hence the device table at 6 from the start
    // of this caret.
    withDevice->u16(3).s16(-7).off(device);
    auto unknown = piece();
    // For a format it does not know, the dumper prints the format number and goes on without a
    // coordinate; the result code remains 0.
    unknown->u16s({7, 0});
    auto ligGlyph = piece();
    // A count and three offsets make 8 bytes. The carets then lie at 8, at 8 + 4 = 12, and at 12 +
    // 14 = 26, the middle one being 14 bytes with its device table.
    ligGlyph->u16(3).off(point).off(withDevice).off(unknown);
    auto carets = piece();
    carets->off(coverageFormat1({9})).u16(1).off(ligGlyph);
    MemFont mem;
    mem.add("GDEF", gdefHeader(0x00010000, nullptr, nullptr, carets, nullptr)->build());
    std::string text = dumpGdef(mem);
    EXPECT_TRUE(contains(text, lines({"            Dump of CaretValueTable #0 at offset 8",
                                      "            Format of CaretValueTable is 2",
                                      "            CaretValuePoint: 4",
                                      "            Dump of CaretValueTable #1 at offset 12",
                                      "            Format of CaretValueTable is 3",
                                      "            Coordinate: -7",
                                      "            DeviceTableOff: 6",
                                      "                    Dump of DeviceTable",
                                      "                    -------------------",
                                      "                        StartSize  : 10",
                                      "                        EndSize    : 10",
                                      "                        DeltaFormat: 3",
                                      "                            val [0]: 0x500",
                                      "                                at 10 ppem:  0x0  =   5",
                                      "                    (End dump of DeviceTable)",
                                      "            Dump of CaretValueTable #2 at offset 26",
                                      "            Format of CaretValueTable is 7",
                                      "",
                                      "    (End dump LigatureCaretList)"})))
        << text;
}

// Runs the combined dumper three ways: with 'GPOS' alone, with all three tables, and with a
// damaged 'VORG'. Its 'GDEF' section has its own wording, so the lines expected by the tests above
// do not apply here.
TEST(LayoutGdefListing, CombinedGposGdefVorgListing)
{
    GlyphNames names;
    auto feature = piece();
    // No feature parameters, then one lookup index, which is 0.
    feature->u16s({0, 1, 0});
    auto features = piece();
    features->u16(1).tag("kern").off(feature);
    auto single = piece();
    // Value format 0 means that no value record follows, so the subtable ends here.
    single->u16(1).off(coverageFormat1({5})).u16(0);
    std::vector<uint8_t> gpos = layoutTable(emptyList(), features, lookupList({{1, 0, {single}}}));

    MemFont gposOnly;
    gposOnly.add("GPOS", gpos);
    std::string path = dumpPath("combined.txt");
    // Missing 'GDEF' and 'VORG' tables are noted in the text and do not change the result.
    EXPECT_EQ(dumpGPOSGDEFVORGTables(gposOnly.font(), path.c_str()), 0);
    std::string text = readText(path);
    // Feature list with lookup indices only, then the whole lookup list.
    EXPECT_TRUE(contains(text, lines({"        FeatureTag: kern", "        Offset to Feature table: 8", "",
                                      "            List of Feature Table", "            ---------------------",
                                      "            Offset to FeatureParams (MUST BE 0): 0",
                                      "            Number of LookupList indices for this feature: 1",
                                      "            LookupList index # 0: 0", "", "", "    List of the LookupListTable"})))
        << text;
    EXPECT_TRUE(contains(text, lines({"        Offset to Lookup Table # 0: 4", "", "",
                                      "        List of the LookupTable"})));
    std::vector<std::string> all = splitLines(text);
    // Has to be an ASSERT: with fewer than four lines, end() - 4 below would point before the
    // start of the vector.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"    Trying to dump the GDEF Table...", "    NO GDEF TABLE PRESENT",
                                        "    Trying to dump the VORG Table...", "    No VORG Table present"}));

    auto classFormat1 = piece();
    classFormat1->u16s({1, 5, 1, 1});
    auto classFormat2 = piece();
    // Glyphs 5 to 6 get class 2, which has a name in the listing. Glyph 8 gets class 7, outside
    // the named classes 1 to 4, to reach the "Unknown class" text.
    classFormat2->u16s({2, 2, 5, 6, 2, 8, 8, 7});
    auto noCarets = piece();
    // A ligature glyph with no carets. With it the caret list is 6 + 6 + 2 = 14 bytes, the last
    // term in the expected table length.
    noCarets->u16(0);
    auto carets = piece();
    carets->off(coverageFormat1({9})).u16(1).off(noCarets);
    auto vorg = piece();
    // Version 1.0, default origin 880, then two records: glyph 3 at 900 and glyph 12 at -5. The
    // header takes 8 bytes and each record 4.
    vorg->u16s({1, 0}).s16(880).u16(2).u16(3).s16(900).u16(12).s16(-5);

    struct Case {
        const char* name;
        PieceP classes;
        std::vector<std::string> classLines;
    };
    // Only format 2 is listed range by range in the combined dump. Format 1 gets a notice instead,
    // spelled exactly as the dumper prints it.
    const std::vector<Case> cases = {
        {"class format 1", classFormat1,
         {"    Format of the class definition table 1 ", "Not Yet Implemeted, format  1 "}},
        {"class format 2", classFormat2,
         {"    Format of the class definition table 2 ", "    ClassRangeCount 2 ", "",
          "        ClassRange 0 Start 5 End 6 Class 2  (Ligature glyph)",
          "        ClassRange 1 Start 8 End 8 Class 7  (Unknown class)"}},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure, as both cases run through the same checks.
        SCOPED_TRACE(c.name);
        MemFont mem;
        mem.add("GPOS", gpos);
        // The last argument sets the offset that the listing reports: 0x40 is the 64 expected
        // below, while fonts built without it show 256.
        mem.add("GDEF", gdefHeader(0x00010000, c.classes, nullptr, carets, nullptr)->build(), 0x40);
        mem.add("VORG", vorg->build());
        std::string combined = dumpPath("combined2.txt");
        EXPECT_EQ(dumpGPOSGDEFVORGTables(mem.font(), combined.c_str()), 0);
        std::vector<std::string> got = splitLines(readText(combined));
        auto at = std::find(got.begin(), got.end(), "    Trying to dump the GDEF Table...");
        // Leaves the whole test if the heading is missing, since the comparison below starts at
        // that line.
        ASSERT_NE(at, got.end());
        // The figures that vary depend on the class table, 8 bytes in format 1 and 16 in format 2.
        // The carets follow it at 12 + 8 = 20 or 12 + 16 = 28, and the total is 34 or 42. The
        // fixed padding before the length fits two-digit totals only.
        std::vector<std::string> expected = {
            "    Trying to dump the GDEF Table...",
            "    **************************************",
            "    *  'GDEF' - Glyph Definition Table   *",
            "    **************************************",
            "",
            "    Offset:       64",
            "    Length:       " + std::to_string(12 + (c.classes == classFormat1 ? 8 : 16) + 14),
            "",
            "    Version 10000 ",
            "    Offset to class definition table 12 ",
            "    Offset to list of glyphs with attachment 0 ",
            "    Offset to list of positioning points for ligature carets " +
                std::to_string(c.classes == classFormat1 ? 20 : 28) + " ",
            "",
            "    Offset to class definition table for mark attachments 0 ",
            "",
            "    *********** ClassDefinition Table ********************",
            "",
        };
        expected.insert(expected.end(), c.classLines.begin(), c.classLines.end());
        // The rest is the same for both class formats. The 'VORG' figures are padded with zeros to
        // five characters, sign included, so -5 becomes -0005.
        for (const char* line : {"", "    *********** AttachList ********************", "",
                                 "    Offset is 0, No AttachList present", "", "",
                                 "    *********** LigatureCaretList ********************", "    LigGlyphCount is 1",
                                 "        dumpCoverageTable: List of the Coverage Table",
                                 "        --------------------------------------------",
                                 "        Format of this Coverage Table: 1",
                                 "            Number of Glyphs in the Glyph array: 1",
                                 "                Glyph ID # 0: 9 <GID9>", "        (End of dump of the Coverage Table)",
                                 "", "    Trying to dump the VORG Table...", "    VORG Header", "    -----------",
                                 "    majorVersion 1", "    minorVersion 0", "    defaultVertOriginY 880",
                                 "    numVertOriginYMetrics 2", "        #0 GlyphIndex 00003 VertOriginY 00900",
                                 "        #1 GlyphIndex 00012 VertOriginY -0005"})
            expected.push_back(line);
        // Compares through to the end of the listing, so extra output after the last 'VORG' record
        // also fails. The 'GPOS' part before the heading is not looked at here.
        EXPECT_EQ(std::vector<std::string>(at, got.end()), expected);
    }

    // A 'VORG' cut short fails its reader: the listing so far stays and the
    // reader's code is the result.
    MemFont cut;
    cut.add("GPOS", gpos);
    std::vector<uint8_t> vorgBytes = vorg->build();
    // Ten bytes hold the 8-byte header and the glyph index of the first record but not its origin,
    // so the announced count of 2 cannot be read.
    vorgBytes.resize(10);
    cut.add("VORG", vorgBytes);
    std::string cutPath = dumpPath("cut.txt");
    EXPECT_EQ(dumpGPOSGDEFVORGTables(cut.font(), cutPath.c_str()), 7006);
    std::vector<std::string> partial = splitLines(readText(cutPath));
    // The heading is written before the table is read, which is why it is the last line left after
    // the failure.
    EXPECT_EQ(partial.back(), "    Trying to dump the VORG Table...");
}
