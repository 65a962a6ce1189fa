// 'GSUB' context and chaining context subtable listings. Classes, glyph ids
// and lookup records print as numbers; names appear only in the coverages.
#include "dumper/dump_gsub.h"

#include "dumper/dump_otl.h"

namespace {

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

} // namespace

bool otlContextHead(FILE* fp, const OtlClassContextTexts& x, uint16_t format)
{
    otlBlank(fp);
    otlLine(fp, 8, "%s", x.title);
    otlLine(fp, 8, "%s", x.underline);
    if (format == 1)
        otlLine(fp, 12, "%s", x.format1);
    return format == 2;
}

void otlDumpClassContextHeader(FILE* fp, const OtlClassContextTexts& x, const OtlClassContext& t)
{
    otlLine(fp, 12, "%s", x.format2);
    otlLine(fp, 12, x.formatLine, t.format);
    otlLine(fp, 12, "CoverageOff (offset): %d", t.coverageOffset);
    otlLine(fp, 12, "ClassDef (offset):    %d", t.classDefOffset);
    otlLine(fp, 12, "ClassDefTabFormat:    %d", t.classDefFormat);
    otlLine(fp, 12, x.setCountLine, t.setCount);
    otlBlank(fp);
    dumpCoverageTable(t.coverage, fp, 16);
    otlBlank(fp);
    dumpClassDefinitionTableIndent(t.classDefFormat, t.classDef, fp, 16);
}

void otlDumpClassRule(FILE* fp, int indent, const OtlClassContextTexts& x, uint16_t glyphCount, uint16_t recordCount,
                      const uint16_t* classes, const SubstLookupRecord* records)
{
    otlLine(fp, indent, "%s", x.ruleTitle);
    otlLine(fp, indent, "---------------------------");
    otlLine(fp, indent, "GlyphCount (Class has 1 member less!) %d ", glyphCount);
    otlLine(fp, indent, x.recordCountLine, recordCount);
    for (uint32_t j = 0; classes && j + 1 < glyphCount; ++j)
        otlLine(fp, indent + 4, "Glyph[%d]: %d", static_cast<int>(j), classes[j]);
    for (uint32_t j = 0; records && j < recordCount; ++j)
        otlLine(fp, indent + 4, "SequenceIndex %d  LookupListIndex %d ", records[j].SequenceIndex,
                records[j].LookupListIndex);
    otlLine(fp, indent, "%s", x.set.end);
}

int16_t dumpContextSubstSubtable(const SubTableStruct* sub, FILE* fp)
{
    if (!otlContextHead(fp, kSubstTexts, sub->SubstFormat))
        return 0;
    const auto& t = otlRecord<ContextSubstFormat2Subtable>(sub->Data);
    otlDumpClassContext(fp, kSubstTexts,
                        {t.SubstFormat, t.CoverageOffset, t.ClassDefOffset, t.ClassDefFormat, t.SubClassSetCnt,
                         t.Coverage, t.ClassDef, t.SubClassSetOffsets, t.pSubClassSetTable != nullptr},
                        [&](uint32_t k) { dumpSubClassSetTable(&t.pSubClassSetTable[k], fp, 20); });
    return 0;
}

int16_t dumpSubClassSetTable(const SubClassSetTable* set, FILE* fp, int indent)
{
    const SubClassSetTable& s = otlRecord<SubClassSetTable>(set);
    otlDumpClassSet(fp, indent, kSubstTexts.set, s.SubClassRuleCnt, s.SubClassRuleOffsets, s.SubClassRules != nullptr,
                    [&](uint32_t r, int ruleIndent) { dumpSubClassRuleTable(&s.SubClassRules[r], fp, ruleIndent); });
    return 0;
}

int16_t dumpSubClassRuleTable(const SubClassRuleTable* rule, FILE* fp, int indent)
{
    const SubClassRuleTable& r = otlRecord<SubClassRuleTable>(rule);
    otlDumpClassRule(fp, indent, kSubstTexts, r.GlyphCount, r.SubstCount, r.Class, r.SubstLookupRecords);
    return 0;
}

namespace {

// Backtrack, input or lookahead coverages of a format-3 chaining subtable.
void dumpCoverageSequence(FILE* fp, const char* countLine, const char* followLine, uint16_t count,
                          const CoverageTable* coverages)
{
    otlLine(fp, 8, countLine, count);
    otlLine(fp, 8, followLine, count);
    otlBlank(fp);
    for (uint32_t i = 0; i < count && !dumpStopped(fp); ++i) {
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
    dumpCoverageSequence(fp, "BacktrackGlyphCount: %d", "so now %d Backtrack CoverageTable(s) follow:",
                         backtrackCount, backtrack);
    dumpCoverageSequence(fp, "InputGlyphCount: %d", "so now %d Input CoverageTable(s) follow:", inputCount, input);
    otlBlank(fp);
    dumpCoverageSequence(fp, "LookaheadGlyphCount %d", "so now %d Lookahead CoverageTable(s) follow: ",
                         lookaheadCount, lookahead);
    otlLine(fp, 8, countLine, recordCount);
    for (uint32_t i = 0; records && i < recordCount && !dumpStopped(fp); ++i) {
        otlBlank(fp);
        otlLine(fp, 8, recordLine, static_cast<int>(i), records[i].SequenceIndex, records[i].LookupListIndex);
    }
    otlBlank(fp, 2);
}

void otlDumpExtension(FILE* fp, const SubTableStruct* sub, const char* title, const char* underline,
                      const char* unknownFormat, const OtlExtensionTarget* targets, size_t targetCount)
{
    otlLine(fp, 0, " ");
    otlLine(fp, 0, " ");
    otlLine(fp, 8, "%s", title);
    otlLine(fp, 8, "%s", underline);
    otlLine(fp, 8, "Format of this Extension subtable %d", sub->SubstFormat);
    if (sub->SubstFormat != 1) {
        otlLine(fp, 8, "%s", unknownFormat);
        return;
    }
    const auto& t = otlRecord<ExtensionFormat1Subtable>(sub->Data);
    otlLine(fp, 8, "ExtensionLookupType %d\n", t.ExtensionLookupType);
    otlLine(fp, 8, "ExtensionOffset %d\n", static_cast<int>(t.ExtensionOffset));
    // No target is an extension itself (that type is listed as unknown), so
    // this cannot recurse.
    static const SubTableStruct noInner{};
    const SubTableStruct* inner = t.Inner ? t.Inner : &noInner;
    for (size_t i = 0; i < targetCount; ++i) {
        if (targets[i].lookupType == t.ExtensionLookupType) {
            otlLine(fp, 8, "%s", targets[i].line);
            targets[i].dump(inner, fp);
            return;
        }
    }
    otlLine(fp, 8, "(UNKNOWN ExtensionLookupType, not yet implemented)");
}

int16_t dumpChainContextSubstSubtable(const SubTableStruct* sub, FILE* fp)
{
    otlLine(fp, 0, " ");
    otlLine(fp, 0, " ");
    otlLine(fp, 8, "List of the ChainingContextSubstitutionTable");
    otlLine(fp, 8, "--------------------------------------------");
    switch (sub->SubstFormat) {
    case 1:
        otlLine(fp, 0, "Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !");
        return 1;
    case 2:
        dumpChainContextSubstFormat2(&otlRecord<ChainContextSubstFormat2Subtable>(sub->Data), fp, 12);
        return 0;
    case 3: {
        const auto& t = otlRecord<ChainContextSubstFormat3Subtable>(sub->Data);
        otlDumpChainFormat3(fp, t.BacktrackGlyphCount, t.BacktrackCoverages, t.InputGlyphCount, t.InputCoverages,
                            t.LookaheadGlyphCount, t.LookaheadCoverages, "SubstCount %d",
                            "SubstLookupRecord # %d SequenceIndex %d LookupListIndex %d", t.SubstCount,
                            t.SubstLookupRecords);
        return 0;
    }
    default:
        otlLine(fp, 0, "Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d", sub->SubstFormat);
        return 1;
    }
}

int16_t dumpChainContextSubstFormat2(const ChainContextSubstFormat2Subtable* table, FILE* fp, int indent)
{
    const auto& t = otlRecord<ChainContextSubstFormat2Subtable>(table);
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
    for (uint32_t i = 0; i < t.ChainSubClassSetCnt && !dumpStopped(fp); ++i)
        otlLine(fp, a + 4, "Offset:  [%d] %d ", static_cast<int>(i), otlAt(t.ChainSubClassSetOffsets, i));

    struct { const char* follows; const char* none; uint16_t format; const ClassDefTable* classDef; } parts[] = {
        {"dump of BacktrackClassDef follows:", "No BacktrackClassDef Table found.", t.BacktrackClassDefFormat,
         t.BacktrackClassDef},
        {"dump of InputClassDef follows:", "No InputClassDef Table found.", t.InputClassDefFormat, t.InputClassDef},
        {"dump of LookaheadClassDef follows:", "No LookaheadClassDef Table found.", t.LookaheadClassDefFormat,
         t.LookaheadClassDef},
    };
    for (const auto& part : parts) {
        otlLine(fp, a, "%s", part.follows);
        if (part.format != 0)
            dumpChainClassDefTable(part.classDef, fp, a);
        else
            otlLine(fp, a, "%s", part.none);
    }
    for (uint32_t i = 0; t.pChainSubClassSetTable && i < t.ChainSubClassSetCnt && !dumpStopped(fp); ++i)
        dumpChainSubClassSetTable(&t.pChainSubClassSetTable[i], static_cast<uint16_t>(i), fp, a + 4);
    otlLine(fp, a, "(End dump of the ChainContextSubstFormat2SubTab)");
    return 0;
}

int16_t dumpChainClassDefTable(const ClassDefTable* classDef, FILE* fp, int indent)
{
    uint16_t format = classDef ? classDef->ClassFormat : 0;
    if (format == 1) {
        const ClassDefFormat1Table& c = classDef->Format1;
        otlLine(fp, indent, "Dump of the ChainContextSubstFormat1SubTab");
        otlLine(fp, indent, "------------------------------------------");
        otlLine(fp, indent, "Format of this table: %d ", c.ClassFormat);
        otlLine(fp, indent, "Start Glyph: %d ", c.StartGlyph);
        otlLine(fp, indent, "Glyph Count: %d ", c.GlyphCount);
        for (uint32_t j = 0; c.ClassValueArray && j < c.GlyphCount; ++j)
            otlLine(fp, indent + 4, "ClassValueArray[%d]: %d", static_cast<int>(j), c.ClassValueArray[j]);
        otlLine(fp, indent, "(End dump of the ChainContextSubstFormat1SubTab)");
    } else if (format == 2) {
        const ClassDefFormat2Table& c = classDef->Format2;
        otlLine(fp, indent, "Dump of the ChainContextSubstFormat2SubTab");
        otlLine(fp, indent, "------------------------------------------");
        otlLine(fp, indent, "Format of this table: %d ", c.ClassFormat);
        otlLine(fp, indent, "ClassRangeCount: %d ", c.ClassRangeCount);
        for (uint32_t i = 0; c.ClassRangeRecords && i < c.ClassRangeCount; ++i) {
            const ClassRangeRecord& r = c.ClassRangeRecords[i];
            otlLine(fp, indent, "ClassRangeRecord[%d]: Start %d End %d Class %d", static_cast<int>(i), r.Start,
                    r.End, r.Class);
        }
        otlLine(fp, indent, "(End dump of the ChainContextSubstFormat2SubTab)");
    } else {
        otlLine(fp, indent, "Error: Bad ClassDefTab %d: ", format);
    }
    return 0;
}

int16_t dumpChainSubClassSetTable(const ChainSubClassSetTable* set, uint16_t setIndex, FILE* fp, int indent)
{
    const ChainSubClassSetTable& s = otlRecord<ChainSubClassSetTable>(set);
    otlLine(fp, indent, "Dump of the ChainSubClassSetSubTable # %d", setIndex);
    otlLine(fp, indent, "--------------------------------------------");
    otlLine(fp, indent, "ChainSubClassRuleCnt: %d", s.ChainSubClassRuleCnt);
    for (uint32_t i = 0; i < s.ChainSubClassRuleCnt && !dumpStopped(fp); ++i)
        otlLine(fp, indent + 4, "Offset to ChainSubClassRuleTab # %d:%d", static_cast<int>(i),
                otlAt(s.ChainSubClassRuleOffsets, i));
    for (uint32_t i = 0; s.ChainSubClassRules && i < s.ChainSubClassRuleCnt && !dumpStopped(fp); ++i)
        dumpChainSubClassRuleTable(&s.ChainSubClassRules[i], static_cast<uint16_t>(i), fp, indent + 8);
    otlLine(fp, indent + 4, "(End dump of the ChainSubClassSetSubTable # %d)", setIndex);
    return 0;
}

int16_t dumpChainSubClassRuleTable(const ChainSubClassRuleTable* rule, uint16_t ruleIndex, FILE* fp, int indent)
{
    const ChainSubClassRuleTable& r = otlRecord<ChainSubClassRuleTable>(rule);
    otlLine(fp, indent, "Dump of the ChainSubClassRuleSubTable # %d", ruleIndex);
    otlLine(fp, indent, "-----------------------------------------------");
    otlLine(fp, indent, "BacktrackGlyphCount %d", r.BacktrackGlyphCount);
    for (uint32_t j = 0; r.Backtrack && j < r.BacktrackGlyphCount; ++j)
        otlLine(fp, indent + 4, "Backtrack[%d] (GID) = %d", static_cast<int>(j), r.Backtrack[j]);
    otlBlank(fp);
    otlLine(fp, indent, "InputGlyphCount %d", r.InputGlyphCount);
    for (uint32_t j = 0; r.Input && j + 1 < r.InputGlyphCount; ++j)
        otlLine(fp, indent + 4, "Input[%d] (GID) = %d", static_cast<int>(j), r.Input[j]);
    otlBlank(fp);
    otlLine(fp, indent, "LookaheadGlyphCount %d", r.LookaheadGlyphCount);
    for (uint32_t j = 0; r.LookAhead && j < r.LookaheadGlyphCount; ++j)
        otlLine(fp, indent + 4, "LookAhead[%d] (GID) = %d", static_cast<int>(j), r.LookAhead[j]);
    otlBlank(fp);
    otlLine(fp, indent, "SubstCount %d", r.SubstCount);
    for (uint32_t j = 0; r.SubstLookupRecords && j < r.SubstCount; ++j)
        otlLine(fp, indent + 4, "SubstLookupRecord[%d] SequenceIndex %d LookupListIndex %d", static_cast<int>(j),
                r.SubstLookupRecords[j].SequenceIndex, r.SubstLookupRecords[j].LookupListIndex);
    otlLine(fp, indent, "(End dump of the ChainSubClassRuleSubTable # %d)", ruleIndex);
    return 0;
}
