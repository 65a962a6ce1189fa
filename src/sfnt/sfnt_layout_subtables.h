// The one switch over (table, lookup type, format) that every walker of the
// layout subtables goes through, with all format families (see
// sfnt_layout_describe.h for the visitor calls).
#pragma once

#include "sfnt/sfnt_layout_context.h"
#include "sfnt/sfnt_layout_cursive.h"
#include "sfnt/sfnt_layout_describe.h"
#include "sfnt/sfnt_layout_extension.h"
#include "sfnt/sfnt_layout_ligature.h"
#include "sfnt/sfnt_layout_mark.h"
#include "sfnt/sfnt_layout_multiple.h"
#include "sfnt/sfnt_layout_pair.h"
#include "sfnt/sfnt_layout_single.h"

namespace sfntlayout {

// Which record a subtable of the table, lookup type and format is kept in.
// Walkers of decoded records see the formats the readers keep; a walker of
// the table bytes (V::kWalksBytes) also the formats kept as placeholders or
// not kept, described into scratch records of their layout.
enum class SubtableRecord : uint8_t {
    None,
    SingleSubst1, SingleSubst2, MultipleSubst1, AlternateSubst1, LigatureSubst1,
    ContextSubst3Placeholder, ContextGlyph1, ClassContext2, ContextCoverage3,
    ChainContextGlyph1, ChainClassContext2, ChainContextSubst3, ChainContextPos3, ReverseChain1,
    Extension1,
    SinglePos, PairPos1, PairPos2, CursivePos1, MarkBasePos1, MarkLigPos1,
};

inline SubtableRecord subtableRecord(LayoutTableKind table, uint16_t lookupType, uint16_t format, bool bytes)
{
    using R = SubtableRecord;
    if (table == LayoutTableKind::Gsub) {
        switch (lookupType) {
        case GSUB_LOOKUP_SINGLE: return format == 1 ? R::SingleSubst1 : format == 2 ? R::SingleSubst2 : R::None;
        case GSUB_LOOKUP_MULTIPLE: return format == 1 ? R::MultipleSubst1 : R::None;
        case GSUB_LOOKUP_ALTERNATE: return format == 1 ? R::AlternateSubst1 : R::None;
        case GSUB_LOOKUP_LIGATURE: return format == 1 ? R::LigatureSubst1 : R::None;
        case GSUB_LOOKUP_CONTEXT:
            if (format == 2)
                return R::ClassContext2;
            if (format == 3)
                return bytes ? R::ContextCoverage3 : R::ContextSubst3Placeholder;
            return bytes && format == 1 ? R::ContextGlyph1 : R::None;
        case GSUB_LOOKUP_CHAINING_CONTEXT:
            if (format == 2)
                return R::ChainClassContext2;
            if (format == 3)
                return R::ChainContextSubst3;
            return bytes && format == 1 ? R::ChainContextGlyph1 : R::None;
        case GSUB_LOOKUP_EXTENSION: return format == 1 ? R::Extension1 : R::None;
        case GSUB_LOOKUP_REVERSE_CHAINING_SINGLE: return bytes && format == 1 ? R::ReverseChain1 : R::None;
        default: return R::None;
        }
    }
    switch (lookupType) {
    case GPOS_LOOKUP_SINGLE: return format == 1 || format == 2 ? R::SinglePos : R::None;
    case GPOS_LOOKUP_PAIR: return format == 1 ? R::PairPos1 : format == 2 ? R::PairPos2 : R::None;
    case GPOS_LOOKUP_CURSIVE: return format == 1 ? R::CursivePos1 : R::None;
    case GPOS_LOOKUP_MARK_TO_BASE:
    case GPOS_LOOKUP_MARK_TO_MARK: return format == 1 ? R::MarkBasePos1 : R::None;
    case GPOS_LOOKUP_MARK_TO_LIGATURE: return format == 1 ? R::MarkLigPos1 : R::None;
    case GPOS_LOOKUP_CONTEXT:
        return format == 1 ? R::ContextGlyph1 : format == 2 ? R::ClassContext2 : format == 3 ? R::ContextCoverage3 : R::None;
    case GPOS_LOOKUP_CHAINED_CONTEXT:
        return format == 1   ? R::ChainContextGlyph1
             : format == 2 ? R::ChainClassContext2
             : format == 3 ? R::ChainContextPos3
                           : R::None;
    case GPOS_LOOKUP_EXTENSION: return format == 1 ? R::Extension1 : R::None;
    default: return R::None;
    }
}

template <class V, class = void>
struct WalksBytes {
    static constexpr bool value = false;
};
template <class V>
struct WalksBytes<V, decltype(void(V::kWalksBytes))> {
    static constexpr bool value = V::kWalksBytes;
};

// A subtable of the lookup type: its format word, then the format record
// kept in st.Data. Returns false for a format without a record (nothing is
// visited after the format).
template <class V>
bool describeSubtable(V& v, LayoutTableKind table, uint16_t lookupType, SubTableStruct& st)
{
    using R = SubtableRecord;
    v.u16(Field::Format, st.SubstFormat);
    switch (subtableRecord(table, lookupType, st.SubstFormat, WalksBytes<V>::value)) {
    case R::None: return false;
    case R::SingleSubst1: v.template body<SingleSubstFormat1Subtable>(st.Data); break;
    case R::SingleSubst2: v.template body<SingleSubstFormat2Subtable>(st.Data); break;
    case R::MultipleSubst1: v.template body<MultipleSubstFormat1Subtable>(st.Data); break;
    case R::AlternateSubst1: v.template body<AlternateSubstFormat1Subtable>(st.Data); break;
    case R::LigatureSubst1: v.template body<LigatureSubstFormat1Subtable>(st.Data); break;
    case R::ContextSubst3Placeholder: v.template body<ContextSubstFormat3Subtable>(st.Data); break;
    case R::ContextGlyph1: v.template body<ContextPosFormat1Subtable>(st.Data); break;
    case R::ClassContext2: v.template body<ClassContextFormat2Subtable>(st.Data); break;
    case R::ContextCoverage3: v.template body<ContextPosFormat3Subtable>(st.Data); break;
    case R::ChainContextGlyph1: v.template body<ChainContextPosFormat1Subtable>(st.Data); break;
    case R::ChainClassContext2: v.template body<ChainClassContextFormat2Subtable>(st.Data); break;
    case R::ChainContextSubst3: v.template body<ChainContextSubstFormat3Subtable>(st.Data); break;
    case R::ChainContextPos3: v.template body<ChainContextPosFormat3Subtable>(st.Data); break;
    case R::ReverseChain1: v.template body<ReverseChainSingleSubstFormat1Subtable>(st.Data); break;
    case R::Extension1: v.template body<ExtensionFormat1Subtable>(st.Data, table); break;
    case R::SinglePos: v.template body<SinglePosSubtable>(st.Data, st.SubstFormat); break;
    case R::PairPos1: v.template body<PairPosFormat1Subtable>(st.Data); break;
    case R::PairPos2: v.template body<PairPosFormat2Subtable>(st.Data); break;
    case R::CursivePos1: v.template body<CursivePosFormat1Subtable>(st.Data); break;
    case R::MarkBasePos1: v.template body<MarkBasePosFormat1Subtable>(st.Data); break;
    case R::MarkLigPos1: v.template body<MarkLigPosFormat1Subtable>(st.Data); break;
    }
    return true;
}

// A subtable reached through an offset (an extension's wrapped subtable).
template <class V>
void describe(V& v, SubTableStruct& st, LayoutTableKind table, uint16_t lookupType)
{
    describeSubtable(v, table, lookupType, st);
}

} // namespace sfntlayout
