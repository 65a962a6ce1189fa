// Descriptions of the context and chained context subtables of both tables
// ('GSUB' types 5 and 6, 'GPOS' types 7 and 8) and of the reverse chained
// single substitution ('GSUB' type 8) (see sfnt_layout_describe.h). Rules
// by glyph (format 1) and by class (format 2) share their records; input
// names the kind of their input words.
#pragma once

#include "sfnt/sfnt_layout_describe.h"

// The reverse chained single substitution. Its subtables are not kept in
// the decoded record; walkers of the table bytes describe them into this.
struct ReverseChainSingleSubstFormat1Subtable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t BacktrackGlyphCount;
    uint16_t* BacktrackCoverageOffsets;
    CoverageTable* BacktrackCoverages;
    uint16_t LookaheadGlyphCount;
    uint16_t* LookaheadCoverageOffsets;
    CoverageTable* LookaheadCoverages;
    uint16_t GlyphCount;
    uint16_t* Substitute;
};

namespace sfntlayout {

template <class V>
void describe(V& v, ClassRuleTable& r, Field input)
{
    v.u16(Field::Count, r.GlyphCount);
    v.u16(Field::Count, r.SubstCount);
    v.array(input, r.GlyphCount, r.Class, Span::AllButFirst);
    v.records(r.SubstCount, r.SubstLookupRecords);
}

template <class V>
void describe(V& v, ClassRuleSetTable& s, Field input)
{
    v.u16(Field::Count, s.SubClassRuleCnt);
    v.offsets(Link::Required, s.SubClassRuleCnt, s.SubClassRuleOffsets, s.SubClassRules, input);
}

template <class V>
void describe(V& v, ChainClassRuleTable& r, Field input)
{
    v.u16(Field::Count, r.BacktrackGlyphCount);
    v.array(input, r.BacktrackGlyphCount, r.Backtrack, Span::Count);
    v.u16(Field::Count, r.InputGlyphCount);
    v.array(input, r.InputGlyphCount, r.Input, Span::AllButFirst);
    v.u16(Field::Count, r.LookaheadGlyphCount);
    v.array(input, r.LookaheadGlyphCount, r.LookAhead, Span::Count);
    v.u16(Field::Count, r.SubstCount);
    v.records(r.SubstCount, r.SubstLookupRecords);
}

template <class V>
void describe(V& v, ChainClassRuleSetTable& s, Field input)
{
    v.u16(Field::Count, s.ChainSubClassRuleCnt);
    v.offsets(Link::Required, s.ChainSubClassRuleCnt, s.ChainSubClassRuleOffsets, s.ChainSubClassRules, input);
}

// Format 1 ('GPOS' type 7; 'GSUB' type 5 in the table bytes): rule sets
// per covered glyph.
template <class V>
void describe(V& v, ContextPosFormat1Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.PosRuleSetCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Optional, s.PosRuleSetCount, s.PosRuleSetOffsets, s.PosRuleSets, Field::GlyphId);
}

// Format 2 of both tables: rule sets per class of the first glyph.
template <class V>
void describe(V& v, ClassContextFormat2Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.offset(Link::Required, s.ClassDefOffset, s.ClassDef);
    v.derived(s.ClassDefFormat, s.ClassDef ? s.ClassDef->ClassFormat : uint16_t(0));
    v.u16(Field::Count, s.SubClassSetCnt);
    v.offsets(Link::Optional, s.SubClassSetCnt, s.SubClassSetOffsets, s.pSubClassSetTable, Field::Class);
}

// Format 3 ('GPOS' type 7; 'GSUB' type 5 in the table bytes): one coverage
// per input position.
template <class V>
void describe(V& v, ContextPosFormat3Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.u16(Field::Count, s.GlyphCount);
    v.u16(Field::Count, s.SubstCount);
    v.offsets(Link::Required, s.GlyphCount, s.CoverageOffsets, s.Coverages);
    v.records(s.SubstCount, s.SubstLookupRecords);
}

// Chained format 1 ('GPOS' type 8; 'GSUB' type 6 in the table bytes).
template <class V>
void describe(V& v, ChainContextPosFormat1Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.ChainPosRuleSetCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Optional, s.ChainPosRuleSetCount, s.ChainPosRuleSetOffsets, s.ChainPosRuleSets, Field::GlyphId);
}

template <class V>
void describe(V& v, ChainClassContextFormat2Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.offset(Link::Optional, s.BacktrackClassDefOffset, s.BacktrackClassDef);
    v.derived(s.BacktrackClassDefFormat, s.BacktrackClassDef ? s.BacktrackClassDef->ClassFormat : uint16_t(0));
    v.offset(Link::Optional, s.InputClassDefOffset, s.InputClassDef);
    v.derived(s.InputClassDefFormat, s.InputClassDef ? s.InputClassDef->ClassFormat : uint16_t(0));
    v.offset(Link::Optional, s.LookaheadClassDefOffset, s.LookaheadClassDef);
    v.derived(s.LookaheadClassDefFormat, s.LookaheadClassDef ? s.LookaheadClassDef->ClassFormat : uint16_t(0));
    v.u16(Field::Count, s.ChainSubClassSetCnt);
    v.offsets(Link::Optional, s.ChainSubClassSetCnt, s.ChainSubClassSetOffsets, s.pChainSubClassSetTable,
              Field::Class);
}

// The three coverage sequences and the lookup records of chained format 3;
// the 'GPOS' record keeps the format too.
template <class V, class S>
void describeChainFormat3(V& v, S& s)
{
    v.u16(Field::Count, s.BacktrackGlyphCount);
    v.offsets(Link::Required, s.BacktrackGlyphCount, s.BacktrackCoverageOffsets, s.BacktrackCoverages);
    v.u16(Field::Count, s.InputGlyphCount);
    v.offsets(Link::Required, s.InputGlyphCount, s.InputCoverageOffsets, s.InputCoverages);
    v.u16(Field::Count, s.LookaheadGlyphCount);
    v.offsets(Link::Required, s.LookaheadGlyphCount, s.LookaheadCoverageOffsets, s.LookaheadCoverages);
    v.u16(Field::Count, s.SubstCount);
    v.records(s.SubstCount, s.SubstLookupRecords);
}

template <class V>
void describe(V& v, ChainContextSubstFormat3Subtable& s)
{
    describeChainFormat3(v, s);
}

template <class V>
void describe(V& v, ChainContextPosFormat3Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    describeChainFormat3(v, s);
}

// Format 3 of 'GSUB' type 5 is kept as an empty placeholder: nothing of it
// is read into the record (byte walkers describe it as ContextPosFormat3).
template <class V>
void describe(V&, ContextSubstFormat3Subtable&)
{
}

template <class V>
void describe(V& v, ReverseChainSingleSubstFormat1Subtable& s)
{
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.BacktrackGlyphCount);
    v.offsets(Link::Required, s.BacktrackGlyphCount, s.BacktrackCoverageOffsets, s.BacktrackCoverages);
    v.u16(Field::Count, s.LookaheadGlyphCount);
    v.offsets(Link::Required, s.LookaheadGlyphCount, s.LookaheadCoverageOffsets, s.LookaheadCoverages);
    v.u16(Field::Count, s.GlyphCount);
    v.parallel(s.CoverageOffset);
    v.array(Field::OutputGlyph, s.GlyphCount, s.Substitute, Span::Count);
}

} // namespace sfntlayout
