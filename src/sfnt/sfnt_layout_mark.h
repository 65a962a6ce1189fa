// Descriptions of the mark attachment subtables ('GPOS' types 4 and 6:
// mark-to-base and mark-to-mark; type 5: mark-to-ligature) (see
// sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

// Anchor offsets are from the mark array.
template <class V>
void describe(V& v, MarkRecord& r)
{
    v.u16(Field::Class, r.Class);
    // Required makes the reader follow the offset even when it is 0. The anchor is filled in
    // place, inside the record.
    v.offsetHeld(Link::Required, r.MarkAnchorOffset, r.MarkAnchor);
}

template <class V>
void describe(V& v, MarkArrayTable& a)
{
    v.u16(Field::Count, a.MarkCount);
    v.records(a.MarkCount, a.MarkRecords);
}

// Anchor offsets are from the base array.
template <class V>
void describe(V& v, BaseAnchorRecord& r)
{
    // Offset 0 means no anchor for this class: the reader then leaves the zero-filled anchor as it
    // is.
    v.offsetHeld(Link::Optional, r.BaseAnchorOffset, r.BaseAnchor);
}

template <class V>
void describe(V& v, BaseArrayTable& a, uint16_t classCount)
{
    v.u16(Field::Count, a.BaseCount);
    // One row per base, one column per mark class. With classCount 0 the reader keeps BaseCount
    // rows, each a null pointer.
    v.matrix(a.BaseCount, classCount, a.BaseRecords);
}

template <class V>
void describe(V& v, MarkBasePosFormat1Subtable& s)
{
    v.offset(Link::Required, s.MarkCoverageOffset, s.MarkCoverage);
    v.offset(Link::Required, s.BaseCoverageOffset, s.BaseCoverage);
    v.u16(Field::Count, s.ClassCount);
    // The reader finds the coverage by the address of its offset field, so the coverage must be
    // described first.
    v.parallel(s.MarkCoverageOffset);
    v.offsetHeld(Link::Required, s.MarkArrayOffset, s.MAT);
    v.parallel(s.BaseCoverageOffset);
    v.offsetHeld(Link::Required, s.BaseArrayOffset, s.BAT, s.ClassCount);
}

// One anchor per mark class, offsets from the ligature attach table.
template <class V>
void describe(V& v, ComponentRecord& r, uint16_t classCount)
{
    // The record stores no count, so its size depends on classCount: with 3 classes a component
    // takes 6 bytes, and 20 remaining bytes hold 3 components.
    v.offsets(Link::Optional, classCount, r.LigatureAnchorOffsets, r.LigatureAnchors);
}

template <class V>
void describe(V& v, LigatureAttachTable& a, uint16_t classCount)
{
    v.u16(Field::Count, a.ComponentCount);
    v.records(a.ComponentCount, a.ComponentRecords, classCount);
}

template <class V>
void describe(V& v, LigatureArrayTable& a, uint16_t classCount)
{
    v.u16(Field::Count, a.LigCount);
    v.offsets(Link::Required, a.LigCount, a.LigatureAttachOffsets, a.LigatureAttaches, classCount);
}

template <class V>
void describe(V& v, MarkLigPosFormat1Subtable& s)
{
    v.offset(Link::Required, s.MarkCoverageOffset, s.MarkCoverage);
    v.offset(Link::Required, s.LigatureCoverageOffset, s.LigatureCoverage);
    v.u16(Field::Count, s.ClassCount);
    v.parallel(s.MarkCoverageOffset);
    v.offsetHeld(Link::Required, s.MarkArrayOffset, s.MAT);
    v.parallel(s.LigatureCoverageOffset);
    // ClassCount must be read by now: it is passed by value through the ligature array and attach
    // tables down to the component records, whose offset lists have no other length.
    v.offsetHeld(Link::Required, s.LigatureArrayOffset, s.LArrT, s.ClassCount);
}

} // namespace sfntlayout
