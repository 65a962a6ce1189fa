// 'GPOS' context, chaining context and extension subtable listings.
#include "dumper/dump_gpos.h"

#include "dumper/dump_otl.h"

#include <iterator>

namespace {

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

int16_t dumpContextPosSubtable(const SubTableStruct* sub, FILE* fp)
{
    if (!otlContextHead(fp, kPosTexts, sub->SubstFormat))
        return 0;
    const auto& t = otlRecord<ContextPosFormat2Subtable>(sub->Data);
    otlDumpClassContext(fp, kPosTexts,
                        {t.SubstFormat, t.CoverageOffset, t.ClassDefOffset, t.ClassDefFormat, t.SubClassSetCnt,
                         t.Coverage, t.ClassDef, t.SubClassSetOffsets, t.pSubClassSetTable != nullptr},
                        [&](uint32_t k) { dumpPosClassSetTable(&t.pSubClassSetTable[k], fp, 20); });
    return 0;
}

int16_t dumpPosClassSetTable(const PosClassSetTable* set, FILE* fp, int indent)
{
    const PosClassSetTable& s = otlRecord<PosClassSetTable>(set);
    otlDumpClassSet(fp, indent, kPosTexts.set, s.SubClassRuleCnt, s.SubClassRuleOffsets, s.SubClassRules != nullptr,
                    [&](uint32_t r, int ruleIndent) { dumpPosClassRuleTable(&s.SubClassRules[r], fp, ruleIndent); });
    return 0;
}

int16_t dumpPosClassRuleTable(const PosClassRuleTable* rule, FILE* fp, int indent)
{
    const PosClassRuleTable& r = otlRecord<PosClassRuleTable>(rule);
    otlDumpClassRule(fp, indent, kPosTexts, r.GlyphCount, r.SubstCount, r.Class, r.SubstLookupRecords);
    return 0;
}

int16_t dumpChainContextPosSubtable(const SubTableStruct* sub, FILE* fp)
{
    otlBlank(fp);
    otlLine(fp, 8, "Chaining Contextual Positioning Subtable");
    otlLine(fp, 8, "----------------------------------------");
    if (sub->SubstFormat == 1) {
        otlLine(fp, 12, "Sorry, Chaining Contextual Positioning Subtable Format 1 not implemented yet.");
        return 0;
    }
    if (sub->SubstFormat == 3) {
        const auto& t = otlRecord<ChainContextPosFormat3Subtable>(sub->Data);
        otlDumpChainFormat3(fp, t.BacktrackGlyphCount, t.BacktrackCoverages, t.InputGlyphCount, t.InputCoverages,
                            t.LookaheadGlyphCount, t.LookaheadCoverages, "PosCount %d",
                            "PosLookupRecord # %d SequenceIndex %d LookupListIndex %d", t.SubstCount,
                            t.SubstLookupRecords);
        return 0;
    }
    if (sub->SubstFormat != 2)
        return 0;
    const auto& t = otlRecord<ChainContextPosFormat2Subtable>(sub->Data);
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
    dumpClassDefinitionTableIndent(t.BacktrackClassDefFormat, t.BacktrackClassDef, fp, 12);
    otlBlank(fp);
    otlLine(fp, 12, "Dump of InputClassDef follows:");
    dumpClassDefinitionTableIndent(t.InputClassDefFormat, t.InputClassDef, fp, 12);
    otlBlank(fp);
    otlLine(fp, 12, "Dump of LookaheadClassDef follows:");
    dumpClassDefinitionTableIndent(t.LookaheadClassDefFormat, t.LookaheadClassDef, fp, 12);
    otlBlank(fp);
    for (uint32_t k = 0; k < t.ChainSubClassSetCnt && !dumpStopped(fp); ++k)
        otlLine(fp, 16, "ChainPosClassSet[%d] (offset) : %d", static_cast<int>(k),
                otlAt(t.ChainSubClassSetOffsets, k));
    for (uint32_t k = 0; k < t.ChainSubClassSetCnt && !dumpStopped(fp); ++k) {
        const ChainPosClassSetTable* set = t.pChainSubClassSetTable ? &t.pChainSubClassSetTable[k] : nullptr;
        if (set && set->ChainSubClassRuleCnt != 0) {
            otlLine(fp, 16, "Dump of ChainPosClassSetTable[%d] follows:", static_cast<int>(k));
            dumpChainPosClassSetTable(set, fp, 20);
        } else {
            otlLine(fp, 16, "No ChainPosClassSetTable for ChainPosClassSetTable[%d].", static_cast<int>(k));
        }
    }
    return 0;
}

int16_t dumpChainPosClassSetTable(const ChainPosClassSetTable* set, FILE* fp, int indent)
{
    static const OtlClassSetTexts texts = {
        "Dump of the ChainPosClassSetTable", "---------------------------------", "ChainPosClassRuleCnt %d ",
        "ChainPosClassRuleOff[%d] (offset) : %d", "(End of the PosClassSetTable)"};
    const ChainPosClassSetTable& s = otlRecord<ChainPosClassSetTable>(set);
    otlDumpClassSet(fp, indent, texts, s.ChainSubClassRuleCnt, s.ChainSubClassRuleOffsets,
                    s.ChainSubClassRules != nullptr, [&](uint32_t r, int ruleIndent) {
                        dumpChainPosClassRuleTable(&s.ChainSubClassRules[r], fp, ruleIndent);
                    });
    return 0;
}

int16_t dumpChainPosClassRuleTable(const ChainPosClassRuleTable* rule, FILE* fp, int indent)
{
    const ChainPosClassRuleTable& r = otlRecord<ChainPosClassRuleTable>(rule);
    otlLine(fp, indent, "Dump of the ChainPosClassRuleSubTable");
    otlLine(fp, indent, "-------------------------------------");
    otlLine(fp, indent, "BacktrackGlyphCount:  %d ", r.BacktrackGlyphCount);
    otlLine(fp, indent, "InputGlyphCount:      %d ", r.InputGlyphCount);
    otlLine(fp, indent, "LookaheadGlyphCount:  %d ", r.LookaheadGlyphCount);
    otlLine(fp, indent, "PosCount:             %d ", r.SubstCount);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of backtracking classes follows");
    for (uint32_t c = 0; r.Backtrack && c < r.BacktrackGlyphCount; ++c)
        otlLine(fp, indent + 4, "Backtrack[%d]: %d ", static_cast<int>(c), r.Backtrack[c]);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of input classes follows (one less than InputGlyphCount !");
    for (uint32_t c = 0; r.Input && c + 1 < r.InputGlyphCount; ++c)
        otlLine(fp, indent + 4, "Input[%d]:     %d ", static_cast<int>(c), r.Input[c]);
    otlBlank(fp);
    otlLine(fp, indent + 4, "Array of lookahead classes follows");
    for (uint32_t c = 0; r.LookAhead && c < r.LookaheadGlyphCount; ++c)
        otlLine(fp, indent + 4, "Lookahead[%d]: %d ", static_cast<int>(c), r.LookAhead[c]);
    otlBlank(fp);
    for (uint32_t p = 0; r.SubstLookupRecords && p < r.SubstCount; ++p)
        otlLine(fp, indent + 4, "PosLookupRecord[%d]: SequenceIndex %d LookupListIndex %d", static_cast<int>(p),
                r.SubstLookupRecords[p].SequenceIndex, r.SubstLookupRecords[p].LookupListIndex);
    return 0;
}

int16_t dumpExtensionPosSubtable(const SubTableStruct* sub, FILE* fp)
{
    static const OtlExtensionTarget targets[] = {
        {GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT, "(This extension points to a GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT)\n",
         dumpSinglePosSubtable},
        {GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT, "(This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)\n",
         dumpPairPosSubtable},
        {GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT, "(This extension points to a GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT)\n",
         dumpCursivePosSubtable},
        {GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT,
         "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT)\n", dumpMarkBasePosSubtable},
        {GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT,
         "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT)\n", dumpMarkLigPosSubtable},
        {GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT,
         "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)\n", dumpMarkBasePosSubtable},
        {GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING, "(This extension points to a GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING)\n",
         dumpContextPosSubtable},
        {GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING,
         "(This extension points to a GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING)\n", dumpChainContextPosSubtable},
    };
    otlDumpExtension(fp, sub, "List of the GPOS Extension SubTable", "-----------------------------------",
                     "UNKNOWN FORMAT, pSubTableStruct->SubstFormat == 1 expected.", targets, std::size(targets));
    return 0;
}
