// Shared pieces of the layout readers and writers: zero-filled allocation with
// a budget, so that a hostile table whose offsets point many times at one
// large structure cannot make a reading allocate without bound.
#pragma once

#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_context.h"
#include "sfnt/sfnt_layout_describe.h"

#include <cstdint>
#include <cstdlib>

namespace sfntlayout {

// What a reading of one table may allocate: a few elements per byte, with
// generous room for shared subtables referenced many times. The reading's
// top cursor carries it, and every sub-cursor with it.
inline SfntReadBudget layoutReadBudget(uint64_t tableLength)
{
    return SfntReadBudget(tableLength, 64, uint64_t(1) << 20);
}

// Charges elements to the budget of the reading the cursor belongs to (none
// outside a reading). Once one charge is refused the reading allocates
// nothing more, and that is reported once.
bool budgetTake(const SfntCursor& c, uint64_t elements);

// Zero-filled array of count elements for records built from records already
// read (whose own arrays were charged when they were read): nothing is
// charged. A count read from a table goes through allocArray and its cursor.
// Null for count 0 or when memory runs out.
template <class T>
T* allocDerivedArray(uint64_t count)
{
    uint64_t bytes = count * sizeof(T);
    if (count == 0 || bytes > 0x7FFFFFFF)
        return nullptr;
    return static_cast<T*>(zebmalloc(static_cast<int32_t>(bytes)));
}

// Zero-filled array of count elements charged to the budget of the cursor's
// reading; null for count 0, when the budget is spent or memory runs out.
template <class T>
T* allocArray(const SfntCursor& c, uint64_t count)
{
    if (count == 0 || !budgetTake(c, count))
        return nullptr;
    return allocDerivedArray<T>(count);
}

template <class T>
T* allocOne(const SfntCursor& c)
{
    return allocArray<T>(c, 1);
}

template <class T>
void freeAndNull(T*& p)
{
    std::free(p);
    p = nullptr;
}

// Count of records of recordSize bytes that fit at the cursor's position.
inline uint16_t fitCount(const SfntCursor& c, uint32_t count, uint32_t recordSize)
{
    uint64_t fit = c.remaining() / recordSize;
    return static_cast<uint16_t>(count < fit ? count : fit);
}

// Reads count u16 words at the cursor into a fresh array; the count is cut to
// what the table holds. Returns 7002 when it cannot allocate (count then 0).
SfntResult readU16Array(SfntCursor& c, uint16_t& count, uint16_t*& array);

void freeCoverageOwned(CoverageTable*& coverage);
void freeClassDefOwned(ClassDefTable*& classDef);
// What a record read alone owns (the record itself belongs to its holder).
void freeRecord(ReverseChainSingleSubstFormat1Subtable& record);

// Creates a subtable entry's format record; null when it cannot be allocated.
template <class T>
T* newRecord(const SfntCursor& c, SubTableStruct* sub)
{
    T* rec = allocOne<T>(c);
    sub->Data = rec;
    return rec;
}

// Allocates one item per offset (taken from base) and reads each with read;
// their own results are not kept. With skipNull a 0 offset leaves its item
// empty. On no memory the count drops to 0 and the offsets are freed.
template <class T, class Read>
SfntResult readAtOffsets(SfntCursor base, uint16_t& count, uint16_t*& offsets, T*& items, Read read,
                         bool skipNull = false)
{
    if (count == 0)
        return SFNT_OK;
    items = allocArray<T>(base, count);
    if (!items) {
        count = 0;
        freeAndNull(offsets);
        return SFNT_ERR_MEMORY;
    }
    for (uint16_t i = 0; i < count; ++i)
        if (!skipNull || offsets[i])
            read(base.at(offsets[i]), &items[i]);
    return SFNT_OK;
}

} // namespace sfntlayout

// Reads a lookup's header and subtable entries, then each subtable with its
// table's reader of the lookup type (none for an unknown type: then
// unknownMessage is printed once per entry with the type).
SfntResult readLookup(SfntCursor c, LookupTable* lookup, sfntlayout::LayoutTableKind table,
                      const char* unknownMessage);
// The readers of each table's lookup types; null for a type the table does
// not have.
typedef SfntResult (*SubtableReader)(SfntCursor, SubTableStruct*);
SubtableReader gsubReaderFor(uint16_t type);
SubtableReader gposReaderFor(uint16_t type);
inline SubtableReader subtableReaderFor(sfntlayout::LayoutTableKind table, uint16_t type)
{
    return table == sfntlayout::LayoutTableKind::Gsub ? gsubReaderFor(type) : gposReaderFor(type);
}

// What tells the two tables' extension subtables apart: the table (which
// gives the wrapped types and their readers), the messages (printf formats
// taking the number) and whether the wrapped subtable's memory failure is
// passed on.
struct ExtensionKind {
    sfntlayout::LayoutTableKind table;
    const char* formatMessage;
    const char* typeMessage;
    bool passInnerMemoryFailure;
};
SfntResult readExtension(SfntCursor c, SubTableStruct* sub, const ExtensionKind& kind);
SfntResult readLookupList(SfntCursor c, LookupListTable* list, sfntlayout::LayoutTableKind table);
// The feature table at the offset from the feature list, and its parameter
// block for a tag whose kind (SfntFeatureParamsKind) is not 0.
SfntResult readFeature(SfntCursor featureList, uint64_t offset, FeatureTable* feature, uint16_t paramsKind);
SfntResult readLayoutTable(const uint8_t* bytes, uint32_t length, SfntLayout** layout,
                           sfntlayout::LayoutTableKind table);
