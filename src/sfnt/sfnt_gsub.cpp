// Reader of the 'GSUB' table, and the header, script list, feature list and
// lookup reading shared with the 'GPOS' reader.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>
#include <cstdlib>

using namespace sfntlayout;

// ---------------------------------------------------------------------------
// Header and lists

SfntResult readLayoutTable(const uint8_t* bytes, uint32_t length, SfntLayout** layout,
                           SfntResult (*readLookupListFn)(SfntCursor, LookupListTable*))
{
    if (!layout)
        return SFNT_ERR_BAD_DATA;
    *layout = nullptr;
    auto* l = static_cast<SfntLayout*>(zebmalloc(sizeof(SfntLayout)));
    if (!l)
        return SFNT_ERR_MEMORY;
    *layout = l;
    SfntReadBudget budget = layoutReadBudget(length);
    SfntCursor c(bytes, bytes ? length : 0, &budget);
    l->Version = c.u32();
    l->ScriptListOffset = c.u16();
    l->FeatureListOffset = c.u16();
    l->LookupListOffset = c.u16();
    if (!c.ok())
        return SFNT_OK; // nothing more to read; the record stays empty
    if (l->ScriptListOffset)
        fillScriptList(c.at(l->ScriptListOffset), &l->ScriptList);
    if (l->FeatureListOffset)
        fillFeatureList(c.at(l->FeatureListOffset), &l->FeatureList);
    if (l->LookupListOffset)
        readLookupListFn(c.at(l->LookupListOffset), &l->LookupList);
    return SFNT_OK;
}

namespace {

// n (tag, offset) records at the cursor, each offset (from the start of the
// cursor's table) leading to an item read with read. With passMemoryFailure
// an item that runs out of memory ends the reading with that result.
template <class Rec, class Item, class Read>
SfntResult readTaggedRecords(SfntCursor& c, uint16_t n, uint16_t& count, Rec*& records, uint32_t Rec::*tag,
                             uint16_t Rec::*offset, Item Rec::*item, Read read, bool passMemoryFailure)
{
    n = fitCount(c, n, 6);
    if (n == 0)
        return SFNT_OK;
    records = allocArray<Rec>(c, n);
    if (!records)
        return SFNT_ERR_MEMORY;
    count = n;
    for (uint16_t i = 0; i < n; ++i) {
        records[i].*tag = c.u32();
        records[i].*offset = c.u16();
    }
    SfntCursor base = c.at(0);
    for (uint16_t i = 0; i < n; ++i) {
        SfntResult r = read(base.at(records[i].*offset), &(records[i].*item));
        if (passMemoryFailure && r == SFNT_ERR_MEMORY)
            return r;
    }
    return SFNT_OK;
}

} // namespace

SfntResult fillScriptList(SfntCursor c, ScriptListTable* list)
{
    return readTaggedRecords(c, c.u16(), list->ScriptCount, list->ScriptRecords, &ScriptRecord::ScriptTag,
                             &ScriptRecord::ScriptOffset, &ScriptRecord::Script, fillScriptTable, true);
}

SfntResult fillScriptTable(SfntCursor c, ScriptTable* script)
{
    SfntCursor base = c;
    script->DefaultLangSysOffset = c.u16();
    uint16_t n = c.u16();
    if (!c.ok()) {
        script->DefaultLangSysOffset = 0;
        return SFNT_ERR_BAD_DATA;
    }
    SfntResult r = readTaggedRecords(c, n, script->LangSysCount, script->LangSysRecords, &LangSysRecord::LangSysTag,
                                     &LangSysRecord::LangSysOffset, &LangSysRecord::LangSys, fillLangSysTable, false);
    if (r != SFNT_OK)
        return r;
    if (script->DefaultLangSysOffset)
        fillLangSysTable(base.at(script->DefaultLangSysOffset), &script->DefaultLangSys);
    return SFNT_OK;
}

SfntResult fillLangSysTable(SfntCursor c, LangSysTable* langSys)
{
    langSys->LookupOrder = c.u16();
    langSys->ReqFeatureIndex = c.u16();
    langSys->FeatureCount = c.u16();
    if (!c.ok()) {
        langSys->FeatureCount = 0;
        return SFNT_ERR_BAD_DATA;
    }
    return readU16Array(c, langSys->FeatureCount, langSys->FeatureIndex);
}

uint16_t SfntFeatureParamsKind(uint32_t tag)
{
    auto digit = [](uint32_t ch) { return ch >= '0' && ch <= '9'; };
    if (tag == 0x73697A65) // 'size'
        return FEATURE_PARAMS_SIZE;
    bool twoDigits = digit((tag >> 8) & 0xFF) && digit(tag & 0xFF);
    if ((tag >> 16) == 0x7373 && twoDigits) // 'ss01' to 'ss20'
        return FEATURE_PARAMS_STYLISTIC_SET;
    if ((tag >> 16) == 0x6376 && twoDigits) // 'cv01' to 'cv99'
        return FEATURE_PARAMS_CHARACTER_VARIANT;
    return 0;
}

namespace {

// 'size' parameters that make sense: a design size, and either no subfamily
// at all or a range holding the design size with a name from the font's own
// name range.
bool plausibleSize(const FeatureParamsTable& p)
{
    if (p.DesignSize == 0)
        return false;
    if (p.SubfamilyIdentifier == 0 && p.SubfamilyNameID == 0 && p.RangeStart == 0 && p.RangeEnd == 0)
        return true;
    return p.RangeStart <= p.DesignSize && p.DesignSize <= p.RangeEnd && p.SubfamilyNameID >= 256
        && p.SubfamilyNameID <= 32767;
}

void readSizeParams(SfntCursor c, FeatureParamsTable* p)
{
    p->DesignSize = c.u16();
    p->SubfamilyIdentifier = c.u16();
    p->SubfamilyNameID = c.u16();
    p->RangeStart = c.u16();
    p->RangeEnd = c.u16();
    if (!c.ok())
        *p = FeatureParamsTable{};
}

// The parameter block of one feature. Early fonts put the 'size' block at
// its offset from the feature list instead of the feature table: that
// reading is taken when only it makes sense.
SfntResult readFeatureParams(SfntCursor featureList, FeatureRecord& record)
{
    FeatureTable& f = record.Feature;
    uint16_t kind = SfntFeatureParamsKind(record.FeatureTag);
    if (!f.FeatureParams || !kind)
        return SFNT_OK;
    SfntCursor feature = featureList.at(record.FeatureOffset);
    auto* p = allocOne<FeatureParamsTable>(featureList);
    if (!p)
        return SFNT_ERR_MEMORY;
    SfntCursor c = feature.at(f.FeatureParams);
    if (kind == FEATURE_PARAMS_SIZE) {
        readSizeParams(c, p);
        if (!plausibleSize(*p)) {
            FeatureParamsTable quirk{};
            readSizeParams(featureList.at(f.FeatureParams), &quirk);
            if (plausibleSize(quirk))
                *p = quirk;
        }
        if (p->DesignSize == 0) {
            std::free(p);
            return SFNT_ERR_BAD_DATA;
        }
    } else {
        p->Version = c.u16();
        p->UINameID = c.u16();
        if (kind == FEATURE_PARAMS_CHARACTER_VARIANT) {
            p->TooltipTextNameID = c.u16();
            p->SampleTextNameID = c.u16();
            p->NumNamedParameters = c.u16();
            p->FirstParamUILabelNameID = c.u16();
            p->CharCount = fitCount(c, c.u16(), 3);
            if (c.ok() && p->CharCount) {
                p->Characters = allocArray<uint32_t>(featureList, p->CharCount);
                if (!p->Characters)
                    p->CharCount = 0;
                for (uint16_t i = 0; i < p->CharCount; ++i)
                    p->Characters[i] = c.u24();
            }
        }
        if (!c.ok()) {
            std::free(p->Characters);
            std::free(p);
            return SFNT_ERR_BAD_DATA;
        }
    }
    p->Kind = kind;
    f.Params = p;
    return SFNT_OK;
}

} // namespace

SfntResult fillFeatureList(SfntCursor c, FeatureListTable* list)
{
    SfntCursor base = c;
    SfntResult r = readTaggedRecords(c, c.u16(), list->FeatureCount, list->FeatureRecords, &FeatureRecord::FeatureTag,
                                     &FeatureRecord::FeatureOffset, &FeatureRecord::Feature, fillFeatureTable, false);
    for (uint16_t i = 0; list->FeatureRecords && i < list->FeatureCount; ++i)
        if (readFeatureParams(base, list->FeatureRecords[i]) == SFNT_ERR_MEMORY)
            return SFNT_ERR_MEMORY;
    return r;
}

SfntResult fillFeatureTable(SfntCursor c, FeatureTable* feature)
{
    feature->FeatureParams = c.u16();
    feature->LookupCount = c.u16();
    if (!c.ok()) {
        feature->FeatureParams = 0;
        feature->LookupCount = 0;
        return SFNT_ERR_BAD_DATA;
    }
    return readU16Array(c, feature->LookupCount, feature->LookupListIndex);
}

SfntResult readLookupList(SfntCursor c, LookupListTable* list, SfntResult (*readLookupFn)(SfntCursor, LookupTable*))
{
    SfntCursor base = c;
    list->LookupCount = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    SfntResult r = readU16Array(c, list->LookupCount, list->LookupOffsets);
    if (r != SFNT_OK)
        return r;
    return readAtOffsets(base, list->LookupCount, list->LookupOffsets, list->Lookups, readLookupFn);
}

SfntResult readLookup(SfntCursor c, LookupTable* lookup, SubtableReader (*readerFor)(uint16_t type),
                      const char* unknownMessage)
{
    SfntCursor base = c;
    lookup->LookupType = c.u16();
    lookup->LookupFlag = c.u16();
    uint16_t n = c.u16();
    if (!c.ok()) {
        lookup->LookupType = lookup->LookupFlag = 0;
        return SFNT_ERR_BAD_DATA;
    }
    n = fitCount(c, n, 2);
    if (n) {
        lookup->SubTables = allocArray<SubTableStruct>(c, n);
        if (!lookup->SubTables)
            return SFNT_ERR_MEMORY;
        lookup->SubTableCount = n;
        for (uint16_t i = 0; i < n; ++i)
            lookup->SubTables[i].SubTableOffset = c.u16();
    }
    if (lookup->LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET)
        lookup->MarkFilteringSet = c.u16();
    SubtableReader reader = readerFor(lookup->LookupType);
    for (uint16_t i = 0; i < n; ++i) {
        SubTableStruct* st = &lookup->SubTables[i];
        if (!reader) {
            SfntDiagnostic(unknownMessage, lookup->LookupType);
            continue;
        }
        reader(base.at(st->SubTableOffset), st);
    }
    return SFNT_OK;
}

SfntResult readLookupRecords(SfntCursor& c, uint16_t& count, SubstLookupRecord*& records)
{
    records = nullptr;
    count = fitCount(c, count, 4);
    if (count == 0)
        return SFNT_OK;
    records = allocArray<SubstLookupRecord>(c, count);
    if (!records) {
        count = 0;
        return SFNT_ERR_MEMORY;
    }
    for (uint16_t i = 0; i < count; ++i) {
        records[i].SequenceIndex = c.u16();
        records[i].LookupListIndex = c.u16();
    }
    return SFNT_OK;
}

SfntResult readCoverageSequence(SfntCursor& c, SfntCursor subtable, uint16_t& count, uint16_t*& offsets,
                                CoverageTable*& coverages)
{
    return readOffsetList(c, subtable, count, offsets, coverages, ExtIntCoverageTable);
}

// ---------------------------------------------------------------------------
// Subtables

namespace {

// Reads a class definition at the offset; format copy 0 when none was read.
void readClassDef(SfntCursor subtable, uint16_t offset, uint16_t& format, ClassDefTable*& classDef)
{
    classDef = nullptr;
    format = 0;
    ExtIntClassDefTab(subtable.at(offset), &classDef);
    if (classDef)
        format = classDef->ClassFormat;
}

SubtableReader gsubReaderFor(uint16_t type)
{
    switch (type) {
    case 1: return fillSubTableSingle;
    case 2: return fillSubTableMultiple;
    case 3: return fillSubTableAlternate;
    case 4: return fillSubTableLigature;
    case 5: return fillSubTableContext;
    case 6: return fillSubTableChainContext;
    case 7: return fillSubTableExtension;
    default: return nullptr;
    }
}

} // namespace

SfntResult SfntExtIntGsub(const uint8_t* bytes, uint32_t length, SfntLayout** layout)
{
    return readLayoutTable(bytes, length, layout, fillLookupList);
}

SfntResult fillLookupList(SfntCursor c, LookupListTable* list)
{
    return readLookupList(c, list, fillLookupTable);
}

SfntResult fillLookupTable(SfntCursor c, LookupTable* lookup)
{
    return readLookup(c, lookup, gsubReaderFor, "<fillLookupTable> GSUB unknown Lookup Type: %d !\n");
}

SfntResult fillSubTableSingle(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 1) {
        auto* s = newRecord<SingleSubstFormat1Subtable>(c, sub);
        if (!s)
            return SFNT_ERR_MEMORY;
        s->CoverageOffset = c.u16();
        s->DeltaGlyphID = c.s16();
        return ExtIntCoverageTable(base.at(s->CoverageOffset), &s->Coverage);
    }
    if (sub->SubstFormat == 2) {
        auto* s = newRecord<SingleSubstFormat2Subtable>(c, sub);
        if (!s)
            return SFNT_ERR_MEMORY;
        s->CoverageOffset = c.u16();
        s->GlyphCount = c.u16();
        readU16Array(c, s->GlyphCount, s->Substitute);
        return ExtIntCoverageTable(base.at(s->CoverageOffset), &s->Coverage);
    }
    SfntDiagnostic("unknown format identifier for single subst subtable !\n");
    return SFNT_OK;
}

SfntResult fillSequenceTable(SfntCursor c, SequenceTable* sequence)
{
    sequence->GlyphCount = c.u16();
    return readU16Array(c, sequence->GlyphCount, sequence->Substitute);
}

SfntResult fillSubTableMultiple(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic("unknown format identifier for multiple subst subtable ! %d\n", sub->SubstFormat);
        return SFNT_OK;
    }
    auto* s = newRecord<MultipleSubstFormat1Subtable>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    s->SubstFormat = 1;
    s->CoverageOffset = c.u16();
    s->SequenceCount = c.u16();
    readU16Array(c, s->SequenceCount, s->SequenceOffsets);
    SfntResult r = readAtOffsets(base, s->SequenceCount, s->SequenceOffsets, s->Sequences, fillSequenceTable);
    if (r != SFNT_OK)
        return r;
    return ExtIntCoverageTable(base.at(s->CoverageOffset), &s->Coverage);
}

SfntResult fillSubTableAlternate(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic("<fillSubTableAlternate> Error: pSubTableStruct->SubstFormat == 1 expected, found: %d !\n",
                    sub->SubstFormat);
        return SFNT_OK;
    }
    auto* s = newRecord<AlternateSubstFormat1Subtable>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    s->CoverageOffset = c.u16();
    s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
    if (!s->Coverage)
        return SFNT_ERR_MEMORY;
    s->AlternateSetCount = c.u16();
    int covered = 0;
    GetNumberOfCoverageValues(s->Coverage, &covered);
    if (covered != s->AlternateSetCount)
        SfntDiagnostic("Number of coverage values %d does not                             match number of AlternateSets %d ! \n",
                    covered, s->AlternateSetCount);
    readU16Array(c, s->AlternateSetCount, s->AlternateSetOffsets);
    return readAtOffsets(base, s->AlternateSetCount, s->AlternateSetOffsets, s->AlternateSets,
                         [](SfntCursor set, AlternateSetTable* a) {
                             a->GlyphCount = set.u16();
                             readU16Array(set, a->GlyphCount, a->Alternate);
                         });
}

SfntResult fillSubTableLigature(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic("Error: pSubTableStruct->SubstFormat == 1 expected !\n");
        SfntDiagnostic("unknown format identifier for ligature subst subtable ! %d\n", sub->SubstFormat);
        return 1;
    }
    auto* s = newRecord<LigatureSubstFormat1Subtable>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    s->CoverageOffset = c.u16();
    s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
    if (!s->Coverage)
        return SFNT_ERR_MEMORY;
    s->LigSetCount = c.u16();
    readU16Array(c, s->LigSetCount, s->LigatureSetOffsets);
    if (s->LigSetCount == 0)
        return SFNT_OK;
    s->LigatureSets = allocArray<LigatureSetTable>(c, s->LigSetCount);
    if (!s->LigatureSets) {
        s->LigSetCount = 0;
        freeAndNull(s->LigatureSetOffsets);
        return SFNT_ERR_MEMORY;
    }
    for (uint16_t i = 0; i < s->LigSetCount; ++i) {
        SfntCursor setBase = base.at(s->LigatureSetOffsets[i]);
        SfntCursor sc = setBase;
        LigatureSetTable& set = s->LigatureSets[i];
        set.LigatureCount = sc.u16();
        readU16Array(sc, set.LigatureCount, set.LigatureOffsets);
        if (set.LigatureCount == 0)
            continue;
        set.Ligatures = allocArray<LigatureTable>(c, set.LigatureCount);
        if (!set.Ligatures) {
            set.LigatureCount = 0;
            freeAndNull(set.LigatureOffsets);
            return SFNT_ERR_MEMORY;
        }
        for (uint16_t j = 0; j < set.LigatureCount; ++j) {
            SfntCursor lc = setBase.at(set.LigatureOffsets[j]);
            LigatureTable& lig = set.Ligatures[j];
            lig.LigGlyph = lc.u16();
            uint16_t comp = lc.u16();
            if (!lc.ok() || comp == 0)
                continue;
            // Room for CompCount entries: the later components, then 0.
            uint16_t later = fitCount(lc, comp - 1u, 2);
            lig.Component = allocArray<uint16_t>(c, later + 1u);
            if (!lig.Component)
                return SFNT_ERR_MEMORY;
            lig.CompCount = static_cast<uint16_t>(later + 1u);
            for (uint16_t k = 0; k < later; ++k)
                lig.Component[k] = lc.u16();
        }
    }
    return SFNT_OK;
}

SfntResult readContext2(SfntCursor c, ContextSubstFormat2Subtable* s)
{
    SfntCursor base = c;
    s->SubstFormat = c.u16();
    s->CoverageOffset = c.u16();
    s->ClassDefOffset = c.u16();
    s->SubClassSetCnt = c.u16();
    readU16Array(c, s->SubClassSetCnt, s->SubClassSetOffsets);
    s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
    if (!s->Coverage)
        return SFNT_ERR_MEMORY;
    readClassDef(base, s->ClassDefOffset, s->ClassDefFormat, s->ClassDef);
    return readAtOffsets(base, s->SubClassSetCnt, s->SubClassSetOffsets, s->pSubClassSetTable, fillSubClassSet,
                         true);
}

SfntResult fillSubClassSet(SfntCursor c, SubClassSetTable* set)
{
    return readOffsetList(c, c, set->SubClassRuleCnt, set->SubClassRuleOffsets, set->SubClassRules,
                          fillSubClassRule);
}

SfntResult fillSubClassRule(SfntCursor c, SubClassRuleTable* rule)
{
    uint16_t glyphCount = c.u16();
    rule->SubstCount = c.u16();
    if (!c.ok() || glyphCount == 0) {
        rule->SubstCount = 0;
        return c.ok() ? SFNT_OK : SFNT_ERR_BAD_DATA;
    }
    uint16_t classes = static_cast<uint16_t>(glyphCount - 1);
    readU16Array(c, classes, rule->Class);
    rule->GlyphCount = static_cast<uint16_t>(classes + 1);
    return readLookupRecords(c, rule->SubstCount, rule->SubstLookupRecords);
}

SfntResult fillChainSubClassSet(SfntCursor c, ChainSubClassSetTable* set)
{
    return readOffsetList(c, c, set->ChainSubClassRuleCnt, set->ChainSubClassRuleOffsets, set->ChainSubClassRules,
                          fillChainSubClassRule);
}

SfntResult fillChainSubClassRule(SfntCursor c, ChainSubClassRuleTable* rule)
{
    rule->BacktrackGlyphCount = c.u16();
    readU16Array(c, rule->BacktrackGlyphCount, rule->Backtrack);
    uint16_t inputCount = c.u16();
    if (inputCount > 0) {
        uint16_t classes = static_cast<uint16_t>(inputCount - 1);
        readU16Array(c, classes, rule->Input);
        rule->InputGlyphCount = static_cast<uint16_t>(classes + 1);
    }
    rule->LookaheadGlyphCount = c.u16();
    readU16Array(c, rule->LookaheadGlyphCount, rule->LookAhead);
    rule->SubstCount = c.u16();
    return readLookupRecords(c, rule->SubstCount, rule->SubstLookupRecords);
}

SfntResult readChainContext2(SfntCursor c, ChainContextSubstFormat2Subtable* s)
{
    SfntCursor base = c;
    s->SubstFormat = c.u16();
    s->CoverageOffset = c.u16();
    s->BacktrackClassDefOffset = c.u16();
    s->InputClassDefOffset = c.u16();
    s->LookaheadClassDefOffset = c.u16();
    s->ChainSubClassSetCnt = c.u16();
    readU16Array(c, s->ChainSubClassSetCnt, s->ChainSubClassSetOffsets);
    SfntResult r = readAtOffsets(base, s->ChainSubClassSetCnt, s->ChainSubClassSetOffsets, s->pChainSubClassSetTable,
                                 fillChainSubClassSet, true);
    if (r != SFNT_OK)
        return r;
    s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
    if (!s->Coverage)
        return SFNT_ERR_MEMORY;
    if (s->BacktrackClassDefOffset)
        readClassDef(base, s->BacktrackClassDefOffset, s->BacktrackClassDefFormat, s->BacktrackClassDef);
    if (s->InputClassDefOffset)
        readClassDef(base, s->InputClassDefOffset, s->InputClassDefFormat, s->InputClassDef);
    if (s->LookaheadClassDefOffset)
        readClassDef(base, s->LookaheadClassDefOffset, s->LookaheadClassDefFormat, s->LookaheadClassDef);
    return SFNT_OK;
}

SfntResult fillSubTableContext(SfntCursor c, SubTableStruct* sub)
{
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 2) {
        auto* s = newRecord<ContextSubstFormat2Subtable>(c, sub);
        return s ? readContext2(c, s) : SfntResult(SFNT_ERR_MEMORY);
    }
    if (sub->SubstFormat == 3)
        return newRecord<ContextSubstFormat3Subtable>(c, sub) ? SfntResult(SFNT_OK) : SfntResult(SFNT_ERR_MEMORY);
    if (sub->SubstFormat == 1)
        SfntDiagnostic("Error: CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    else
        SfntDiagnostic("Error: unknown CONTEXT_SUBSTITUTION Format %d\n", sub->SubstFormat);
    return 1;
}

SfntResult fillSubTableChainContext(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 2) {
        auto* s = newRecord<ChainContextSubstFormat2Subtable>(c, sub);
        return s ? readChainContext2(base, s) : SfntResult(SFNT_ERR_MEMORY);
    }
    if (sub->SubstFormat == 3) {
        auto* s = newRecord<ChainContextSubstFormat3Subtable>(c, sub);
        if (!s)
            return SFNT_ERR_MEMORY;
        return readChainContext3(c, base, s, &ChainContextSubstFormat3Subtable::SubstCount,
                                 &ChainContextSubstFormat3Subtable::SubstLookupRecords);
    }
    if (sub->SubstFormat == 1)
        SfntDiagnostic("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    else
        SfntDiagnostic("Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d\n", sub->SubstFormat);
    return 1;
}

SfntResult readExtension(SfntCursor c, SubTableStruct* sub, const ExtensionKind& kind)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic(kind.formatMessage, sub->SubstFormat);
        return SFNT_OK;
    }
    auto* s = newRecord<ExtensionFormat1Subtable>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    s->ExtensionLookupType = c.u16();
    s->ExtensionOffset = c.u32();
    // An extension never wraps another extension, so this recursion ends here.
    if (s->ExtensionLookupType < 1 || s->ExtensionLookupType > kind.lastType) {
        SfntDiagnostic(kind.typeMessage, s->ExtensionLookupType);
        return SFNT_OK;
    }
    s->Inner = allocOne<SubTableStruct>(c);
    if (!s->Inner)
        return SFNT_ERR_MEMORY;
    SfntResult r = kind.readerFor(s->ExtensionLookupType)(base.at(s->ExtensionOffset), s->Inner);
    return kind.passInnerMemoryFailure && r == SFNT_ERR_MEMORY ? r : SfntResult(SFNT_OK);
}

SfntResult fillSubTableExtension(SfntCursor c, SubTableStruct* sub)
{
    static const ExtensionKind gsub{gsubReaderFor, 6, "tteigsub <fillSubTableExtension>: unexpected format %d\n",
                                    "<fillSubTableExtension> GSUB unknown Extension Lookup Type: %d !\n", true};
    return readExtension(c, sub, gsub);
}
