// Description of the ligature substitution subtable ('GSUB' type 4): per
// covered first glyph a set of ligatures (see sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

// The record keeps room for CompCount entries, the later components then 0;
// the table holds the later components only.
template <class V>
void describe(V& v, LigatureTable& l)
{
    v.u16(Field::OutputGlyph, l.LigGlyph);
    v.u16(Field::Count, l.CompCount);
    v.array(Field::GlyphId, l.CompCount, l.Component, Span::AllButFirstThenZero);
}

template <class V>
void describe(V& v, LigatureSetTable& s)
{
    v.u16(Field::Count, s.LigatureCount);
    v.offsets(Link::Required, s.LigatureCount, s.LigatureOffsets, s.Ligatures);
}

template <class V>
void describe(V& v, LigatureSubstFormat1Subtable& s)
{
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.LigSetCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Required, s.LigSetCount, s.LigatureSetOffsets, s.LigatureSets);
}

} // namespace sfntlayout
