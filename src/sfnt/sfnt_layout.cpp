// Helpers shared by the layout readers: coverage tables, class definitions,
// device tables, value records, free routines and extension resolution.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace sfntlayout {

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
        for (uint16_t i = 0; i < count; ++i)
            array[i] = static_cast<uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
        c.skip(2 * uint64_t(count));
    }
    return SFNT_OK;
}

void freeCoverageOwned(CoverageTable*& coverage)
{
    if (!coverage)
        return;
    freeCoverageTable(coverage);
    freeAndNull(coverage);
}

void freeClassDefOwned(ClassDefTable*& classDef)
{
    if (!classDef)
        return;
    // The record's own format decides its layout, not the user's copy of
    // it, which may have been edited apart from the record.
    freeClassDefTable(classDef, classDef->ClassFormat);
    freeAndNull(classDef);
}

} // namespace sfntlayout

using namespace sfntlayout;

// ---------------------------------------------------------------------------
// Coverage tables

SfntResult ExtIntCoverageTable(SfntCursor c, CoverageTable* coverage)
{
    if (!coverage)
        return SFNT_ERR_BAD_DATA;
    coverage->Data = nullptr;
    coverage->CoverageFormat = c.u16();
    if (!c.ok())
        return SFNT_ERR_BAD_DATA;
    if (coverage->CoverageFormat == 1) {
        auto* f1 = allocOne<CoverageFormat1Table>(c);
        if (!f1)
            return SFNT_ERR_MEMORY;
        coverage->Data = f1;
        f1->GlyphCount = c.u16();
        return readU16Array(c, f1->GlyphCount, f1->GlyphArray);
    }
    if (coverage->CoverageFormat == 2) {
        auto* f2 = allocOne<CoverageFormat2Table>(c);
        if (!f2)
            return SFNT_ERR_MEMORY;
        coverage->Data = f2;
        f2->RangeCount = fitCount(c, c.u16(), 6);
        if (f2->RangeCount == 0)
            return SFNT_OK;
        f2->RangeRecords = allocArray<RangeRecord>(c, f2->RangeCount);
        if (!f2->RangeRecords) {
            f2->RangeCount = 0;
            return SFNT_ERR_MEMORY;
        }
        for (uint16_t i = 0; i < f2->RangeCount; ++i) {
            f2->RangeRecords[i].Start = c.u16();
            f2->RangeRecords[i].End = c.u16();
            f2->RangeRecords[i].StartCoverageIndex = c.u16();
        }
    }
    return SFNT_OK;
}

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
        for (uint16_t i = 0; index >= 0 && f2 && i < f2->RangeCount; ++i) {
            const RangeRecord& r = f2->RangeRecords[i];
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

int freeCoverageTable(CoverageTable* coverage)
{
    if (!coverage || !coverage->Data)
        return 0;
    if (coverage->CoverageFormat == 1) {
        auto* f1 = static_cast<CoverageFormat1Table*>(coverage->Data);
        std::free(f1->GlyphArray);
    } else if (coverage->CoverageFormat == 2) {
        auto* f2 = static_cast<CoverageFormat2Table*>(coverage->Data);
        std::free(f2->RangeRecords);
    } else {
        std::fprintf(stderr, "freeCoverageTable: unknown format %d\n", coverage->CoverageFormat);
        return 0;
    }
    freeAndNull(coverage->Data);
    return 0;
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
        readU16Array(c, cd->Format1.GlyphCount, cd->Format1.ClassValueArray);
        *classDef = cd;
    } else if (format == 2) {
        auto* cd = allocOne<ClassDefTable>(c);
        if (!cd)
            return c.pos();
        cd->Format2.ClassFormat = 2;
        uint16_t n = fitCount(c, c.u16(), 6);
        cd->Format2.ClassRangeRecords = allocArray<ClassRangeRecord>(c, n);
        if (cd->Format2.ClassRangeRecords) {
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
    uint32_t n = sizeCount & 0xFFFF;
    if (status)
        *status = SFNT_OK;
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
    if (device->DeltaFormat == DEVICE_VARIATION_INDEX)
        return SFNT_OK; // the two indexes are all it holds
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
    const ValueDeviceRecord* it = std::lower_bound(
        begin, end, offset, [](const ValueDeviceRecord& r, uint16_t o) { return r.Offset < o; });
    return it != end && it->Offset == offset ? &it->Device : nullptr;
}

void SfntFreeValueDevices(ValueDeviceList* list)
{
    if (!list)
        return;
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
    x = x - ((x >> 1) & 0x55u);
    x = (x & 0x33u) + ((x >> 2) & 0x33u);
    return int((x + (x >> 4)) & 0x0Fu);
}

namespace {
int16_t* valueField(ValueRecord* r, int i)
{
    int16_t* fields[8] = {&r->XPlacement, &r->YPlacement, &r->XAdvance, &r->YAdvance,
                          &r->XPlaDevice, &r->YPlaDevice, &r->XAdvDevice, &r->YAdvDevice};
    return fields[i];
}
}

void SfntPackValueRecord(ValueCell* cell, uint16_t valueFormat, const ValueRecord* record)
{
    if (!cell || !*cell || !record)
        return;
    ValueRecord copy = *record;
    int k = 0;
    for (int i = 0; i < 8; ++i)
        if (valueFormat & (1u << i))
            (*cell)[k++] = *valueField(&copy, i);
}

void SfntUnpackValueRecord(ValueRecord* record, uint16_t valueFormat, const ValueCell* cell)
{
    if (!record || !cell)
        return;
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
// Free routines

void SfntFreeAnchorTable(AnchorTable* anchor)
{
    if (!anchor)
        return;
    if (anchor->XDevice) {
        SfntFreeDeviceTable(anchor->XDevice);
        freeAndNull(anchor->XDevice);
    }
    if (anchor->YDevice) {
        SfntFreeDeviceTable(anchor->YDevice);
        freeAndNull(anchor->YDevice);
    }
}

namespace {

void freeLangSys(LangSysTable& ls)
{
    freeAndNull(ls.FeatureIndex);
    ls.FeatureCount = 0;
}

void freeLists(SfntLayout* layout)
{
    ScriptListTable& sl = layout->ScriptList;
    for (uint16_t i = 0; sl.ScriptRecords && i < sl.ScriptCount; ++i) {
        ScriptTable& s = sl.ScriptRecords[i].Script;
        for (uint16_t j = 0; s.LangSysRecords && j < s.LangSysCount; ++j)
            freeLangSys(s.LangSysRecords[j].LangSys);
        freeAndNull(s.LangSysRecords);
        freeLangSys(s.DefaultLangSys);
    }
    freeAndNull(sl.ScriptRecords);
    FeatureListTable& fl = layout->FeatureList;
    for (uint16_t i = 0; fl.FeatureRecords && i < fl.FeatureCount; ++i) {
        FeatureTable& f = fl.FeatureRecords[i].Feature;
        freeAndNull(f.LookupListIndex);
        if (f.Params)
            freeAndNull(f.Params->Characters);
        freeAndNull(f.Params);
    }
    freeAndNull(fl.FeatureRecords);
}

void freeLayout(SfntLayout** layout, SfntResult (*freeSub)(SubTableStruct*, uint16_t))
{
    if (!layout || !*layout)
        return;
    SfntLayout* l = *layout;
    freeLists(l);
    LookupListTable& ll = l->LookupList;
    for (uint16_t i = 0; ll.Lookups && i < ll.LookupCount; ++i) {
        LookupTable& lk = ll.Lookups[i];
        for (uint16_t j = 0; lk.SubTables && j < lk.SubTableCount; ++j)
            freeSub(&lk.SubTables[j], lk.LookupType);
        freeAndNull(lk.SubTables);
    }
    freeAndNull(ll.Lookups);
    freeAndNull(ll.LookupOffsets);
    std::free(l);
    *layout = nullptr;
}

void freeCoverageArray(uint16_t count, uint16_t*& offsets, CoverageTable*& coverages)
{
    for (uint16_t i = 0; coverages && i < count; ++i)
        freeCoverageTable(&coverages[i]);
    freeAndNull(coverages);
    freeAndNull(offsets);
}

void freeValueCell(ValueCell* cell)
{
    if (cell)
        freeAndNull(*cell);
}

// The subtable an extension wraps, freed by its table's routine.
void freeExtensionInner(ExtensionFormat1Subtable* s, SfntResult (*freeSubTable)(SubTableStruct*, uint16_t))
{
    if (!s->Inner)
        return;
    freeSubTable(s->Inner, s->ExtensionLookupType);
    std::free(s->Inner);
}

void freeMarkArray(MarkArrayTable& mat)
{
    for (uint16_t i = 0; mat.MarkRecords && i < mat.MarkCount; ++i)
        SfntFreeAnchorTable(&mat.MarkRecords[i].MarkAnchor);
    std::free(mat.MarkRecords);
}

// A context or chained context subtable of either table. Format 2 has one
// record layout in both and its free routine frees the record too (true is
// returned, the entry then cleared); chained format 3 differs only in the
// name of its lookup records.
template <class Chain3, class Record>
bool freeContextSubtable(SubTableStruct* sub, bool chained, Record* Chain3::*lookupRecords)
{
    void* d = sub->Data;
    if (sub->SubstFormat == 2) {
        if (chained)
            SfntFreeChainContext2(static_cast<ChainContextSubstFormat2Subtable*>(d));
        else
            SfntFreeContext2(static_cast<ContextSubstFormat2Subtable*>(d));
        sub->Data = nullptr;
        return true;
    }
    if (chained && sub->SubstFormat == 3) {
        auto* s = static_cast<Chain3*>(d);
        freeCoverageArray(s->BacktrackGlyphCount, s->BacktrackCoverageOffsets, s->BacktrackCoverages);
        freeCoverageArray(s->InputGlyphCount, s->InputCoverageOffsets, s->InputCoverages);
        freeCoverageArray(s->LookaheadGlyphCount, s->LookaheadCoverageOffsets, s->LookaheadCoverages);
        std::free(s->*lookupRecords);
    }
    return false;
}

// Context and chained context positioning of format 1: rule sets of the
// class-rule layout under a coverage.
void freeRuleFormat1(SubTableStruct* sub, bool chained)
{
    if (chained) {
        auto* s = static_cast<ChainContextPosFormat1Subtable*>(sub->Data);
        freeCoverageOwned(s->Coverage);
        for (uint16_t i = 0; s->ChainPosRuleSets && i < s->ChainPosRuleSetCount; ++i) {
            ChainPosClassSetTable& set = s->ChainPosRuleSets[i];
            for (uint16_t j = 0; set.ChainSubClassRules && j < set.ChainSubClassRuleCnt; ++j) {
                ChainPosClassRuleTable& r = set.ChainSubClassRules[j];
                std::free(r.Backtrack);
                std::free(r.Input);
                std::free(r.LookAhead);
                std::free(r.SubstLookupRecords);
            }
            std::free(set.ChainSubClassRules);
            std::free(set.ChainSubClassRuleOffsets);
        }
        std::free(s->ChainPosRuleSets);
        std::free(s->ChainPosRuleSetOffsets);
        return;
    }
    auto* s = static_cast<ContextPosFormat1Subtable*>(sub->Data);
    freeCoverageOwned(s->Coverage);
    for (uint16_t i = 0; s->PosRuleSets && i < s->PosRuleSetCount; ++i) {
        PosClassSetTable& set = s->PosRuleSets[i];
        for (uint16_t j = 0; set.SubClassRules && j < set.SubClassRuleCnt; ++j) {
            std::free(set.SubClassRules[j].Class);
            std::free(set.SubClassRules[j].SubstLookupRecords);
        }
        std::free(set.SubClassRules);
        std::free(set.SubClassRuleOffsets);
    }
    std::free(s->PosRuleSets);
    std::free(s->PosRuleSetOffsets);
}

} // namespace

// One record in GSUB and GPOS: context format 2, chained context format 2.
void SfntFreeContext2(ContextSubstFormat2Subtable* s)
{
    freeCoverageOwned(s->Coverage);
    freeClassDefOwned(s->ClassDef);
    for (uint16_t i = 0; s->pSubClassSetTable && i < s->SubClassSetCnt; ++i) {
        SubClassSetTable& set = s->pSubClassSetTable[i];
        for (uint16_t j = 0; set.SubClassRules && j < set.SubClassRuleCnt; ++j) {
            freeAndNull(set.SubClassRules[j].Class);
            freeAndNull(set.SubClassRules[j].SubstLookupRecords);
        }
        freeAndNull(set.SubClassRules);
        freeAndNull(set.SubClassRuleOffsets);
    }
    freeAndNull(s->pSubClassSetTable);
    freeAndNull(s->SubClassSetOffsets);
    std::free(s);
}

void SfntFreeChainContext2(ChainContextSubstFormat2Subtable* s)
{
    freeCoverageOwned(s->Coverage);
    freeClassDefOwned(s->BacktrackClassDef);
    freeClassDefOwned(s->InputClassDef);
    freeClassDefOwned(s->LookaheadClassDef);
    for (uint16_t i = 0; s->pChainSubClassSetTable && i < s->ChainSubClassSetCnt; ++i) {
        ChainSubClassSetTable& set = s->pChainSubClassSetTable[i];
        for (uint16_t j = 0; set.ChainSubClassRules && j < set.ChainSubClassRuleCnt; ++j) {
            ChainSubClassRuleTable& r = set.ChainSubClassRules[j];
            freeAndNull(r.Backtrack);
            freeAndNull(r.Input);
            freeAndNull(r.LookAhead);
            freeAndNull(r.SubstLookupRecords);
        }
        freeAndNull(set.ChainSubClassRules);
        freeAndNull(set.ChainSubClassRuleOffsets);
    }
    freeAndNull(s->pChainSubClassSetTable);
    freeAndNull(s->ChainSubClassSetOffsets);
    std::free(s);
}

SfntResult freeSubTableGsub(SubTableStruct* sub, uint16_t lookupType)
{
    if (!sub || !sub->Data)
        return 0;
    void* d = sub->Data;
    switch (lookupType) {
    case GSUB_LOOKUP_SINGLE:
        if (sub->SubstFormat == 1) {
            freeCoverageTable(&static_cast<SingleSubstFormat1Subtable*>(d)->Coverage);
        } else if (sub->SubstFormat == 2) {
            auto* s = static_cast<SingleSubstFormat2Subtable*>(d);
            freeCoverageTable(&s->Coverage);
            std::free(s->Substitute);
        }
        break;
    case GSUB_LOOKUP_MULTIPLE: {
        auto* s = static_cast<MultipleSubstFormat1Subtable*>(d);
        freeCoverageTable(&s->Coverage);
        for (uint16_t i = 0; s->Sequences && i < s->SequenceCount; ++i)
            std::free(s->Sequences[i].Substitute);
        std::free(s->Sequences);
        std::free(s->SequenceOffsets);
        break;
    }
    case GSUB_LOOKUP_ALTERNATE: {
        auto* s = static_cast<AlternateSubstFormat1Subtable*>(d);
        freeCoverageOwned(s->Coverage);
        for (uint16_t i = 0; s->AlternateSets && i < s->AlternateSetCount; ++i)
            std::free(s->AlternateSets[i].Alternate);
        std::free(s->AlternateSets);
        std::free(s->AlternateSetOffsets);
        break;
    }
    case GSUB_LOOKUP_LIGATURE: {
        auto* s = static_cast<LigatureSubstFormat1Subtable*>(d);
        freeCoverageOwned(s->Coverage);
        for (uint16_t i = 0; s->LigatureSets && i < s->LigSetCount; ++i) {
            LigatureSetTable& set = s->LigatureSets[i];
            for (uint16_t j = 0; set.Ligatures && j < set.LigatureCount; ++j)
                std::free(set.Ligatures[j].Component);
            std::free(set.Ligatures);
            std::free(set.LigatureOffsets);
        }
        std::free(s->LigatureSets);
        std::free(s->LigatureSetOffsets);
        break;
    }
    case GSUB_LOOKUP_CONTEXT: // format 3: an empty placeholder
    case GSUB_LOOKUP_CHAINING_CONTEXT:
        if (freeContextSubtable(sub, lookupType == GSUB_LOOKUP_CHAINING_CONTEXT,
                                &ChainContextSubstFormat3Subtable::SubstLookupRecords))
            return 0;
        break;
    case GSUB_LOOKUP_EXTENSION:
        freeExtensionInner(static_cast<ExtensionFormat1Subtable*>(d), freeSubTableGsub);
        break;
    default:
        break;
    }
    freeAndNull(sub->Data);
    return 0;
}

SfntResult freeSubTableGpos(SubTableStruct* sub, uint16_t lookupType)
{
    if (!sub || !sub->Data)
        return 0;
    void* d = sub->Data;
    switch (lookupType) {
    case GPOS_LOOKUP_SINGLE: {
        if (sub->SubstFormat != 1 && sub->SubstFormat != 2) {
            SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
            return SFNT_ERR_UNSUPPORTED;
        }
        auto* s = static_cast<SinglePosSubtable*>(d);
        freeCoverageOwned(s->Coverage);
        uint32_t cells = sub->SubstFormat == 1 ? 1 : s->ValueCount;
        for (uint32_t i = 0; s->Values && i < cells; ++i)
            freeValueCell(&s->Values[i]);
        std::free(s->Values);
        SfntFreeValueDevices(&s->Devices);
        break;
    }
    case GPOS_LOOKUP_PAIR:
        if (sub->SubstFormat == 1) {
            auto* s = static_cast<PairPosFormat1Subtable*>(d);
            freeCoverageOwned(s->Coverage);
            for (uint16_t i = 0; s->PairSets && i < s->PairSetCount; ++i) {
                PairSetTable& set = s->PairSets[i];
                // Cells and arrays in the set's block go with it.
                const auto* block = static_cast<const uint8_t*>(set.ValueBlock);
                const auto own = [&](const void* p) {
                    const std::less<const uint8_t*> before;
                    const auto* at = static_cast<const uint8_t*>(p);
                    return !block || before(at, block) || !before(at, block + set.ValueBlockSize);
                };
                const auto freeCell = [&](ValueCell* cell) {
                    if (!cell)
                        return;
                    if (own(*cell))
                        std::free(*cell);
                    if (own(cell))
                        std::free(cell);
                };
                for (uint16_t j = 0; set.PairValueRecords && j < set.PairValueCount; ++j) {
                    freeCell(set.PairValueRecords[j].Value1);
                    freeCell(set.PairValueRecords[j].Value2);
                }
                std::free(set.PairValueRecords);
                std::free(set.ValueBlock);
                SfntFreeValueDevices(&set.Devices);
            }
            std::free(s->PairSets);
            std::free(s->PairSetOffsets);
        } else if (sub->SubstFormat == 2) {
            auto* s = static_cast<PairPosFormat2Subtable*>(d);
            freeCoverageOwned(s->Coverage);
            // Arrays in the subtable's value block go with it.
            const auto own = [s](int16_t* values) {
                const std::less<const int16_t*> before;
                return !s->ValueBlock || before(values, s->ValueBlock)
                    || !before(values, s->ValueBlock + s->ValueBlockSize);
            };
            for (uint16_t i = 0; s->Class1Records && i < s->Class1Count; ++i) {
                Class2Record* row = s->Class1Records[i];
                for (uint16_t j = 0; row && j < s->Class2Count; ++j) {
                    if (own(row[j].Value1))
                        std::free(row[j].Value1);
                    if (own(row[j].Value2))
                        std::free(row[j].Value2);
                }
                std::free(row);
            }
            std::free(s->Class1Records);
            std::free(s->ValueBlock);
            freeClassDefOwned(s->ClassDef1);
            freeClassDefOwned(s->ClassDef2);
            SfntFreeValueDevices(&s->Devices);
        } else {
            SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
            return SFNT_ERR_UNSUPPORTED;
        }
        break;
    case GPOS_LOOKUP_CURSIVE: {
        auto* s = static_cast<CursivePosFormat1Subtable*>(d);
        freeCoverageTable(&s->Coverage);
        for (uint16_t i = 0; s->EntryExitRecords && i < s->EntryExitCount; ++i) {
            SfntFreeAnchorTable(&s->EntryExitRecords[i].EntryAnchor);
            SfntFreeAnchorTable(&s->EntryExitRecords[i].ExitAnchor);
        }
        std::free(s->EntryExitRecords);
        break;
    }
    case GPOS_LOOKUP_MARK_TO_BASE:
    case GPOS_LOOKUP_MARK_TO_MARK: {
        auto* s = static_cast<MarkBasePosFormat1Subtable*>(d);
        freeCoverageOwned(s->MarkCoverage);
        freeCoverageOwned(s->BaseCoverage);
        freeMarkArray(s->MAT);
        for (uint16_t i = 0; s->BAT.BaseRecords && i < s->BAT.BaseCount; ++i) {
            BaseAnchorRecord* row = s->BAT.BaseRecords[i];
            for (uint16_t j = 0; row && j < s->ClassCount; ++j)
                SfntFreeAnchorTable(&row[j].BaseAnchor);
            std::free(row);
        }
        std::free(s->BAT.BaseRecords);
        break;
    }
    case GPOS_LOOKUP_MARK_TO_LIGATURE: {
        auto* s = static_cast<MarkLigPosFormat1Subtable*>(d);
        freeCoverageOwned(s->MarkCoverage);
        freeCoverageOwned(s->LigatureCoverage);
        freeMarkArray(s->MAT);
        for (uint16_t i = 0; s->LArrT.LigatureAttaches && i < s->LArrT.LigCount; ++i) {
            LigatureAttachTable& la = s->LArrT.LigatureAttaches[i];
            for (uint16_t j = 0; la.ComponentRecords && j < la.ComponentCount; ++j) {
                ComponentRecord& cr = la.ComponentRecords[j];
                for (uint16_t k = 0; cr.LigatureAnchors && k < s->ClassCount; ++k)
                    SfntFreeAnchorTable(&cr.LigatureAnchors[k]);
                std::free(cr.LigatureAnchors);
                std::free(cr.LigatureAnchorOffsets);
            }
            std::free(la.ComponentRecords);
        }
        std::free(s->LArrT.LigatureAttaches);
        std::free(s->LArrT.LigatureAttachOffsets);
        break;
    }
    case GPOS_LOOKUP_CONTEXT:
    case GPOS_LOOKUP_CHAINED_CONTEXT:
        if (sub->SubstFormat == 1) {
            freeRuleFormat1(sub, lookupType == GPOS_LOOKUP_CHAINED_CONTEXT);
            break;
        }
        if (lookupType == GPOS_LOOKUP_CONTEXT && sub->SubstFormat == 3) {
            auto* c3 = static_cast<ContextPosFormat3Subtable*>(d);
            freeCoverageArray(c3->GlyphCount, c3->CoverageOffsets, c3->Coverages);
            std::free(c3->SubstLookupRecords);
            break;
        }
        if (freeContextSubtable(sub, lookupType == GPOS_LOOKUP_CHAINED_CONTEXT,
                                &ChainContextPosFormat3Subtable::SubstLookupRecords))
            return 0;
        break;
    case GPOS_LOOKUP_EXTENSION:
        freeExtensionInner(static_cast<ExtensionFormat1Subtable*>(d), freeSubTableGpos);
        break;
    default:
        break;
    }
    freeAndNull(sub->Data);
    return 0;
}

void SfntFreeGsub(SfntLayout** layout)
{
    freeLayout(layout, freeSubTableGsub);
}

void SfntFreeGpos(SfntLayout** layout)
{
    freeLayout(layout, freeSubTableGpos);
}

// ---------------------------------------------------------------------------
// Extension resolution

void SfntResolveExtensionLookups(LookupListTable* list, uint16_t extensionType)
{
    if (!list || !list->Lookups || (extensionType != GSUB_LOOKUP_EXTENSION && extensionType != GPOS_LOOKUP_EXTENSION))
        return;
    auto freeSub = extensionType == GSUB_LOOKUP_EXTENSION ? freeSubTableGsub : freeSubTableGpos;
    for (uint16_t i = 0; i < list->LookupCount; ++i) {
        LookupTable& lk = list->Lookups[i];
        if (lk.LookupType != extensionType || !lk.SubTables || lk.SubTableCount == 0)
            continue;
        auto* first = static_cast<ExtensionFormat1Subtable*>(lk.SubTables[0].Data);
        if (!first)
            continue;
        uint16_t type = first->ExtensionLookupType;
        lk.LookupType = type;
        for (uint16_t j = 0; j < lk.SubTableCount; ++j) {
            SubTableStruct& st = lk.SubTables[j];
            auto* ext = static_cast<ExtensionFormat1Subtable*>(st.Data);
            SubTableStruct replacement{};
            if (ext && ext->Inner) {
                if (ext->ExtensionLookupType == type) {
                    replacement = *ext->Inner;
                } else {
                    // One lookup holds one type: an entry wrapping another
                    // type would be read as the wrong record.
                    SfntDiagnostic("<SfntResolveExtensionLookups> lookup %d subtable %d wraps type %d, expected %d: "
                                "subtable emptied\n", i, j, ext->ExtensionLookupType, type);
                    freeSub(ext->Inner, ext->ExtensionLookupType);
                }
                std::free(ext->Inner);
            }
            std::free(ext);
            st = replacement;
            st.SubTableOffset = 0;
        }
    }
}
