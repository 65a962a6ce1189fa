// Reader of the 'GPOS' table. The header, script and feature lists and the
// lookup reading are shared with the 'GSUB' reader (sfnt_gsub.cpp).
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_reader.h"
#include "sfnt/sfnt_diagnostics.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace sfntlayout;

namespace {

int coveredGlyphs(const CoverageTable* coverage)
{
    int n = 0;
    GetNumberOfCoverageValues(coverage, &n);
    return n;
}

// Places a value array takes in a block: an empty but present array still
// takes one of its own.
uint64_t valueSlots(uint16_t valueFormat)
{
    return std::max(SfntValueFormatSize(valueFormat), 1);
}

// What a value array of the format is charged to the budget.
uint64_t valueCharge(uint16_t valueFormat)
{
    return SfntValueFormatSize(valueFormat) + 1;
}

// A value array of the format's size; an empty format gives an empty (but
// present) array.
int16_t* newValueArray(const SfntCursor& c, uint16_t valueFormat)
{
    int n = SfntValueFormatSize(valueFormat);
    if (!budgetTake(c, valueCharge(valueFormat)))
        return nullptr;
    // Not cleared: the reader fills every field (tables hold tens of
    // thousands of value records).
    return static_cast<int16_t*>(std::malloc(n ? size_t(n) * 2 : 1));
}

// The fields of a value record at the cursor into values (or past them
// when values is null).
void readValueFields(SfntCursor& c, uint16_t valueFormat, int16_t* values)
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

// Device tables of value records: the offsets a table's value records hold
// are gathered while they are read, then each distinct table is read once
// into the table's device list (from base, the table the offsets start at).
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
    SfntResult read(SfntCursor base, const SfntCursor& budget, ValueDeviceList* list)
    {
        std::sort(offsets_.begin(), offsets_.end());
        offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
        if (offsets_.empty())
            return SFNT_OK;
        list->Records = allocArray<ValueDeviceRecord>(budget, offsets_.size());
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

// The value arrays of a run of records (a class-pair table holds tens of
// thousands), carved from one block charged to the budget as the arrays
// would be one by one. Where the block cannot be had for want of memory,
// each array is allocated alone; where the budget refuses it, refused() is
// set and the reading of the records stops, as it would at the first array
// refused.
class ValueBlockCarver
{
public:
    ValueBlockCarver(const SfntCursor& c, uint64_t records, uint16_t format1, uint16_t format2)
    {
        const uint64_t per = slots(format1) + slots(format2);
        const uint64_t charge = records * (charged(format1) + charged(format2));
        if (per == 0 || records * per > UINT32_MAX)
            return;
        if (!budgetTake(c, charge)) {
            refused_ = true;
            return;
        }
        block_ = static_cast<int16_t*>(std::malloc(size_t(records * per) * sizeof(int16_t)));
        if (block_)
            size_ = uint32_t(records * per);
        else
            charged_ = true;
    }
    int16_t* block() const { return block_; }
    uint32_t size() const { return size_; }
    bool refused() const { return refused_; }
    // The next value record at the cursor into the block (or a fresh array).
    int16_t* read(SfntCursor& c, uint16_t valueFormat)
    {
        if (!block_) {
            if (charged_) {
                // Charged already with the block that could not be had.
                auto* values = static_cast<int16_t*>(std::malloc(size_t(slots(valueFormat)) * sizeof(int16_t)));
                readValueFields(c, valueFormat, values);
                return values;
            }
            ValueCell cell = nullptr;
            ExtIntValueRecord(c, valueFormat, &cell);
            return cell;
        }
        int16_t* values = block_ + used_;
        used_ += slots(valueFormat);
        readValueFields(c, valueFormat, values);
        return values;
    }

private:
    // A record of this kind holds no array for an empty format.
    static uint64_t slots(uint16_t valueFormat) { return valueFormat ? valueSlots(valueFormat) : 0; }
    static uint64_t charged(uint16_t valueFormat) { return valueFormat ? valueCharge(valueFormat) : 0; }

    int16_t* block_ = nullptr;
    uint32_t size_ = 0;
    uint64_t used_ = 0;
    bool refused_ = false;
    bool charged_ = false;
};

// The cells and value arrays of one pair set's records (each record holds
// two cells, each cell an array, present even for an empty format), carved
// from one block charged as they would be one by one. Without the block for
// want of memory each is allocated alone; refused() tells that the budget
// refused it.
class PairCellCarver
{
public:
    PairCellCarver(const SfntCursor& c, uint32_t records, uint16_t format1, uint16_t format2)
    {
        const uint64_t values = uint64_t(records) * (valueSlots(format1) + valueSlots(format2));
        const uint64_t charge = uint64_t(records) * (2 + valueCharge(format1) + valueCharge(format2));
        if (!budgetTake(c, charge)) {
            refused_ = true;
            return;
        }
        size_ = 2 * size_t(records) * sizeof(ValueCell) + size_t(values) * sizeof(int16_t);
        block_ = std::malloc(size_ ? size_ : 1);
        if (!block_) {
            size_ = 0;
            return;
        }
        cells_ = static_cast<ValueCell*>(block_);
        values_ = reinterpret_cast<int16_t*>(cells_ + 2 * size_t(records));
    }
    void* block() const { return block_; }
    size_t size() const { return size_; }
    bool refused() const { return refused_; }
    // A cell holding the next value record at the cursor; null when one
    // cannot be had.
    ValueCell* read(SfntCursor& c, uint16_t valueFormat)
    {
        if (!block_) {
            ValueCell* cell = allocArray<ValueCell>(c, 1);
            if (cell)
                ExtIntValueRecord(c, valueFormat, cell);
            return cell;
        }
        ValueCell* cell = cells_++;
        *cell = values_;
        values_ += valueSlots(valueFormat);
        readValueFields(c, valueFormat, *cell);
        return cell;
    }

private:
    void* block_ = nullptr;
    size_t size_ = 0;
    ValueCell* cells_ = nullptr;
    int16_t* values_ = nullptr;
    bool refused_ = false;
};

void readAnchorAt(SfntCursor base, uint16_t offset, AnchorTable* anchor)
{
    if (offset)
        get_anchor_table_values_new(base.at(offset), anchor);
}

SfntResult readMarkArray(SfntCursor c, MarkArrayTable* mat, int expected, const char* mismatch)
{
    SfntCursor base = c;
    uint16_t count = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (count != expected)
        SfntDiagnostic(mismatch, count, expected);
    count = fitCount(c, count, 4);
    if (count == 0)
        return SFNT_OK;
    mat->MarkRecords = allocArray<MarkRecord>(c, count);
    if (!mat->MarkRecords)
        return SFNT_ERR_MEMORY;
    mat->MarkCount = count;
    for (uint16_t i = 0; i < count; ++i) {
        mat->MarkRecords[i].Class = c.u16();
        mat->MarkRecords[i].MarkAnchorOffset = c.u16();
    }
    for (uint16_t i = 0; i < count; ++i)
        get_anchor_table_values_new(base.at(mat->MarkRecords[i].MarkAnchorOffset), &mat->MarkRecords[i].MarkAnchor);
    return SFNT_OK;
}

} // namespace

SubtableReader gposReaderFor(uint16_t type)
{
    switch (type) {
    case 1: return fillSinglePosSubTab;
    case 2: return fillPairPosSubTab;
    case 3: return fillCursivePosSubTab;
    case 4:
    case 6: return fillMarkToBaseSubTab;
    case 5: return fillMarkToLigatureSubTab;
    case 7: return fillContextualPositioningSubtable;
    case 8: return fillChainedContextualPositioningSubtable;
    case 9: return fillPosTableExtension;
    default: return nullptr;
    }
}

SfntResult SfntExtIntGpos(const uint8_t* bytes, uint32_t length, SfntLayout** layout)
{
    return readLayoutTable(bytes, length, layout, LayoutTableKind::Gpos);
}

SfntResult fillLookupListGpos(SfntCursor c, LookupListTable* list)
{
    return readLookupList(c, list, LayoutTableKind::Gpos);
}

SfntResult fillLookupTableGpos(SfntCursor c, LookupTable* lookup)
{
    return readLookup(c, lookup, LayoutTableKind::Gpos, gposReaderFor, "<fillLookupTableGpos> unknown Lookup Type: %d !\n");
}

void ExtIntValueRecord(SfntCursor& c, uint16_t valueFormat, ValueCell* cell)
{
    int16_t* values = newValueArray(c, valueFormat);
    *cell = values;
    readValueFields(c, valueFormat, values);
}

SfntResult get_anchor_table_values_new(SfntCursor c, AnchorTable* anchor)
{
    SfntCursor base = c;
    anchor->AnchorFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    switch (anchor->AnchorFormat) {
    case 1:
        anchor->XCoordinate = c.s16();
        anchor->YCoordinate = c.s16();
        return SFNT_OK;
    case 2:
        anchor->XCoordinate = c.s16();
        anchor->YCoordinate = c.s16();
        anchor->AnchorPoint = c.u16();
        return SFNT_OK;
    case 3:
        anchor->XCoordinate = c.s16();
        anchor->YCoordinate = c.s16();
        anchor->XDeviceOffset = c.u16();
        anchor->YDeviceOffset = c.u16();
        anchor->XDevice = allocOne<DeviceTable>(c);
        anchor->YDevice = allocOne<DeviceTable>(c);
        if (!anchor->XDevice || !anchor->YDevice)
            return SFNT_ERR_MEMORY;
        if (anchor->XDeviceOffset)
            fillDeviceTable(base.at(anchor->XDeviceOffset), anchor->XDevice);
        if (anchor->YDeviceOffset)
            fillDeviceTable(base.at(anchor->YDeviceOffset), anchor->YDevice);
        return SFNT_OK;
    default:
        SfntDiagnostic("get_anchor_table_values_new: AnchorFormat !=1/2 NOT YET IMPLEMENTED, found %d\n",
                    anchor->AnchorFormat);
        return SFNT_ERR_UNSUPPORTED;
    }
}

void fillEntryExitRecord(SfntCursor& record, SfntCursor subtable, EntryExitRecord* entry)
{
    entry->EntryAnchorOffset = record.u16();
    entry->ExitAnchorOffset = record.u16();
    readAnchorAt(subtable, entry->EntryAnchorOffset, &entry->EntryAnchor);
    readAnchorAt(subtable, entry->ExitAnchorOffset, &entry->ExitAnchor);
}

SfntResult fillSinglePosSubTab(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1 && sub->SubstFormat != 2) {
        SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
        SfntDiagnostic("unknown format identifier for single positioning subtable ! %d\n", sub->SubstFormat);
        return SFNT_OK;
    }
    auto* s = newRecord<SinglePosSubtable>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    s->CoverageOffset = c.u16();
    s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
    if (!s->Coverage)
        return SFNT_ERR_MEMORY;
    s->ValueFormat = c.u16();
    if (sub->SubstFormat == 1) {
        s->Values = allocArray<ValueCell>(c, 1);
        if (!s->Values)
            return SFNT_ERR_MEMORY;
        ExtIntValueRecord(c, s->ValueFormat, &s->Values[0]);
        ValueDeviceReader devices;
        devices.add(s->ValueFormat, s->Values[0]);
        return devices.read(base, c, &s->Devices);
    }
    uint16_t valueCount = c.u16();
    if (valueCount == 0)
        return SFNT_OK;
    s->Values = allocArray<ValueCell>(c, valueCount);
    if (!s->Values)
        return SFNT_ERR_MEMORY;
    s->ValueCount = valueCount;
    int records = coveredGlyphs(s->Coverage);
    if (records > valueCount)
        records = valueCount;
    int size = SfntValueFormatSize(s->ValueFormat) * 2;
    if (size > 0 && static_cast<uint64_t>(records) * size > c.remaining())
        records = static_cast<int>(c.remaining() / size);
    ValueDeviceReader devices;
    for (int i = 0; i < records; ++i) {
        ExtIntValueRecord(c, s->ValueFormat, &s->Values[i]);
        devices.add(s->ValueFormat, s->Values[i]);
    }
    return devices.read(base, c, &s->Devices);
}

SfntResult fillPairPosSubTab(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 1) {
        auto* s = newRecord<PairPosFormat1Subtable>(c, sub);
        if (!s)
            return SFNT_ERR_MEMORY;
        s->CoverageOffset = c.u16();
        s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
        if (!s->Coverage)
            return SFNT_ERR_MEMORY;
        if (coveredGlyphs(s->Coverage) == 0)
            return SFNT_OK;
        s->ValueFormat1 = c.u16();
        s->ValueFormat2 = c.u16();
        s->PairSetCount = c.u16();
        readU16Array(c, s->PairSetCount, s->PairSetOffsets);
        if (s->PairSetCount == 0)
            return SFNT_OK;
        s->PairSets = allocArray<PairSetTable>(c, s->PairSetCount);
        if (!s->PairSets) {
            s->PairSetCount = 0;
            freeAndNull(s->PairSetOffsets);
            return SFNT_ERR_MEMORY;
        }
        uint32_t recordSize = 2 + 2 * (SfntValueFormatSize(s->ValueFormat1) + SfntValueFormatSize(s->ValueFormat2));
        ValueDeviceReader devices;
        for (uint16_t i = 0; i < s->PairSetCount; ++i) {
            SfntCursor set = base.at(s->PairSetOffsets[i]);
            PairSetTable& ps = s->PairSets[i];
            uint16_t n = fitCount(set, set.u16(), recordSize);
            if (n == 0)
                continue;
            ps.PairValueRecords = allocArray<PairValueRecord>(c, n);
            if (!ps.PairValueRecords)
                return SFNT_ERR_MEMORY;
            ps.PairValueCount = n;
            PairCellCarver cells(c, n, s->ValueFormat1, s->ValueFormat2);
            if (cells.refused())
                return SFNT_ERR_MEMORY;
            ps.ValueBlock = cells.block();
            ps.ValueBlockSize = cells.size();
            for (uint16_t j = 0; j < n; ++j) {
                PairValueRecord& r = ps.PairValueRecords[j];
                r.SecondGlyph = set.u16();
                r.Value1 = cells.read(set, s->ValueFormat1);
                r.Value2 = r.Value1 ? cells.read(set, s->ValueFormat2) : nullptr;
                if (!r.Value1 || !r.Value2)
                    return SFNT_ERR_MEMORY;
                devices.add(s->ValueFormat1, *r.Value1);
                devices.add(s->ValueFormat2, *r.Value2);
            }
            // Offsets in a pair set's value records start at the pair set.
            if (SfntResult rc = devices.read(base.at(s->PairSetOffsets[i]), c, &ps.Devices))
                return rc;
        }
        return SFNT_OK;
    }
    if (sub->SubstFormat == 2) {
        auto* s = newRecord<PairPosFormat2Subtable>(c, sub);
        if (!s)
            return SFNT_ERR_MEMORY;
        s->SubstFormat = 2;
        s->CoverageOffset = c.u16();
        s->Coverage = readOwnedCoverage(base, s->CoverageOffset);
        if (!s->Coverage)
            return SFNT_ERR_MEMORY;
        if (coveredGlyphs(s->Coverage) == 0)
            return SFNT_OK;
        s->ValueFormat1 = c.u16();
        s->ValueFormat2 = c.u16();
        s->ClassDef1Offset = c.u16();
        s->ClassDef2Offset = c.u16();
        uint16_t class1Count = c.u16();
        uint16_t class2Count = c.u16();
        if (!c.ok())
            return SFNT_ERR_BAD_DATA;
        uint64_t rowSize = uint64_t(class2Count) * 2
                         * (SfntValueFormatSize(s->ValueFormat1) + SfntValueFormatSize(s->ValueFormat2));
        if (rowSize > 0 && class1Count * rowSize > c.remaining())
            class1Count = static_cast<uint16_t>(c.remaining() / rowSize);
        if (class1Count && class2Count) {
            s->Class1Records = allocArray<Class2Record*>(c, class1Count);
            if (!s->Class1Records)
                return SFNT_ERR_MEMORY;
            s->Class1Count = class1Count;
            s->Class2Count = class2Count;
            ValueBlockCarver values(c, uint64_t(class1Count) * class2Count, s->ValueFormat1, s->ValueFormat2);
            s->ValueBlock = values.block();
            s->ValueBlockSize = values.size();
            ValueDeviceReader devices;
            for (uint16_t i = 0; i < class1Count; ++i) {
                Class2Record* row = values.refused() ? nullptr : allocArray<Class2Record>(c, class2Count);
                s->Class1Records[i] = row;
                if (!row) {
                    s->Class1Count = i; // the rows read so far
                    break;
                }
                for (uint16_t j = 0; j < class2Count; ++j) {
                    if (s->ValueFormat1)
                        row[j].Value1 = values.read(c, s->ValueFormat1);
                    if (s->ValueFormat2)
                        row[j].Value2 = values.read(c, s->ValueFormat2);
                    devices.add(s->ValueFormat1, row[j].Value1);
                    devices.add(s->ValueFormat2, row[j].Value2);
                }
            }
            if (SfntResult rc = devices.read(base, c, &s->Devices))
                return rc;
        } else {
            s->Class1Count = class1Count;
            s->Class2Count = class2Count;
            if (class1Count) {
                // Rows without records still exist, so that every row can be indexed.
                s->Class1Records = allocArray<Class2Record*>(c, class1Count);
                if (!s->Class1Records)
                    s->Class1Count = 0;
            }
        }
        ExtIntClassDefTab(base.at(s->ClassDef1Offset), &s->ClassDef1);
        s->ClassDef1Format = s->ClassDef1 ? s->ClassDef1->ClassFormat : 0;
        ExtIntClassDefTab(base.at(s->ClassDef2Offset), &s->ClassDef2);
        s->ClassDef2Format = s->ClassDef2 ? s->ClassDef2->ClassFormat : 0;
        return SFNT_OK;
    }
    SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    SfntDiagnostic("unknown format identifier for pair positioning subtable ! %d\n", sub->SubstFormat);
    return SFNT_OK;
}

SfntResult fillCursivePosSubTab(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1)
        return SFNT_ERR_BAD_DATA;
    return readSubtableBody<CursivePosFormat1Subtable>(base, sub);
}

// The start both mark attachment subtables share: format 1, the mark and
// second (base or ligature) coverage offsets, class count, the mark and
// second array offsets, then both coverages. Null, with what to return in
// result, when the reading ends here.
template <class S>
static S* readMarkAttachHead(SfntCursor c, SubTableStruct* sub, const char* formatError,
                             uint16_t S::*secondCoverageOffset, CoverageTable* S::*secondCoverage,
                             uint16_t S::*secondArrayOffset, SfntResult& result)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    result = SFNT_ERR_BAD_DATA;
    if (!c.ok())
        return nullptr;
    result = SFNT_OK;
    if (sub->SubstFormat != 1) {
        SfntDiagnostic("%s", formatError);
        SfntDiagnostic("unknown format identifier ! %d\n", sub->SubstFormat);
        return nullptr;
    }
    result = SFNT_ERR_MEMORY;
    auto* s = newRecord<S>(c, sub);
    if (!s)
        return nullptr;
    s->MarkCoverageOffset = c.u16();
    s->*secondCoverageOffset = c.u16();
    s->ClassCount = c.u16();
    s->MarkArrayOffset = c.u16();
    s->*secondArrayOffset = c.u16();
    s->MarkCoverage = readOwnedCoverage(base, s->MarkCoverageOffset);
    s->*secondCoverage = readOwnedCoverage(base, s->*secondCoverageOffset);
    if (!s->MarkCoverage || !(s->*secondCoverage))
        return nullptr;
    result = SFNT_OK;
    return s;
}

SfntResult fillMarkToBaseSubTab(SfntCursor c, SubTableStruct* sub)
{
    using S = MarkBasePosFormat1Subtable;
    SfntResult result;
    S* s = readMarkAttachHead(c, sub, "Error: <fillMarkToBaseSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n",
                              &S::BaseCoverageOffset, &S::BaseCoverage, &S::BaseArrayOffset, result);
    if (!s)
        return result;
    SfntCursor base = c;

    SfntCursor baseArray = base.at(s->BaseArrayOffset);
    SfntCursor ba = baseArray;
    uint16_t baseCount = ba.u16();
    if (ba.ok()) {
        int expected = coveredGlyphs(s->BaseCoverage);
        if (baseCount != expected)
            SfntDiagnostic("Unexpected: pMBPF1S->BAT.BaseCount != num_vals_BaseCoverage %d %d\n", baseCount, expected);
        if (s->ClassCount)
            baseCount = fitCount(ba, baseCount, 2u * s->ClassCount);
        if (baseCount) {
            s->BAT.BaseRecords = allocArray<BaseAnchorRecord*>(c, baseCount);
            if (!s->BAT.BaseRecords)
                return SFNT_ERR_MEMORY;
            s->BAT.BaseCount = baseCount;
            for (uint16_t i = 0; i < baseCount; ++i) {
                if (s->ClassCount == 0)
                    continue;
                BaseAnchorRecord* row = allocArray<BaseAnchorRecord>(c, s->ClassCount);
                s->BAT.BaseRecords[i] = row;
                if (!row) {
                    s->BAT.BaseCount = i;
                    return SFNT_ERR_MEMORY;
                }
                for (uint16_t k = 0; k < s->ClassCount; ++k)
                    row[k].BaseAnchorOffset = ba.u16();
                for (uint16_t k = 0; k < s->ClassCount; ++k)
                    readAnchorAt(baseArray, row[k].BaseAnchorOffset, &row[k].BaseAnchor);
            }
        }
    }
    return readMarkArray(base.at(s->MarkArrayOffset), &s->MAT, coveredGlyphs(s->MarkCoverage),
                         "Unexpected: pMBPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
}

SfntResult fillMarkToLigatureSubTab(SfntCursor c, SubTableStruct* sub)
{
    using S = MarkLigPosFormat1Subtable;
    SfntResult result;
    S* s = readMarkAttachHead(c, sub,
                              "Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n",
                              &S::LigatureCoverageOffset, &S::LigatureCoverage, &S::LigatureArrayOffset, result);
    if (!s)
        return result;
    SfntCursor base = c;

    SfntCursor ligArray = base.at(s->LigatureArrayOffset);
    SfntCursor la = ligArray;
    uint16_t ligCount = la.u16();
    if (la.ok()) {
        int expected = coveredGlyphs(s->LigatureCoverage);
        if (ligCount != expected)
            SfntDiagnostic("Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d\n", ligCount, expected);
        readU16Array(la, ligCount, s->LArrT.LigatureAttachOffsets);
        if (ligCount) {
            s->LArrT.LigatureAttaches = allocArray<LigatureAttachTable>(c, ligCount);
            if (!s->LArrT.LigatureAttaches) {
                freeAndNull(s->LArrT.LigatureAttachOffsets);
                return SFNT_ERR_MEMORY;
            }
            s->LArrT.LigCount = ligCount;
            for (uint16_t i = 0; i < ligCount; ++i) {
                SfntCursor attach = ligArray.at(s->LArrT.LigatureAttachOffsets[i]);
                SfntCursor at = attach;
                LigatureAttachTable& lat = s->LArrT.LigatureAttaches[i];
                uint16_t comps = at.u16();
                if (!at.ok() || comps == 0)
                    continue;
                if (s->ClassCount)
                    comps = fitCount(at, comps, 2u * s->ClassCount);
                lat.ComponentRecords = allocArray<ComponentRecord>(c, comps);
                if (!lat.ComponentRecords)
                    return SFNT_ERR_MEMORY;
                lat.ComponentCount = comps;
                for (uint16_t j = 0; j < comps && s->ClassCount; ++j) {
                    ComponentRecord& cr = lat.ComponentRecords[j];
                    cr.LigatureAnchorOffsets = allocArray<uint16_t>(c, s->ClassCount);
                    cr.LigatureAnchors = allocArray<AnchorTable>(c, s->ClassCount);
                    if (!cr.LigatureAnchorOffsets || !cr.LigatureAnchors)
                        return SFNT_ERR_MEMORY;
                    for (uint16_t k = 0; k < s->ClassCount; ++k)
                        cr.LigatureAnchorOffsets[k] = at.u16();
                    for (uint16_t k = 0; k < s->ClassCount; ++k)
                        readAnchorAt(attach, cr.LigatureAnchorOffsets[k], &cr.LigatureAnchors[k]);
                }
            }
        }
    }
    return readMarkArray(base.at(s->MarkArrayOffset), &s->MAT, coveredGlyphs(s->MarkCoverage),
                         "Unexpected: pMLPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
}

SfntResult fillPosClassSet(SfntCursor c, PosClassSetTable* set)
{
    return fillSubClassSet(c, set);
}

SfntResult fillPosClassRule(SfntCursor c, PosClassRuleTable* rule)
{
    return fillSubClassRule(c, rule);
}

SfntResult fillChainPosClassSet(SfntCursor c, ChainPosClassSetTable* set)
{
    return fillChainSubClassSet(c, set);
}

SfntResult fillChainPosClassRule(SfntCursor c, ChainPosClassRuleTable* rule)
{
    return fillChainSubClassRule(c, rule);
}

namespace {

// Format 1 of context and chained context positioning, and context format
// 3: a subtable too short for its first three words keeps its format (and
// the coverage offset of format 1) and nothing more.
template <class S>
SfntResult readRuleSubtable(SfntCursor c, SubTableStruct* sub)
{
    if (c.has(6))
        return readSubtableBody<S>(c, sub);
    auto* s = newRecord<S>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    SfntCursor h = c;
    s->SubstFormat = h.u16();
    if constexpr (requires { s->CoverageOffset; })
        s->CoverageOffset = h.u16();
    return SFNT_ERR_BAD_DATA;
}

} // namespace

SfntResult fillContextualPositioningSubtable(SfntCursor c, SubTableStruct* sub)
{
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 1)
        return readRuleSubtable<ContextPosFormat1Subtable>(c, sub);
    if (sub->SubstFormat == 3)
        return readRuleSubtable<ContextPosFormat3Subtable>(c, sub);
    if (sub->SubstFormat != 2) {
        SfntDiagnostic("<fillContextualPositioningSubtable> Unsupported SubstFormat %d, 2 was expected.\n",
                    sub->SubstFormat);
        return SFNT_ERR_UNSUPPORTED;
    }
    return readSubtableBody<ContextPosFormat2Subtable>(c, sub);
}

SfntResult fillChainedContextualPositioningSubtable(SfntCursor c, SubTableStruct* sub)
{
    SfntCursor base = c;
    sub->SubstFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 2)
        return readSubtableBody<ChainContextPosFormat2Subtable>(base, sub);
    if (sub->SubstFormat == 1)
        return readRuleSubtable<ChainContextPosFormat1Subtable>(base, sub);
    if (sub->SubstFormat == 3)
        return readSubtableBody<ChainContextPosFormat3Subtable>(base, sub);
    SfntDiagnostic("<fillChainedContextualPositioningSubtable> unexpected SubstFormat %d, 2 expected.\n",
                sub->SubstFormat);
    return SFNT_ERR_UNSUPPORTED;
}

SfntResult fillPosTableExtension(SfntCursor c, SubTableStruct* sub)
{
    static const ExtensionKind gpos{LayoutTableKind::Gpos, "tteigpos: unexpected format %d",
                                    "<fillPosTableExtension> unknown Lookup Type: %d !\n", false};
    return readExtension(c, sub, gpos);
}
