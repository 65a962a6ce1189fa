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

SfntResult readLayoutTable(const uint8_t* bytes, uint32_t length, SfntLayout** layout, LayoutTableKind table)
{
    if (!layout)
        return SFNT_ERR_BAD_DATA;
    *layout = nullptr;
    auto* l = static_cast<SfntLayout*>(zebmalloc(sizeof(SfntLayout)));
    if (!l)
        return SFNT_ERR_MEMORY;
    *layout = l;
    SfntReadBudget budget = layoutReadBudget(length);
    LayoutReader reader(SfntCursor(bytes, bytes ? length : 0, &budget));
    describe(reader, *l, table);
    return SFNT_OK;
}

SfntResult fillScriptList(SfntCursor c, ScriptListTable* list)
{
    return readRecord(c, *list);
}

SfntResult fillScriptTable(SfntCursor c, ScriptTable* script)
{
    if (!c.has(4)) {
        // A header cut short keeps nothing, not even the default's offset.
        script->DefaultLangSysOffset = 0;
        return SFNT_ERR_BAD_DATA;
    }
    return readRecord(c, *script);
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

// A parameter block at the offset from base; one cut short reads as none
// (all 0, its kind too).
SfntResult readParamsAt(SfntCursor base, uint16_t offset, uint16_t kind, FeatureParamsTable& p)
{
    LayoutReader reader(base.at(offset));
    describe(reader, p, kind);
    if (!reader.cursor().ok()) {
        std::free(p.Characters);
        p = FeatureParamsTable{};
    }
    return reader.status();
}

} // namespace

// The parameter block is read only for a tag whose block this program
// knows. Early fonts put the 'size' block at its offset from the feature list
// instead of the feature table: that reading is taken when only it makes
// sense. A block cut short, and a 'size' block without a design size, are
// dropped.
SfntResult readFeature(SfntCursor featureList, uint64_t offset, FeatureTable* feature, uint16_t paramsKind)
{
    SfntResult r = fillFeatureTable(featureList.at(offset), feature);
    if (!feature->FeatureParams || !paramsKind)
        return r;
    FeatureParamsTable p{};
    SfntResult params = readParamsAt(featureList.at(offset), feature->FeatureParams, paramsKind, p);
    if (paramsKind == FEATURE_PARAMS_SIZE && !plausibleSize(p)) {
        FeatureParamsTable fromList{};
        readParamsAt(featureList, feature->FeatureParams, paramsKind, fromList);
        if (plausibleSize(fromList))
            p = fromList;
    }
    if (p.Kind == 0 || (p.Kind == FEATURE_PARAMS_SIZE && p.DesignSize == 0))
        return r == SFNT_ERR_MEMORY ? r : SfntResult(SFNT_ERR_BAD_DATA);
    feature->Params = allocOne<FeatureParamsTable>(featureList);
    if (!feature->Params) {
        std::free(p.Characters);
        return SFNT_ERR_MEMORY;
    }
    *feature->Params = p;
    return r == SFNT_ERR_MEMORY ? r : params;
}

SfntResult fillFeatureList(SfntCursor c, FeatureListTable* list)
{
    return readRecord(c, *list);
}

// The parameter block is read by readFeature, which knows the tag.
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

SfntResult readLookup(SfntCursor c, LookupTable* lookup, LayoutTableKind table, const char* unknownMessage)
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
    SubtableReader read = subtableReaderFor(table, lookup->LookupType);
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

SfntResult SfntExtIntGsub(const uint8_t* bytes, uint32_t length, SfntLayout** layout)
{
    return readLayoutTable(bytes, length, layout, LayoutTableKind::Gsub);
}

SfntResult fillLookupList(SfntCursor c, LookupListTable* list)
{
    return readLookupList(c, list, LayoutTableKind::Gsub);
}

SfntResult fillLookupTable(SfntCursor c, LookupTable* lookup)
{
    return readLookup(c, lookup, LayoutTableKind::Gsub, "<fillLookupTable> GSUB unknown Lookup Type: %d !\n");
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
    return readRecord(c, *sequence);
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
    return readRecord(c, *set, Field::Class);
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
    return readRecord(c, *set, Field::Class);
}

SfntResult fillChainSubClassRule(SfntCursor c, ChainSubClassRuleTable* rule)
{
    return readRecord(c, *rule, Field::Class);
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
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic(kind.formatMessage, sub->SubstFormat);
        return SFNT_OK;
    }
    SfntResult r = readSubtableBody<ExtensionFormat1Subtable>(c, sub, kind.table);
    auto* s = static_cast<ExtensionFormat1Subtable*>(sub->Data);
    if (!s)
        return r;
    // An extension never wraps another extension, so this recursion ends here.
    if (!wrapsLookupType(kind.table, s->ExtensionLookupType, false)) {
        SfntDiagnostic(kind.typeMessage, s->ExtensionLookupType);
        return SFNT_OK;
    }
    // Once the wrapped entry is had, a memory failure is the wrapped subtable's.
    if (r == SFNT_ERR_MEMORY && s->Inner && !kind.passInnerMemoryFailure)
        return SFNT_OK;
    return r;
}

SfntResult fillSubTableExtension(SfntCursor c, SubTableStruct* sub)
{
    static const ExtensionKind gsub{LayoutTableKind::Gsub, "tteigsub <fillSubTableExtension>: unexpected format %d\n",
                                    "<fillSubTableExtension> GSUB unknown Extension Lookup Type: %d !\n", true};
    return readExtension(c, sub, gsub);
}
