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
//
// Value records are kept as value arrays of the ValueFormat's fields. A run
// of them in a value block (a class-pair matrix holds tens of thousands) is
// carved from one allocation, charged to the budget as the arrays would be
// one by one. The device tables the value records of a table point at are
// read once each, when the table's description names its device list.
#pragma once

#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <vector>

namespace sfntlayout {

// Bytes one record in place takes, by its description (value records sized
// by the value formats passed as context).
class LayoutRecordSize : public LayoutVisitorBase
{
public:
    uint32_t bytes = 0;

    void u16(Field, uint16_t&) { bytes += 2; }
    void s16(Field, int16_t&) { bytes += 2; }
    void u32(Field, uint32_t&) { bytes += 4; }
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
    template <class T, class... C>
    void offsets(Link, uint16_t& count, uint16_t*&, T*&, C...)
    {
        bytes += 2u * count;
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

// Places a value array of the format takes: an empty but present array still
// takes one of its own.
inline uint64_t valueSlots(uint16_t valueFormat)
{
    return std::max(SfntValueFormatSize(valueFormat), 1);
}

// What a value array of the format is charged to the budget.
inline uint64_t valueCharge(uint16_t valueFormat)
{
    return uint64_t(SfntValueFormatSize(valueFormat)) + 1;
}

// What the value records of one record in a value block take of the block,
// by its description: cells (a value record kept in a cell of its own),
// value array places, and the budget charge.
class ValueBlockNeed : public LayoutVisitorBase
{
public:
    uint64_t cells = 0;
    uint64_t slots = 0;
    uint64_t charge = 0;

    // What lies behind an offset is not in the block.
    template <class Off, class T, class... C>
    void offset(Link, Off&, T*&, C...)
    {
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off&, T&, C...)
    {
    }
    template <class T, class... C>
    void offsets(Link, uint16_t&, uint16_t*&, T*&, C...)
    {
    }
    // A value record of format 0 keeps no array.
    void value(uint16_t valueFormat, ValueCell&)
    {
        if (!valueFormat)
            return;
        slots += valueSlots(valueFormat);
        charge += valueCharge(valueFormat);
    }
    // Present, with its array, for format 0 too.
    void valueCell(uint16_t valueFormat, ValueCell*&)
    {
        cells += 1;
        slots += valueSlots(valueFormat);
        charge += 1 + valueCharge(valueFormat);
    }
};

// A value array of the format's size, charged to the cursor's reading; an
// empty format gives an empty (but present) array. Null when the budget or
// memory is spent.
inline int16_t* newValueArray(const SfntCursor& c, uint16_t valueFormat)
{
    const int n = SfntValueFormatSize(valueFormat);
    if (!budgetTake(c, valueCharge(valueFormat)))
        return nullptr;
    // Not cleared: the reader fills every field (tables hold tens of
    // thousands of value records).
    return static_cast<int16_t*>(std::malloc(n ? size_t(n) * 2 : 1));
}

// The fields of a value record at the cursor into values (or past them when
// values is null).
inline void readValueFields(SfntCursor& c, uint16_t valueFormat, int16_t* values)
{
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(valueFormat & (1u << i)))
            continue;
        int16_t v = c.s16();
        if (values)
            values[k++] = v;
    }
}

// The device tables of a table's value records: their offsets are gathered
// while the records are read, then each distinct table is read once into the
// table's device list.
class ValueDeviceReader
{
public:
    void add(uint16_t valueFormat, const int16_t* values)
    {
        if (!values || !(valueFormat & kDeviceBits))
            return;
        int k = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(valueFormat & (1u << i)))
                continue;
            const int16_t v = values[k++];
            if (i >= kFirstDeviceField && v != 0)
                offsets_.push_back(static_cast<uint16_t>(v));
        }
    }
    // The tables at the gathered offsets from base into list.
    SfntResult read(SfntCursor base, ValueDeviceList* list)
    {
        std::sort(offsets_.begin(), offsets_.end());
        offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
        if (offsets_.empty())
            return SFNT_OK;
        list->Records = allocArray<ValueDeviceRecord>(base, offsets_.size());
        if (!list->Records)
            return SFNT_ERR_MEMORY;
        list->Count = static_cast<uint32_t>(offsets_.size());
        for (uint32_t i = 0; i < list->Count; ++i) {
            list->Records[i].Offset = offsets_[i];
            // A table past the end reads as absent and is written as 0.
            fillDeviceTable(base.at(offsets_[i]), &list->Records[i].Device);
        }
        offsets_.clear();
        return SFNT_OK;
    }

private:
    static constexpr uint16_t kDeviceBits = VALUE_XPLADEVICE | VALUE_YPLADEVICE | VALUE_XADVDEVICE | VALUE_YADVDEVICE;
    static constexpr int kFirstDeviceField = 4;
    std::vector<uint16_t> offsets_;
};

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
    // Only value records keep to the coverage: the cells of the glyphs past
    // it stay empty, as the bytes there are other records'.
    void parallel(const uint16_t& coverageOffset)
    {
        parallelGlyphs_ = -1;
        for (const CoverageSeen& seen : coverages_)
            if (seen.offset == &coverageOffset && seen.coverage)
                GetNumberOfCoverageValues(seen.coverage, &parallelGlyphs_);
    }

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
        count = fitRecords(count, recordSize<R>(context...));
        cut(wanted, count);
        if (count == 0)
            return;
        items = allocArray<R>(at_, count);
        if (!items || !carveValues<R>(count, context...)) {
            freeAndNull(items);
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            describe(*this, items[i], context...);
    }

    // Rows that fit whole; every row is kept (null without columns), so that
    // each can be indexed.
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**& items, C... context)
    {
        items = nullptr;
        const uint16_t wanted = rows;
        rows = fitRecords(rows, uint64_t(columns) * recordSize<R>(context...));
        cut(wanted, rows);
        if (rows == 0)
            return;
        items = allocArray<R*>(at_, rows);
        if (!items) {
            rows = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        if (columns == 0)
            return;
        if (!carveValues<R>(uint64_t(rows) * columns, context...)) {
            rows = 0;
            freeAndNull(items);
            note(SFNT_ERR_MEMORY);
            return;
        }
        for (uint16_t i = 0; i < rows; ++i) {
            R* row = allocArray<R>(at_, columns);
            if (!row) {
                rows = i; // the rows read so far
                note(SFNT_ERR_MEMORY);
                return;
            }
            items[i] = row;
            for (uint16_t j = 0; j < columns; ++j)
                describe(*this, row[j], context...);
        }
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
        if constexpr (std::is_same_v<T, CoverageTable>)
            seeCoverage(offset, *owned);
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
        if constexpr (std::is_same_v<T, CoverageTable>)
            seeCoverage(offset, held);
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

    // A value record of format 0 keeps no array.
    void value(uint16_t valueFormat, ValueCell& cell)
    {
        cell = nullptr;
        if (!valueFormat)
            return;
        cell = takeValues(valueFormat);
        if (!cell) {
            note(SFNT_ERR_MEMORY);
            return;
        }
        readValueFields(at_, valueFormat, cell);
        devices_.add(valueFormat, cell);
    }
    // One present (if empty) array per record. The cells keep the count;
    // those past what the bytes hold stay null.
    void values(uint16_t& count, ValueCell*& cells, uint16_t valueFormat)
    {
        cells = nullptr;
        if (count == 0)
            return;
        cells = allocArray<ValueCell>(at_, count);
        if (!cells) {
            count = 0;
            note(SFNT_ERR_MEMORY);
            return;
        }
        uint16_t held = fitRecords(count, 2u * SfntValueFormatSize(valueFormat));
        cut(count, held);
        if (parallelGlyphs_ >= 0 && parallelGlyphs_ < held)
            held = static_cast<uint16_t>(parallelGlyphs_);
        parallelGlyphs_ = -1;
        for (uint16_t i = 0; i < held; ++i) {
            ExtIntValueRecord(at_, valueFormat, &cells[i]);
            devices_.add(valueFormat, cells[i]);
        }
    }
    // A cell of its own, with its array, for format 0 too.
    void valueCell(uint16_t valueFormat, ValueCell*& cell)
    {
        cell = takeCell();
        if (!cell)
            return note(SFNT_ERR_MEMORY);
        *cell = takeValues(valueFormat);
        if (!*cell)
            return note(SFNT_ERR_MEMORY);
        readValueFields(at_, valueFormat, *cell);
        devices_.add(valueFormat, *cell);
    }
    // The records or matrix fields() reads first carve their cells and
    // arrays from the block.
    template <class B, class N, class F>
    void valueBlock(B*& block, N& size, F fields)
    {
        block = nullptr;
        size = 0;
        carveNext_ = true;
        fields();
        carveNext_ = false;
        if (carving_.block) {
            block = static_cast<B*>(carving_.block);
            size = blockSize(block, carving_.bytes);
        }
        carving_ = {};
    }
    void valueDevices(ValueDeviceList& list) { note(devices_.read(table_, &list)); }

private:
    // The cells and value arrays of a value block: cells first, then the
    // arrays.
    struct Carving {
        void* block = nullptr;
        size_t bytes = 0;
        ValueCell* cells = nullptr;
        int16_t* values = nullptr;
    };

    // Starts the value block of the next count records of kind R, when one
    // was asked for; false when it cannot be had.
    template <class R, class... C>
    bool carveValues(uint64_t count, C... context)
    {
        if (!carveNext_)
            return true;
        carveNext_ = false;
        ValueBlockNeed need;
        R scratch{};
        describe(need, scratch, context...);
        if (need.slots == 0 && need.cells == 0)
            return true;
        if (!budgetTake(at_, count * need.charge))
            return false;
        const size_t cellBytes = size_t(count * need.cells) * sizeof(ValueCell);
        const size_t bytes = cellBytes + size_t(count * need.slots) * sizeof(int16_t);
        // Not cleared: the reader fills every field it carves.
        void* block = std::malloc(bytes);
        if (!block)
            return false;
        carving_.block = block;
        carving_.bytes = bytes;
        carving_.cells = static_cast<ValueCell*>(block);
        carving_.values = reinterpret_cast<int16_t*>(static_cast<uint8_t*>(block) + cellBytes);
        return true;
    }
    ValueCell* takeCell()
    {
        if (carving_.block)
            return carving_.cells++;
        return allocOne<ValueCell>(at_);
    }
    int16_t* takeValues(uint16_t valueFormat)
    {
        if (!carving_.block)
            return newValueArray(at_, valueFormat);
        int16_t* values = carving_.values;
        carving_.values += valueSlots(valueFormat);
        return values;
    }
    // The coverages of the record's offset fields, for parallel().
    struct CoverageSeen {
        const void* offset = nullptr;
        const CoverageTable* coverage = nullptr;
    };
    template <class Off>
    void seeCoverage(const Off& offset, const CoverageTable& coverage)
    {
        std::rotate(std::begin(coverages_), std::begin(coverages_) + 1, std::end(coverages_));
        coverages_[0] = {&offset, &coverage};
    }

    // A block of elements counts them; one of bytes (void) counts bytes.
    static size_t blockSize(void*, size_t bytes) { return bytes; }
    template <class B>
    static uint32_t blockSize(B*, size_t bytes)
    {
        return uint32_t(bytes / sizeof(B));
    }

    // Records of the size that fit at the position (all of them for records
    // that take no bytes).
    uint16_t fitRecords(uint16_t count, uint64_t recordBytes) const
    {
        if (recordBytes == 0)
            return count;
        const uint64_t fit = at_.remaining() / recordBytes;
        return static_cast<uint16_t>(count < fit ? count : fit);
    }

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
        SubtableReader read = subtableReaderFor(table, lookupType);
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
    bool carveNext_ = false;
    Carving carving_;
    CoverageSeen coverages_[2];
    int parallelGlyphs_ = -1;
    ValueDeviceReader devices_;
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
