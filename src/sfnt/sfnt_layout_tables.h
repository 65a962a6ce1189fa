// Descriptions of the layout table header and its script, feature and
// lookup lists (see sfnt_layout_describe.h for the visitor calls).
#pragma once

#include "sfnt/sfnt_layout_subtables.h"

namespace sfntlayout {

// Visits the fields in the order the table stores them, because a visitor that reads bytes takes
// each field from where the last call ended.
template <class V>
void describe(V& v, LangSysTable& l)
{
    v.u16(Field::Word, l.LookupOrder);
    v.u16(Field::FeatureIndex, l.ReqFeatureIndex);
    v.u16(Field::Count, l.FeatureCount);
    v.array(Field::FeatureIndex, l.FeatureCount, l.FeatureIndex, Span::Count);
}

// Offsets from the script table.
template <class V>
void describe(V& v, LangSysRecord& r)
{
    v.u32(Field::Tag, r.LangSysTag);
    v.offsetHeld(Link::Required, r.LangSysOffset, r.LangSys);
}

template <class V>
void describe(V& v, ScriptTable& s)
{
    // A script may define no default language system, so a zero offset is legal here, unlike in
    // the tagged records.
    v.offsetHeld(Link::Optional, s.DefaultLangSysOffset, s.DefaultLangSys);
    v.u16(Field::Count, s.LangSysCount);
    v.records(s.LangSysCount, s.LangSysRecords);
}

// Offsets from the script list.
template <class V>
void describe(V& v, ScriptRecord& r)
{
    v.u32(Field::Tag, r.ScriptTag);
    v.offsetHeld(Link::Required, r.ScriptOffset, r.Script);
}

template <class V>
void describe(V& v, ScriptListTable& l)
{
    v.u16(Field::Count, l.ScriptCount);
    v.records(l.ScriptCount, l.ScriptRecords);
}

// The parameter block of the kind the feature's tag names
// (SfntFeatureParamsKind); the record keeps the kind.
template <class V>
void describe(V& v, FeatureParamsTable& p, uint16_t kind)
{
    // The kind is not in the block's bytes: it comes from the caller and must be set before the
    // branches below, which choose the layout by p.Kind.
    v.derived(p.Kind, kind);
    if (p.Kind == FEATURE_PARAMS_SIZE) {
        v.u16(Field::Word, p.DesignSize);
        v.u16(Field::Word, p.SubfamilyIdentifier);
        v.u16(Field::NameId, p.SubfamilyNameID);
        v.u16(Field::Word, p.RangeStart);
        v.u16(Field::Word, p.RangeEnd);
        // The size block ends here and has no version word, so it must not fall into the fields
        // the other kinds share.
        return;
    }
    v.u16(Field::Version, p.Version);
    v.u16(Field::NameId, p.UINameID);
    if (p.Kind != FEATURE_PARAMS_CHARACTER_VARIANT)
        return;
    v.u16(Field::NameId, p.TooltipTextNameID);
    v.u16(Field::NameId, p.SampleTextNameID);
    v.u16(Field::Count, p.NumNamedParameters);
    v.u16(Field::NameId, p.FirstParamUILabelNameID);
    v.u16(Field::Count, p.CharCount);
    v.codepoints(p.CharCount, p.Characters);
}

template <class V>
void describe(V& v, FeatureTable& f, uint16_t paramsKind)
{
    if (paramsKind)
        v.offset(Link::Optional, f.FeatureParams, f.Params, paramsKind);
    else
        v.u16(Field::Word, f.FeatureParams); // a block this program does not know
    v.u16(Field::Count, f.LookupCount);
    v.array(Field::LookupIndex, f.LookupCount, f.LookupListIndex, Span::Count);
}

// Offsets from the feature list.
template <class V>
void describe(V& v, FeatureRecord& r)
{
    v.u32(Field::Tag, r.FeatureTag);
    // The kind is worked out from the tag, so the tag has to be visited first; the feature table
    // alone cannot tell how to read its parameters.
    v.offsetHeld(Link::Required, r.FeatureOffset, r.Feature, SfntFeatureParamsKind(r.FeatureTag));
}

template <class V>
void describe(V& v, FeatureListTable& l)
{
    v.u16(Field::Count, l.FeatureCount);
    v.records(l.FeatureCount, l.FeatureRecords);
}

template <class V>
void describe(V& v, LookupTable& l, LayoutTableKind table)
{
    v.u16(Field::LookupType, l.LookupType);
    v.u16(Field::LookupFlag, l.LookupFlag);
    v.u16(Field::Count, l.SubTableCount);
    // Uses LookupType to pick the record of a subtable, so the type must already be visited.
    v.subtables(l.SubTableCount, l.SubTables, table, l.LookupType);
    // The word follows the subtable offsets and exists only when the flag bit is set; visiting it
    // regardless would run into bytes that belong to something else.
    if (l.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET)
        v.u16(Field::Word, l.MarkFilteringSet);
}

template <class V>
void describe(V& v, LookupListTable& l, LayoutTableKind table)
{
    v.u16(Field::Count, l.LookupCount);
    v.offsets(Link::Required, l.LookupCount, l.LookupOffsets, l.Lookups, table);
}

// Only the lookup list needs to know the table: lookup type numbers mean different things in GSUB
// and GPOS, while scripts and features are laid out alike.
template <class V>
void describe(V& v, SfntLayout& l, LayoutTableKind table)
{
    v.u32(Field::Version, l.Version);
    v.offsetHeld(Link::Optional, l.ScriptListOffset, l.ScriptList);
    v.offsetHeld(Link::Optional, l.FeatureListOffset, l.FeatureList);
    v.offsetHeld(Link::Optional, l.LookupListOffset, l.LookupList, table);
}

} // namespace sfntlayout
