// The 'GPOS' listing over tables built in the tests and read by the codec's
// reader: the whole listing of a small table (features with their lookups),
// then the subtable listings of each lookup type.
#include "layout_support.h"

#include "dumper/dump_gpos.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Puts the table into a font of its own, dumps it and returns the text. A result other than 0 is
// reported without stopping the test. Since success is expected on every call, the unsupported
// formats used below must show up as text in the listing and not as an error code.
std::string dumpGpos(const std::vector<uint8_t>& table)
{
    MemFont mem;
    mem.add("GPOS", table);
    std::string path = dumpPath("gpos.txt");
    EXPECT_EQ(dumpGPOSTable(mem.font(), path.c_str()), 0);
    return readText(path);
}

// The listing of one lookup used by one feature: everything after the
// lookup's subtable count line, without the closing blank line.
std::string listLookup(const LookupSpec& lookup)
{
    // One feature with lookup index 0 is needed because this listing reaches lookups only through
    // features; without it the lookup would not appear.
    auto feature = piece();
    feature->u16s({0, 1, 0});
    auto features = piece();
    features->u16(1).tag("test").off(feature);
    std::string text = dumpGpos(layoutTable(emptyList(), features, lookupList({lookup})));
    size_t at = text.find("Number of subtables for this lookup: ");
    // Returns a marker that matches no expected listing. Without this check the search for the
    // line end would fail too, and adding 1 to npos wraps to 0, so the whole text would come back.
    if (at == std::string::npos)
        return "<no lookup>";
    at = text.find('\n', at) + 1;
    // Starts after the count line and drops the last character, the newline of the closing blank
    // line. For a text of 100 characters with the start at 60, this takes the 39 characters from
    // 60 to 98. A lookup with no subtables leaves an empty string.
    return text.substr(at, text.size() - 1 - at);
}

// Anchor format 1: the format number and signed x and y, 6 bytes in all.
PieceP anchor1(int x, int y)
{
    auto p = piece();
    p->u16(1).s16(x).s16(y);
    return p;
}

} // namespace

// Checks the complete listing for four features: two that share a lookup, one with no lookups, and
// one whose index is out of range. The lookups are printed under each feature that uses them, not
// as a list of their own.
TEST(LayoutGposListing, FeaturesListTheirLookupsInFull)
{
    GlyphNames names;
    auto script = piece();
    // No default language system and no language system records, so the script takes 4 bytes and
    // the script list 8 + 4 = 12. With the 10-byte table header, that puts the feature list at 22.
    script->u16s({0, 0});
    auto scripts = piece();
    scripts->u16(1).tag("DFLT").off(script);
    auto kern = piece();
    kern->u16s({0, 1, 0});
    auto dist = piece();
    // Points at the same lookup 0 as "kern", so its text must be printed a second time in full.
    dist->u16s({0, 1, 0});
    auto size = piece();
    size->u16s({0, 0});
    auto bad = piece();
    // Index 9 is past the two lookups of this table. The dumper has to say so in the listing and
    // still finish with result 0.
    bad->u16s({0, 1, 9});
    auto features = piece();
    // The count and four records of 6 bytes make 26, and the feature tables add 6 + 6 + 4 + 6 =
    // 22. The list is thus 48 bytes long and the lookup list starts at 22 + 48 = 70. Tags are four
    // characters, hence the trailing space in "bad ".
    features->u16(4).tag("kern").off(kern).tag("dist").off(dist).tag("size").off(size).tag("bad ").off(bad);
    auto single = piece();
    // Value format 0x0005 has the bits for x placement (1) and x advance (4), so two values
    // follow: -30 and 120. In format 1 they apply to all three covered glyphs.
    single->u16(1).off(coverageFormat1({5, 6, 7})).u16(0x0005).s16(-30).s16(120);
    auto unused = piece();
    // Belongs to lookup 1, which no feature names. Its content is never listed; it is there for
    // the check at the end.
    unused->u16(3).u16s({0, 0, 0, 0});
    auto lookups = lookupList({{1, 0, {single}}, {2, 0, {unused}}});
    std::vector<uint8_t> table = layoutTable(scripts, features, lookups);
    std::string text = dumpGpos(table);

    char length[40];
    std::snprintf(length, sizeof length, "    Length: %8d", static_cast<int>(table.size()));
    // Kept apart because the expected text needs it twice, once for each feature that uses lookup
    // 0. The subtable offset of 8 is the lookup's own size: type, flag, count and one offset.
    const std::vector<std::string> singleLookup = {
        "",
        "",
        "        List of the LookupTable",
        "        ----------------------------",
        "        LookupType: 1",
        "        LookupFlag: 0",
        "        Number of subtables for this lookup: 1",
        "        Offset to SubTable # 0: 8",
        "    Dump of the SingleAdjPosSubTab Format 1",
        "    ----------------------------------------",
        " ",
        "        For the following 3 GlyphID(s):",
        "          5 <GID5>",
        "          6 <GID6>",
        "          7 <GID7>",
        "      ",
        " ",
        "        the following Positioning must be done:",
        " ",
        "        XPLACEMENT: -30",
        "        XADVANCE:   120",
        " ",
    };
    std::vector<std::string> expected = {
        "    **************************************",
        "    *  'GPOS' - Glyph Positioning Table  *",
        "    **************************************",
        "",
        "    Offset:      256",
        length,
        "",
        "    version:         1.00",
        "    Offset to ScriptList table: 10",
        "    Offset to FeatureList table: 22",
        "    Offset to LookupList table: 70",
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
        "        ScriptTag: DFLT",
        "",
        "            List of Script Table",
        "            --------------------",
        "            Offset to DefaultLangSysTable: 0",
        "            Number of LangSysRecords for this script: 0",
        "",
        "",
        "    List of the GPOS Features and Lookups",
        "    -------------------------------------",
        "",
        "    Number of FeatureRecords in this table: 4",
        "",
    };
    for (const char* tag : {"kern", "dist"}) {
        int index = std::string(tag) == "kern" ? 0 : 1;
        // Each element is made a std::string on purpose: the braced list must have a single
        // element type, and mixing in plain literals would not compile.
        for (const std::string& line : {"        List of FeatureRecord # " + std::to_string(index),
                                        std::string("        ------------------------------"),
                                        "        FeatureTag: " + std::string(tag), std::string(""),
                                        std::string("            Number of LookupList indices for this feature: 1")})
            expected.push_back(line);
        expected.insert(expected.end(), singleLookup.begin(), singleLookup.end());
    }
    // A feature with no lookups ends at its count line, so the next heading follows at once. The
    // bad index gets one message and a blank line.
    for (const char* line : {"        List of FeatureRecord # 2", "        ------------------------------",
                             "        FeatureTag: size", "",
                             "            Number of LookupList indices for this feature: 0",
                             "        List of FeatureRecord # 3", "        ------------------------------",
                             "        FeatureTag: bad ", "",
                             "            Number of LookupList indices for this feature: 1",
                             "            (LookupList index 9 names no lookup of the LookupList)", ""})
        expected.push_back(line);
    EXPECT_EQ(splitLines(text), expected);
    // The lookup that no feature uses is not listed.
    EXPECT_FALSE(contains(text, "LookupType: 2"));
}

// Unlike the 'GDEF' dumper, which succeeds with a notice, this one returns 48 when its table is
// missing and leaves no text. The call is made directly because the helper expects result 0.
TEST(LayoutGposListing, MissingTable)
{
    MemFont mem;
    mem.add("GSUB", layoutTable(emptyList(), emptyList(), emptyList()));
    std::string path = dumpPath("nogpos.txt");
    EXPECT_EQ(dumpGPOSTable(mem.font(), path.c_str()), 48);
    EXPECT_EQ(readText(path), "");
}

// Covers lookup types 1 and 2, including a value array shorter than its coverage and a format
// number that does not exist.
TEST(LayoutGposListing, SingleAndPairAdjustment)
{
    GlyphNames names;
    auto single2 = piece();
    // Value format 4 is x advance alone. The coverage names glyphs 5 and 6 but the value count is
    // 1, so only glyph 5 has a value.
    single2->u16(2).off(coverageFormat1({5, 6})).u16(4).u16(1).s16(10);
    EXPECT_EQ(listLookup({1, 0, {single2}}),
              lines({"        Offset to SubTable # 0: 8", "    Dump of the SingleAdjPosSubTab Format 2",
                     "    ----------------------------------------", "            Positioning for GlyphID 5 <GID5>",
                     "            XADVANCE:   10", " ",
                     // ValueCount 1: the second glyph has no value record.
                     "            Positioning for GlyphID 6 <GID6>", " "}));

    auto single3 = piece();
    // Format 3 is not defined for single positioning. The listing keeps its heading and shows the
    // error lines where the values would be.
    single3->u16s({3, 0, 0});
    EXPECT_EQ(listLookup({1, 0, {single3}}),
              lines({"        Offset to SubTable # 0: 8", "    Dump of the SingleAdjPosSubTab Format 3",
                     "    ----------------------------------------",
                     "Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !",
                     "unknown format identifier for single positioning subtable ! 3"}));

    auto set0 = piece();
    // Each pair record holds the second glyph and, as value format 1 is 4 and value format 2 is 0,
    // a single x advance for the left glyph.
    set0->u16(2).u16(10).s16(-5).u16(11).s16(-6);
    auto set1 = piece();
    set1->u16(2).u16(12).s16(-7).u16(13).s16(-8);
    auto pair1 = piece();
    // There is one pair set for each covered glyph, in coverage order: the first set belongs to
    // glyph 5, the second to glyph 6. Pair numbers run on across the sets, so glyph 6 starts at
    // pair 3.
    pair1->u16(1).off(coverageFormat1({5, 6})).u16s({4, 0, 2}).off(set0).off(set1);
    EXPECT_EQ(listLookup({2, 0, {pair1}}),
              lines({"        Offset to SubTable # 0: 8", "        Dump of the PairPositionFormat1Subtable",
                     "        ---------------------------------------", "        pPPF1ST->ValueFormat1 4",
                     "        pPPF1ST->ValueFormat2 0", "        pPPF1ST->PairSetCount 2",
                     "            Pair # 1: Left char. 5 <GID5> / Right char. 10 <GID10>",
                     "                Position left char:  Xadvance -5",
                     "            Pair # 2: Left char. 5 <GID5> / Right char. 11 <GID11>",
                     "                Position left char:  Xadvance -6",
                     "            Pair # 3: Left char. 6 <GID6> / Right char. 12 <GID12>",
                     "                Position left char:  Xadvance -7",
                     "            Pair # 4: Left char. 6 <GID6> / Right char. 13 <GID13>",
                     "                Position left char:  Xadvance -8"}));

    auto classDef1 = piece();
    classDef1->u16s({1, 5, 1, 1});
    auto classDef2 = piece();
    classDef2->u16s({2, 1, 10, 11, 1});
    auto pair2 = piece();
    // The fixed part is 16 bytes and the 2 x 1 class matrix adds two advances of 2 bytes each.
    // Coverage therefore starts at 20, the first class definition at 20 + 6 = 26 and the second at
    // 26 + 8 = 34. The advances -10 and -20 are stored but do not appear in the short listing.
    pair2->u16(2).off(coverageFormat1({5})).u16s({4, 0}).off(classDef1).off(classDef2).u16s({2, 1}).s16(-10).s16(-20);
    EXPECT_EQ(listLookup({2, 0, {pair2}}),
              lines({"        Offset to SubTable # 0: 8", "        Short Listing of the PAIR_POS_FORMAT_2_SUBTABLE",
                     "        (Coverage table lists all possible LEFT glyphs)",
                     "        -----------------------------------------------"}) +
                  coverageLines(5, 8) +
                  lines({"         ValueFormat1: 4", "         ValueFormat2: 0", "         ClassDef1:    26",
                         "         ClassDef2:    34", "         Class1Count:    2", "         Class2Count:    1",
                         "        NOTE: The above listing of the PAIR_POS_FORMAT_2_SUBTABLE in not yet complete !",
                         "    *********** Dump of the ClassDefinition Table  ********************", "",
                         "        ClassFormat 1 ", "        StartGlyph  5 ", "        GlyphCount  1 ",
                         "            ClassValueArray[0] = 1", "",
                         "    *********** Dump of the ClassDefinition Table  ********************", "",
                         "    ClassRangeCount 1 ", "", "        ClassRange 0 Start 10 End 11 Class 1 "}));
}

// Shows what the dispatcher prints when it has no listing for a type. Type 6 is known but gets an
// apology, type 12 gets the unknown text, and neither stops the dump.
TEST(LayoutGposListing, DispatchOfTypesWithoutAListing)
{
    auto any = piece();
    any->u16s({1, 0, 0, 0});
    // The same piece is used for both subtables. It is stored once, so both offsets are 10, right
    // after the three header words and two offsets.
    EXPECT_EQ(listLookup({6, 0, {any, any}}),
              lines({"        Offset to SubTable # 0: 10", "Sorry, GPOS Lookup Type 6 cannot be listed yet !",
                     "        Offset to SubTable # 1: 10", "Sorry, GPOS Lookup Type 6 cannot be listed yet !"}));
    EXPECT_EQ(listLookup({12, 0x10, {any}}),
              lines({"        Offset to SubTable # 0: 8", "unknown Lookup Type !"}));
    // A lookup without subtables: its heading with the count 0 only.
    std::string none = listLookup({1, 0x1A, {}});
    EXPECT_EQ(none, "");
}

// Covers anchors of formats 1 and 3, missing anchors and device tables. The mark-to-base listing
// is then used again for mark-to-mark inside an extension.
TEST(LayoutGposListing, CursiveAndMarkAttachment)
{
    GlyphNames names;
    auto cursive = piece();
    // One record with no entry anchor and an exit anchor at 50, 60. The fixed part is 10 bytes, so
    // coverage is at 10 and the anchor at 16. The missing entry lists as offset 0 with no anchor
    // lines under it.
    cursive->u16(1).off(coverageFormat1({5})).u16(1).off(nullptr).off(anchor1(50, 60));
    EXPECT_EQ(listLookup({3, 0, {cursive}}),
              lines({"        Offset to SubTable # 0: 8", "", "        CursivePosFormat1 Subtable",
                     "        --------------------------", "        PosFormat:                        1",
                     "        CoverageOff (offset):             10"}) +
                  coverageLines(5, 12) +
                  lines({"        EntryExitCount :    1", "            EntryExitRecord[0]:  ",
                         "                EntryAnchor Off  0 ", "", "                ExitAnchor Off   16 ",
                         "                    Format of this Anchor Table: 1",
                         "                    X/Yanc    50/   60 ", "                ExitAnchor Off   16 ", ""}));

    auto device = piece();
    // Delta format 1 packs signed 2-bit values from the top of the word. The top bits of 0x4000
    // are 01, so the delta at 12 ppem is 1.
    device->u16s({12, 12, 1, 0x4000});
    auto anchor3 = piece();
    // Format 3 with an x device table but none for y. The fixed part is 10 bytes, which is the x
    // device offset in the listing. The missing y table is still dumped, with zero in every field
    // and no values.
    anchor3->u16(3).s16(1).s16(2).off(device).off(nullptr);
    auto markArray = piece();
    // One mark record in class 1 with its anchor; 6 bytes of array and 6 of anchor make 12.
    markArray->u16(1).u16(1).off(anchor1(100, 200));
    auto baseArray = piece();
    // A base record holds one anchor for each mark class, so the class count of 2 below calls for
    // exactly two here: format 1 for class 0 and format 3 for class 1.
    baseArray->u16(1).off(anchor1(300, 400)).off(anchor3);
    auto markBase = piece();
    // Six words make 12 bytes, so the mark coverage is at 12, the base coverage at 18, the mark
    // array at 24 and the base array at 24 + 12 = 36. The listing prints the base glyphs before
    // the marks, the reverse of the order in the table.
    markBase->u16(1).off(coverageFormat1({20})).off(coverageFormat1({5})).u16(2).off(markArray).off(baseArray);
    // Held in a variable because the extension case below must give the same lines. It leaves out
    // the subtable offset line, which differs in what follows it.
    std::string markBaseListing =
        lines({"", "        MarkToBase Attachment Positioning Subtable",
               "        ------------------------------------------", "        Offset to MarkCoverage table 12",
               "        Offset to BaseCoverage table 18", "        ClassCount 2", "        Offset to MarkArray table 24",
               "        Offset to BaseArray table 36", "", "        CoverageTable for Base Characters follows:"}) +
        coverageLines(5, 8) + lines({"", "        CoverageTable for Mark Characters follows:"}) + coverageLines(20, 8) +
        lines({"", "", "", "        BaseArray table", "        ---------------", "        BaseCount 1", "",
               "        #    0 GID    5 Class 0 X/Yanc   300/  400  Class 1 X/Yanc     1/    2  "
               "AnchorTableFmt3: Offset to XDeviceTable 10 ",
               "            Dump of DeviceTable", "            -------------------",
               "                StartSize  : 12", "                EndSize    : 12", "                DeltaFormat: 1",
               "                    val [0]: 0x4000", "                        at 12 ppem:  0x0  =   1",
               "            (End dump of DeviceTable)", " AnchorTableFmt3: Offset to YDeviceTable 0 ",
               "            Dump of DeviceTable", "            -------------------",
               "                StartSize  : 0", "                EndSize    : 0", "                DeltaFormat: 0",
               "            (End dump of DeviceTable)", "<GID5>", "", "", "", "        MarkArray table",
               "        ---------------", "        MarkCount 1", "",
               "        #    0 GID   20 Class: 1 X/Yanc   100/  200 <GID20>"});
    EXPECT_EQ(listLookup({4, 0, {markBase}}), "        Offset to SubTable # 0: 8\n" + markBaseListing);

    // Mark-to-mark is listed only inside an extension, with the mark-to-base
    // headings.
    auto extension = piece();
    // The extension header is 8 bytes, and its 32-bit offset counts from the start of the
    // extension subtable, hence the expected offset of 8. The mark-to-base piece can stand in for
    // mark-to-mark because both subtables have the same layout.
    extension->u16(1).u16(6).off32(markBase);
    std::string inExtension = listLookup({9, 0, {extension}});
    EXPECT_EQ(inExtension, lines({"        Offset to SubTable # 0: 8", " ", " ",
                                  "        List of the GPOS Extension SubTable",
                                  "        -----------------------------------",
                                  "        Format of this Extension subtable 1", "        ExtensionLookupType 6", "",
                                  "        ExtensionOffset 8", "",
                                  "        (This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)",
                                  ""}) + markBaseListing);

    auto extension9 = piece();
    // An extension that names its own type, 9, as the wrapped type. The offset is a plain number
    // with no piece behind it, since the listing should end at the unknown type message.
    extension9->u16(1).u16(9).u32(8);
    EXPECT_TRUE(contains(listLookup({9, 0, {extension9}}),
                         lines({"        ExtensionOffset 8", "",
                                "        (UNKNOWN ExtensionLookupType, not yet implemented)"})));
}

// Covers ligatures with several components, a missing component anchor, and a ligature array that
// is longer than its coverage.
TEST(LayoutGposListing, MarkToLigature)
{
    GlyphNames names;
    auto anchor3 = piece();
    // Both device offsets are 0. In this mark array the listing prints the two offsets and no
    // device tables.
    anchor3->u16(3).s16(7).s16(8).u16s({0, 0});
    auto markArray = piece();
    markArray->u16(1).u16(0).off(anchor3);
    auto attach0 = piece();
    // Two components with one mark class: the first has an anchor at 10, 20 and the second has
    // none, which lists as "No attachments."
    attach0->u16(2).off(anchor1(10, 20)).off(nullptr);
    auto attach1 = piece();
    // A ligature with no components, so nothing but the count 0 is printed for it.
    attach1->u16(0);
    auto ligArray = piece();
    ligArray->u16(2).off(attach0).off(attach1);
    auto markLig = piece();
    // The coverage names only glyph 5 while the array holds two ligatures. The listing reports the
    // mismatch as "2 1" and carries on, giving the second ligature the glyph -1 and the name
    // "<?>".
    markLig->u16(1).off(coverageFormat1({20})).off(coverageFormat1({5})).u16(1).off(markArray).off(ligArray);
    std::string text = listLookup({5, 0, {markLig}});
    EXPECT_TRUE(contains(text, lines({"         -------------- LigArray table --------------",
                                      "ERROR: Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage 2 1", "",
                                      "        Ligature Nr. 0 ", "        ---------------------",
                                      "        GlyphID is 5 <GID5>", "        Number of Components 2",
                                      "            Component 0", "            ------------",
                                      "            for Class 0:", "            x/y : 10/20  ",
                                      "            Component 1", "            ------------",
                                      "            for Class 0:", "            No attachments.", "",
                                      "        Ligature Nr. 1 ", "        ---------------------",
                                      // No covered glyph for the second ligature.
                                      "        GlyphID is -1 <?>", "        Number of Components 0", "", "", "",
                                      "        MarkArray table", "        ---------------", "        MarkCount 1", "",
                                      "        #    0 GID   20 Class: 0 X/Yanc     7/    8  AnchorTableFmt3: "
                                      "Offset to XDeviceTable 0 ",
                                      " AnchorTableFmt3: Offset to YDeviceTable 0 ", "<GID20>"})))
        << text;

    auto format2 = piece();
    // Only format 1 exists for this subtable. The words after the format are zero, as the dumper
    // prints its heading and the error and lists no offsets.
    format2->u16s({2, 0, 0, 0, 0, 0});
    EXPECT_EQ(listLookup({5, 0, {format2}}),
              lines({"        Offset to SubTable # 0: 8", "", "        MarkToLigature Attachment Positioning Subtable",
                     "        ------------------------------------------",
                     "Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !"}));
}

// Covers lookup types 7 and 8 by format: those listed in detail, the one answered with an apology,
// and one that prints only its heading.
TEST(LayoutGposListing, ContextAndChainingContext)
{
    GlyphNames names;
    auto rule = piece();
    // A glyph count of 1 includes the first glyph, so no further classes are stored and the
    // position records follow at once. The single record applies lookup 2 at sequence index 0. The
    // test table has only one lookup, so the index is printed but not followed.
    rule->u16s({1, 1, 0, 2});
    auto set = piece();
    set->u16(1).off(rule);
    auto classDef = piece();
    classDef->u16s({1, 5, 1, 1});
    auto context = piece();
    // Six words make 12 bytes, with coverage at 12, the class definition at 18 and the first class
    // set at 26. The second set is null and must give the "No PosClassRules" line instead of a
    // dump.
    context->u16(2).off(coverageFormat1({5})).off(classDef).u16(2).off(set).off(nullptr);
    std::string text = listLookup({7, 0, {context}});
    EXPECT_TRUE(contains(text, lines({"                PosClassSet[0] (offset) : 26",
                                      "                PosClassSet[1] (offset) : 0",
                                      "                Dump of PosClassSetTable[0] follows:",
                                      "                    Dump of the PosClassSetTable",
                                      "                    ----------------------------",
                                      "                    PosClassRuleCnt 1 ",
                                      "                        PosClassRule[0] (offset) : 4",
                                      "                            Dump of the PosClassRuleTab",
                                      "                            ---------------------------",
                                      "                            GlyphCount (Class has 1 member less!) 1 ",
                                      "                            PosCount 1 ",
                                      "                                SequenceIndex 0  LookupListIndex 2 ",
                                      "                            (End of the PosClassSetTable)",
                                      "                    (End of the PosClassSetTable)",
                                      "                No PosClassRules for PosClassSetTable[1]."})))
        << text;

    auto format1 = piece();
    format1->u16s({1, 0, 0});
    EXPECT_EQ(listLookup({7, 0, {format1}}),
              lines({"        Offset to SubTable # 0: 8", "", "        Contextual Positioning Subtable",
                     "        -------------------------------",
                     "            Sorry, Contextual Positioning Subtable Format 1 not implemented yet."}));
    auto format3 = piece();
    // Format 3 prints nothing after the heading, not even the notice that format 1 gets.
    format3->u16s({3, 0, 0});
    EXPECT_EQ(listLookup({7, 0, {format3}}),
              lines({"        Offset to SubTable # 0: 8", "", "        Contextual Positioning Subtable",
                     "        -------------------------------"}));

    auto emptySet = piece();
    // A class set that is present but has no rules. The listing words it like a missing one,
    // although its offset is 28 and not 0.
    emptySet->u16(0);
    auto chain2 = piece();
    // Only the input class definition is given; backtrack and lookahead are null. The fixed part
    // is 14 bytes, so coverage is at 14, the class definition at 20 and the empty set at 28.
    chain2->u16(2).off(coverageFormat1({5})).off(nullptr).off(classDef).off(nullptr).u16(1).off(emptySet);
    text = listLookup({8, 0, {chain2}});
    EXPECT_TRUE(contains(text, lines({"            BacktrackClassDefOff (offset):    0",
                                      "            FormatOfBacktrackClassDef:        0"})))
        << text;
    // An absent class definition is still dumped, with format 0, so it runs into the text for
    // formats other than 1 and 2. The input definition must follow normally after that.
    EXPECT_TRUE(contains(text, lines({"            Dump of BacktrackClassDef follows:",
                                      "            Dump of the ClassDefinition Table",
                                      "            ---------------------------------",
                                      "            ******* ClassDefinition Table  other than format 1/2 not supported "
                                      "************",
                                      "", "            Dump of InputClassDef follows:"})))
        << text;
    EXPECT_TRUE(contains(text, lines({"                ChainPosClassSet[0] (offset) : 28",
                                      "                No ChainPosClassSetTable for ChainPosClassSetTable[0]."})))
        << text;

    auto chain3 = piece();
    // No backtrack glyphs and one input coverage, then no lookahead glyphs and two position
    // records: lookup 1 at index 0 and lookup 0 at index 1. The index pairs are mirrored so that
    // swapped fields or records would show up in the listing.
    chain3->u16s({3, 0, 1}).off(coverageFormat1({5})).u16s({0, 2, 0, 1, 1, 0});
    text = listLookup({8, 0, {chain3}});
    EXPECT_TRUE(contains(text, lines({"        PosCount 2", "",
                                      "        PosLookupRecord # 0 SequenceIndex 0 LookupListIndex 1", "",
                                      "        PosLookupRecord # 1 SequenceIndex 1 LookupListIndex 0", "", ""})))
        << text;
}
