// One description per layout record: every record of 'GSUB' and 'GPOS' has a
//
//     template <class V> void describe(V& v, Record& r, context...)
//
// beside the others of its format family (sfnt_layout_single.h, _multiple,
// _ligature, _pair, _cursive, _mark, _context, _extension; this file holds
// the shared parts, sfnt_layout_tables.h the header and its lists), and
// describeSubtable() in sfnt_layout_subtables.h is the one switch over
// (table, lookup type, format). A description names the fields in byte
// order; a walker is a visitor. Readers, free routines, writers, listers and
// byte walkers (which describe a scratch record as they read: each scalar
// is stored in it, so later counts and value formats are known, and a child
// record is described into a scratch of its own, never allocated) are all
// visitors of the same descriptions; LayoutVisitorBase below does nothing for
// the calls a visitor leaves alone.
//
// Offsets are from the start of the table the record lies in (the record
// itself, or for a record in an array, the table holding the array). A
// context argument is a value read earlier in a parent (a class count, the
// value formats, the feature tag's kind); visitors pass it on unchanged.
//
// The calls a description makes, and what they mean:
//
//   v.u16(Field, uint16_t&), v.s16(Field, int16_t&), v.u32(Field, uint32_t&)
//       A scalar at the position, of the named kind.
//   v.formatCopy(uint16_t&)
//       No bytes: the record keeps the table's format word (just read).
//   v.derived(uint16_t&, uint16_t value)
//       No bytes: a field the record keeps that follows from what was
//       visited before it (value is computed at the call); a visitor that
//       fills records stores it, and later fields may depend on it.
//   v.array(Field, uint16_t& count, uint16_t*& items, Span)
//       count words of the kind (count - 1 with Span::AllButFirst: the count
//       includes the first glyph, which the coverage gives; the same with
//       room for a last 0 in the record with Span::AllButFirstThenZero); the
//       count was visited before. Items are owned.
//   v.codepoints(uint16_t& count, uint32_t*& items)
//       count 24-bit code points.
//   v.records(uint16_t& count, R*& items, context...)
//       count records in place, each described by describe(v, R&, ...).
//   v.matrix(uint16_t& rows, uint16_t columns, R**& items, context...)
//       rows x columns records in place, each row an owned array.
//   v.offset(Link, Off& offset, T*& owned, context...)
//   v.offsetHeld(Link, Off& offset, T& held, context...)
//       An Offset16 (Off = uint16_t) or Offset32 (uint32_t) to a child
//       described by describe(v, T&, ...), owned or held in the record.
//       Link::Optional: 0 means none; Link::Required: the offset always
//       leads to a table (readers follow even 0).
//   v.offsets(Link, uint16_t& count, uint16_t*& offsets, T*& items, context...)
//       count Offset16s (an owned array), then the children, one per offset,
//       in an owned array of count items.
//   v.subtables(uint16_t& count, SubTableStruct*& items, LayoutTableKind, uint16_t lookupType)
//       count Offset16s kept in items[i].SubTableOffset, each to a subtable
//       described by describeSubtable().
//   v.body<T>(void*& data, context...)
//       The rest of this table is kept in a separately allocated record T
//       (a format record); describe(v, T&, ...) goes on at the position.
//   v.parallel(const uint16_t& coverageOffset)
//       The next array, records, matrix or offsets visited have one entry
//       per glyph of the coverage that this offset field leads to.
//   v.value(uint16_t valueFormat, ValueCell& cell)
//       A value record sized by the ValueFormat, kept as a value array (null
//       cell for format 0). Its device fields are offsets from the table.
//   v.values(uint16_t& count, ValueCell*& cells, uint16_t valueFormat)
//       count value records, kept in an owned array of cells.
//   v.valueCell(uint16_t valueFormat, ValueCell*& cell)
//       A value record kept in an owned cell (present for format 0 too).
//   v.valueBlock(B*& block, N& size, F fields)
//       The value arrays (and cells) that fields() visits were read into one
//       block (null: each is owned alone); one lying inside it is not freed
//       alone. size counts elements of B (bytes for void).
//   v.valueDevices(ValueDeviceList&)
//       No bytes: the device tables the table's value records point at,
//       kept once each.
//
// A visitor with `static constexpr bool kWalksBytes = true` walks table
// bytes: describeSubtable() then also names the formats that the decoded
// record does not keep (see SubtableRecord). A description follows no
// pointer of its record but to copy a child's format (null in a scratch
// record gives 0); only the visitor does.
#pragma once

#include "sfnt/sfnt_layout.h"

#include <cstdint>

namespace sfntlayout {

// What a scalar or array element means to a walker: which words are glyph
// ids, classes or lookup indices (renumbering), which are counts and formats.
enum class Field : uint8_t {
    Word,          // a plain number: coordinate, size, point, flags
    Format,        // the format word of a table
    Count,         // the number of entries of an array visited later
    GlyphId,
    GlyphDelta,    // added to glyph ids (single substitution format 1)
    Class,
    CoverageIndex, // a coverage index (range records)
    LookupIndex,
    SequenceIndex,
    FeatureIndex,
    LookupType,
    LookupFlag,
    ValueFormat,
    DeltaFormat,
    Tag,
    NameId,
    Version,
    OutputGlyph,   // a glyph a rule puts in place of the glyphs it matches
                   // (substitute, alternate, ligature); GlyphId: matched
};

enum class Link : uint8_t {
    Required, // always leads to a table
    Optional, // 0 for none
};

enum class Span : uint8_t {
    Count,       // count entries
    AllButFirst, // count - 1 entries (none for count 0)
    // count - 1 entries in the bytes; the record keeps room for count, the
    // last one 0 (none for count 0)
    AllButFirstThenZero,
};

enum class LayoutTableKind : uint8_t { Gsub, Gpos };

// The calls a walker may leave alone, as nothing: a visitor derives from this
// and defines the calls it acts on (one it defines hides the base's calls of
// that name). Arrays, records and offsets have no default: every walker
// decides what it does with what a record owns. A walker without a use for
// value blocks walks their fields.
class LayoutVisitorBase
{
public:
    void u16(Field, uint16_t&) {}
    void s16(Field, int16_t&) {}
    void u32(Field, uint32_t&) {}
    void formatCopy(uint16_t&) {}
    void derived(uint16_t&, uint16_t) {}
    void parallel(const uint16_t&) {}
    void value(uint16_t, ValueCell&) {}
    void values(uint16_t&, ValueCell*&, uint16_t) {}
    void valueCell(uint16_t, ValueCell*&) {}
    template <class B, class N, class F>
    void valueBlock(B*&, N&, F fields)
    {
        fields();
    }
    void valueDevices(ValueDeviceList&) {}
};

// Entries an array of the span holds for a count.
inline uint16_t spanLength(uint16_t count, Span span)
{
    return span == Span::Count ? count : count ? uint16_t(count - 1) : uint16_t(0);
}

// ---------------------------------------------------------------------------
// Coverage tables

template <class V>
void describe(V& v, RangeRecord& r)
{
    v.u16(Field::GlyphId, r.Start);
    v.u16(Field::GlyphId, r.End);
    v.u16(Field::CoverageIndex, r.StartCoverageIndex);
}

template <class V>
void describe(V& v, CoverageFormat1Table& c)
{
    v.u16(Field::Count, c.GlyphCount);
    v.array(Field::GlyphId, c.GlyphCount, c.GlyphArray, Span::Count);
}

template <class V>
void describe(V& v, CoverageFormat2Table& c)
{
    v.u16(Field::Count, c.RangeCount);
    v.records(c.RangeCount, c.RangeRecords);
}

template <class V>
void describe(V& v, CoverageTable& c)
{
    v.u16(Field::Format, c.CoverageFormat);
    if (c.CoverageFormat == 1)
        v.template body<CoverageFormat1Table>(c.Data);
    else if (c.CoverageFormat == 2)
        v.template body<CoverageFormat2Table>(c.Data);
}

// ---------------------------------------------------------------------------
// Class definitions (one owned record; its first field is the format)

template <class V>
void describe(V& v, ClassRangeRecord& r)
{
    v.u16(Field::GlyphId, r.Start);
    v.u16(Field::GlyphId, r.End);
    v.u16(Field::Class, r.Class);
}

template <class V>
void describe(V& v, ClassDefTable& cd)
{
    v.u16(Field::Format, cd.ClassFormat);
    if (cd.ClassFormat == 1) {
        ClassDefFormat1Table& f = cd.Format1;
        v.u16(Field::GlyphId, f.StartGlyph);
        v.u16(Field::Count, f.GlyphCount);
        v.array(Field::Class, f.GlyphCount, f.ClassValueArray, Span::Count);
    } else if (cd.ClassFormat == 2) {
        ClassDefFormat2Table& f = cd.Format2;
        v.u16(Field::Count, f.ClassRangeCount);
        v.records(f.ClassRangeCount, f.ClassRangeRecords);
    }
}

// ---------------------------------------------------------------------------
// Device tables and anchors

template <class V>
void describe(V& v, DeviceTable& d)
{
    v.u16(Field::Word, d.StartSize);
    v.u16(Field::Word, d.EndSize);
    v.u16(Field::DeltaFormat, d.DeltaFormat);
    if (d.DeltaFormat == DEVICE_VARIATION_INDEX)
        return; // the outer and inner index are all it holds
    uint16_t words = static_cast<uint16_t>(SfntDeviceWordCount(&d));
    v.array(Field::Word, words, d.DeltaValue, Span::Count);
}

template <class V>
void describe(V& v, AnchorTable& a)
{
    v.u16(Field::Format, a.AnchorFormat);
    if (a.AnchorFormat < 1 || a.AnchorFormat > 3)
        return;
    v.s16(Field::Word, a.XCoordinate);
    v.s16(Field::Word, a.YCoordinate);
    if (a.AnchorFormat == 2)
        v.u16(Field::Word, a.AnchorPoint);
    if (a.AnchorFormat == 3) {
        v.offset(Link::Optional, a.XDeviceOffset, a.XDevice);
        v.offset(Link::Optional, a.YDeviceOffset, a.YDevice);
    }
}

// ---------------------------------------------------------------------------
// Lookup records of the context lookups (both tables)

template <class V>
void describe(V& v, SubstLookupRecord& r)
{
    v.u16(Field::SequenceIndex, r.SequenceIndex);
    v.u16(Field::LookupIndex, r.LookupListIndex);
}

} // namespace sfntlayout
