// Reader of the 'GSUB' table, and the header, script list, feature list and
// lookup reading shared with the 'GPOS' reader.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_reader.h"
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
    LayoutReader reader(c);
    describe(reader, *langSys);
    if (reader.status() != SFNT_OK)
        return reader.status();
    // A header cut short reads its count as 0, so nothing more was read.
    return reader.cursor().ok() ? SFNT_OK : SFNT_ERR_BAD_DATA;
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

// The parameter block is read by the feature list, which knows the tag.
SfntResult fillFeatureTable(SfntCursor c, FeatureTable* feature)
{
    LayoutReader reader(c);
    describe(reader, *feature, uint16_t(0));
    if (reader.status() != SFNT_OK)
        return reader.status();
    if (reader.cursor().ok())
        return SFNT_OK;
    // A header cut short keeps no parameter offset (its count read as 0).
    feature->FeatureParams = 0;
    return SFNT_ERR_BAD_DATA;
}

SfntResult readLookupList(SfntCursor c, LookupListTable* list, LayoutTableKind table)
{
    LayoutReader reader(c);
    describe(reader, *list, table);
    if (reader.status() != SFNT_OK)
        return reader.status();
    // A list cut short before its count holds nothing.
    return reader.cursor().ok() ? SFNT_OK : SFNT_ERR_BAD_DATA;
}

SfntResult readLookup(SfntCursor c, LookupTable* lookup, LayoutTableKind table,
                      SubtableReader (*readerFor)(uint16_t type), const char* unknownMessage)
{
    if (!c.has(6)) {
        // A header cut short keeps no type or flag.
        lookup->LookupType = lookup->LookupFlag = 0;
        return SFNT_ERR_BAD_DATA;
    }
    const uint16_t markFilteringSet = lookup->MarkFilteringSet;
    LayoutReader reader(c);
    describe(reader, *lookup, table);
    if (reader.status() != SFNT_OK) {
        // Without its subtable entries a lookup keeps nothing after them.
        lookup->MarkFilteringSet = markFilteringSet;
        return reader.status();
    }
    SubtableReader read = readerFor(lookup->LookupType);
    for (uint16_t i = 0; i < lookup->SubTableCount; ++i) {
        SubTableStruct* st = &lookup->SubTables[i];
        if (!read) {
            SfntDiagnostic(unknownMessage, lookup->LookupType);
            continue;
        }
        read(c.at(st->SubTableOffset), st);
    }
    return SFNT_OK;
}

// ---------------------------------------------------------------------------
// Subtables

namespace {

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
    return readLookupList(c, list, LayoutTableKind::Gsub);
}

SfntResult fillLookupTable(SfntCursor c, LookupTable* lookup)
{
    return readLookup(c, lookup, LayoutTableKind::Gsub, gsubReaderFor, "<fillLookupTable> GSUB unknown Lookup Type: %d !\n");
}

SfntResult fillSubTableSingle(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 1)
        return readSubtableBody<SingleSubstFormat1Subtable>(base, sub);
    if (sub->SubstFormat == 2)
        return readSubtableBody<SingleSubstFormat2Subtable>(base, sub);
    SfntDiagnostic("unknown format identifier for single subst subtable !\n");
    return SFNT_OK;
}

SfntResult fillSequenceTable(SfntCursor c, SequenceTable* sequence)
{
    LayoutReader reader(c);
    describe(reader, *sequence);
    return reader.status();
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
    return readSubtableBody<MultipleSubstFormat1Subtable>(base, sub);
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
    // The count as the table gives it, before it is cut to the bytes.
    const uint16_t setCount = base.at(4).u16();
    SfntResult r = readSubtableBody<AlternateSubstFormat1Subtable>(base, sub);
    auto* s = static_cast<AlternateSubstFormat1Subtable*>(sub->Data);
    if (s && s->Coverage) {
        int covered = 0;
        GetNumberOfCoverageValues(s->Coverage, &covered);
        if (covered != setCount)
            SfntDiagnostic("Number of coverage values %d does not                             match number of AlternateSets %d ! \n",
                        covered, setCount);
    }
    return r;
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
    return readSubtableBody<LigatureSubstFormat1Subtable>(base, sub);
}

SfntResult fillSubClassSet(SfntCursor c, SubClassSetTable* set)
{
    LayoutReader reader(c);
    describe(reader, *set, Field::Class);
    return reader.status();
}

SfntResult fillSubClassRule(SfntCursor c, SubClassRuleTable* rule)
{
    uint16_t glyphCount = c.u16();
    rule->SubstCount = c.u16();
    if (!c.ok() || glyphCount == 0) {
        rule->SubstCount = 0;
        return c.ok() ? SFNT_OK : SFNT_ERR_BAD_DATA;
    }
    // Past a rule with input, the description's reading.
    rule->GlyphCount = glyphCount;
    LayoutReader reader(c.at(0));
    reader.cursor().skip(4);
    reader.array(Field::Class, rule->GlyphCount, rule->Class, Span::AllButFirst);
    reader.records(rule->SubstCount, rule->SubstLookupRecords);
    return reader.status();
}

SfntResult fillChainSubClassSet(SfntCursor c, ChainSubClassSetTable* set)
{
    LayoutReader reader(c);
    describe(reader, *set, Field::Class);
    return reader.status();
}

SfntResult fillChainSubClassRule(SfntCursor c, ChainSubClassRuleTable* rule)
{
    LayoutReader reader(c);
    describe(reader, *rule, Field::Class);
    return reader.status();
}

SfntResult fillSubTableContext(SfntCursor c, SubTableStruct* sub)
{
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 2)
        return readSubtableBody<ContextSubstFormat2Subtable>(c, sub);
    if (sub->SubstFormat == 3)
        return readSubtableBody<ContextSubstFormat3Subtable>(c, sub);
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
    if (sub->SubstFormat == 2)
        return readSubtableBody<ChainContextSubstFormat2Subtable>(base, sub);
    if (sub->SubstFormat == 3)
        return readSubtableBody<ChainContextSubstFormat3Subtable>(base, sub);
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
