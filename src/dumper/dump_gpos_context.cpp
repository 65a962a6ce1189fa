// The 'GPOS' context and chaining context record listings.
#include "dumper/dump_gpos.h"

#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"

// Lists the context and chaining context records of 'GPOS'. The two format 1 records print only a
// notice, context format 3 prints nothing, and chaining format 3 goes to the routine shared with
// 'GSUB'. Chaining format 2 is written out here: dumpChainContextPosFormat2 prints the header and
// class definitions, then hands each set to dumpChainPosClassSetTable, which prints each rule
// through dumpChainPosClassRuleTable. The record types are shared with substitution, so fields
// named Subst hold the positioning counts and lookups here.
void otlListRecord(const OtlSubtableListing& at, const ContextPosFormat1Subtable&)
{
    otlLine(at.fp, 12, "%s", otlClassContextTexts(at.table).format1);
}

void otlListRecord(const OtlSubtableListing&, const ContextPosFormat3Subtable&)
{
    // Not listed.
}

void otlListRecord(const OtlSubtableListing& at, const ChainContextPosFormat1Subtable&)
{
    otlLine(at.fp, 12, "Sorry, Chaining Contextual Positioning Subtable Format 1 not implemented yet.");
}

// Supplies only the wording that differs from 'GSUB'. The count text must take one number and the
// record text three, in the order record index, sequence index, lookup index.
void otlListRecord(const OtlSubtableListing& at, const ChainContextPosFormat3Subtable& t)
{
    otlDumpChainFormat3(at.fp, t.BacktrackGlyphCount, t.BacktrackCoverages, t.InputGlyphCount, t.InputCoverages,
                        t.LookaheadGlyphCount, t.LookaheadCoverages, "PosCount %d",
                        "PosLookupRecord # %d SequenceIndex %d LookupListIndex %d", t.SubstCount,
                        t.SubstLookupRecords);
}

namespace {
// Declared ahead because dumpChainContextPosFormat2 calls it before its definition. The unnamed
// namespaces of one source file are the same namespace, so the later definition matches this
// declaration.
void dumpChainPosClassSetTable(const ChainClassRuleSetTable& s, FILE* fp, int indent);
} // namespace

// Prints from the outside in: header values, coverage, the three class definitions, the set
// offsets and last the sets with their rules.
void dumpChainContextPosFormat2(const ChainClassContextFormat2Subtable& t, FILE* fp)
{
    otlLine(fp, 12, "Chaining Contextual Positioning Subtable Format 2");
    otlLine(fp, 12, "PosFormat:                        %d", t.SubstFormat);
    otlLine(fp, 12, "CoverageOff (offset):             %d", t.CoverageOffset);
    otlLine(fp, 12, "BacktrackClassDefOff (offset):    %d", t.BacktrackClassDefOffset);
    otlLine(fp, 12, "FormatOfBacktrackClassDef:        %d", t.BacktrackClassDefFormat);
    otlLine(fp, 12, "InputClassDefOff:                 %d", t.InputClassDefOffset);
    otlLine(fp, 12, "FormatOfInputClassDef:            %d", t.InputClassDefFormat);
    otlLine(fp, 12, "LookaheadClassDefOff:             %d", t.LookaheadClassDefOffset);
    otlLine(fp, 12, "FormatOfLookaheadClassDef:        %d", t.LookaheadClassDefFormat);
    otlLine(fp, 12, "ChainPosClassSetCnt:              %d", t.ChainSubClassSetCnt);
    otlBlank(fp);
    dumpCoverageTable(t.Coverage, fp, 12);
    otlBlank(fp);
    otlLine(fp, 12, "Dump of BacktrackClassDef follows:");
    // Backtrack, input and lookahead glyphs are classified by separate definitions, so the same
    // glyph may have class 2 in one and class 0 in another. Class numbers in the rules must be
    // read against the definition of their own sequence.
    dumpClassDefinitionTableIndent(t.BacktrackClassDefFormat, t.BacktrackClassDef, fp, 12);
    otlBlank(fp);
    otlLine(fp, 12, "Dump of InputClassDef follows:");
    dumpClassDefinitionTableIndent(t.InputClassDefFormat, t.InputClassDef, fp, 12);
    otlBlank(fp);
    otlLine(fp, 12, "Dump of LookaheadClassDef follows:");
    dumpClassDefinitionTableIndent(t.LookaheadClassDefFormat, t.LookaheadClassDef, fp, 12);
    otlBlank(fp);
    // The offsets get a loop of their own, so the whole array can be read in one place before the
    // nested set listings begin.
    for (uint32_t k = 0; k < t.ChainSubClassSetCnt && !dumpStopped(fp); ++k)
        otlLine(fp, 16, "ChainPosClassSet[%d] (offset) : %d", static_cast<int>(k),
                otlAt(t.ChainSubClassSetOffsets, k));
    // The set index is the input class of the first glyph: set 3 holds the rules for sequences
    // that start with a glyph of input class 3.
    for (uint32_t k = 0; k < t.ChainSubClassSetCnt && !dumpStopped(fp); ++k) {
        // Yields null when the set array is absent. An absent array and a set without rules then
        // print the same "No ChainPosClassSetTable" line, so each index is accounted for unless
        // the dump stops.
        const ChainClassRuleSetTable* set = t.pChainSubClassSetTable ? &t.pChainSubClassSetTable[k] : nullptr;
        if (set && set->ChainSubClassRuleCnt != 0) {
            otlLine(fp, 16, "Dump of ChainPosClassSetTable[%d] follows:", static_cast<int>(k));
            dumpChainPosClassSetTable(*set, fp, 20);
        } else {
            otlLine(fp, 16, "No ChainPosClassSetTable for ChainPosClassSetTable[%d].", static_cast<int>(k));
        }
    }
}

namespace {

void dumpChainPosClassRuleTable(const ChainClassRuleTable& r, FILE* fp, int indent);

void dumpChainPosClassSetTable(const ChainClassRuleSetTable& s, FILE* fp, int indent)
{
    // The texts are matched to the members of OtlClassSetTexts by position. The count text takes
    // one number and the offset text two, index and offset.
    static const OtlClassSetTexts texts = {
        "Dump of the ChainPosClassSetTable", "---------------------------------", "ChainPosClassRuleCnt %d ",
        "ChainPosClassRuleOff[%d] (offset) : %d", "(End of the PosClassSetTable)"};
    // The shared routine runs through the rules and picks their indent. The flag tells it whether
    // the rule array exists, which matters because the callback indexes that array without a test
    // of its own. The callback captures by reference and must not outlive this call.
    otlDumpClassSet(fp, indent, texts, s.ChainSubClassRuleCnt, s.ChainSubClassRuleOffsets,
                    s.ChainSubClassRules != nullptr, [&](uint32_t r, int ruleIndent) {
                        dumpChainPosClassRuleTable(s.ChainSubClassRules[r], fp, ruleIndent);
                    });
}

void dumpChainPosClassRuleTable(const ChainClassRuleTable& r, FILE* fp, int indent)
{
    otlLine(fp, indent, "Dump of the ChainPosClassRuleSubTable");
    otlLine(fp, indent, "-------------------------------------");
    otlLine(fp, indent, "BacktrackGlyphCount:  %d ", r.BacktrackGlyphCount);
    otlLine(fp, indent, "InputGlyphCount:      %d ", r.InputGlyphCount);
    otlLine(fp, indent, "LookaheadGlyphCount:  %d ", r.LookaheadGlyphCount);
    otlLine(fp, indent, "PosCount:             %d ", r.SubstCount);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of backtracking classes follows");
    // Backtrack classes are stored from the input outwards: Backtrack[0] is the glyph directly
    // before the first input glyph, Backtrack[1] the one before that.
    for (uint32_t c = 0; r.Backtrack && c < r.BacktrackGlyphCount; ++c)
        otlLine(fp, indent + 4, "Backtrack[%d]: %d ", static_cast<int>(c), r.Backtrack[c]);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of input classes follows (one less than InputGlyphCount !");
    // The class of the first input glyph is the set index and is not stored, so a count of 3
    // prints Input[0] and Input[1]. Adding 1 to c, instead of subtracting from the count, keeps a
    // count of 0 from turning into a huge unsigned limit.
    for (uint32_t c = 0; r.Input && c + 1 < r.InputGlyphCount; ++c)
        otlLine(fp, indent + 4, "Input[%d]:     %d ", static_cast<int>(c), r.Input[c]);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of lookahead classes follows");
    for (uint32_t c = 0; r.LookAhead && c < r.LookaheadGlyphCount; ++c)
        otlLine(fp, indent + 4, "Lookahead[%d]: %d ", static_cast<int>(c), r.LookAhead[c]);
    otlBlank(fp);
    // Each record names a position in the input sequence and the lookup to apply there, so these
    // lines are the rule's actual effect.
    for (uint32_t p = 0; r.SubstLookupRecords && p < r.SubstCount; ++p)
        otlLine(fp, indent + 4, "PosLookupRecord[%d]: SequenceIndex %d LookupListIndex %d", static_cast<int>(p),
                r.SubstLookupRecords[p].SequenceIndex, r.SubstLookupRecords[p].LookupListIndex);
}

} // namespace

// Entry point by lookup type: it passes the type on, and otlListSubtable() does the listing. sub
// is dereferenced and must not be null; the result is 0 whatever was printed.
int16_t dumpExtensionPosSubtable(const SubTableStruct* sub, FILE* fp)
{
    otlListSubtable(fp, sfntlayout::LayoutTableKind::Gpos, GPOS_LOOKUP_TYPE_EXTENSION, *sub);
    return 0;
}
