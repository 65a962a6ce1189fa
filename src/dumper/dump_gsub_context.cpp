// The context listings: the rules by class of both tables (their texts by
// table), the 'GSUB' chaining records and the parts the 'GPOS' chaining
// listings share. Classes, glyph ids and lookup records print as numbers;
// names appear only in the coverages.
#include "dumper/dump_gsub.h"

#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"

namespace {

// Prints contextual rules, those by class for both 'GSUB' and 'GPOS', and the chaining ones of
// 'GSUB'. The by-class listing is one routine for both tables: otlClassContextTexts() picks a set
// of texts, and header, sets and rules are printed with it. Format 3 chaining goes through
// otlDumpChainFormat3, which receives its wording from the caller. Chaining by class has its own
// path from subtable to class definitions, sets and rules. The text tables are constant, so the
// listings share no changing state.
const OtlClassContextTexts kSubstTexts = {
    "Contextual Substitution Subtable",
    "--------------------------------",
    "Sorry, Contextual Substitution Subtable Format 1 not implemented yet.",
    "Contextual Substitution Subtable Format 2",
    "SubstFormat:          %d",
    "SubClassSetCnt:       %d",
    "SubClassSet[%d] (offset) : %d",
    "Dump of SubstClassSetTable[%d] follows:",
    "No SubstClassRules for SubClassSetTable[%d].",
    {"Dump of the SubClassSetTab", "--------------------------",
     "SubClassRuleCnt %d ", "SubClassRule[%d] (offset) : %d", "(End of the SubClassSetTable)"},
    "Dump of the SubClassRuleTab",
    "SubstCount %d ",
};


// Entries are matched to the members of OtlClassContextTexts by position, so both tables must keep
// the same order. Texts with a %d are used as formats: a changed text must keep the number and
// order of its conversions, such as index and then offset in the set offset line.
const OtlClassContextTexts kPosTexts = {
    "Contextual Positioning Subtable",
    "-------------------------------",
    "Sorry, Contextual Positioning Subtable Format 1 not implemented yet.",
    "Contextual Positioning Subtable Format 2",
    "PosFormat:            %d",
    "PosClassSetCnt:       %d",
    "PosClassSet[%d] (offset) : %d",
    "Dump of PosClassSetTable[%d] follows:",
    "No PosClassRules for PosClassSetTable[%d].",
    {"Dump of the PosClassSetTable", "----------------------------",
     "PosClassRuleCnt %d ", "PosClassRule[%d] (offset) : %d", "(End of the PosClassSetTable)"},
    "Dump of the PosClassRuleTab",
    "PosCount %d ",
};

} // namespace

// Prints the part of a format 2 context subtable that comes before its sets. It works on
// OtlClassContext, a view that both tables' records can be copied into, and takes the wording that
// differs from x.
void otlDumpClassContextHeader(FILE* fp, const OtlClassContextTexts& x, const OtlClassContext& t)
{
    otlLine(fp, 12, "%s", x.format2);
    // The format string itself comes from the text table and must take exactly one number, as must
    // setCountLine below. Titles are passed through "%s" instead, because they are plain text.
    otlLine(fp, 12, x.formatLine, t.format);
    otlLine(fp, 12, "CoverageOff (offset): %d", t.coverageOffset);
    otlLine(fp, 12, "ClassDef (offset):    %d", t.classDefOffset);
    otlLine(fp, 12, "ClassDefTabFormat:    %d", t.classDefFormat);
    otlLine(fp, 12, x.setCountLine, t.setCount);
    otlBlank(fp);
    dumpCoverageTable(t.coverage, fp, 16);
    otlBlank(fp);
    // The class definition belongs ahead of the sets: both the set index and the numbers inside
    // the rules are classes that it assigns.
    dumpClassDefinitionTableIndent(t.classDefFormat, t.classDef, fp, 16);
}

// Prints one rule from its separate parts instead of a record type. classes and records may be
// null; the counts are still printed then, but the lists are left out.
void otlDumpClassRule(FILE* fp, int indent, const OtlClassContextTexts& x, uint16_t glyphCount, uint16_t recordCount,
                      const uint16_t* classes, const SubstLookupRecord* records)
{
    otlLine(fp, indent, "%s", x.ruleTitle);
    otlLine(fp, indent, "---------------------------");
    otlLine(fp, indent, "GlyphCount (Class has 1 member less!) %d ", glyphCount);
    otlLine(fp, indent, x.recordCountLine, recordCount);
    // GlyphCount includes the first glyph, whose class is given by the set and not stored. A count
    // of 4 prints Glyph[0] to Glyph[2], and Glyph[0] is thus the second glyph of the sequence;
    // counts of 0 and 1 print none.
    for (uint32_t j = 0; classes && j + 1 < glyphCount; ++j)
        otlLine(fp, indent + 4, "Glyph[%d]: %d", static_cast<int>(j), classes[j]);
    // Each record pairs a position in the matched sequence with the lookup to run at that
    // position.
    for (uint32_t j = 0; records && j < recordCount; ++j)
        otlLine(fp, indent + 4, "SequenceIndex %d  LookupListIndex %d ", records[j].SequenceIndex,
                records[j].LookupListIndex);
    otlLine(fp, indent, "%s", x.set.end);
}

// Any table kind other than Gsub gets the positioning texts. The reference is to a constant of
// this file and stays valid, so callers may keep it.
const OtlClassContextTexts& otlClassContextTexts(sfntlayout::LayoutTableKind table)
{
    return table == sfntlayout::LayoutTableKind::Gsub ? kSubstTexts : kPosTexts;
}

namespace {

void dumpClassSet(FILE* fp, int indent, const OtlClassContextTexts& x, const ClassRuleSetTable& s)
{
    // otlDumpClassSet() prints the frame and the offsets and calls back for each rule. The flag
    // tells it whether SubClassRules exists, since the callback indexes the array without testing
    // it.
    otlDumpClassSet(fp, indent, x.set, s.SubClassRuleCnt, s.SubClassRuleOffsets, s.SubClassRules != nullptr,
                    [&](uint32_t r, int ruleIndent) {
                        const ClassRuleTable& rule = s.SubClassRules[r];
                        otlDumpClassRule(fp, ruleIndent, x, rule.GlyphCount, rule.SubstCount, rule.Class,
                                         rule.SubstLookupRecords);
                    });
}

} // namespace

// Serves 'GSUB' and 'GPOS' alike: both have the same layout for this record, and at.table decides
// only the wording.
void otlListRecord(const OtlSubtableListing& at, const ClassContextFormat2Subtable& t)
{
    const OtlClassContextTexts& x = otlClassContextTexts(at.table);
    // The braced values fill OtlClassContext by position and must follow its member order. The
    // last one says whether the set array exists, on which the callback relies when it indexes
    // pSubClassSetTable[k].
    otlDumpClassContext(at.fp, x,
                        {t.SubstFormat, t.CoverageOffset, t.ClassDefOffset, t.ClassDefFormat, t.SubClassSetCnt,
                         t.Coverage, t.ClassDef, t.SubClassSetOffsets, t.pSubClassSetTable != nullptr},
                        [&](uint32_t k) { dumpClassSet(at.fp, 20, x, t.pSubClassSetTable[k]); });
}

void otlListRecord(const OtlSubtableListing&, const ContextSubstFormat3Subtable&)
{
    // The reader keeps nothing of it.
}

void otlListRecord(const OtlSubtableListing&, const ReverseChainSingleSubstFormat1Subtable&)
{
    // Only walkers of the table bytes meet it.
}

namespace {

// Backtrack, input or lookahead coverages of a format-3 chaining subtable.
void dumpCoverageSequence(FILE* fp, const char* countLine, const char* followLine, uint16_t count,
                          const CoverageTable* coverages)
{
    // Both texts are formats that receive the same count, so each needs exactly one conversion for
    // it.
    otlLine(fp, 8, countLine, count);
    otlLine(fp, 8, followLine, count);
    otlBlank(fp);
    for (uint32_t i = 0; i < count && !dumpStopped(fp); ++i) {
        // Without the array each counted coverage is still passed on, as null, so the number of
        // entries follows the printed count. Testing coverages first avoids computing an element
        // address from a null pointer.
        dumpCoverageTable8(coverages ? &coverages[i] : nullptr, fp);
        otlBlank(fp);
    }
}

} // namespace

// Shared by the 'GSUB' and 'GPOS' format-3 chaining listings, which differ
// only in the name of their lookup records.
void otlDumpChainFormat3(FILE* fp, uint16_t backtrackCount, const CoverageTable* backtrack, uint16_t inputCount,
                         const CoverageTable* input, uint16_t lookaheadCount, const CoverageTable* lookahead,
                         const char* countLine, const char* recordLine, uint16_t recordCount,
                         const SubstLookupRecord* records)
{
    // The sequences are printed in the order in which the subtable stores them: backtrack, input,
    // lookahead. In format 3 each glyph position has a coverage of its own, so a count of 2 is
    // followed by two coverage listings.
    dumpCoverageSequence(fp, "BacktrackGlyphCount: %d", "so now %d Backtrack CoverageTable(s) follow:",
                         backtrackCount, backtrack);
    dumpCoverageSequence(fp, "InputGlyphCount: %d", "so now %d Input CoverageTable(s) follow:", inputCount, input);
    otlBlank(fp);
    dumpCoverageSequence(fp, "LookaheadGlyphCount %d", "so now %d Lookahead CoverageTable(s) follow: ",
                         lookaheadCount, lookahead);
    otlLine(fp, 8, countLine, recordCount);
    // The record array may be null even if the count above is not; then just the count is printed.
    // recordLine has to take three numbers: record index, sequence index and lookup index.
    for (uint32_t i = 0; records && i < recordCount && !dumpStopped(fp); ++i) {
        otlBlank(fp);
        otlLine(fp, 8, recordLine, static_cast<int>(i), records[i].SequenceIndex, records[i].LookupListIndex);
    }
    otlBlank(fp, 2);
}

// Entry point by lookup type; the format is not looked at here but left to otlListSubtable(). sub
// must not be null, and the result is 0 in each case.
int16_t dumpChainContextSubstSubtable(const SubTableStruct* sub, FILE* fp)
{
    otlListSubtable(fp, sfntlayout::LayoutTableKind::Gsub, GSUB_LOOKUP_TYPE_CHAINING_CONTEXT, *sub);
    return 0;
}

// The 'GSUB' side of the shared format 3 listing. The arguments match those of the 'GPOS' overload
// field by field; only the two texts name substitution instead of positioning.
void otlListRecord(const OtlSubtableListing& at, const ChainContextSubstFormat3Subtable& t)
{
    otlDumpChainFormat3(at.fp, t.BacktrackGlyphCount, t.BacktrackCoverages, t.InputGlyphCount, t.InputCoverages,
                        t.LookaheadGlyphCount, t.LookaheadCoverages, "SubstCount %d",
                        "SubstLookupRecord # %d SequenceIndex %d LookupListIndex %d", t.SubstCount,
                        t.SubstLookupRecords);
}

namespace {
// Declared ahead for dumpChainContextSubstFormat2, which comes before the definition. setIndex is
// needed because the set record does not know its own number.
void dumpChainSubClassSetTable(const ChainClassRuleSetTable& s, uint16_t setIndex, FILE* fp, int indent);
} // namespace

// Prints a chaining subtable by class: header values, coverage, set offsets, the three class
// definitions and then the sets with their rules. Nested parts are indented relative to indent, so
// the whole listing can be placed at any depth.
void dumpChainContextSubstFormat2(const ChainClassContextFormat2Subtable& t, FILE* fp, int indent)
{
    const int a = indent;
    otlLine(fp, a, "Dump of the ChainContextSubstFormat2SubTab");
    otlLine(fp, a, "------------------------------------------");
    otlLine(fp, a, "Format of this table: %d ", t.SubstFormat);
    otlLine(fp, a, "CoverageOff:          %d ", t.CoverageOffset);
    otlLine(fp, a, "BacktrackClassDefOff: %d ", t.BacktrackClassDefOffset);
    otlLine(fp, a, "InputClassDefOff:     %d ", t.InputClassDefOffset);
    otlLine(fp, a, "LookaheadClassDefOff: %d ", t.LookaheadClassDefOffset);
    otlLine(fp, a, "ChainSubClassSetCnt:  %d ", t.ChainSubClassSetCnt);
    otlBlank(fp);
    dumpCoverageTable(t.Coverage, fp, a + 4);
    otlBlank(fp);
    otlLine(fp, a, "Offsets to  ChainSubClassSet follow:");
    // This loop does not depend on the set array, so the offsets are listed even when
    // pChainSubClassSetTable is null and the sets below are skipped.
    for (uint32_t i = 0; i < t.ChainSubClassSetCnt && !dumpStopped(fp); ++i)
        otlLine(fp, a + 4, "Offset:  [%d] %d ", static_cast<int>(i), otlAt(t.ChainSubClassSetOffsets, i));

    // Gathers the three class definitions so that one loop can treat them alike. The entries only
    // point at definitions owned by t and are used no longer than this call.
    struct { const char* follows; const char* none; uint16_t format; const ClassDefTable* classDef; } parts[] = {
        {"dump of BacktrackClassDef follows:", "No BacktrackClassDef Table found.", t.BacktrackClassDefFormat,
         t.BacktrackClassDef},
        {"dump of InputClassDef follows:", "No InputClassDef Table found.", t.InputClassDefFormat, t.InputClassDef},
        {"dump of LookaheadClassDef follows:", "No LookaheadClassDef Table found.", t.LookaheadClassDefFormat,
         t.LookaheadClassDef},
    };
    for (const auto& part : parts) {
        otlLine(fp, a, "%s", part.follows);
        // Format 0 stands for a definition that is not there. The test uses the format kept in the
        // subtable, while dumpChainClassDefTable reads the one in the definition: a nonzero format
        // with a null definition therefore ends in its "Bad ClassDefTab 0" line.
        if (part.format != 0)
            dumpChainClassDefTable(part.classDef, fp, a);
        else
            otlLine(fp, a, "%s", part.none);
    }
    // The set index is also the input class of the first glyph, so it is passed along for the
    // titles: set 2 lists the rules for sequences that start with a glyph of class 2.
    for (uint32_t i = 0; t.pChainSubClassSetTable && i < t.ChainSubClassSetCnt && !dumpStopped(fp); ++i)
        dumpChainSubClassSetTable(t.pChainSubClassSetTable[i], static_cast<uint16_t>(i), fp, a + 4);
    otlLine(fp, a, "(End dump of the ChainContextSubstFormat2SubTab)");
}

// Lists a class definition in either of its two forms. The result is 0 in each case, so a bad
// format shows only in the text of the dump.
int16_t dumpChainClassDefTable(const ClassDefTable* classDef, FILE* fp, int indent)
{
    // A null definition counts as format 0 and takes the error branch, which keeps the other two
    // branches free of null tests. Format1 and Format2 are read only after the format has selected
    // one of them.
    uint16_t format = classDef ? classDef->ClassFormat : 0;
    if (format == 1) {
        const ClassDefFormat1Table& c = classDef->Format1;
        otlLine(fp, indent, "Dump of the ChainContextSubstFormat1SubTab");
        otlLine(fp, indent, "------------------------------------------");
        otlLine(fp, indent, "Format of this table: %d ", c.ClassFormat);
        otlLine(fp, indent, "Start Glyph: %d ", c.StartGlyph);
        otlLine(fp, indent, "Glyph Count: %d ", c.GlyphCount);
        // Format 1 covers a run of consecutive glyphs: entry j is the class of glyph StartGlyph +
        // j. With a start of 40 and a count of 3, the entries 0 to 2 stand for glyphs 40 to 42.
        for (uint32_t j = 0; c.ClassValueArray && j < c.GlyphCount; ++j)
            otlLine(fp, indent + 4, "ClassValueArray[%d]: %d", static_cast<int>(j), c.ClassValueArray[j]);
        otlLine(fp, indent, "(End dump of the ChainContextSubstFormat1SubTab)");
    } else if (format == 2) {
        const ClassDefFormat2Table& c = classDef->Format2;
        otlLine(fp, indent, "Dump of the ChainContextSubstFormat2SubTab");
        otlLine(fp, indent, "------------------------------------------");
        otlLine(fp, indent, "Format of this table: %d ", c.ClassFormat);
        otlLine(fp, indent, "ClassRangeCount: %d ", c.ClassRangeCount);
        // Format 2 gives one class to each range, and both ends belong to it: start 10, end 14 and
        // class 2 put five glyphs into class 2. Glyphs outside the ranges have class 0 and do not
        // appear.
        for (uint32_t i = 0; c.ClassRangeRecords && i < c.ClassRangeCount; ++i) {
            const ClassRangeRecord& r = c.ClassRangeRecords[i];
            otlLine(fp, indent, "ClassRangeRecord[%d]: Start %d End %d Class %d", static_cast<int>(i), r.Start,
                    r.End, r.Class);
        }
        otlLine(fp, indent, "(End dump of the ChainContextSubstFormat2SubTab)");
    } else {
        // Reached for a null definition, which prints 0, and for formats other than 1 and 2, which
        // print their own number. None of the format-specific fields are read.
        otlLine(fp, indent, "Error: Bad ClassDefTab %d: ", format);
    }
    return 0;
}

namespace {

// Declared ahead because the set listing, which calls it, is defined first.
void dumpChainSubClassRuleTable(const ChainClassRuleTable& r, uint16_t ruleIndex, FILE* fp, int indent);

// Prints the offsets of one set, then its rules. setIndex serves only the opening and closing
// lines, which let a reader pair them up in a long nested dump.
void dumpChainSubClassSetTable(const ChainClassRuleSetTable& s, uint16_t setIndex, FILE* fp, int indent)
{
    otlLine(fp, indent, "Dump of the ChainSubClassSetSubTable # %d", setIndex);
    otlLine(fp, indent, "--------------------------------------------");
    otlLine(fp, indent, "ChainSubClassRuleCnt: %d", s.ChainSubClassRuleCnt);
    for (uint32_t i = 0; i < s.ChainSubClassRuleCnt && !dumpStopped(fp); ++i)
        otlLine(fp, indent + 4, "Offset to ChainSubClassRuleTab # %d:%d", static_cast<int>(i),
                otlAt(s.ChainSubClassRuleOffsets, i));
    // The rules are skipped when their array is null, although count and offsets have been printed
    // by then. They are indented by 8, deeper than the offsets at 4, which sets them apart from
    // the set's own lines.
    for (uint32_t i = 0; s.ChainSubClassRules && i < s.ChainSubClassRuleCnt && !dumpStopped(fp); ++i)
        dumpChainSubClassRuleTable(s.ChainSubClassRules[i], static_cast<uint16_t>(i), fp, indent + 8);
    otlLine(fp, indent + 4, "(End dump of the ChainSubClassSetSubTable # %d)", setIndex);
}

// Prints one rule in stored order: backtrack, input, lookahead, then the lookup records. The
// counts are printed even where an array is null, so a missing array shows as a count without
// entries.
void dumpChainSubClassRuleTable(const ChainClassRuleTable& r, uint16_t ruleIndex, FILE* fp, int indent)
{
    otlLine(fp, indent, "Dump of the ChainSubClassRuleSubTable # %d", ruleIndex);
    otlLine(fp, indent, "-----------------------------------------------");
    otlLine(fp, indent, "BacktrackGlyphCount %d", r.BacktrackGlyphCount);
    // Backtrack entries run away from the input: entry 0 stands directly before the first input
    // glyph.
    for (uint32_t j = 0; r.Backtrack && j < r.BacktrackGlyphCount; ++j)
        otlLine(fp, indent + 4, "Backtrack[%d] (GID) = %d", static_cast<int>(j), r.Backtrack[j]);
    otlBlank(fp);
    otlLine(fp, indent, "InputGlyphCount %d", r.InputGlyphCount);
    // One entry fewer than the count, because the first input glyph is settled by the set: a count
    // of 2 prints only Input[0]. With k-style addition on the left, a count of 0 ends the loop at
    // once.
    for (uint32_t j = 0; r.Input && j + 1 < r.InputGlyphCount; ++j)
        otlLine(fp, indent + 4, "Input[%d] (GID) = %d", static_cast<int>(j), r.Input[j]);
    otlBlank(fp);
    otlLine(fp, indent, "LookaheadGlyphCount %d", r.LookaheadGlyphCount);
    // Lookahead has no implied first entry, so all entries up to the count are printed, starting
    // with the glyph right after the input sequence.
    for (uint32_t j = 0; r.LookAhead && j < r.LookaheadGlyphCount; ++j)
        otlLine(fp, indent + 4, "LookAhead[%d] (GID) = %d", static_cast<int>(j), r.LookAhead[j]);
    otlBlank(fp);
    otlLine(fp, indent, "SubstCount %d", r.SubstCount);
    // SequenceIndex counts from the first input glyph, the one that is not stored: index 0 means
    // that glyph, and index 1 the glyph matched by Input[0].
    for (uint32_t j = 0; r.SubstLookupRecords && j < r.SubstCount; ++j)
        otlLine(fp, indent + 4, "SubstLookupRecord[%d] SequenceIndex %d LookupListIndex %d", static_cast<int>(j),
                r.SubstLookupRecords[j].SequenceIndex, r.SubstLookupRecords[j].LookupListIndex);
    otlLine(fp, indent, "(End dump of the ChainSubClassRuleSubTable # %d)", ruleIndex);
}

} // namespace
