// The free routines of the layout records: one visitor of the record
// descriptions (sfnt_layout_describe.h) frees every owned part they name.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_tables.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace sfntlayout {

namespace {

// Releases decoded layout records by running one visitor, LayoutFreer, over the same descriptions
// that readers and writers use. A description hands the visitor each owned part. The visitor
// describes the children first, while their counts, formats and pointers are still readable, and
// only then releases the storage that held them. Subtables and extensions recurse through
// freeSubtable(), which picks the record layout from table, lookup type and format. The only state
// in the visitor is the address range of the value block being freed, which tells separately
// allocated value arrays from those inside the block.
SfntResult freeSubtable(SubTableStruct* sub, LayoutTableKind table, uint16_t lookupType);

// Frees what a record owns; the record itself belongs to its owner. Value
// arrays and cells that lie in a value block go with the block.
class LayoutFreer : public LayoutVisitorBase
{
public:
    // Words own nothing, so neither the count nor the span matters here, only the array pointer.
    void array(Field, uint16_t&, uint16_t*& items, Span) { freeAndNull(items); }
    void codepoints(uint16_t&, uint32_t*& items) { freeAndNull(items); }

    template <class R, class... C>
    void records(uint16_t& count, R*& items, C... context)
    {
        // The elements go first because their owned pointers live inside the array; a null array
        // skips the loop whatever the count says.
        for (uint16_t i = 0; items && i < count; ++i)
            describe(*this, items[i], context...);
        freeAndNull(items);
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**& items, C... context)
    {
        for (uint16_t i = 0; items && i < rows; ++i) {
            // A null row is passed over, so a matrix with only some of its rows allocated can be
            // freed.
            for (uint16_t j = 0; items[i] && j < columns; ++j)
                describe(*this, items[i][j], context...);
            std::free(items[i]);
        }
        freeAndNull(items);
    }

    template <class Off, class T, class... C>
    void offset(Link, Off&, T*& owned, C... context)
    {
        if (!owned)
            return;
        describe(*this, *owned, context...);
        freeAndNull(owned);
    }
    // A wrapped subtable: whatever its type and format, its record goes.
    void offset(Link, uint32_t&, SubTableStruct*& inner, LayoutTableKind table, uint16_t lookupType)
    {
        // This non-template overload wins over the template above for an extension's Offset32, so
        // the wrapped type chooses the layout.
        freeSubtable(inner, table, lookupType);
        freeAndNull(inner);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off&, T& held, C... context)
    {
        // A held child is part of its parent's storage, so only what it owns is freed.
        describe(*this, held, context...);
    }
    template <class T, class... C>
    void offsets(Link, uint16_t& count, uint16_t*& offsets, T*& items, C... context)
    {
        for (uint16_t i = 0; items && i < count; ++i)
            describe(*this, items[i], context...);
        freeAndNull(items);
        freeAndNull(offsets);
    }
    void subtables(uint16_t& count, SubTableStruct*& items, LayoutTableKind table, uint16_t lookupType)
    {
        for (uint16_t i = 0; items && i < count; ++i)
            freeSubtable(&items[i], table, lookupType);
        freeAndNull(items);
    }
    template <class T, class... C>
    void body(void*& data, C... context)
    {
        if (!data)
            return;
        // T follows from the format the record still holds: coverage format 2, for example,
        // arrives here as CoverageFormat2Table.
        describe(*this, *static_cast<T*>(data), context...);
        freeAndNull(data);
    }

    void value(uint16_t, ValueCell& cell)
    {
        if (alone(cell))
            std::free(cell);
        // Cleared even when the array lies in a block, so no pointer into the block outlives it.
        cell = nullptr;
    }
    void values(uint16_t& count, ValueCell*& cells, uint16_t valueFormat)
    {
        for (uint16_t i = 0; cells && i < count; ++i)
            value(valueFormat, cells[i]);
        freeAndNull(cells);
    }
    void valueCell(uint16_t valueFormat, ValueCell*& cell)
    {
        if (!cell)
            return;
        // The value array must go before its cell, since the cell holds the only pointer used to
        // reach it.
        value(valueFormat, *cell);
        if (alone(cell))
            std::free(cell);
        cell = nullptr;
    }
    template <class B, class N, class F>
    void valueBlock(B*& block, N& size, F fields)
    {
        // The outer range is saved and put back afterwards, so blocks may nest.
        const uint8_t* outerBegin = blockBegin_;
        const uint8_t* outerEnd = blockEnd_;
        blockBegin_ = reinterpret_cast<const uint8_t*>(block);
        blockEnd_ = blockBegin_ ? blockBegin_ + blockBytes(block, size) : nullptr;
        // The fields are visited before the block is freed because their cells may lie inside it.
        // With a null block the range is null too, and each array is freed alone.
        fields();
        blockBegin_ = outerBegin;
        blockEnd_ = outerEnd;
        freeAndNull(block);
        size = 0;
    }
    // Device tables shared by several values are freed once from this list; value() never follows
    // device pointers.
    void valueDevices(ValueDeviceList& list) { SfntFreeValueDevices(&list); }

private:
    static size_t blockBytes(void*, size_t size) { return size; }
    template <class B, class N>
    static size_t blockBytes(B*, N size)
    {
        // A typed block counts elements: 5 elements of an 8-byte type span 40 bytes, while a void
        // block's size is already in bytes.
        return size_t(size) * sizeof(B);
    }
    // Not inside the value block being freed: allocated alone.
    bool alone(const void* p) const
    {
        // std::less gives a total order even for pointers into unrelated allocations, where the
        // built-in < does not.
        const std::less<const uint8_t*> before;
        const auto* at = static_cast<const uint8_t*>(p);
        // The range is half-open: a pointer equal to blockEnd_ counts as outside.
        return !blockBegin_ || before(at, blockBegin_) || !before(at, blockEnd_);
    }

    const uint8_t* blockBegin_ = nullptr;
    const uint8_t* blockEnd_ = nullptr;
};

// Frees the record behind sub->Data, never sub itself, which belongs to an array or to the caller.
// An empty subtable is a success and returns 0.
SfntResult freeSubtable(SubTableStruct* sub, LayoutTableKind table, uint16_t lookupType)
{
    if (!sub || !sub->Data)
        return 0;
    if (subtableRecord(table, lookupType, sub->SubstFormat, false) == SubtableRecord::None) {
        if (table == LayoutTableKind::Gpos && (lookupType == GPOS_LOOKUP_SINGLE || lookupType == GPOS_LOOKUP_PAIR)) {
            SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
            return SFNT_ERR_UNSUPPORTED;
        }
        freeAndNull(sub->Data); // a record of no known layout owns nothing more
        return 0;
    }
    LayoutFreer freer;
    describeSubtable(freer, table, lookupType, *sub);
    return 0;
}

void freeLayout(SfntLayout** layout, LayoutTableKind table)
{
    if (!layout || !*layout)
        return;
    LayoutFreer freer;
    // The tree is walked before the root is released, and the caller's pointer is then cleared, so
    // a repeated call returns at the check above.
    describe(freer, **layout, table);
    freeAndNull(*layout);
}

} // namespace

void freeCoverageOwned(CoverageTable*& coverage)
{
    LayoutFreer freer;
    // A stand-alone table has no offset field; the freer ignores the value, so a dummy serves. A
    // null coverage is accepted.
    uint16_t offset = 0;
    freer.offset(Link::Required, offset, coverage);
}

void freeClassDefOwned(ClassDefTable*& classDef)
{
    // The record's own format decides its layout, not the user's copy of
    // it, which may have been edited apart from the record.
    LayoutFreer freer;
    uint16_t offset = 0;
    freer.offset(Link::Required, offset, classDef);
}

// Frees the arrays and coverages the record owns; the record's own storage stays with the caller.
void freeRecord(ReverseChainSingleSubstFormat1Subtable& record)
{
    LayoutFreer freer;
    describe(freer, record);
}

} // namespace sfntlayout

using namespace sfntlayout;

// Frees only what the coverage owns, so it also suits coverages held inside another record or
// array.
int freeCoverageTable(CoverageTable* coverage)
{
    if (!coverage || !coverage->Data)
        return 0;
    if (coverage->CoverageFormat != 1 && coverage->CoverageFormat != 2) {
        std::fprintf(stderr, "freeCoverageTable: unknown format %d\n", coverage->CoverageFormat);
        return 0;
    }
    LayoutFreer freer;
    describe(freer, *coverage);
    return 0;
}

SfntResult freeSubTableGsub(SubTableStruct* sub, uint16_t lookupType)
{
    return freeSubtable(sub, LayoutTableKind::Gsub, lookupType);
}

SfntResult freeSubTableGpos(SubTableStruct* sub, uint16_t lookupType)
{
    return freeSubtable(sub, LayoutTableKind::Gpos, lookupType);
}

void SfntFreeGsub(SfntLayout** layout)
{
    freeLayout(layout, LayoutTableKind::Gsub);
}

void SfntFreeGpos(SfntLayout** layout)
{
    freeLayout(layout, LayoutTableKind::Gpos);
}
