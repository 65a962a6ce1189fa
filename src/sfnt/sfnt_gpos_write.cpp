// Writer of the 'GPOS' table from its layout record. The whole table is laid
// out in one zero-filled buffer of the caller's capacity, part after part in
// a fixed order; every offset is the distance between two positions in it and
// is checked against 16 bits (7023 tells the caller to retry with every
// lookup written as an extension lookup).
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Out {
    uint8_t* data = nullptr;
    uint64_t capacity = 0;
    SfntResult status = SFNT_OK;
    uint32_t droppedDevices = 0; // non-zero value-record device offsets written as 0

    bool failed() const { return status != SFNT_OK; }
    void fail(SfntResult s)
    {
        if (status == SFNT_OK)
            status = s;
    }
    bool room(uint64_t pos, uint64_t n)
    {
        if (pos + n <= capacity)
            return true;
        if (status == SFNT_OK)
            SfntDiagnostic("<SfntIntExtGposExtended> the table needs more than %llu bytes\n",
                        static_cast<unsigned long long>(capacity));
        fail(SFNT_ERR_BAD_DATA);
        return false;
    }
    void u16(uint64_t pos, uint16_t v)
    {
        if (room(pos, 2))
            SfntPutUShort(v, data + pos);
    }
    void u32(uint64_t pos, uint32_t v)
    {
        if (room(pos, 4))
            SfntPutULong(v, data + pos);
    }
    // Writes the 16-bit offset from 'from' to 'to' at 'field'; stores it too.
    bool offset(uint64_t from, uint64_t field, uint64_t to, uint16_t* store = nullptr)
    {
        uint64_t d = to - from;
        if (to < from || d > 0xFFFF) {
            fail(SFNT_ERR_OFFSET_OVERFLOW);
            return false;
        }
        u16(field, static_cast<uint16_t>(d));
        if (store && !failed())
            *store = static_cast<uint16_t>(d);
        return !failed();
    }
};

uint64_t writeU16s(Out& o, uint64_t pos, const uint16_t* values, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        o.u16(pos + 2 * i, values ? values[i] : 0);
    return pos + 2 * uint64_t(n);
}

uint64_t writeLookupRecords(Out& o, uint64_t pos, const SubstLookupRecord* records, uint16_t n)
{
    for (uint16_t i = 0; i < n; ++i) {
        o.u16(pos, records ? records[i].SequenceIndex : 0);
        o.u16(pos + 2, records ? records[i].LookupListIndex : 0);
        pos += 4;
    }
    return pos;
}

// The words of a value record. The record does not carry the device tables
// that bits 0x10 to 0x80 point at, so those offsets are written as 0.
uint64_t writeValue(Out& o, uint64_t pos, uint16_t valueFormat, const int16_t* values)
{
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(valueFormat & (1u << i)))
            continue;
        int16_t v = values ? values[k] : 0;
        ++k;
        if (i >= 4 && v != 0) {
            ++o.droppedDevices;
            v = 0;
        }
        o.u16(pos, static_cast<uint16_t>(v));
        pos += 2;
    }
    return pos;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared sub-tables

static uint64_t IntExtCoverageTable(Out& o, uint64_t pos, const CoverageTable* coverage)
{
    uint16_t format = coverage ? coverage->CoverageFormat : 0;
    if (format == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        uint16_t n = f1 ? f1->GlyphCount : 0;
        o.u16(pos, 1);
        o.u16(pos + 2, n);
        return writeU16s(o, pos + 4, f1 ? f1->GlyphArray : nullptr, n);
    }
    if (format == 2) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        uint16_t n = f2 ? f2->RangeCount : 0;
        o.u16(pos, 2);
        o.u16(pos + 2, n);
        pos += 4;
        for (uint16_t i = 0; i < n; ++i) {
            o.u16(pos, f2->RangeRecords[i].Start);
            o.u16(pos + 2, f2->RangeRecords[i].End);
            o.u16(pos + 4, f2->RangeRecords[i].StartCoverageIndex);
            pos += 6;
        }
        return pos;
    }
    SfntDiagnostic("IntExtCoverageTable> ERROR, unsupported CoverageFormat %d\n", format);
    o.fail(SFNT_ERR_UNSUPPORTED);
    return pos;
}

static uint64_t IntExtClassDefTab(Out& o, uint64_t pos, uint16_t format, const ClassDefTable* classDef)
{
    if (format != 1 && format != 2) {
        SfntDiagnostic("<IntExtClassDefTab> Error: unsupported ClassFormat %d\n", format);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    }
    bool mismatch = classDef && classDef->ClassFormat != format;
    if (format == 1) {
        const ClassDefFormat1Table* f1 = classDef && !mismatch ? &classDef->Format1 : nullptr;
        uint16_t n = f1 ? f1->GlyphCount : 0;
        o.u16(pos, 1);
        o.u16(pos + 2, f1 ? f1->StartGlyph : 0);
        o.u16(pos + 4, n);
        pos = writeU16s(o, pos + 6, f1 ? f1->ClassValueArray : nullptr, n);
    } else {
        const ClassDefFormat2Table* f2 = classDef && !mismatch ? &classDef->Format2 : nullptr;
        uint16_t n = f2 ? f2->ClassRangeCount : 0;
        o.u16(pos, 2);
        o.u16(pos + 2, n);
        pos += 4;
        for (uint16_t i = 0; i < n; ++i) {
            o.u16(pos, f2->ClassRangeRecords[i].Start);
            o.u16(pos + 2, f2->ClassRangeRecords[i].End);
            o.u16(pos + 4, f2->ClassRangeRecords[i].Class);
            pos += 6;
        }
    }
    if (mismatch) {
        SfntDiagnostic("<IntExtClassDefTab> Error: format %d != ClassFormat %d !\n", format, classDef->ClassFormat);
        o.fail(1);
    }
    return pos;
}

// A class definition the subtable cannot do without: one that was never
// read (format 0, no record) is written as an empty format-2 definition.
static uint64_t writeRequiredClassDef(Out& o, uint64_t pos, uint16_t format, const ClassDefTable* classDef)
{
    if (format == 0 && !classDef)
        format = 2;
    return IntExtClassDefTab(o, pos, format, classDef);
}

static uint64_t IntExtDeviceTable(Out& o, uint64_t pos, const DeviceTable* device)
{
    o.u16(pos, device->StartSize);
    o.u16(pos + 2, device->EndSize);
    o.u16(pos + 4, device->DeltaFormat);
    pos += 6;
    if (device->DeltaFormat > 3) {
        SfntDiagnostic("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", device->DeltaFormat);
        o.fail(SFNT_ERR_BAD_DATA);
        return pos;
    }
    // As many words as the record holds for its sizes (none when the range
    // is reversed): never more than were read.
    uint32_t words = SfntDeviceWordCount(device);
    return writeU16s(o, pos, device->DeltaValue, words);
}

static bool devicePresent(const DeviceTable* d)
{
    return d && (d->StartSize != 0 || d->EndSize != 0);
}

static uint64_t IntExtAnchorTable(Out& o, uint64_t pos, AnchorTable* anchor)
{
    uint64_t start = pos;
    switch (anchor->AnchorFormat) {
    case 1:
        o.u16(pos, 1);
        o.u16(pos + 2, static_cast<uint16_t>(anchor->XCoordinate));
        o.u16(pos + 4, static_cast<uint16_t>(anchor->YCoordinate));
        return pos + 6;
    case 2:
        o.u16(pos, 2);
        o.u16(pos + 2, static_cast<uint16_t>(anchor->XCoordinate));
        o.u16(pos + 4, static_cast<uint16_t>(anchor->YCoordinate));
        o.u16(pos + 6, anchor->AnchorPoint);
        return pos + 8;
    case 3: {
        o.u16(pos, 3);
        o.u16(pos + 2, static_cast<uint16_t>(anchor->XCoordinate));
        o.u16(pos + 4, static_cast<uint16_t>(anchor->YCoordinate));
        pos += 10;
        if (devicePresent(anchor->XDevice)) {
            o.offset(start, start + 6, pos, &anchor->XDeviceOffset);
            pos = IntExtDeviceTable(o, pos, anchor->XDevice);
        } else {
            anchor->XDeviceOffset = 0;
        }
        if (o.failed())
            return pos;
        if (devicePresent(anchor->YDevice)) {
            o.offset(start, start + 8, pos, &anchor->YDeviceOffset);
            pos = IntExtDeviceTable(o, pos, anchor->YDevice);
        } else {
            anchor->YDeviceOffset = 0;
        }
        return pos;
    }
    default:
        SfntDiagnostic("<IntExtAnchorTable> unsupported AnchorFormat %d\n", anchor->AnchorFormat);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    }
}

// ---------------------------------------------------------------------------
// Subtables by lookup type

static uint64_t IntExtGposLookupTypeSingleAdjustment(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<SinglePosSubtable*>(sub->Data);
    uint64_t start = pos;
    if (sub->SubstFormat == 1) {
        o.u16(pos, 1);
        o.u16(pos + 4, s->ValueFormat);
        pos = writeValue(o, pos + 6, s->ValueFormat, s->Values ? s->Values[0] : nullptr);
    } else if (sub->SubstFormat == 2) {
        o.u16(pos, 2);
        o.u16(pos + 4, s->ValueFormat);
        o.u16(pos + 6, s->ValueCount);
        pos += 8;
        for (uint16_t i = 0; i < s->ValueCount; ++i)
            pos = writeValue(o, pos, s->ValueFormat, s->Values ? s->Values[i] : nullptr);
    } else {
        SfntDiagnostic("<IntExtGposLookupTypeSingleAdjustment> unsupported format: %d\n", sub->SubstFormat);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    }
    if (!o.offset(start, start + 2, pos, &s->CoverageOffset))
        return pos;
    return IntExtCoverageTable(o, pos, s->Coverage);
}

static uint64_t IntExtGposLookupTypePairAdjustment(Out& o, uint64_t pos, SubTableStruct* sub)
{
    uint64_t start = pos;
    if (sub->SubstFormat == 1) {
        auto* s = static_cast<PairPosFormat1Subtable*>(sub->Data);
        o.u16(pos, 1);
        o.u16(pos + 4, s->ValueFormat1);
        o.u16(pos + 6, s->ValueFormat2);
        o.u16(pos + 8, s->PairSetCount);
        pos += 10 + 2 * uint64_t(s->PairSetCount);
        for (uint16_t i = 0; s->PairSets && i < s->PairSetCount && !o.failed(); ++i) {
            if (!o.offset(start, start + 10 + 2 * i, pos))
                return pos;
            const PairSetTable& set = s->PairSets[i];
            o.u16(pos, set.PairValueCount);
            pos += 2;
            for (uint16_t j = 0; set.PairValueRecords && j < set.PairValueCount; ++j) {
                const PairValueRecord& r = set.PairValueRecords[j];
                o.u16(pos, r.SecondGlyph);
                pos = writeValue(o, pos + 2, s->ValueFormat1, r.Value1 ? *r.Value1 : nullptr);
                pos = writeValue(o, pos, s->ValueFormat2, r.Value2 ? *r.Value2 : nullptr);
            }
        }
        if (o.failed() || !o.offset(start, start + 2, pos, &s->CoverageOffset))
            return pos;
        return IntExtCoverageTable(o, pos, s->Coverage);
    }
    if (sub->SubstFormat == 2) {
        auto* s = static_cast<PairPosFormat2Subtable*>(sub->Data);
        o.u16(pos, 2);
        o.u16(pos + 4, s->ValueFormat1);
        o.u16(pos + 6, s->ValueFormat2);
        o.u16(pos + 12, s->Class1Count);
        o.u16(pos + 14, s->Class2Count);
        pos += 16;
        for (uint16_t i = 0; i < s->Class1Count; ++i) {
            const Class2Record* row = s->Class1Records ? s->Class1Records[i] : nullptr;
            for (uint16_t j = 0; j < s->Class2Count; ++j) {
                if (s->ValueFormat1)
                    pos = writeValue(o, pos, s->ValueFormat1, row ? row[j].Value1 : nullptr);
                if (s->ValueFormat2)
                    pos = writeValue(o, pos, s->ValueFormat2, row ? row[j].Value2 : nullptr);
            }
        }
        if (o.failed() || !o.offset(start, start + 2, pos, &s->CoverageOffset))
            return pos;
        pos = IntExtCoverageTable(o, pos, s->Coverage);
        if (o.failed() || !o.offset(start, start + 8, pos, &s->ClassDef1Offset))
            return pos;
        pos = writeRequiredClassDef(o, pos, s->ClassDef1Format, s->ClassDef1);
        if (o.status == SFNT_ERR_OFFSET_OVERFLOW || o.status == SFNT_ERR_UNSUPPORTED || o.status == SFNT_ERR_BAD_DATA)
            return pos;
        SfntResult keep = o.status; // a format mismatch (1) ends the subtable after its tables
        o.status = SFNT_OK;
        if (!o.offset(start, start + 10, pos, &s->ClassDef2Offset))
            return pos;
        pos = writeRequiredClassDef(o, pos, s->ClassDef2Format, s->ClassDef2);
        if (keep != SFNT_OK && o.status == SFNT_OK)
            o.status = keep;
        return pos;
    }
    SfntDiagnostic("<IntExtGposLookupTypePairAdjustment> unsupported format: %d\n", sub->SubstFormat);
    o.fail(SFNT_ERR_UNSUPPORTED);
    return pos;
}

static uint64_t ExtIntGposCursivePosFormat1Subtable(Out& o, uint64_t pos, SubTableStruct* sub)
{
    if (sub->SubstFormat != 1) {
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    }
    auto* s = static_cast<CursivePosFormat1Subtable*>(sub->Data);
    uint64_t start = pos;
    o.u16(pos, 1);
    o.u16(pos + 4, s->EntryExitCount);
    pos += 6 + 4 * uint64_t(s->EntryExitCount);
    for (uint16_t i = 0; s->EntryExitRecords && i < s->EntryExitCount && !o.failed(); ++i) {
        EntryExitRecord& r = s->EntryExitRecords[i];
        uint64_t rec = start + 6 + 4 * uint64_t(i);
        if (r.EntryAnchorOffset) {
            if (!o.offset(start, rec, pos, &r.EntryAnchorOffset))
                return pos;
            pos = IntExtAnchorTable(o, pos, &r.EntryAnchor);
        }
        if (!o.failed() && r.ExitAnchorOffset) {
            if (!o.offset(start, rec + 2, pos, &r.ExitAnchorOffset))
                return pos;
            pos = IntExtAnchorTable(o, pos, &r.ExitAnchor);
        }
    }
    if (o.failed() || !o.offset(start, start + 2, pos, &s->CoverageOffset))
        return pos;
    return IntExtCoverageTable(o, pos, &s->Coverage);
}

static uint64_t writeMarkArray(Out& o, uint64_t pos, MarkArrayTable* mat)
{
    uint64_t start = pos;
    o.u16(pos, mat->MarkCount);
    pos += 2 + 4 * uint64_t(mat->MarkCount);
    for (uint16_t i = 0; mat->MarkRecords && i < mat->MarkCount && !o.failed(); ++i) {
        MarkRecord& r = mat->MarkRecords[i];
        o.u16(start + 2 + 4 * i, r.Class);
        if (!o.offset(start, start + 4 + 4 * i, pos))
            return pos;
        pos = IntExtAnchorTable(o, pos, &r.MarkAnchor);
    }
    return pos;
}

// The part both mark attachment formats share: the header, the mark and
// second coverages and the mark array, then the offset to the second array
// (base or ligature), which the caller writes at pos. False when the writing
// stopped.
template <class S>
static bool writeMarkAttachHead(Out& o, uint64_t& pos, uint16_t format, S* s, uint16_t S::*secondCoverageOffset,
                                CoverageTable* S::*secondCoverage, uint16_t S::*secondArrayOffset)
{
    uint64_t start = pos;
    o.u16(pos, format);
    o.u16(pos + 6, s->ClassCount);
    pos += 12;
    if (!o.offset(start, start + 2, pos, &s->MarkCoverageOffset))
        return false;
    pos = IntExtCoverageTable(o, pos, s->MarkCoverage);
    if (o.failed() || !o.offset(start, start + 4, pos, &(s->*secondCoverageOffset)))
        return false;
    pos = IntExtCoverageTable(o, pos, s->*secondCoverage);
    if (o.failed() || !o.offset(start, start + 8, pos, &s->MarkArrayOffset))
        return false;
    pos = writeMarkArray(o, pos, &s->MAT);
    return !o.failed() && o.offset(start, start + 10, pos, &(s->*secondArrayOffset));
}

static uint64_t IntExtGposLookupTypeMarkToBase(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<MarkBasePosFormat1Subtable*>(sub->Data);
    if (!writeMarkAttachHead(o, pos, sub->SubstFormat, s, &MarkBasePosFormat1Subtable::BaseCoverageOffset,
                             &MarkBasePosFormat1Subtable::BaseCoverage, &MarkBasePosFormat1Subtable::BaseArrayOffset))
        return pos;
    uint64_t ba = pos;
    o.u16(pos, s->BAT.BaseCount);
    pos += 2 + 2 * uint64_t(s->BAT.BaseCount) * s->ClassCount;
    for (uint16_t i = 0; s->BAT.BaseRecords && i < s->BAT.BaseCount && !o.failed(); ++i) {
        BaseAnchorRecord* row = s->BAT.BaseRecords[i];
        for (uint16_t k = 0; row && k < s->ClassCount && !o.failed(); ++k) {
            if (!row[k].BaseAnchorOffset)
                continue;
            if (!o.offset(ba, ba + 2 + 2 * (uint64_t(i) * s->ClassCount + k), pos))
                return pos;
            pos = IntExtAnchorTable(o, pos, &row[k].BaseAnchor);
        }
    }
    return pos;
}

static uint64_t IntExtGposLookupTypeMarkToLigature(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<MarkLigPosFormat1Subtable*>(sub->Data);
    if (!writeMarkAttachHead(o, pos, sub->SubstFormat, s, &MarkLigPosFormat1Subtable::LigatureCoverageOffset,
                             &MarkLigPosFormat1Subtable::LigatureCoverage,
                             &MarkLigPosFormat1Subtable::LigatureArrayOffset))
        return pos;
    LigatureArrayTable& la = s->LArrT;
    uint64_t arr = pos;
    o.u16(pos, la.LigCount);
    pos += 2 + 2 * uint64_t(la.LigCount);
    // Attach tables first, then all anchors: remember where each table went.
    uint64_t* attachStart = static_cast<uint64_t*>(std::calloc(la.LigCount ? la.LigCount : 1, sizeof(uint64_t)));
    if (!attachStart) {
        o.fail(SFNT_ERR_MEMORY);
        return pos;
    }
    for (uint16_t i = 0; la.LigatureAttaches && i < la.LigCount && !o.failed(); ++i) {
        if (!o.offset(arr, arr + 2 + 2 * i, pos))
            break;
        attachStart[i] = pos;
        const LigatureAttachTable& lat = la.LigatureAttaches[i];
        o.u16(pos, lat.ComponentCount);
        pos += 2 + 2 * uint64_t(lat.ComponentCount) * s->ClassCount;
    }
    for (uint16_t i = 0; la.LigatureAttaches && i < la.LigCount && !o.failed(); ++i) {
        const LigatureAttachTable& lat = la.LigatureAttaches[i];
        for (uint16_t j = 0; lat.ComponentRecords && j < lat.ComponentCount && !o.failed(); ++j) {
            ComponentRecord& cr = lat.ComponentRecords[j];
            for (uint16_t k = 0; cr.LigatureAnchorOffsets && k < s->ClassCount && !o.failed(); ++k) {
                if (!cr.LigatureAnchorOffsets[k])
                    continue;
                uint64_t field = attachStart[i] + 2 + 2 * (uint64_t(j) * s->ClassCount + k);
                if (!o.offset(attachStart[i], field, pos))
                    break;
                pos = IntExtAnchorTable(o, pos, &cr.LigatureAnchors[k]);
            }
        }
    }
    std::free(attachStart);
    return pos;
}

// One class set of a context or chained context format 2 subtable: the rule
// count and offsets, then each rule written by writeRule.
template <class Rule, class WriteRule>
static uint64_t writeClassSet(Out& o, uint64_t pos, uint16_t count, uint16_t* offsets, const Rule* rules,
                              WriteRule writeRule)
{
    uint64_t setStart = pos;
    o.u16(pos, count);
    pos += 2 + 2 * uint64_t(count);
    for (uint16_t j = 0; rules && offsets && j < count && !o.failed(); ++j) {
        if (!o.offset(setStart, setStart + 2 + 2 * j, pos, &offsets[j]))
            return pos;
        pos = writeRule(o, pos, rules[j]);
    }
    return pos;
}

static uint64_t writeClassRule(Out& o, uint64_t pos, const PosClassRuleTable& r)
{
    o.u16(pos, r.GlyphCount);
    o.u16(pos + 2, r.PosCount);
    pos = writeU16s(o, pos + 4, r.Class, r.GlyphCount ? r.GlyphCount - 1u : 0u);
    return writeLookupRecords(o, pos, r.PosLookupRecords, r.PosCount);
}

static uint64_t IntExtGposLookupTypeContextFormat2(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<ContextPosFormat2Subtable*>(sub->Data);
    uint64_t start = pos;
    o.u16(pos, 2);
    o.u16(pos + 6, s->PosClassSetCnt);
    pos += 8 + 2 * uint64_t(s->PosClassSetCnt);
    if (!o.offset(start, start + 2, pos, &s->CoverageOffset))
        return pos;
    pos = IntExtCoverageTable(o, pos, s->Coverage);
    if (o.failed() || !o.offset(start, start + 4, pos, &s->ClassDefOffset))
        return pos;
    pos = writeRequiredClassDef(o, pos, s->ClassDefFormat, s->ClassDef);
    for (uint16_t i = 0; i < s->PosClassSetCnt && !o.failed(); ++i) {
        if (!s->PosClassSetOffsets || !s->PosClassSetOffsets[i] || !s->pPosClassSetTable)
            continue;
        if (!o.offset(start, start + 8 + 2 * i, pos, &s->PosClassSetOffsets[i]))
            return pos;
        PosClassSetTable& set = s->pPosClassSetTable[i];
        pos = writeClassSet(o, pos, set.PosClassRuleCnt, set.PosClassRuleOffsets, set.PosClassRules, writeClassRule);
    }
    return pos;
}

static uint64_t writeChainClassRule(Out& o, uint64_t pos, const ChainPosClassRuleTable& r)
{
    o.u16(pos, r.BacktrackGlyphCount);
    pos = writeU16s(o, pos + 2, r.Backtrack, r.BacktrackGlyphCount);
    o.u16(pos, r.InputGlyphCount);
    pos = writeU16s(o, pos + 2, r.Input, r.InputGlyphCount ? r.InputGlyphCount - 1u : 0u);
    o.u16(pos, r.LookaheadGlyphCount);
    pos = writeU16s(o, pos + 2, r.LookAhead, r.LookaheadGlyphCount);
    o.u16(pos, r.PosCount);
    return writeLookupRecords(o, pos + 2, r.PosLookupRecords, r.PosCount);
}

static uint64_t IntExtGposLookupTypeChainedContextFormat2(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<ChainContextPosFormat2Subtable*>(sub->Data);
    uint64_t start = pos;
    o.u16(pos, 2);
    o.u16(pos + 10, s->ChainPosClassSetCnt);
    pos += 12 + 2 * uint64_t(s->ChainPosClassSetCnt);
    if (!o.offset(start, start + 2, pos, &s->CoverageOffset))
        return pos;
    pos = IntExtCoverageTable(o, pos, s->Coverage);
    struct {
        uint16_t format;
        ClassDefTable* classDef;
        uint16_t* offset;
        uint64_t field;
    } defs[3] = {{s->BacktrackClassDefFormat, s->BacktrackClassDef, &s->BacktrackClassDefOffset, start + 4},
                 {s->InputClassDefFormat, s->InputClassDef, &s->InputClassDefOffset, start + 6},
                 {s->LookaheadClassDefFormat, s->LookaheadClassDef, &s->LookaheadClassDefOffset, start + 8}};
    for (auto& d : defs) {
        if (o.failed())
            return pos;
        if (d.format == 0) {
            *d.offset = 0;
            continue;
        }
        if (!o.offset(start, d.field, pos, d.offset))
            return pos;
        pos = IntExtClassDefTab(o, pos, d.format, d.classDef);
    }
    for (uint16_t i = 0; i < s->ChainPosClassSetCnt && !o.failed(); ++i) {
        if (!s->ChainPosClassSetOffsets || !s->ChainPosClassSetOffsets[i] || !s->pChainPosClassSetTable)
            continue;
        if (!o.offset(start, start + 12 + 2 * i, pos, &s->ChainPosClassSetOffsets[i]))
            return pos;
        ChainPosClassSetTable& set = s->pChainPosClassSetTable[i];
        pos = writeClassSet(o, pos, set.ChainPosClassRuleCnt, set.ChainPosClassRuleOffsets, set.ChainPosClassRules,
                            writeChainClassRule);
    }
    return pos;
}

static uint64_t IntExtGposLookupTypeChainedContextFormat3(Out& o, uint64_t pos, SubTableStruct* sub)
{
    auto* s = static_cast<ChainContextPosFormat3Subtable*>(sub->Data);
    uint64_t start = pos;
    struct Seq {
        uint16_t count;
        uint16_t* offsets;
        CoverageTable* coverages;
        uint64_t field;
    } seqs[3] = {{s->BacktrackGlyphCount, s->BacktrackCoverageOffsets, s->BacktrackCoverages, 0},
                 {s->InputGlyphCount, s->InputCoverageOffsets, s->InputCoverages, 0},
                 {s->LookaheadGlyphCount, s->LookaheadCoverageOffsets, s->LookaheadCoverages, 0}};
    o.u16(pos, 3);
    pos += 2;
    for (Seq& q : seqs) {
        o.u16(pos, q.count);
        q.field = pos + 2;
        pos += 2 + 2 * uint64_t(q.count);
    }
    o.u16(pos, s->PosCount);
    pos = writeLookupRecords(o, pos + 2, s->PosLookupRecords, s->PosCount);
    for (Seq& q : seqs) {
        for (uint16_t i = 0; i < q.count && !o.failed(); ++i) {
            if (!o.offset(start, q.field + 2 * i, pos, q.offsets ? &q.offsets[i] : nullptr))
                return pos;
            pos = IntExtCoverageTable(o, pos, q.coverages ? &q.coverages[i] : nullptr);
        }
    }
    return pos;
}

// ---------------------------------------------------------------------------
// Dispatch and table layout

namespace {

const char* badStatusLine(uint16_t type)
{
    switch (type) {
    case 1: return "Bad status from IntExtGposLookupTypeSingleAdjustment %d\n";
    case 2: return "Bad status from IntExtGposLookupTypePairAdjustment %d\n";
    case 3: return "Bad status from ExtIntGposCursivePosFormat1Subtable %d\n";
    case 4:
    case 6: return "Bad status from IntExtGposLookupTypeMarkToBase %d\n";
    case 5: return "Bad status from IntExtGposLookupTypeMarkToLigature %d\n";
    default: return nullptr;
    }
}

// Writes one subtable of the given (non-extension) type.
uint64_t writeSubtable(Out& o, uint64_t pos, uint16_t type, SubTableStruct* sub, bool inExtension)
{
    if (type >= 1 && type <= 6 && !sub->Data) {
        o.fail(SFNT_ERR_UNSUPPORTED);
        SfntDiagnostic(badStatusLine(type), o.status);
        return pos;
    }
    switch (type) {
    case 1: pos = IntExtGposLookupTypeSingleAdjustment(o, pos, sub); break;
    case 2: pos = IntExtGposLookupTypePairAdjustment(o, pos, sub); break;
    case 3: pos = ExtIntGposCursivePosFormat1Subtable(o, pos, sub); break;
    case 4:
    case 6: pos = IntExtGposLookupTypeMarkToBase(o, pos, sub); break;
    case 5: pos = IntExtGposLookupTypeMarkToLigature(o, pos, sub); break;
    case 7:
        if (sub->SubstFormat != 2 || !sub->Data) {
            SfntDiagnostic("<SfntIntExtGpos> ERROR: cannot convert GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING other than format 2: %d\n",
                        sub->SubstFormat);
            o.fail(SFNT_ERR_UNSUPPORTED);
            return pos;
        }
        return IntExtGposLookupTypeContextFormat2(o, pos, sub);
    case 8:
        if (sub->Data && sub->SubstFormat == 2)
            return IntExtGposLookupTypeChainedContextFormat2(o, pos, sub);
        if (sub->Data && sub->SubstFormat == 3)
            return IntExtGposLookupTypeChainedContextFormat3(o, pos, sub);
        SfntDiagnostic(inExtension ? "<SfntIntExtGposExtended> ERROR: cannot convert GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING other than format 2 or 3, found %d\n"
                                : "<SfntIntExtGpos> ERROR: cannot convert GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING other than format 2 or 3, found %d\n",
                    sub->SubstFormat);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    default:
        SfntDiagnostic("<SfntIntExtGpos> ERROR: cannot convert LookupType %d\n", type);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return pos;
    }
    if (o.failed())
        SfntDiagnostic(badStatusLine(type), o.status);
    return pos;
}

// The entry and type actually written for a subtable of a lookup: an
// extension entry yields its wrapped subtable. Null after a failure.
SubTableStruct* innerSubtable(Out& o, uint16_t lookupType, SubTableStruct* sub, uint16_t* type)
{
    *type = lookupType;
    if (lookupType != GPOS_LOOKUP_EXTENSION)
        return sub;
    auto* ext = static_cast<ExtensionFormat1Subtable*>(sub->Data);
    if (sub->SubstFormat != 1 || !ext) {
        SfntDiagnostic("<SfntIntExtGposExtended> unexpected: pSubTabStr->SubstFormat != 1 (got %d)\n", sub->SubstFormat);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return nullptr;
    }
    if (ext->ExtensionLookupType == 0 || ext->ExtensionLookupType > 8 || !ext->Inner) {
        SfntDiagnostic("<SfntIntExtGsubExtended> ERROR: cannot convert extended LookupType %d\n", ext->ExtensionLookupType);
        o.fail(SFNT_ERR_UNSUPPORTED);
        return nullptr;
    }
    *type = ext->ExtensionLookupType;
    return ext->Inner;
}

uint64_t writeLangSys(Out& o, uint64_t pos, const LangSysTable& ls)
{
    o.u16(pos, ls.LookupOrder);
    o.u16(pos + 2, ls.ReqFeatureIndex);
    o.u16(pos + 4, ls.FeatureCount);
    return writeU16s(o, pos + 6, ls.FeatureIndex, ls.FeatureCount);
}

uint64_t writeScriptList(Out& o, uint64_t pos, ScriptListTable& sl)
{
    uint64_t start = pos;
    o.u16(pos, sl.ScriptCount);
    pos += 2 + 6 * uint64_t(sl.ScriptCount);
    for (uint16_t i = 0; sl.ScriptRecords && i < sl.ScriptCount && !o.failed(); ++i) {
        ScriptRecord& sr = sl.ScriptRecords[i];
        o.u32(start + 2 + 6 * i, sr.ScriptTag);
        if (!o.offset(start, start + 6 + 6 * i, pos, &sr.ScriptOffset))
            return pos;
        ScriptTable& s = sr.Script;
        uint64_t sstart = pos;
        o.u16(pos + 2, s.LangSysCount);
        pos += 4 + 6 * uint64_t(s.LangSysCount);
        for (uint16_t j = 0; s.LangSysRecords && j < s.LangSysCount && !o.failed(); ++j) {
            LangSysRecord& lr = s.LangSysRecords[j];
            o.u32(sstart + 4 + 6 * j, lr.LangSysTag);
            if (!o.offset(sstart, sstart + 8 + 6 * j, pos, &lr.LangSysOffset))
                return pos;
            pos = writeLangSys(o, pos, lr.LangSys);
        }
        if (!o.failed() && s.DefaultLangSysOffset) {
            if (!o.offset(sstart, sstart, pos, &s.DefaultLangSysOffset))
                return pos;
            pos = writeLangSys(o, pos, s.DefaultLangSys);
        }
    }
    return pos;
}

uint64_t writeFeatureList(Out& o, uint64_t pos, FeatureListTable& fl)
{
    uint64_t start = pos;
    o.u16(pos, fl.FeatureCount);
    pos += 2 + 6 * uint64_t(fl.FeatureCount);
    uint32_t droppedParams = 0;
    for (uint16_t i = 0; fl.FeatureRecords && i < fl.FeatureCount && !o.failed(); ++i) {
        FeatureRecord& fr = fl.FeatureRecords[i];
        o.u32(start + 2 + 6 * i, fr.FeatureTag);
        if (!o.offset(start, start + 6 + 6 * i, pos, &fr.FeatureOffset))
            return pos;
        // The parameter block is not carried by the record: an offset to it
        // would point at whatever now lies there.
        if (fr.Feature.FeatureParams)
            ++droppedParams;
        o.u16(pos, 0);
        o.u16(pos + 2, fr.Feature.LookupCount);
        pos = writeU16s(o, pos + 4, fr.Feature.LookupListIndex, fr.Feature.LookupCount);
    }
    if (droppedParams)
        SfntDiagnostic("<SfntIntExtGposExtended> WARNING: %u feature parameter offsets written as 0\n", droppedParams);
    return pos;
}

} // namespace

SfntResult SfntIntExtGposExtended(int mode, SfntLayout* layout, uint8_t** buffer, uint32_t* length)
{
    if (!buffer || !length)
        return SFNT_ERR_BAD_DATA;
    *buffer = nullptr;
    if (!layout)
        return SFNT_ERR_BAD_DATA;
    uint64_t capacity = SfntPad4(*length);
    if (capacity > 0x7FFFFFFC)
        return SFNT_ERR_BAD_DATA;
    Out o;
    o.capacity = capacity;
    o.data = static_cast<uint8_t*>(zebmalloc(static_cast<int32_t>(capacity)));
    if (!o.data) {
        *length = 0;
        return SFNT_ERR_MEMORY;
    }
    bool extended = mode == 1;

    // Header and lists.
    o.u32(0, layout->Version);
    uint64_t pos = 10;
    o.offset(0, 4, pos, &layout->ScriptListOffset);
    if (!o.failed())
        pos = writeScriptList(o, pos, layout->ScriptList);
    if (!o.failed() && o.offset(0, 6, pos, &layout->FeatureListOffset))
        pos = writeFeatureList(o, pos, layout->FeatureList);
    LookupListTable& ll = layout->LookupList;
    uint64_t listStart = pos;
    if (!o.failed() && o.offset(0, 8, pos, &layout->LookupListOffset)) {
        o.u16(pos, ll.LookupCount);
        pos += 2 + 2 * uint64_t(ll.LookupCount);
    }

    // A count without its array cannot be written.
    bool arraysMissing = (ll.LookupCount && !ll.Lookups)
                      || (layout->ScriptList.ScriptCount && !layout->ScriptList.ScriptRecords)
                      || (layout->FeatureList.FeatureCount && !layout->FeatureList.FeatureRecords);
    for (uint16_t i = 0; !arraysMissing && i < ll.LookupCount; ++i)
        arraysMissing = ll.Lookups[i].SubTableCount && !ll.Lookups[i].SubTables;
    if (arraysMissing)
        o.fail(SFNT_ERR_BAD_DATA);

    // Room for all lookup tables (with their extension subtables in mode 1).
    uint64_t lookupsSize = 0;
    for (uint16_t i = 0; i < ll.LookupCount && !o.failed(); ++i) {
        const LookupTable& lk = ll.Lookups[i];
        if (!extended && lk.LookupType == GPOS_LOOKUP_EXTENSION) {
            o.fail(SFNT_ERR_OFFSET_OVERFLOW);
            break;
        }
        uint64_t header = 6 + 2 * uint64_t(lk.SubTableCount);
        if (lk.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET)
            header += 2;
        lookupsSize += header + (extended ? 8 * uint64_t(lk.SubTableCount) : 0);
    }
    uint64_t lookupPos = pos;
    uint64_t subPos = pos + lookupsSize;
    for (uint16_t i = 0; i < ll.LookupCount && !o.failed(); ++i) {
        LookupTable& lk = ll.Lookups[i];
        uint64_t lstart = lookupPos;
        if (!o.offset(listStart, listStart + 2 + 2 * i, lstart, ll.LookupOffsets ? &ll.LookupOffsets[i] : nullptr))
            break;
        o.u16(lstart, extended ? uint16_t(GPOS_LOOKUP_EXTENSION) : lk.LookupType);
        o.u16(lstart + 2, lk.LookupFlag);
        o.u16(lstart + 4, lk.SubTableCount);
        uint64_t header = 6 + 2 * uint64_t(lk.SubTableCount);
        if (lk.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) {
            o.u16(lstart + header, lk.MarkFilteringSet);
            header += 2;
        }
        lookupPos = lstart + header + (extended ? 8 * uint64_t(lk.SubTableCount) : 0);
        for (uint16_t j = 0; j < lk.SubTableCount && !o.failed(); ++j) {
            SubTableStruct* sub = &lk.SubTables[j];
            uint16_t type = 0;
            SubTableStruct* inner = innerSubtable(o, lk.LookupType, sub, &type);
            if (!inner)
                break;
            if (extended) {
                uint64_t ext = lstart + header + 8 * uint64_t(j);
                if (!o.offset(lstart, lstart + 6 + 2 * j, ext))
                    break;
                o.u16(ext, 1);
                o.u16(ext + 2, type);
                o.u32(ext + 4, static_cast<uint32_t>(subPos - ext));
            } else if (!o.offset(lstart, lstart + 6 + 2 * j, subPos)) {
                break;
            }
            subPos = writeSubtable(o, subPos, type, inner, lk.LookupType == GPOS_LOOKUP_EXTENSION);
        }
    }
    if (o.droppedDevices)
        SfntDiagnostic("<SfntIntExtGposExtended> WARNING: %u device table offsets of value records written as 0\n",
                    o.droppedDevices);
    if (o.failed()) {
        std::free(o.data);
        return o.status;
    }
    uint64_t end = ll.LookupCount ? subPos : pos;
    *buffer = o.data;
    *length = static_cast<uint32_t>(SfntPad4(end));
    return SFNT_OK;
}
