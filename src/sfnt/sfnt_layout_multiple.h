// Descriptions of the multiple ('GSUB' type 2) and alternate (type 3)
// substitution subtables: a glyph list per covered glyph (see
// sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

template <class V>
void describe(V& v, SequenceTable& s)
{
    v.u16(Field::Count, s.GlyphCount);
    // The array is as long as the count; when the bytes end early the reader lowers GlyphCount to
    // match.
    v.array(Field::OutputGlyph, s.GlyphCount, s.Substitute, Span::Count);
}

template <class V>
void describe(V& v, MultipleSubstFormat1Subtable& s)
{
    // Takes no bytes: the format word is read before this description runs, and the reader copies
    // the value it was given.
    v.formatCopy(s.SubstFormat);
    v.offsetHeld(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.SequenceCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Required, s.SequenceCount, s.SequenceOffsets, s.Sequences);
}

template <class V>
void describe(V& v, AlternateSetTable& s)
{
    v.u16(Field::Count, s.GlyphCount);
    v.array(Field::OutputGlyph, s.GlyphCount, s.Alternate, Span::Count);
}

template <class V>
void describe(V& v, AlternateSubstFormat1Subtable& s)
{
    // Allocated by the reader, unlike the coverage held inside the multiple substitution record,
    // so it stays null when memory runs out.
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.AlternateSetCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Required, s.AlternateSetCount, s.AlternateSetOffsets, s.AlternateSets);
}

} // namespace sfntlayout
