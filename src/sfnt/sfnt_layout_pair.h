// Descriptions of the pair adjustment subtables ('GPOS' type 2): pair sets
// per covered first glyph (format 1), a class-pair matrix (format 2) (see
// sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

template <class V>
void describe(V& v, PairValueRecord& r, uint16_t valueFormat1, uint16_t valueFormat2)
{
    v.u16(Field::GlyphId, r.SecondGlyph);
    // A cell is made even for format 0, which takes no bytes. With formats 0x0004 and 0 a record
    // is 2 + 2 + 0 = 4 bytes long, yet needs two cells and two value places.
    v.valueCell(valueFormat1, r.Value1);
    v.valueCell(valueFormat2, r.Value2);
}

// Device offsets in the set's value records start at the pair set.
template <class V>
void describe(V& v, PairSetTable& s, uint16_t valueFormat1, uint16_t valueFormat2)
{
    v.u16(Field::Count, s.PairValueCount);
    // The reader carves the cells and value arrays of these records from one allocation, so they
    // point into ValueBlock and must not be freed one by one.
    v.valueBlock(s.ValueBlock, s.ValueBlockSize,
                 [&] { v.records(s.PairValueCount, s.PairValueRecords, valueFormat1, valueFormat2); });
    // Must follow the records: the reader gathers the device offsets while it reads the values.
    v.valueDevices(s.Devices);
}

template <class V>
void describe(V& v, PairPosFormat1Subtable& s)
{
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::ValueFormat, s.ValueFormat1);
    v.u16(Field::ValueFormat, s.ValueFormat2);
    v.u16(Field::Count, s.PairSetCount);
    v.parallel(s.CoverageOffset);
    v.offsets(Link::Required, s.PairSetCount, s.PairSetOffsets, s.PairSets, s.ValueFormat1, s.ValueFormat2);
}

template <class V>
void describe(V& v, Class2Record& r, uint16_t valueFormat1, uint16_t valueFormat2)
{
    // Unlike valueCell, format 0 leaves the cell null.
    v.value(valueFormat1, r.Value1);
    v.value(valueFormat2, r.Value2);
}

template <class V>
void describe(V& v, PairPosFormat2Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offset(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::ValueFormat, s.ValueFormat1);
    v.u16(Field::ValueFormat, s.ValueFormat2);
    v.offset(Link::Required, s.ClassDef1Offset, s.ClassDef1);
    // Needs the class definition read first; 0 when there is none.
    v.derived(s.ClassDef1Format, s.ClassDef1 ? s.ClassDef1->ClassFormat : uint16_t(0));
    v.offset(Link::Required, s.ClassDef2Offset, s.ClassDef2);
    v.derived(s.ClassDef2Format, s.ClassDef2 ? s.ClassDef2->ClassFormat : uint16_t(0));
    v.u16(Field::Count, s.Class1Count);
    v.u16(Field::Count, s.Class2Count);
    v.valueBlock(s.ValueBlock, s.ValueBlockSize, [&] {
        // With 2 by 3 classes and 4-byte records a row takes 12 bytes, so 20 remaining bytes cut
        // Class1Count to 1; Class2Count stays as read.
        v.matrix(s.Class1Count, s.Class2Count, s.Class1Records, s.ValueFormat1, s.ValueFormat2);
    });
    v.valueDevices(s.Devices);
}

} // namespace sfntlayout
