// Helpers shared by the layout readers: coverage tables, class definitions,
// device tables, value records and extension resolution (the free routines
// are in sfnt_layout_free.cpp).
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_reader.h"
#include "sfnt/sfnt_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sfntlayout {

// A cursor without a budget reads without limit. With one, the first refusal prints the message,
// while calls made after the budget is spent fail without it, so one oversized table does not
// flood the output.
bool budgetTake(const SfntCursor& c, uint64_t elements)
{
    SfntReadBudget* budget = c.budget();
    if (!budget)
        return true;
    if (budget->spent())
        return false;
    if (budget->take(elements))
        return true;
    SfntDiagnostic("<SfntLayout> reading stopped: the table references more data than it can hold\n");
    return false;
}

// On entry count is the number the table claims; on return it is the number of words held, cut to
// what the cursor has left. A count of 0 goes with a null array, also after a failed allocation,
// so callers can loop over count without testing the pointer.
SfntResult readU16Array(SfntCursor& c, uint16_t& count, uint16_t*& array)
{
    array = nullptr;
    count = fitCount(c, count, 2);
    if (count == 0)
        return SFNT_OK;
    array = allocArray<uint16_t>(c, count);
    if (!array) {
        count = 0;
        return SFNT_ERR_MEMORY;
    }
    // One bound check for the whole array (the count fits what is left);
    // a failed cursor leaves it zero filled, as reads past the end give.
    if (const uint8_t* p = c.peek(2 * uint64_t(count))) {
        // Words are stored high byte first: bytes 0x01 0x02 become 0x0102, or 258, on any host.
        for (uint16_t i = 0; i < count; ++i)
            array[i] = static_cast<uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
        // The loop read through the peeked pointer, so the cursor must be moved here for whatever
        // the caller reads next.
        c.skip(2 * uint64_t(count));
    }
    return SFNT_OK;
}

} // namespace sfntlayout

using namespace sfntlayout;

// ---------------------------------------------------------------------------
// Coverage tables

SfntResult ExtIntCoverageTable(SfntCursor c, CoverageTable* coverage)
{
    if (!coverage)
        return SFNT_ERR_BAD_DATA;
    // Cleared before the first failure return, so the owner can free or query the record whatever
    // the status.
    coverage->Data = nullptr;
    // With no room for the format word the format becomes 0, which the query functions below
    // report as bad instead of casting Data.
    if (!c.has(2)) {
        coverage->CoverageFormat = 0;
        return SFNT_ERR_BAD_DATA;
    }
    LayoutReader reader(c);
    describe(reader, *coverage);
    return reader.status();
}

// Format 2 counts glyphs, not ranges, and ignores the stored StartCoverageIndex: ranges 10-12 and
// 20-20 give 3 + 1 = 4. A glyph lying in two ranges counts twice. A null table or an unknown
// format gives 0 and a message.
void GetNumberOfCoverageValues(const CoverageTable* coverage, int* count)
{
    *count = 0;
    if (coverage && coverage->CoverageFormat == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        *count = f1 ? f1->GlyphCount : 0;
        return;
    }
    if (coverage && coverage->CoverageFormat == 2) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        int n = 0;
        for (uint16_t i = 0; f2 && i < f2->RangeCount; ++i)
            if (f2->RangeRecords[i].End >= f2->RangeRecords[i].Start)
                n += f2->RangeRecords[i].End - f2->RangeRecords[i].Start + 1;
        *count = n;
        return;
    }
    SfntDiagnostic("GetNumberOfCoverageValues: bad CoverageFormat !\n");
}

// Turns a coverage index into its glyph, or -1 with a message when there is none. Format 2 walks
// the ranges and adds up their lengths: with ranges 10-12 and 20-21, index 4 is past the first
// three, so first becomes 3 and the glyph is 20 + (4 - 3) = 21.
void GetSingleCoverageValue(const CoverageTable* coverage, int index, int* glyph)
{
    *glyph = -1;
    if (coverage && coverage->CoverageFormat == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        int count = f1 ? f1->GlyphCount : 0;
        if (index < 0 || index >= count) {
            SfntDiagnostic("GetSingleCoverageValue: bad coverage index (format 1) %d GlyphCount %d !\n", index, count);
            return;
        }
        *glyph = f1->GlyphArray[index];
        return;
    }
    if (coverage && coverage->CoverageFormat == 2) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        int64_t first = 0; // coverage index of the current range's start
        // Testing the index in the loop condition sends a negative one straight to the message
        // below.
        for (uint16_t i = 0; index >= 0 && f2 && i < f2->RangeCount; ++i) {
            const RangeRecord& r = f2->RangeRecords[i];
            // Reversed ranges take up no indexes, the same rule as in GetNumberOfCoverageValues;
            // the two must agree for every index below that count to find a glyph.
            if (r.End < r.Start)
                continue;
            int64_t n = r.End - r.Start + 1;
            if (index < first + n) {
                *glyph = static_cast<int>(r.Start + (index - first));
                return;
            }
            first += n;
        }
        SfntDiagnostic("GetSingleCoverageValue: bad coverage index (format 2)!\n");
        return;
    }
    SfntDiagnostic("GetSingleCoverageValue: bad CoverageFormat !\n");
}

void PrintCoverageTable(const CoverageTable* coverage)
{
    if (!coverage)
        return;
    SfntDiagnostic("        List of the Coverage Table\n");
    SfntDiagnostic("        --------------------------\n");
    SfntDiagnostic("        Format of this Coverage Table: %d\n", coverage->CoverageFormat);
    if (coverage->CoverageFormat == 1 && coverage->Data) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        SfntDiagnostic("        Number of Glyphs in the Glyph array: %d\n", f1->GlyphCount);
        for (int i = 0; i < f1->GlyphCount; ++i)
            SfntDiagnostic("        Glyph ID # %d: %d\n", i, f1->GlyphArray[i]);
    } else if (coverage->CoverageFormat == 2 && coverage->Data) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        SfntDiagnostic("        Number of Range Records: %d\n", f2->RangeCount);
        for (int i = 0; i < f2->RangeCount; ++i) {
            const RangeRecord& r = f2->RangeRecords[i];
            SfntDiagnostic("        Range Record # %d First GlyphID %d Last GlyphID %d Coverage Index of first GlyphID %d\n",
                        i, r.Start, r.End, r.StartCoverageIndex);
        }
    }
}

// ---------------------------------------------------------------------------
// Class definitions

uint64_t ExtIntClassDefTab(SfntCursor c, ClassDefTable** classDef)
{
    // The caller's pointer is set only once a record exists, so a table too short for its format
    // word, an unknown format and a failed allocation all leave it as it was.
    uint16_t format = c.u16();
    if (!c.ok())
        return c.pos();
    if (format == 1) {
        auto* cd = allocOne<ClassDefTable>(c);
        if (!cd)
            return c.pos();
        cd->Format1.ClassFormat = 1;
        cd->Format1.StartGlyph = c.u16();
        cd->Format1.GlyphCount = c.u16();
        // The status can be dropped because a failed allocation already leaves GlyphCount 0 beside
        // a null array.
        readU16Array(c, cd->Format1.GlyphCount, cd->Format1.ClassValueArray);
        *classDef = cd;
    } else if (format == 2) {
        auto* cd = allocOne<ClassDefTable>(c);
        if (!cd)
            return c.pos();
        cd->Format2.ClassFormat = 2;
        // Six bytes is one range record: start, end and class words.
        uint16_t n = fitCount(c, c.u16(), 6);
        cd->Format2.ClassRangeRecords = allocArray<ClassRangeRecord>(c, n);
        if (cd->Format2.ClassRangeRecords) {
            // Set only after the allocation succeeded, so the count never promises records that
            // are not there.
            cd->Format2.ClassRangeCount = n;
            for (uint16_t i = 0; i < n; ++i) {
                cd->Format2.ClassRangeRecords[i].Start = c.u16();
                cd->Format2.ClassRangeRecords[i].End = c.u16();
                cd->Format2.ClassRangeRecords[i].Class = c.u16();
            }
        }
        *classDef = cd;
    } else {
        SfntDiagnostic("<ExtIntClassDefTab> Bad Class %d\n", format);
    }
    return c.pos();
}

// The format picks the union member whose array is freed, so it must be the one the record was
// read with; another value frees nothing. The record itself stays with the caller.
int freeClassDefTable(ClassDefTable* classDef, uint16_t format)
{
    if (!classDef)
        return 0;
    if (format == 1) {
        freeAndNull(classDef->Format1.ClassValueArray);
        classDef->Format1.GlyphCount = 0;
    } else if (format == 2) {
        freeAndNull(classDef->Format2.ClassRangeRecords);
        classDef->Format2.ClassRangeCount = 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Device tables

uint32_t ExtIntDeviceTable(uint32_t sizeCount, uint16_t deltaFormat, SfntResult* status)
{
    // Only the low 16 bits count, so a device covering all sizes 0 to 65535 has 65536 of them,
    // wraps to 0 and gets no words.
    uint32_t n = sizeCount & 0xFFFF;
    if (status)
        *status = SFNT_OK;
    // A 16-bit word packs 8, 4 or 2 deltas in formats 1, 2 and 3, and a partly filled last word
    // counts whole. Ten sizes take 2, 3 or 5 words.
    switch (deltaFormat) {
    case 0: return 0;
    case 1: return (n + 7) / 8;
    case 2: return (n + 3) / 4;
    case 3: return (n + 1) / 2;
    default:
        SfntDiagnostic("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", deltaFormat);
        if (status)
            *status = SFNT_ERR_BAD_DATA;
        return 0;
    }
}

// Repeats the arithmetic of ExtIntDeviceTable without its message, and must stay equal to it
// because fillDeviceTable allocates by that function. The result comes from the sizes and format
// alone: DeltaValue can still be null when the words lay past the table, so test it before
// reading.
uint32_t SfntDeviceWordCount(const DeviceTable* device)
{
    if (!device || device->EndSize < device->StartSize)
        return 0;
    uint32_t n = uint32_t(device->EndSize) - device->StartSize + 1;
    switch (device->DeltaFormat) {
    case 1: return ((n & 0xFFFF) + 7) / 8;
    case 2: return ((n & 0xFFFF) + 3) / 4;
    case 3: return ((n & 0xFFFF) + 1) / 2;
    default: return 0;
    }
}

SfntResult fillDeviceTable(SfntCursor c, DeviceTable* device)
{
    device->DeltaValue = nullptr;
    device->StartSize = c.u16();
    device->EndSize = c.u16();
    device->DeltaFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    // Must come before the word count, which would reject this format as unexpected, and before
    // the size comparison, since these two fields are indexes here and not a range.
    if (device->DeltaFormat == DEVICE_VARIATION_INDEX)
        return SFNT_OK; // the two indexes are all it holds
    // A reversed range would wrap in the unsigned subtraction below; the device is kept without
    // deltas instead.
    if (device->EndSize < device->StartSize)
        return SFNT_OK;
    SfntResult status = SFNT_OK;
    uint32_t words = ExtIntDeviceTable(uint32_t(device->EndSize) - device->StartSize + 1, device->DeltaFormat, &status);
    if (status != SFNT_OK || words == 0)
        return status;
    if (!c.has(uint64_t(words) * 2))
        return SFNT_ERR_BAD_DATA; // words past the table: keep the device without deltas
    device->DeltaValue = allocArray<uint16_t>(c, words);
    if (!device->DeltaValue)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < words; ++i)
        device->DeltaValue[i] = c.u16();
    return SFNT_OK;
}

void SfntFreeDeviceTable(DeviceTable* device)
{
    if (device)
        freeAndNull(device->DeltaValue);
}

const DeviceTable* SfntFindValueDevice(const ValueDeviceList* list, uint16_t offset)
{
    if (!list || !list->Records || offset == 0)
        return nullptr;
    const ValueDeviceRecord* begin = list->Records;
    const ValueDeviceRecord* end = begin + list->Count;
    // The search needs the records sorted by offset. It stops at the first offset not below the
    // wanted one, hence the equality test after it: looking for 30 among 20 and 40 lands on 40 and
    // returns null.
    const ValueDeviceRecord* it = std::lower_bound(
        begin, end, offset, [](const ValueDeviceRecord& r, uint16_t o) { return r.Offset < o; });
    return it != end && it->Offset == offset ? &it->Device : nullptr;
}

void SfntFreeValueDevices(ValueDeviceList* list)
{
    if (!list)
        return;
    // The devices are embedded in the records, so their delta words must go before the array that
    // holds the pointers to them.
    for (uint32_t i = 0; list->Records && i < list->Count; ++i)
        SfntFreeDeviceTable(&list->Records[i].Device);
    freeAndNull(list->Records);
    list->Count = 0;
}

// ---------------------------------------------------------------------------
// Value records

int SfntValueFormatSize(uint16_t valueFormat)
{
    // One field per set bit of the eight that name fields, counted in
    // parallel (a loop per bit costs, tables hold tens of thousands of
    // value records).
    uint32_t x = valueFormat & 0xFFu;
    // Each step adds neighbouring counts: bits into pairs, pairs into nibbles, then both nibbles.
    // For 0x35 x goes 0x25, then 0x22, and the last line gives 0x24 & 0x0F = 4, the four set bits.
    x = x - ((x >> 1) & 0x55u);
    x = (x & 0x33u) + ((x >> 2) & 0x33u);
    return int((x + (x >> 4)) & 0x0Fu);
}

namespace {
// The order of this list ties bit i of a ValueFormat to its field; packing, unpacking and the
// names in PrintValueRecord all rely on it. The index must be 0 to 7.
int16_t* valueField(ValueRecord* r, int i)
{
    int16_t* fields[8] = {&r->XPlacement, &r->YPlacement, &r->XAdvance, &r->YAdvance,
                          &r->XPlaDevice, &r->YPlaDevice, &r->XAdvDevice, &r->YAdvDevice};
    return fields[i];
}
}

// Writes the selected fields next to each other: format 0x0005 puts XPlacement in entry 0 and
// XAdvance in entry 1. Nothing is allocated, so the array must already have
// SfntValueFormatSize(valueFormat) entries.
void SfntPackValueRecord(ValueCell* cell, uint16_t valueFormat, const ValueRecord* record)
{
    if (!cell || !*cell || !record)
        return;
    // valueField hands out writable pointers, so the const record is copied first.
    ValueRecord copy = *record;
    int k = 0;
    for (int i = 0; i < 8; ++i)
        if (valueFormat & (1u << i))
            (*cell)[k++] = *valueField(&copy, i);
}

// Reverses SfntPackValueRecord and needs the same format the array was packed with, since the
// entries carry no mark of their field. Unselected fields become 0.
void SfntUnpackValueRecord(ValueRecord* record, uint16_t valueFormat, const ValueCell* cell)
{
    if (!record || !cell)
        return;
    // Cleared before the array is tested, so a cell holding a null array reads as a record of
    // zeros.
    std::memset(record, 0, sizeof(*record));
    if (!*cell)
        return;
    int k = 0;
    for (int i = 0; i < 8; ++i)
        if (valueFormat & (1u << i))
            *valueField(record, i) = (*cell)[k++];
}

void PrintValueRecord(const char* label, uint16_t valueFormat, const ValueCell* cell)
{
    static const char* names[8] = {"Xplacement", "Yplacement", "Xadvance", "Yadvance",
                                   "Xpladevice", "Ypladevice", "Xadvdev", "Yadvdev"};
    if (!cell || !*cell)
        return;
    int k = 0;
    for (int i = 0; i < 8; ++i)
        if (valueFormat & (1u << i))
            SfntDiagnostic("                %s %s %d\n", label ? label : "", names[i], (*cell)[k++]);
}

// ---------------------------------------------------------------------------
// Extension resolution

void SfntResolveExtensionLookups(LookupListTable* list, uint16_t extensionType)
{
    if (!list || !list->Lookups || (extensionType != GSUB_LOOKUP_EXTENSION && extensionType != GPOS_LOOKUP_EXTENSION))
        return;
    // The wrapped subtables are freed by the routine of their own table, because the same type
    // number means different records in GSUB and GPOS.
    auto freeSub = extensionType == GSUB_LOOKUP_EXTENSION ? freeSubTableGsub : freeSubTableGpos;
    for (uint16_t i = 0; i < list->LookupCount; ++i) {
        LookupTable& lk = list->Lookups[i];
        if (lk.LookupType != extensionType || !lk.SubTables || lk.SubTableCount == 0)
            continue;
        // The first subtable decides the type of the whole lookup. If it was not read, the lookup
        // is skipped and stays an extension lookup.
        auto* first = static_cast<ExtensionFormat1Subtable*>(lk.SubTables[0].Data);
        if (!first)
            continue;
        // Copied out because the first pass of the loop below frees this record.
        uint16_t type = first->ExtensionLookupType;
        lk.LookupType = type;
        for (uint16_t j = 0; j < lk.SubTableCount; ++j) {
            SubTableStruct& st = lk.SubTables[j];
            auto* ext = static_cast<ExtensionFormat1Subtable*>(st.Data);
            SubTableStruct replacement{};
            if (ext && ext->Inner) {
                if (ext->ExtensionLookupType == type) {
                    // A shallow copy that moves ownership of the inner Data to the lookup, so only
                    // the shell of Inner may be freed afterwards.
                    replacement = *ext->Inner;
                } else {
                    // One lookup holds one type: an entry wrapping another
                    // type would be read as the wrong record.
                    SfntDiagnostic("<SfntResolveExtensionLookups> lookup %d subtable %d wraps type %d, expected %d: "
                                "subtable emptied\n", i, j, ext->ExtensionLookupType, type);
                    // The contents are freed under the entry's own wrapped type, which is the one
                    // its Data was laid out for.
                    freeSub(ext->Inner, ext->ExtensionLookupType);
                }
                std::free(ext->Inner);
            }
            std::free(ext);
            // An entry that wrapped nothing usable becomes a zeroed one with null Data.
            // SubTableCount does not shrink, so users of the lookup must expect such entries.
            st = replacement;
            // The inner offset was not measured from the lookup table, as this field requires, so
            // it is cleared.
            st.SubTableOffset = 0;
        }
    }
}
