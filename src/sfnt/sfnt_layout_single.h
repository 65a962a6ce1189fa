// Descriptions of the single substitution ('GSUB' type 1) and single
// adjustment ('GPOS' type 1) subtables (see sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

template <class V>
void describe(V& v, SingleSubstFormat1Subtable& s)
{
    v.offsetHeld(Link::Required, s.CoverageOffset, s.Coverage);
    v.s16(Field::GlyphDelta, s.DeltaGlyphID);
}

template <class V>
void describe(V& v, SingleSubstFormat2Subtable& s)
{
    v.offsetHeld(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.GlyphCount);
    v.parallel(s.CoverageOffset);
    v.array(Field::OutputGlyph, s.GlyphCount, s.Substitute, Span::Count);
}

// Both formats share the record: format 1 holds one value record (and
// ValueCount 0), format 2 one per covered glyph.
template <class V>
void describe(V& v, SinglePosSubtable& s, uint16_t format)
{
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::ValueFormat, s.ValueFormat);
    if (format == 1) {
        uint16_t one = 1;
        v.values(one, s.Values, s.ValueFormat);
    } else {
        v.u16(Field::Count, s.ValueCount);
        v.parallel(s.CoverageOffset);
        v.values(s.ValueCount, s.Values, s.ValueFormat);
    }
    v.valueDevices(s.Devices);
}

} // namespace sfntlayout
