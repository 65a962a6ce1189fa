// 'GSUB' context and chaining context subtable listings.
#include "layout_support.h"

#include "dumper/dump_gsub.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Wraps one subtable in a whole table with empty script and feature lists and a single lookup of
// the given type and flag 0, dumps it to a file and returns what onlyGsubLookup takes from that
// text. That lookup is alone at index 0, so the lookup indexes 3, 2 and 1 in the substitution
// records below name no lookup, and the listings print them as bare numbers. The return code is
// checked with EXPECT, which does not stop the test, so the text is still compared after a failed
// dump.
std::string listSubtable(uint16_t lookupType, const PieceP& subtable)
{
    MemFont mem;
    mem.add("GSUB", layoutTable(emptyList(), emptyList(), lookupList({{lookupType, 0, {subtable}}})));
    std::string path = dumpPath("gsubctx.txt");
    EXPECT_EQ(dumpGSUBTable(mem.font(), path.c_str()), 0);
    return onlyGsubLookup(readText(path));
}

} // namespace

// Class sets are indexed by class value, and an offset of 0 marks a class without rules. Set 0 is
// such a slot here: the listing has to print its offset as 0, say that it has no rules and go on
// to set 1, instead of following the 0 back to the start of the subtable.
TEST(LayoutGsubContext, ClassBasedContextWithAnEmptyClassSet)
{
    GlyphNames names;
    auto classDef = piece();
    // Format 2 with one range, which gives glyphs 5 to 6 class 1.
    classDef->u16s({2, 1, 5, 6, 1});
    auto rule = piece();
    // Glyph count 2, substitution count 1, one class value 1, then the record for position 0 and
    // lookup 3. The glyph count includes the first glyph, which is already matched by the
    // coverage, so only 2 - 1 = 1 class is stored.
    rule->u16s({2, 1, 1, 0, 3});
    auto set = piece();
    set->u16(1).off(rule);
    auto subtable = piece();
    // These six 16-bit words take 12 bytes, so the coverage (6 bytes) lands at 12, the class
    // definition (10 bytes) at 18 and the set at 28. The pieces follow in the order they are
    // referenced, so resizing or reordering one moves the offsets in the expected text. A null
    // piece writes offset 0 and takes no space.
    subtable->u16(2).off(coverageFormat1({5})).off(classDef).u16(2).off(nullptr).off(set);

    std::string expected = "\n" + lines({"        Contextual Substitution Subtable",
                                         "        --------------------------------",
                                         "            Contextual Substitution Subtable Format 2",
                                         "            SubstFormat:          2",
                                         "            CoverageOff (offset): 12",
                                         "            ClassDef (offset):    18",
                                         "            ClassDefTabFormat:    2",
                                         "            SubClassSetCnt:       2",
                                         ""}) +
                           coverageLines(5, 16) + "\n" +
                           lines({"                Dump of the ClassDefinition Table",
                                  "                ---------------------------------",
                                  "                    ClassRangeCount 1 ",
                                  "                        ClassRange 0 Start 5 End 6 Class 1 ",
                                  "                (End Dump of the ClassDefinition Table)",
                                  "",
                                  "                SubClassSet[0] (offset) : 0",
                                  "                SubClassSet[1] (offset) : 28",
                                  "                No SubstClassRules for SubClassSetTable[0].",
                                  "                Dump of SubstClassSetTable[1] follows:",
                                  "                    Dump of the SubClassSetTab",
                                  "                    --------------------------",
                                  "                    SubClassRuleCnt 1 ",
                                  "                        SubClassRule[0] (offset) : 4",
                                  "                            Dump of the SubClassRuleTab",
                                  "                            ---------------------------",
                                  "                            GlyphCount (Class has 1 member less!) 2 ",
                                  "                            SubstCount 1 ",
                                  "                                Glyph[0]: 1",
                                  "                                SequenceIndex 0  LookupListIndex 3 ",
                                  "                            (End of the SubClassSetTable)",
                                  "                    (End of the SubClassSetTable)"});
    EXPECT_EQ(listSubtable(5, subtable), expected);
}

// A format without a listing is reported in the text and not through the return code, which
// listSubtable still expects to be 0. Type 5 writes its heading before it looks at the format, and
// for format 3 nothing follows that heading.
TEST(LayoutGsubContext, FormatsWithoutAListing)
{
    const std::string heading = "\n" + lines({"        Contextual Substitution Subtable",
                                              "        --------------------------------"});
    const std::string chainHeading = lines({" ", " ", "        List of the ChainingContextSubstitutionTable",
                                            "        --------------------------------------------"});
    struct Case {
        uint16_t type;
        uint16_t format;
        std::string expected;
    };
    // Type 6 has two different messages: format 1 is known but unsupported, while 4 is no format
    // at all and is echoed by number.
    const std::vector<Case> cases = {
        {5, 1, heading + "            Sorry, Contextual Substitution Subtable Format 1 not implemented yet.\n"},
        {5, 3, heading},
        {6, 1, chainHeading + "Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n"},
        {6, 4, chainHeading + "Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format 4\n"},
    };
    for (const Case& c : cases) {
        // All cases share one comparison, so the trace is what tells which type and format failed.
        SCOPED_TRACE("type " + std::to_string(c.type) + " format " + std::to_string(c.format));
        auto subtable = piece();
        // The six zero words after the format give the reader something to read for counts and
        // offsets, and make every one of them 0.
        subtable->u16(c.format).u16s({0, 0, 0, 0, 0, 0});
        EXPECT_EQ(listSubtable(c.type, subtable), c.expected);
    }
}

// Only the input class definition and the first of two sets are present. Absent class definitions
// get a line saying so, whereas the absent set 1 is still listed under its own heading with a rule
// count of 0, unlike in the plain context listing above.
TEST(LayoutGsubContext, ChainingClassBased)
{
    GlyphNames names;
    auto inputClasses = piece();
    // Format 1, start glyph 5 and two class values: glyph 5 has class 1 and glyph 6 has class 2.
    inputClasses->u16s({1, 5, 2, 1, 2});
    auto rule = piece();
    // Each count comes right before its array: one backtrack value 4, an input count of 2 with one
    // stored value 1, no lookahead, then one record for position 1 and lookup 2. As above, the
    // input count includes the glyph matched by the coverage, so changing a count without its
    // array shifts all that is read after it.
    rule->u16s({1, 4, 2, 1, 0, 1, 1, 2});
    auto set = piece();
    set->u16(1).off(rule);
    auto subtable = piece();
    // Eight words take 16 bytes, which puts the coverage at 16, the input classes at 16 + 6 = 22
    // and the set at 22 + 10 = 32.
    subtable->u16(2).off(coverageFormat1({5})).off(nullptr).off(inputClasses).off(nullptr).u16(2).off(set).off(nullptr);

    std::string expected =
        lines({" ", " ", "        List of the ChainingContextSubstitutionTable",
               "        --------------------------------------------",
               "            Dump of the ChainContextSubstFormat2SubTab",
               "            ------------------------------------------",
               "            Format of this table: 2 ",
               "            CoverageOff:          16 ",
               "            BacktrackClassDefOff: 0 ",
               "            InputClassDefOff:     22 ",
               "            LookaheadClassDefOff: 0 ",
               "            ChainSubClassSetCnt:  2 ",
               ""}) +
        coverageLines(5, 16) + "\n" +
        lines({"            Offsets to  ChainSubClassSet follow:",
               "                Offset:  [0] 32 ",
               "                Offset:  [1] 0 ",
               "            dump of BacktrackClassDef follows:",
               "            No BacktrackClassDef Table found.",
               "            dump of InputClassDef follows:",
               "            Dump of the ChainContextSubstFormat1SubTab",
               "            ------------------------------------------",
               "            Format of this table: 1 ",
               "            Start Glyph: 5 ",
               "            Glyph Count: 2 ",
               "                ClassValueArray[0]: 1",
               "                ClassValueArray[1]: 2",
               "            (End dump of the ChainContextSubstFormat1SubTab)",
               "            dump of LookaheadClassDef follows:",
               "            No LookaheadClassDef Table found.",
               "                Dump of the ChainSubClassSetSubTable # 0",
               "                --------------------------------------------",
               "                ChainSubClassRuleCnt: 1",
               "                    Offset to ChainSubClassRuleTab # 0:4",
               "                        Dump of the ChainSubClassRuleSubTable # 0",
               "                        -----------------------------------------------",
               "                        BacktrackGlyphCount 1",
               "                            Backtrack[0] (GID) = 4",
               "",
               "                        InputGlyphCount 2",
               "                            Input[0] (GID) = 1",
               "",
               "                        LookaheadGlyphCount 0",
               "",
               "                        SubstCount 1",
               "                            SubstLookupRecord[0] SequenceIndex 1 LookupListIndex 2",
               "                        (End dump of the ChainSubClassRuleSubTable # 0)",
               "                    (End dump of the ChainSubClassSetSubTable # 0)",
               "                Dump of the ChainSubClassSetSubTable # 1",
               "                --------------------------------------------",
               "                ChainSubClassRuleCnt: 0",
               "                    (End dump of the ChainSubClassSetSubTable # 1)",
               "            (End dump of the ChainContextSubstFormat2SubTab)"});
    EXPECT_EQ(listSubtable(6, subtable), expected);
}

// Format 3 has no rule sets: the subtable itself holds one sequence, with a coverage table for
// each position. Empty backtrack and lookahead parts still print their counts and captions.
TEST(LayoutGsubContext, ChainingCoverageBased)
{
    GlyphNames names;
    auto subtable = piece();
    // Format 3, backtrack count 0, input count 1 with its coverage offset, lookahead count 0, then
    // one record for position 0 and lookup 1.
    subtable->u16s({3, 0, 1}).off(coverageFormat1({5})).u16s({0, 1, 0, 1});
    std::string expected = lines({" ", " ", "        List of the ChainingContextSubstitutionTable",
                                  "        --------------------------------------------",
                                  "        BacktrackGlyphCount: 0",
                                  "        so now 0 Backtrack CoverageTable(s) follow:",
                                  "",
                                  "        InputGlyphCount: 1",
                                  "        so now 1 Input CoverageTable(s) follow:",
                                  ""}) +
                           coverageLines(5, 8) +
                           lines({"", "", "        LookaheadGlyphCount 0",
                                  "        so now 0 Lookahead CoverageTable(s) follow: ", "",
                                  "        SubstCount 1", "",
                                  "        SubstLookupRecord # 0 SequenceIndex 0 LookupListIndex 1", "", ""});
    EXPECT_EQ(listSubtable(6, subtable), expected);
}

// Calls the class definition dumper directly on structures filled by hand, so that no reader
// stands between the test and the format value. The last argument is the indent: 4 gives four
// leading spaces, 0 gives none.
TEST(LayoutGsubContext, ChainClassDefinitionOfAnUnknownFormat)
{
    ClassDefTable bad{};
    bad.ClassFormat = 3;
    EXPECT_EQ(capture([&](FILE* fp) { dumpChainClassDefTable(&bad, fp, 4); }), "    Error: Bad ClassDefTab 3: \n");
    // The vector owns the records and the table only points at them, so it has to outlive the
    // dump.
    std::vector<ClassRangeRecord> ranges = {{3, 9, 1}};
    ClassDefTable two{};
    // Format 2, one range and its records. ClassFormat is not set separately; the leading 2 has to
    // reach the dumper as the format for this heading to appear.
    two.Format2 = {2, 1, ranges.data()};
    EXPECT_EQ(capture([&](FILE* fp) { dumpChainClassDefTable(&two, fp, 0); }),
              lines({"Dump of the ChainContextSubstFormat2SubTab", "------------------------------------------",
                     "Format of this table: 2 ", "ClassRangeCount: 1 ",
                     "ClassRangeRecord[0]: Start 3 End 9 Class 1",
                     "(End dump of the ChainContextSubstFormat2SubTab)"}));
}
