// The reader of the layout records: a visitor of the record descriptions
// (sfnt_layout_describe.h) that allocates and fills a record from a
// bounded cursor over the table it lies in.
//
// Counts are cut to what the bytes hold (an array of words, records of the
// size their description gives, offsets), every allocation is charged to the
// reading's budget, and a part that cannot be had stays empty (its count 0)
// while the rest is read. Class definitions and anchors are read by their
// own readers (ExtIntClassDefTab, get_anchor_table_values_new), which keep
// their own rules for unknown formats; so are the class rules
// (fillSubClassRule: a rule without input keeps no lookup records), the
// lookups (readLookup: the subtables by the lookup type's reader), the
// scripts (fillScriptTable) and the features (readFeature: the parameter
// block by the rules of its tag).
#pragma once

#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_tables.h"

#include <cstdint>

namespace sfntlayout {

// Bytes one record in place takes, by its description (value records sized
// by the value formats passed as context).
class LayoutRecordSize
{
public:
    uint32_t bytes = 0;

    void u16(Field, uint16_t&) { bytes += 2; }
    void s16(Field, int16_t&) { bytes += 2; }
    void u32(Field, uint32_t&) { bytes += 4; }
    void formatCopy(uint16_t&) {}
    void derived(uint16_t&, uint16_t) {}
    void parallel(const uint16_t&) {}
    template <class Off, class T, class... C>
    void offset(Link, Off&, T*&, C...)
    {
        bytes += sizeof(Off);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off&, T&, C...)
    {
        bytes += sizeof(Off);
    }
    void value(uint16_t valueFormat, ValueCell&) { bytes += 2 * SfntValueFormatSize(valueFormat); }
    void valueCell(uint16_t valueFormat, ValueCell*&) { bytes += 2 * SfntValueFormatSize(valueFormat); }
};

template <class R, class... C>
uint32_t recordSize(C... context)
{
    R scratch{};
    LayoutRecordSize size;
    describe(size, scratch, context...);
    return size.bytes;
}

class LayoutReader
{
public:
    // A reader at the start of the table; format is the table's format word
    // when the caller read it already.
    explicit LayoutReader(SfntCursor table, uint16_t format = 0) : table_(table), at_(table), format_(format) {}

    // SFNT_ERR_MEMORY when a part could not be had, else SFNT_OK.
    SfntResult status() const { return status_; }
    // Whether the record's own fields lay whole in the bytes: no count was
    // cut and no field read past the end (its children are not asked).
    bool whole() const { return whole_ && at_.ok(); }
    SfntCursor& cursor() { return at_; }

    void u16(Field f, uint16_t& x)
    {
        x = at_.u16();
        if (f == Field::Format)
            format_ = x;
    }
    void s16(Field, int16_t& x) { x = at_.s16(); }
    void u32(Field, uint32_t& x) { x = at_.u32(); }
    void formatCopy(uint16_t& x) { x = format_; }
    void derived(uint16_t& x, uint16_t value) { x = value; }
    void parallel(const uint16_t&) {}

    void array(Field, uint16_t& count, uint16_t*& items, Span span)
    {
        if (span == Span::AllButFirstThenZero)
            return arrayThenZero(count, items);
        uint16_t n = spanLength(count, span);
        const uint16_t wanted = n;
        note(readU16Array(at_, n, items));
        cut(wanted, n);
        if (span == Span::Count)
            count = n;
        else if (count)
            count = static_cast<uint16_t>(n + 1);
    }

    void codepoints(uint16_t& count, uint32_t*& items)
    {
        items = nullptr;
        const uint16_t wanted = count;
        count = fitCount(at_, count, 3);
        cut(wanted, count);
        if (count == 0)
            return;
        items = allocArray<uint32_t>(at_, count);
        if (!items) {
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            items[i] = at_.u24();
    }

    template <class R, class... C>
    void records(uint16_t& count, R*& items, C... context)
    {
        items = nullptr;
        const uint16_t wanted = count;
        count = fitCount(at_, count, recordSize<R>(context...));
        cut(wanted, count);
        if (count == 0)
            return;
        items = allocArray<R>(at_, count);
        if (!items) {
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            describe(*this, items[i], context...);
    }

    template <class Off, class T, class... C>
    void offset(Link link, Off& offset, T*& owned, C... context)
    {
        offset = readOffset(offset);
        if (link == Link::Optional && offset == 0)
            return;
        owned = allocOne<T>(at_);
        if (!owned) {
            note(SFNT_ERR_MEMORY);
            return;
        }
        readAt(offset, *owned, context...);
    }
    // A class definition is allocated by its reader, and only for a format
    // it knows.
    void offset(Link link, uint16_t& offset, ClassDefTable*& classDef)
    {
        offset = at_.u16();
        if (link == Link::Optional && offset == 0)
            return;
        classDef = nullptr;
        ExtIntClassDefTab(table_.at(offset), &classDef);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link link, Off& offset, T& held, C... context)
    {
        offset = readOffset(offset);
        if (link == Link::Optional && offset == 0)
            return;
        readAt(offset, held, context...);
    }

    template <class T, class... C>
    void offsets(Link link, uint16_t& count, uint16_t*& offsets, T*& items, C... context)
    {
        const uint16_t wanted = count;
        SfntResult r = readU16Array(at_, count, offsets);
        note(r);
        cut(wanted, count);
        if (r != SFNT_OK || count == 0)
            return;
        items = allocArray<T>(table_, count);
        if (!items) {
            count = 0;
            freeAndNull(offsets);
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            if (link == Link::Required || offsets[i])
                readAt(offsets[i], items[i], context...);
    }

    // The subtable entries only: the lookup's reader reads the subtables,
    // by the readers of its table's lookup types.
    void subtables(uint16_t& count, SubTableStruct*& items, LayoutTableKind, uint16_t)
    {
        items = nullptr;
        const uint16_t wanted = count;
        count = fitCount(at_, count, 2);
        cut(wanted, count);
        if (count == 0)
            return;
        items = allocArray<SubTableStruct>(at_, count);
        if (!items) {
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            items[i].SubTableOffset = at_.u16();
    }

    template <class T, class... C>
    void body(void*& data, C... context)
    {
        T* record = allocOne<T>(at_);
        data = record;
        if (!record) {
            note(SFNT_ERR_MEMORY);
            return;
        }
        describe(*this, *record, context...);
    }

private:
    // The later entries that fit, then room for the 0; count 0 when the
    // room cannot be had.
    void arrayThenZero(uint16_t& count, uint16_t*& items)
    {
        items = nullptr;
        if (count == 0)
            return;
        const uint16_t later = fitCount(at_, count - 1u, 2);
        cut(static_cast<uint16_t>(count - 1u), later);
        items = allocArray<uint16_t>(at_, later + 1u);
        if (!items) {
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        count = static_cast<uint16_t>(later + 1u);
        for (uint16_t k = 0; k < later; ++k)
            items[k] = at_.u16();
    }

    uint16_t readOffset(uint16_t&) { return at_.u16(); }
    uint32_t readOffset(uint32_t&) { return at_.u32(); }

    template <class T, class... C>
    void readAt(uint64_t offset, T& record, C... context)
    {
        LayoutReader child(table_.at(offset));
        describe(child, record, context...);
        note(child.status_);
    }
    void readAt(uint64_t offset, AnchorTable& anchor) { get_anchor_table_values_new(table_.at(offset), &anchor); }
    void readAt(uint64_t offset, ClassRuleTable& rule, Field) { fillSubClassRule(table_.at(offset), &rule); }
    // A lookup whose reading fails keeps what it read; the list goes on.
    void readAt(uint64_t offset, LookupTable& lookup, LayoutTableKind table)
    {
        if (table == LayoutTableKind::Gsub)
            fillLookupTable(table_.at(offset), &lookup);
        else
            fillLookupTableGpos(table_.at(offset), &lookup);
    }
    // A script whose header is cut short keeps nothing (fillScriptTable).
    void readAt(uint64_t offset, ScriptTable& script) { note(fillScriptTable(table_.at(offset), &script)); }
    // A feature's parameter block may lie at its offset from the feature
    // list, whose reader this is (readFeature).
    void readAt(uint64_t offset, FeatureTable& feature, uint16_t paramsKind)
    {
        note(readFeature(table_, offset, &feature, paramsKind));
    }
    // The subtable an extension wraps, by its lookup type's reader (the
    // description leads here only for a type the table has).
    void readAt(uint64_t offset, SubTableStruct& sub, LayoutTableKind table, uint16_t lookupType)
    {
        SubtableReader read = table == LayoutTableKind::Gsub ? gsubReaderFor(lookupType) : gposReaderFor(lookupType);
        note(read(table_.at(offset), &sub));
    }

    // A count cut to what the bytes hold (not one lost to memory).
    void cut(uint16_t wanted, uint16_t held)
    {
        if (held < wanted && status_ != SFNT_ERR_MEMORY)
            whole_ = false;
    }

    void note(SfntResult r)
    {
        if (r == SFNT_ERR_MEMORY)
            status_ = SFNT_ERR_MEMORY;
    }

    SfntCursor table_;
    SfntCursor at_;
    uint16_t format_;
    SfntResult status_ = SFNT_OK;
    bool whole_ = true;
};

// Reads a record at the cursor's start; SFNT_ERR_MEMORY when a part could not
// be had.
template <class T, class... C>
SfntResult readRecord(SfntCursor c, T& record, C... context)
{
    LayoutReader reader(c);
    describe(reader, record, context...);
    return reader.status();
}

// Reads the format record of a subtable whose format word the caller read
// (sub->SubstFormat) into a new record at sub->Data; the cursor is at the
// subtable's start. SFNT_ERR_MEMORY when a part could not be had.
template <class T, class... C>
SfntResult readSubtableBody(SfntCursor subtable, SubTableStruct* sub, C... context)
{
    LayoutReader reader(subtable, sub->SubstFormat);
    reader.cursor().skip(2);
    reader.template body<T>(sub->Data, context...);
    return reader.status();
}

} // namespace sfntlayout
