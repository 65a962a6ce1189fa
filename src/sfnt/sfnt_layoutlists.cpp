// Flattened layout lists: each builder counts its rows, allocates them
// zero-filled at once and fills them by walking the record; nested rows are
// allocated as they are filled. Every failure frees what was built.
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_subtables.h"

#include <cstdlib>
#include <array>
#include <cstring>
#include <type_traits>

using namespace sfntlayout;

namespace {

// Number of glyphs the coverage lists, or 0 for a null coverage or a format other than 1 and 2,
// whose Data has no layout to read by. CoverageIndexListAlloc takes a result other than 0 as leave
// to read Data.
int coverageCount(const CoverageTable* coverage)
{
    if (!coverage || (coverage->CoverageFormat != 1 && coverage->CoverageFormat != 2))
        return 0;
    int n = 0;
    GetNumberOfCoverageValues(coverage, &n);
    return n;
}

// The glyphs of a coverage by index, expanded once: a builder asks for every
// index in turn, and a walk over the ranges for each would be quadratic.
class CoverageGlyphs {
public:
    explicit CoverageGlyphs(const CoverageTable* coverage) : coverage_(coverage)
    {
        // The result is not checked: if the allocation fails, the list stays at Count 0 and at()
        // looks each index up in the coverage instead, which is slower but still gives an answer.
        if (coverageCount(coverage) > 0)
            CoverageIndexListAlloc(coverage, &list_);
    }
    ~CoverageGlyphs() { CoverageIndexListFree(&list_); }
    CoverageGlyphs(const CoverageGlyphs&) = delete;
    CoverageGlyphs& operator=(const CoverageGlyphs&) = delete;

    // Glyph at a coverage index. An index past the expanded list goes to the coverage routine with
    // -1 preset; with no coverage at all that -1 comes back as 65535. A subtable with more records
    // than covered glyphs therefore still gets a value in each row.
    uint16_t at(uint32_t index) const
    {
        if (index < list_.Count)
            return list_.Glyphs[index];
        int glyph = -1; // reports the bad index as the coverage routines do
        if (coverage_)
            GetSingleCoverageValue(coverage_, static_cast<int>(index), &glyph);
        return static_cast<uint16_t>(glyph);
    }

private:
    const CoverageTable* coverage_;
    CoverageIndexList list_{};
};

// Visits (glyph, class) of a class definition for classes in [lo, hi], in
// definition order; glyphs end at 65535.
template <class F>
void walkClassDef(const ClassDefTable* classDef, uint16_t format, uint32_t lo, uint32_t hi, F visit)
{
    if (!classDef)
        return;
    if (classDef->ClassFormat != format)
        format = classDef->ClassFormat; // the record's own layout is what can be read
    if (format == 1) {
        const ClassDefFormat1Table& f = classDef->Format1;
        for (uint32_t i = 0; f.ClassValueArray && i < f.GlyphCount; ++i) {
            // Summed in 32 bits so that running past the last glyph id is seen, not wrapped to 0:
            // StartGlyph 65534 with five values visits 65534 and 65535 and stops.
            uint32_t glyph = uint32_t(f.StartGlyph) + i;
            if (glyph > 0xFFFF)
                break;
            uint16_t cls = f.ClassValueArray[i];
            if (cls >= lo && cls <= hi)
                visit(static_cast<uint16_t>(glyph), cls);
        }
    } else if (format == 2) {
        const ClassDefFormat2Table& f = classDef->Format2;
        for (uint32_t r = 0; f.ClassRangeRecords && r < f.ClassRangeCount; ++r) {
            const ClassRangeRecord& range = f.ClassRangeRecords[r];
            if (range.Class < lo || range.Class > hi)
                continue;
            // The counter is wider than a glyph id because a range may end at 65535, where a
            // 16-bit counter would wrap and never leave the loop. A range whose Start is above its
            // End visits nothing.
            for (uint32_t g = range.Start; g <= range.End; ++g)
                visit(static_cast<uint16_t>(g), range.Class);
        }
    }
}

// Copies n values into a new array that dst then owns. A null src leaves the array zero-filled for
// the caller to write, and n of 0 gives SFNT_OK with a null dst, so a null array is not by itself
// a failure.
SfntResult copyU16(const uint16_t* src, uint32_t n, uint16_t*& dst)
{
    dst = nullptr;
    if (n == 0)
        return SFNT_OK;
    dst = allocDerivedArray<uint16_t>(n);
    if (!dst)
        return SFNT_ERR_MEMORY;
    if (src)
        std::memcpy(dst, src, n * sizeof(uint16_t));
    return SFNT_OK;
}

// Works as copyU16 does but also reports the count, which is set last so that it never exceeds the
// records allocated: on failure it stays 0 beside a null dst.
SfntResult copyLookupRecords(const SubstLookupRecord* src, uint16_t n, uint16_t& count, SubstLookupRecord*& dst)
{
    count = 0;
    dst = nullptr;
    if (n == 0)
        return SFNT_OK;
    dst = allocDerivedArray<SubstLookupRecord>(n);
    if (!dst)
        return SFNT_ERR_MEMORY;
    if (src)
        std::memcpy(dst, src, n * sizeof(SubstLookupRecord));
    count = n;
    return SFNT_OK;
}

void freeAnchorValue(GPOSAnchorValue& a)
{
    DeviceDeltaListFree(&a.XDevice);
    DeviceDeltaListFree(&a.YDevice);
}

// Flattens an anchor. The out value must be zero-filled on entry, because a failure on XDevice
// frees both device lists although YDevice has not been touched yet.
SfntResult anchorValue(const AnchorTable& anchor, GPOSAnchorValue& out)
{
    out.AnchorFormat = anchor.AnchorFormat;
    out.XCoordinate = anchor.XCoordinate;
    out.YCoordinate = anchor.YCoordinate;
    // -1 marks an anchor without a contour point, which only format 2 has.
    out.AnchorPoint = anchor.AnchorFormat == 2 ? static_cast<int16_t>(anchor.AnchorPoint) : int16_t(-1);
    if (anchor.AnchorFormat != 3)
        return SFNT_OK;
    SfntResult r = DeviceDeltaListAlloc(anchor.XDevice, &out.XDevice);
    if (r == SFNT_OK)
        r = DeviceDeltaListAlloc(anchor.YDevice, &out.YDevice);
    if (r != SFNT_OK)
        freeAnchorValue(out);
    return r;
}

void freeAnchorRows(uint32_t count, GPOSAnchorRow*& rows)
{
    for (uint32_t i = 0; rows && i < count; ++i)
        freeAnchorValue(rows[i].Anchor);
    freeAndNull(rows);
}

// The allocating form's header, stored through the pointer first.
template <class L>
L* newList(L** list)
{
    *list = static_cast<L*>(zebmalloc(sizeof(L)));
    // Null when memory runs out, which leaves the caller's pointer null too. The builders expect a
    // zeroed header: they return it as it is for empty input and count rows up from its Count.
    return *list;
}

// Allocates the allocating form's n zero-filled rows; when memory runs out the
// whole list is freed with freeFn and false returned.
template <class L>
bool allocRows(L** list, uint32_t n, void (*freeFn)(L**))
{
    (*list)->Rows = allocDerivedArray<std::remove_pointer_t<decltype((*list)->Rows)>>(n);
    if ((*list)->Rows)
        return true;
    // The header goes too and the caller's pointer becomes null, so a builder must not touch its
    // own pointer to the header after a false result.
    freeFn(list);
    return false;
}

// Empties a list: each row it counts through freeRow, then the rows.
template <class L, class FreeRow>
void clearList(L* list, FreeRow freeRow)
{
    if (!list)
        return;
    // Only counted rows are visited, so a builder whose rows own memory must count a row before
    // filling it, or a failure halfway would leak that row. Zero-filled pointers not reached yet
    // are freed as nulls.
    for (uint32_t i = 0; list->Rows && i < list->Count; ++i)
        freeRow(list->Rows[i]);
    freeAndNull(list->Rows);
    list->Count = 0;
}

template <class L>
void clearList(L* list)
{
    clearList(list, [](auto&) {});
}

// Frees the allocating form: its rows as clearList does, then the header.
template <class L, class FreeRow>
void freeList(L** list, FreeRow freeRow)
{
    if (!list || !*list)
        return;
    clearList(*list, freeRow);
    freeAndNull(*list);
}

template <class L>
void freeList(L** list)
{
    freeList(list, [](auto&) {});
}

} // namespace

// ---------------------------------------------------------------------------
// Fill form

SfntResult CoverageIndexListAlloc(const CoverageTable* coverage, CoverageIndexList* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    // The old contents are overwritten, not freed; a list that is filled again must be freed first
    // or its array is lost.
    list->Count = 0;
    list->Glyphs = nullptr;
    int n = coverageCount(coverage);
    if (n == 0)
        return SFNT_OK;
    // Count holds 16 bits, so a larger coverage is cut to its first 65535 entries.
    if (n > 0xFFFF)
        n = 0xFFFF;
    list->Glyphs = allocDerivedArray<uint16_t>(n);
    if (!list->Glyphs)
        return SFNT_ERR_MEMORY;
    int k = 0;
    if (coverage->CoverageFormat == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        std::memcpy(list->Glyphs, f1->GlyphArray, n * sizeof(uint16_t));
        k = n;
    } else {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        // The position in the list serves as the coverage index: ranges 10 to 12 and 20 to 20 give
        // 10, 11, 12, 20 at indexes 0 to 3. The k < n tests keep long or overlapping ranges inside
        // the array, and the 32-bit g lets a range end at 65535.
        for (uint16_t r = 0; r < f2->RangeCount && k < n; ++r)
            for (uint32_t g = f2->RangeRecords[r].Start; g <= f2->RangeRecords[r].End && k < n; ++g)
                list->Glyphs[k++] = static_cast<uint16_t>(g);
    }
    list->Count = static_cast<uint16_t>(k);
    return SFNT_OK;
}

void CoverageIndexListFree(CoverageIndexList* list)
{
    if (!list)
        return;
    // Leaves an empty list behind, so a second call does nothing and the list can be filled again.
    freeAndNull(list->Glyphs);
    list->Count = 0;
}

SfntResult GlyphClassDefinitionLayoutIndexListListAlloc(const ClassDefTable* classDef, uint16_t format,
                                                        uint32_t glyphCount,
                                                        GlyphClassDefinitionLayoutIndexListList* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    list->Count = 0;
    list->Rows = nullptr;
    uint32_t highest = 0;
    // The first walk needs just the highest class, to size one row per class from 0 up. The walks
    // skip class 0, since its row later collects the glyphs that no other class took.
    walkClassDef(classDef, format, 1, 0xFFFF, [&](uint16_t, uint16_t cls) { if (cls > highest) highest = cls; });
    uint32_t rows = highest + 1;
    if (rows > 0xFFFF)
        rows = 0xFFFF;
    list->Rows = allocDerivedArray<CoverageIndexList>(rows);
    if (!list->Rows)
        return SFNT_ERR_MEMORY;
    // Set before the rows are filled so that the free function reaches each row when a later
    // allocation fails.
    list->Count = static_cast<uint16_t>(rows);
    // Count, allocate, fill each class row.
    walkClassDef(classDef, format, 1, rows - 1, [&](uint16_t, uint16_t cls) {
        if (list->Rows[cls].Count < 0xFFFF)
            ++list->Rows[cls].Count;
    });
    // The count turns into the allocation size and is reset to 0, because the next walk uses it as
    // the write position. A class below the highest that holds no glyph keeps a null array.
    for (uint32_t c = 1; c < rows; ++c) {
        uint16_t n = list->Rows[c].Count;
        list->Rows[c].Count = 0;
        if (n && !(list->Rows[c].Glyphs = allocDerivedArray<uint16_t>(n))) {
            GlyphClassDefinitionLayoutIndexListListFree(list);
            return SFNT_ERR_MEMORY;
        }
    }
    // One byte per glyph below glyphCount, set for glyphs with a class above 0. What stays 0
    // belongs to class 0, which a class definition need not list.
    uint8_t* marked = glyphCount ? static_cast<uint8_t*>(std::calloc(glyphCount, 1)) : nullptr;
    if (glyphCount && !marked) {
        GlyphClassDefinitionLayoutIndexListListFree(list);
        return SFNT_ERR_MEMORY;
    }
    walkClassDef(classDef, format, 1, rows - 1, [&](uint16_t glyph, uint16_t cls) {
        CoverageIndexList& row = list->Rows[cls];
        if (row.Glyphs && row.Count < 0xFFFF)
            row.Glyphs[row.Count++] = glyph;
        if (glyph < glyphCount)
            marked[glyph] = 1;
    });
    uint32_t free0 = 0;
    for (uint32_t g = 0; g < glyphCount; ++g)
        free0 += marked[g] ? 0 : 1;
    if (free0 > 0xFFFF)
        free0 = 0xFFFF;
    // With glyphCount 5 and glyphs 1 and 3 in other classes, the row for class 0 gets 0, 2 and 4.
    if (free0) {
        CoverageIndexList& row0 = list->Rows[0];
        row0.Glyphs = allocDerivedArray<uint16_t>(free0);
        if (!row0.Glyphs) {
            std::free(marked);
            GlyphClassDefinitionLayoutIndexListListFree(list);
            return SFNT_ERR_MEMORY;
        }
        for (uint32_t g = 0; g < glyphCount && row0.Count < free0; ++g)
            if (!marked[g])
                row0.Glyphs[row0.Count++] = static_cast<uint16_t>(g);
    }
    std::free(marked);
    return SFNT_OK;
}

void GlyphClassDefinitionLayoutIndexListListFree(GlyphClassDefinitionLayoutIndexListList* list)
{
    clearList(list, [](CoverageIndexList& row) { CoverageIndexListFree(&row); });
}

SfntResult ClassDefPairListAlloc(const ClassDefTable* classDef, uint16_t format, ClassPairList* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    list->Count = 0;
    list->Rows = nullptr;
    // Counted first so that the rows can be allocated at once; a glyph covered by two ranges is
    // counted and listed twice.
    uint32_t n = 0;
    walkClassDef(classDef, format, 1, 0xFFFF, [&](uint16_t, uint16_t) { ++n; });
    if (n == 0)
        return SFNT_OK;
    list->Rows = allocDerivedArray<ClassPair>(n);
    if (!list->Rows)
        return SFNT_ERR_MEMORY;
    walkClassDef(classDef, format, 1, 0xFFFF, [&](uint16_t glyph, uint16_t cls) {
        if (list->Count < n)
            list->Rows[list->Count++] = ClassPair{glyph, cls};
    });
    return SFNT_OK;
}

void ClassDefPairListFree(ClassPairList* list)
{
    clearList(list);
}

SfntResult DeviceDeltaListAlloc(const DeviceTable* device, DeviceDeltaList* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    list->Count = 0;
    list->Rows = nullptr;
    // No device table, no deltas or an end below the start give an empty list and success, because
    // an anchor may leave either device out.
    if (!device || !device->DeltaValue || device->EndSize < device->StartSize)
        return SFNT_OK;
    // Both ends are included: sizes 12 to 15 give 4 deltas. The sum is formed in 32 bits because 0
    // to 65535 gives 65536, which is then cut to fit the 16-bit Count.
    uint32_t n = uint32_t(device->EndSize) - device->StartSize + 1;
    int bits;
    // The width of a delta decides how the words are cut up, so an unknown format is an error
    // rather than an empty list.
    switch (device->DeltaFormat) {
    case 1: bits = 2; break;
    case 2: bits = 4; break;
    case 3: bits = 8; break;
    default: return SFNT_ERR_BAD_DATA;
    }
    if (n > 0xFFFF)
        n = 0xFFFF;
    list->Rows = allocDerivedArray<DeviceDelta>(n);
    if (!list->Rows)
        return SFNT_ERR_MEMORY;
    int perWord = 16 / bits;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t word = device->DeltaValue[i / perWord];
        // Deltas are packed from the top bits of each word down. With 2-bit deltas there are 8 to
        // a word, so i = 9 reads word 1 at shift 16 - 2 * 2 = 12.
        int shift = 16 - bits * (1 + int(i % perWord));
        int v = (word >> shift) & ((1 << bits) - 1);
        // Sign extension: the top bit of the field means negative, so the 2-bit value 3 becomes 3
        // - 4 = -1 and 2 becomes -2.
        if (v & (1 << (bits - 1)))
            v -= 1 << bits;
        list->Rows[i].PpemSize = static_cast<uint16_t>(device->StartSize + i);
        list->Rows[i].Delta = static_cast<int8_t>(v);
    }
    list->Count = static_cast<uint16_t>(n);
    return SFNT_OK;
}

void DeviceDeltaListFree(DeviceDeltaList* list)
{
    clearList(list);
}

namespace {

// The arrays of a rule row, in the order the rule's description visits
// them (the input starts with the class of its set).
struct RowArray {
    uint16_t* count;
    uint16_t** items;
};
std::array<RowArray, 1> rowArrays(Fmt2ContextRule& row)
{
    return {{{&row.ClassCount, &row.Classes}}};
}
// The order must match the description's visits, since array() pairs the two by position alone;
// swapping entries would put backtrack classes into the input.
std::array<RowArray, 3> rowArrays(Fmt2ChainContextRule& row)
{
    return {{{&row.BacktrackCount, &row.Backtrack},
             {&row.InputCount, &row.Input},
             {&row.LookaheadCount, &row.Lookahead}}};
}

// Flattens the rules of a context or chained context subtable by class:
// walks its description down to every rule of every class set (counting
// them when no rows are given) and fills one row per rule.
template <class Row>
class RuleRows : public LayoutVisitorBase
{
public:
    explicit RuleRows(Row* rows = nullptr) : rows_(rows) {}
    uint32_t count() const { return count_; }
    SfntResult status() const { return status_; }

    // Coverages and class definitions hold no rules.
    template <class T>
    void offset(Link, uint16_t&, T*&)
    {
    }
    template <class T, class... C>
    void offsets(Link, uint16_t& count, uint16_t*&, T*& items, C... context)
    {
        // One function serves two levels: a set is walked by its description, which comes back
        // here with the rules of that set. The loop stops at the first failure, and a null array
        // counts as empty.
        for (uint16_t i = 0; items && i < count && status_ == SFNT_OK; ++i) {
            if constexpr (std::is_same_v<T, ClassRuleSetTable> || std::is_same_v<T, ChainClassRuleSetTable>) {
                // The index of a set is the class of the first input glyph, which the rules
                // themselves do not store; it is kept for array() to put in front.
                set_ = i;
                describe(*this, items[i], context...);
            } else {
                rule(items[i], context...);
            }
        }
    }
    void array(Field, uint16_t& count, uint16_t*& items, Span span)
    {
        if (status_ != SFNT_OK || next_ >= arrays_.size())
            return;
        // Advances even for an empty sequence, so the next one still lands in its own slot: a rule
        // without backtrack must not have its input stored there.
        RowArray to = arrays_[next_++];
        if (span == Span::Count) {
            if (copyU16(items, count, *to.items) != SFNT_OK)
                status_ = SFNT_ERR_MEMORY;
            else
                *to.count = count;
            return;
        }
        // Here count includes the first input item, which is not stored. With set_ 2, count 3 and
        // items 5 and 7 the row gets 2, 5, 7: the array is allocated zero-filled, its head is set
        // and count - 1 values follow. A count of 0 must leave early, or count - 1 would wrap.
        if (!count)
            return;
        if (copyU16(nullptr, count, *to.items) != SFNT_OK) {
            status_ = SFNT_ERR_MEMORY;
            return;
        }
        *to.count = count;
        (*to.items)[0] = set_;
        if (items)
            std::memcpy(*to.items + 1, items, (count - 1u) * sizeof(uint16_t));
    }
    void records(uint16_t& count, SubstLookupRecord*& items)
    {
        if (status_ == SFNT_OK && row_
            && copyLookupRecords(items, count, row_->LookupRecordCount, row_->LookupRecords) != SFNT_OK)
            status_ = SFNT_ERR_MEMORY;
    }

private:
    template <class R>
    void rule(R& r, Field input)
    {
        if (!rows_) {
            ++count_;
            return;
        }
        // count_ is both the row index and the number of rows begun, so after a failure it
        // includes the half-filled row and the cleanup reaches it.
        row_ = &rows_[count_++];
        arrays_ = rowArrays(*row_);
        next_ = 0;
        describe(*this, r, input);
    }

    Row* rows_;
    Row* row_ = nullptr;
    decltype(rowArrays(std::declval<Row&>())) arrays_{};
    size_t next_ = 0;
    uint32_t count_ = 0;
    uint16_t set_ = 0;
    SfntResult status_ = SFNT_OK;
};

// The rows of the rules of a subtable S by class, counted first.
template <class S, class List, class Row>
SfntResult ruleRows(S* s, List* list, void (*freeList)(List*))
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    list->Count = 0;
    list->Rows = nullptr;
    if (!s)
        return SFNT_OK;
    // Both passes walk the same description, so the count and the filling cannot disagree about
    // which rules exist.
    RuleRows<Row> counter;
    describe(counter, *s);
    if (counter.count() == 0)
        return SFNT_OK;
    list->Rows = allocDerivedArray<Row>(counter.count());
    if (!list->Rows)
        return SFNT_ERR_MEMORY;
    RuleRows<Row> fill(list->Rows);
    describe(fill, *s);
    // Set before the status check: freeList frees only counted rows, so with Count still 0 the
    // arrays of the rows already built would leak.
    list->Count = fill.count();
    if (fill.status() != SFNT_OK) {
        freeList(list);
        return fill.status();
    }
    return SFNT_OK;
}

} // namespace

// Context rules: one row per rule of every present class set. GSUB and GPOS
// share the record.
SfntResult GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* s, Fmt2ContextRuleList* list)
{
    // Descriptions take a mutable record because a reader fills records through them; the visitor
    // used here only reads, so the cast leaves the caller's record unchanged.
    return ruleRows<ContextSubstFormat2Subtable, Fmt2ContextRuleList, Fmt2ContextRule>(
        const_cast<ContextSubstFormat2Subtable*>(s), list, Fmt2ContextRuleListFree);
}

SfntResult GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* s, Fmt2ContextRuleList* list)
{
    return GSUBLut5Fmt2ContextRuleListAlloc(s, list);
}

void Fmt2ContextRuleListFree(Fmt2ContextRuleList* list)
{
    clearList(list, [](Fmt2ContextRule& row) {
        std::free(row.Classes);
        std::free(row.LookupRecords);
    });
}

SfntResult GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* s,
                                                 Fmt2ChainContextRuleList* list)
{
    return ruleRows<ChainContextSubstFormat2Subtable, Fmt2ChainContextRuleList, Fmt2ChainContextRule>(
        const_cast<ChainContextSubstFormat2Subtable*>(s), list, Fmt2ChainContextRuleListFree);
}

SfntResult GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* s,
                                                 Fmt2ChainContextRuleList* list)
{
    return GSUBLut6Fmt2ChainContextRuleListAlloc(s, list);
}

void Fmt2ChainContextRuleListFree(Fmt2ChainContextRuleList* list)
{
    clearList(list, [](Fmt2ChainContextRule& row) {
        std::free(row.Backtrack);
        std::free(row.Input);
        std::free(row.Lookahead);
        std::free(row.LookupRecords);
    });
}

namespace {
// Expands count coverages into one glyph list each, at the same index. With no coverages, out
// stays as the caller zeroed it and the result is success.
SfntResult coverageLists(uint16_t count, const CoverageTable* coverages, GlyphClassDefinitionLayoutIndexListList& out)
{
    if (count == 0 || !coverages)
        return SFNT_OK;
    out.Rows = allocDerivedArray<CoverageIndexList>(count);
    if (!out.Rows)
        return SFNT_ERR_MEMORY;
    // Set before the loop so that a failure partway can be cleaned up, which is left to fmt3Alloc:
    // the rows not reached are zero-filled and free as empty.
    out.Count = count;
    for (uint16_t i = 0; i < count; ++i)
        if (CoverageIndexListAlloc(&coverages[i], &out.Rows[i]) != SFNT_OK)
            return SFNT_ERR_MEMORY;
    return SFNT_OK;
}

// Flattens a chained context subtable of format 3 by its description: the
// glyphs of each coverage of the three sequences (in the order visited),
// then the lookup records.
class SequenceLists : public LayoutVisitorBase
{
public:
    explicit SequenceLists(Fmt3ChainContext& list) : list_(list) {}
    SfntResult status() const { return status_; }

    void offsets(Link, uint16_t& count, uint16_t*&, CoverageTable*& coverages)
    {
        GlyphClassDefinitionLayoutIndexListList* sequences[] = {&list_.Backtrack, &list_.Input, &list_.Lookahead};
        // next_ moves on with each visit, including one without coverages, so an empty backtrack
        // stays empty and the second visit still fills Input. After a failure nothing more is
        // built.
        if (status_ == SFNT_OK && next_ < 3)
            status_ = coverageLists(count, coverages, *sequences[next_++]);
    }
    void records(uint16_t& count, SubstLookupRecord*& items)
    {
        if (status_ == SFNT_OK)
            status_ = copyLookupRecords(items, count, list_.LookupRecordCount, list_.LookupRecords);
    }

private:
    Fmt3ChainContext& list_;
    size_t next_ = 0;
    SfntResult status_ = SFNT_OK;
};

template <class S>
SfntResult fmt3Alloc(const S* s, Fmt3ChainContext* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    // Zeroed as a whole before the walk, since the visitor writes only what it meets and the free
    // function must find null pointers for the rest.
    std::memset(list, 0, sizeof(*list));
    if (!s)
        return SFNT_OK;
    SequenceLists lists(*list);
    describe(lists, *const_cast<S*>(s));
    if (lists.status() != SFNT_OK)
        Fmt3ChainContextFree(list);
    return lists.status();
}
} // namespace

SfntResult GSUBLut6Fmt3ChainContextAlloc(const ChainContextSubstFormat3Subtable* s, Fmt3ChainContext* list)
{
    return fmt3Alloc(s, list);
}

SfntResult GPOSLut8Fmt3ChainContextAlloc(const ChainContextPosFormat3Subtable* s, Fmt3ChainContext* list)
{
    return fmt3Alloc(s, list);
}
void Fmt3ChainContextFree(Fmt3ChainContext* list)
{
    if (!list)
        return;
    GlyphClassDefinitionLayoutIndexListListFree(&list->Backtrack);
    GlyphClassDefinitionLayoutIndexListListFree(&list->Input);
    GlyphClassDefinitionLayoutIndexListListFree(&list->Lookahead);
    freeAndNull(list->LookupRecords);
    list->LookupRecordCount = 0;
}

// ---------------------------------------------------------------------------
// Allocating form

SfntResult GPOSLut1GIDValueListAlloc(const SubTableStruct* sub, GPOSLut1GIDValueList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    // The caller's pointer gets a header even when there is nothing to list, so an empty result
    // with SFNT_OK still has to be freed.
    GPOSLut1GIDValueList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    auto* s = sub ? static_cast<const SinglePosSubtable*>(sub->Data) : nullptr;
    if (!s)
        return SFNT_OK;
    l->ValueFormat = s->ValueFormat;
    l->PosFormat = sub->SubstFormat;
    if (subtableRecord(LayoutTableKind::Gpos, GPOS_LOOKUP_SINGLE, sub->SubstFormat, false) != SubtableRecord::SinglePos)
        return SFNT_OK;
    // Format 1 has one value for the whole coverage, spread here to a row per covered glyph; in
    // format 2 the subtable's own value count decides. A format 1 coverage of 30 glyphs gives 30
    // rows, each unpacked from Values[0].
    uint32_t n = sub->SubstFormat == 1 ? coverageCount(s->Coverage) : s->ValueCount;
    if (n == 0)
        return SFNT_OK;
    if (!allocRows(list, n, GPOSLut1GIDValueListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(s->Coverage);
    for (uint32_t i = 0; i < n; ++i) {
        l->Rows[i].Glyph = glyphs.at(i);
        const ValueCell* cell = s->Values ? &s->Values[sub->SubstFormat == 1 ? 0 : i] : nullptr;
        SfntUnpackValueRecord(&l->Rows[i].Value, s->ValueFormat, cell);
    }
    // The count can wait until the end because these rows own no memory and nothing after
    // allocRows returns early.
    l->Count = n;
    return SFNT_OK;
}

void GPOSLut1GIDValueListFree(GPOSLut1GIDValueList** list)
{
    freeList(list);
}

SfntResult GPOSLut2PairListAlloc(const void* subtable, int format, GPOSLut2PairList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GPOSLut2PairList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!subtable || format < 0 || format > 0xFFFF)
        return SFNT_OK;
    // The range test above keeps the cast from turning, say, 65537 into format 1. The shared
    // switch then picks the record type, and a format without one gives an empty list.
    switch (subtableRecord(LayoutTableKind::Gpos, GPOS_LOOKUP_PAIR, static_cast<uint16_t>(format), false)) {
    case SubtableRecord::PairPos1: {
        auto* s = static_cast<const PairPosFormat1Subtable*>(subtable);
        l->ValueFormat1 = s->ValueFormat1;
        l->ValueFormat2 = s->ValueFormat2;
        uint32_t n = 0;
        // 32 bits are enough for the sum: 65535 sets of 65535 pairs make 4294836225 rows.
        for (uint16_t i = 0; s->PairSets && i < s->PairSetCount; ++i)
            n += s->PairSets[i].PairValueCount;
        if (n == 0)
            return SFNT_OK;
        if (!allocRows(list, n, GPOSLut2PairListFree))
            return SFNT_ERR_MEMORY;
        CoverageGlyphs glyphs(s->Coverage);
        for (uint16_t i = 0; i < s->PairSetCount; ++i) {
            uint16_t first = glyphs.at(i);
            // PairSets needs no null test here: a null array gave n = 0 and returned above.
            const PairSetTable& set = s->PairSets[i];
            for (uint16_t j = 0; j < set.PairValueCount; ++j) {
                GPOSLut2Pair& row = l->Rows[l->Count++];
                row.First = first;
                row.Second = set.PairValueRecords[j].SecondGlyph;
                SfntUnpackValueRecord(&row.Value1, s->ValueFormat1, set.PairValueRecords[j].Value1);
                SfntUnpackValueRecord(&row.Value2, s->ValueFormat2, set.PairValueRecords[j].Value2);
            }
        }
        return SFNT_OK;
    }
    case SubtableRecord::PairPos2: {
        auto* s = static_cast<const PairPosFormat2Subtable*>(subtable);
        l->ValueFormat1 = s->ValueFormat1;
        l->ValueFormat2 = s->ValueFormat2;
        // Widened before multiplying, because two 16-bit counts promote to int and their product
        // can overflow it.
        uint32_t n = uint32_t(s->Class1Count) * s->Class2Count;
        if (n == 0)
            return SFNT_OK;
        if (!allocRows(list, n, GPOSLut2PairListFree))
            return SFNT_ERR_MEMORY;
        for (uint16_t i = 0; i < s->Class1Count; ++i) {
            const Class2Record* row = s->Class1Records ? s->Class1Records[i] : nullptr;
            for (uint16_t j = 0; j < s->Class2Count; ++j) {
                GPOSLut2Pair& out = l->Rows[l->Count++];
                // In this format First and Second are class numbers, not glyphs. With 3 second
                // classes, the pair of classes 1 and 2 lands in row 1 * 3 + 2 = 5.
                out.First = i;
                out.Second = j;
                // A missing row of the matrix still yields its pairs, with zero values, so the row
                // positions stay regular.
                if (row) {
                    SfntUnpackValueRecord(&out.Value1, s->ValueFormat1, &row[j].Value1);
                    SfntUnpackValueRecord(&out.Value2, s->ValueFormat2, &row[j].Value2);
                }
            }
        }
        return SFNT_OK;
    }
    default: return SFNT_OK;
    }
}

void GPOSLut2PairListFree(GPOSLut2PairList** list)
{
    freeList(list);
}

SfntResult GPOSLut3ListAlloc(const CursivePosFormat1Subtable* s, GPOSLut3List** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GPOSLut3List* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!s || s->EntryExitCount == 0)
        return SFNT_OK;
    if (!allocRows(list, s->EntryExitCount, GPOSLut3ListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(&s->Coverage);
    for (uint16_t i = 0; i < s->EntryExitCount; ++i) {
        // Counted before the anchors are filled, so that cleanup also releases an Entry already
        // built when Exit fails.
        GPOSLut3Row& row = l->Rows[l->Count++];
        row.Glyph = glyphs.at(i);
        SfntResult r = anchorValue(s->EntryExitRecords[i].EntryAnchor, row.Entry);
        if (r == SFNT_OK)
            r = anchorValue(s->EntryExitRecords[i].ExitAnchor, row.Exit);
        if (r != SFNT_OK) {
            GPOSLut3ListFree(list);
            return r;
        }
    }
    return SFNT_OK;
}

void GPOSLut3ListFree(GPOSLut3List** list)
{
    freeList(list, [](GPOSLut3Row& row) {
        freeAnchorValue(row.Entry);
        freeAnchorValue(row.Exit);
    });
}

SfntResult GPOSMarkArrayListAlloc(const CoverageTable* markCoverage, const MarkArrayTable* mat,
                                  GPOSMarkArrayList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GPOSMarkArrayList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!mat || mat->MarkCount == 0)
        return SFNT_OK;
    if (!allocRows(list, mat->MarkCount, GPOSMarkArrayListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(markCoverage);
    for (uint16_t i = 0; i < mat->MarkCount; ++i) {
        GPOSMarkArrayRow& row = l->Rows[l->Count++];
        row.Glyph = glyphs.at(i);
        row.Class = mat->MarkRecords[i].Class;
        SfntResult r = anchorValue(mat->MarkRecords[i].MarkAnchor, row.Anchor);
        if (r != SFNT_OK) {
            GPOSMarkArrayListFree(list);
            return r;
        }
    }
    return SFNT_OK;
}

void GPOSMarkArrayListFree(GPOSMarkArrayList** list)
{
    freeList(list, [](GPOSMarkArrayRow& row) { freeAnchorValue(row.Anchor); });
}

SfntResult GPOSBaseArrayListAlloc(const CoverageTable* baseCoverage, uint16_t classCount,
                                  const BaseArrayTable* bat, GPOSBaseArrayList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GPOSBaseArrayList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!bat || bat->BaseCount == 0)
        return SFNT_OK;
    if (!allocRows(list, bat->BaseCount, GPOSBaseArrayListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(baseCoverage);
    for (uint16_t i = 0; i < bat->BaseCount; ++i) {
        GPOSBaseArrayRow& row = l->Rows[l->Count++];
        row.Glyph = glyphs.at(i);
        const BaseAnchorRecord* rec = bat->BaseRecords[i];
        if (!rec || classCount == 0)
            continue;
        row.Anchors = allocDerivedArray<GPOSAnchorRow>(classCount);
        if (!row.Anchors) {
            GPOSBaseArrayListFree(list);
            return SFNT_ERR_MEMORY;
        }
        // Set before the anchors are filled: the array is zero-filled, so the unreached ones free
        // as empty, while a count of 0 would leak the device lists built so far.
        row.AnchorCount = classCount;
        for (uint16_t k = 0; k < classCount; ++k) {
            row.Anchors[k].Class = k;
            SfntResult r = anchorValue(rec[k].BaseAnchor, row.Anchors[k].Anchor);
            if (r != SFNT_OK) {
                GPOSBaseArrayListFree(list);
                return r;
            }
        }
    }
    return SFNT_OK;
}

void GPOSBaseArrayListFree(GPOSBaseArrayList** list)
{
    freeList(list, [](GPOSBaseArrayRow& row) { freeAnchorRows(row.AnchorCount, row.Anchors); });
}

SfntResult GPOSLigArrayListAlloc(const CoverageTable* ligatureCoverage, uint16_t classCount,
                                 const LigatureArrayTable* la, GPOSLigArrayList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GPOSLigArrayList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!la || la->LigCount == 0)
        return SFNT_OK;
    if (!allocRows(list, la->LigCount, GPOSLigArrayListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(ligatureCoverage);
    for (uint16_t i = 0; i < la->LigCount; ++i) {
        GPOSLigArrayRow& row = l->Rows[l->Count++];
        row.Glyph = glyphs.at(i);
        const LigatureAttachTable& lat = la->LigatureAttaches[i];
        if (lat.ComponentCount == 0)
            continue;
        row.Components = allocDerivedArray<GPOSLigComponent>(lat.ComponentCount);
        if (!row.Components) {
            GPOSLigArrayListFree(list);
            return SFNT_ERR_MEMORY;
        }
        row.ComponentCount = lat.ComponentCount;
        for (uint16_t j = 0; j < lat.ComponentCount; ++j) {
            const ComponentRecord& cr = lat.ComponentRecords[j];
            GPOSLigComponent& comp = row.Components[j];
            uint32_t present = 0;
            // Offset 0 means the component has no anchor for that mark class. Counting first lets
            // the list hold just the present ones: offsets 40, 0, 56 give two rows, with classes 0
            // and 2.
            for (uint16_t k = 0; cr.LigatureAnchorOffsets && k < classCount; ++k)
                present += cr.LigatureAnchorOffsets[k] ? 1 : 0;
            // Passing this test also proves that the offsets array is not null, which the loop
            // below relies on.
            if (present == 0)
                continue;
            comp.Anchors = allocDerivedArray<GPOSAnchorRow>(present);
            if (!comp.Anchors) {
                GPOSLigArrayListFree(list);
                return SFNT_ERR_MEMORY;
            }
            for (uint16_t k = 0; k < classCount; ++k) {
                if (!cr.LigatureAnchorOffsets[k])
                    continue;
                GPOSAnchorRow& a = comp.Anchors[comp.AnchorCount++];
                // Absent classes are left out, so the position no longer tells the class and it
                // must be stored.
                a.Class = k;
                SfntResult r = anchorValue(cr.LigatureAnchors[k], a.Anchor);
                if (r != SFNT_OK) {
                    GPOSLigArrayListFree(list);
                    return r;
                }
            }
        }
    }
    return SFNT_OK;
}

void GPOSLigArrayListFree(GPOSLigArrayList** list)
{
    freeList(list, [](GPOSLigArrayRow& row) {
        // Frees from the inside out: the device lists and anchors of each component, then the
        // components; freeList frees the rows afterwards.
        for (uint32_t j = 0; row.Components && j < row.ComponentCount; ++j)
            freeAnchorRows(row.Components[j].AnchorCount, row.Components[j].Anchors);
        std::free(row.Components);
    });
}

SfntResult GSUBLut1GIDSUBListAlloc(const SubTableStruct* sub, GSUBLut1GIDSUBList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GSUBLut1GIDSUBList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!sub || !sub->Data)
        return SFNT_OK;
    switch (subtableRecord(LayoutTableKind::Gsub, GSUB_LOOKUP_SINGLE, sub->SubstFormat, false)) {
    case SubtableRecord::SingleSubst1: {
        auto* s = static_cast<const SingleSubstFormat1Subtable*>(sub->Data);
        uint32_t n = coverageCount(&s->Coverage);
        if (n == 0)
            return SFNT_OK;
        if (!allocRows(list, n, GSUBLut1GIDSUBListFree))
            return SFNT_ERR_MEMORY;
        CoverageGlyphs glyphs(&s->Coverage);
        for (uint32_t i = 0; i < n; ++i) {
            uint16_t g = glyphs.at(i);
            // The sum is taken modulo 65536: glyph 5 with delta -10 gives 65531, and glyph 65530
            // with delta 10 gives 4.
            l->Rows[i] = GSUBLut1GIDSUB{g, static_cast<uint16_t>(g + s->DeltaGlyphID)};
        }
        l->Count = n;
        return SFNT_OK;
    }
    case SubtableRecord::SingleSubst2: {
        auto* s = static_cast<const SingleSubstFormat2Subtable*>(sub->Data);
        if (s->GlyphCount == 0)
            return SFNT_OK;
        if (!allocRows(list, s->GlyphCount, GSUBLut1GIDSUBListFree))
            return SFNT_ERR_MEMORY;
        CoverageGlyphs glyphs(&s->Coverage);
        for (uint16_t i = 0; i < s->GlyphCount; ++i)
            l->Rows[i] = GSUBLut1GIDSUB{glyphs.at(i), s->Substitute[i]};
        l->Count = s->GlyphCount;
        return SFNT_OK;
    }
    default: return SFNT_OK;
    }
}

void GSUBLut1GIDSUBListFree(GSUBLut1GIDSUBList** list)
{
    freeList(list);
}

SfntResult GSUBLut4LigatureListAlloc(const LigatureSubstFormat1Subtable* s, GSUBLut4LigatureList** list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    GSUBLut4LigatureList* l = newList(list);
    if (!l)
        return SFNT_ERR_MEMORY;
    if (!s || !s->LigatureSets)
        return SFNT_OK;
    uint32_t n = 0;
    for (uint16_t i = 0; i < s->LigSetCount; ++i)
        n += s->LigatureSets[i].LigatureCount;
    if (n == 0)
        return SFNT_OK;
    if (!allocRows(list, n, GSUBLut4LigatureListFree))
        return SFNT_ERR_MEMORY;
    CoverageGlyphs glyphs(s->Coverage);
    for (uint16_t i = 0; i < s->LigSetCount; ++i) {
        // A set belongs to the glyph at its coverage index, which is the first component of every
        // ligature in it.
        uint16_t first = glyphs.at(i);
        const LigatureSetTable& set = s->LigatureSets[i];
        for (uint16_t j = 0; j < set.LigatureCount; ++j) {
            const LigatureTable& lig = set.Ligatures[j];
            GSUBLut4Ligature& row = l->Rows[l->Count++];
            row.LigGlyph = lig.LigGlyph;
            // A ligature without components (CompCount 0) keeps none: it can
            // never match.
            if (lig.CompCount == 0)
                continue;
            if (!(row.Components = allocDerivedArray<uint16_t>(lig.CompCount))) {
                GSUBLut4LigatureListFree(list);
                return SFNT_ERR_MEMORY;
            }
            row.ComponentCount = lig.CompCount;
            row.Components[0] = first;
            // The record stores the components from the second on, hence k - 1. With first glyph
            // 71, CompCount 3 and Component 76, 79 the row gets 71, 76, 79. A missing Component
            // array gives zeros after the first.
            for (uint16_t k = 1; k < lig.CompCount; ++k)
                row.Components[k] = lig.Component ? lig.Component[k - 1] : 0;
        }
    }
    return SFNT_OK;
}

void GSUBLut4LigatureListFree(GSUBLut4LigatureList** list)
{
    freeList(list, [](GSUBLut4Ligature& row) { std::free(row.Components); });
}

// Binary search for the position of a glyph in the list, or -1. The glyphs must ascend: the
// builders keep the order of their source and do not sort. If a glyph is listed twice, either
// position may be returned.
int GlyphIndexListFind(const CoverageIndexList* list, uint16_t glyph)
{
    if (!list || !list->Glyphs)
        return -1;
    int lo = 0, hi = static_cast<int>(list->Count) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (list->Glyphs[mid] == glyph)
            return mid;
        if (list->Glyphs[mid] < glyph)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
