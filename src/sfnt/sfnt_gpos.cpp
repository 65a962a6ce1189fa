// Reader of the 'GPOS' table: the entry points of its subtable formats over
// the layout reader (sfnt_layout_reader.h), with the rules of their own. The
// header, script and feature lists and the lookup reading are shared with
// the 'GSUB' reader (sfnt_gsub.cpp).
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_reader.h"
#include "sfnt/sfnt_diagnostics.h"

using namespace sfntlayout;

namespace {

// The count starts at 0, which is the answer if the call stores nothing.
int coveredGlyphs(const CoverageTable* coverage)
{
    int n = 0;
    GetNumberOfCoverageValues(coverage, &n);
    return n;
}

} // namespace

// Maps a lookup type to the reader of its subtables; null means the type is unknown. Types 4 and 6
// share a reader because mark-to-mark subtables are laid out like mark-to-base ones, with the
// second mark in the place of the base.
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
    return readLookup(c, lookup, LayoutTableKind::Gpos, "<fillLookupTableGpos> unknown Lookup Type: %d !\n");
}

// The cursor comes by reference, unlike in the subtable readers, so that the caller's position
// follows the record, whose size depends on valueFormat: format 5 stores XPlacement and XAdvance,
// two words.
void ExtIntValueRecord(SfntCursor& c, uint16_t valueFormat, ValueCell* cell)
{
    int16_t* values = newValueArray(c, valueFormat);
    *cell = values;
    readValueFields(c, valueFormat, values);
}

SfntResult get_anchor_table_values_new(SfntCursor c, AnchorTable* anchor)
{
    // Device offsets count from the start of the anchor table, so that position is saved before c
    // moves on. In format 3 the header is five words, and an XDeviceOffset of 10 points right
    // behind it.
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
        // Both device records are made even when an offset is 0, so a format 3 anchor read with
        // SFNT_OK has two non-null pointers; a zero offset just leaves its record unfilled.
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

// Two positions are at work: the fields are read at record, while the anchor offsets in them count
// from the start of the subtable. The reader is therefore built on the subtable and then moved to
// the record, and the position it reaches is handed back so that the next record follows on.
void fillEntryExitRecord(SfntCursor& record, SfntCursor subtable, EntryExitRecord* entry)
{
    LayoutReader reader(subtable);
    reader.cursor() = record;
    describe(reader, *entry);
    record = reader.cursor();
}

SfntResult fillSinglePosSubTab(SfntCursor c, SubTableStruct* sub)
{
    // Read through at(0), which leaves c at the start of the subtable, because the body reader
    // takes the format word again as its first field.
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1 && sub->SubstFormat != 2) {
        SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
        SfntDiagnostic("unknown format identifier for single positioning subtable ! %d\n", sub->SubstFormat);
        // An unknown format is reported but is no error: the subtable keeps its format number and
        // gets no body. The pair and mark readers do the same, while the contextual ones return
        // SFNT_ERR_UNSUPPORTED.
        return SFNT_OK;
    }
    return readSubtableBody<SinglePosSubtable>(c, sub, sub->SubstFormat);
}

namespace {

// A pair subtable whose coverage holds no glyph starts no pair: it keeps its
// coverage alone.
template <class S>
SfntResult readPairSubtable(SfntCursor c, SubTableStruct* sub)
{
    const SfntResult r = readSubtableBody<S>(c, sub);
    auto* s = static_cast<S*>(sub->Data);
    // The body stays as read when there is no record, no coverage, or at least one covered glyph;
    // only a coverage that is present and empty goes on to the replacement below.
    if (!s || !s->Coverage || coveredGlyphs(s->Coverage) != 0)
        return r;
    S kept{};
    // Only some of the pair records have a SubstFormat member, so the copy is compiled just for
    // those.
    if constexpr (requires { kept.SubstFormat; })
        kept.SubstFormat = s->SubstFormat;
    kept.CoverageOffset = s->CoverageOffset;
    kept.Coverage = s->Coverage;
    // Detached before the subtable is freed, or the coverage now held by kept would be released
    // with it.
    s->Coverage = nullptr;
    freeSubTableGpos(sub, GPOS_LOOKUP_PAIR);
    s = newRecord<S>(c, sub);
    if (!s) {
        // At this point kept is the only holder of the coverage, so it has to be freed here.
        freeCoverageOwned(kept.Coverage);
        return SFNT_ERR_MEMORY;
    }
    *s = kept;
    // The result of the first read is passed on, so an error met while reading the body is still
    // reported after the replacement.
    return r;
}

} // namespace

SfntResult fillPairPosSubTab(SfntCursor c, SubTableStruct* sub)
{
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat == 1)
        return readPairSubtable<PairPosFormat1Subtable>(c, sub);
    if (sub->SubstFormat == 2)
        return readPairSubtable<PairPosFormat2Subtable>(c, sub);
    SfntDiagnostic("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    SfntDiagnostic("unknown format identifier for pair positioning subtable ! %d\n", sub->SubstFormat);
    return SFNT_OK;
}

SfntResult fillCursivePosSubTab(SfntCursor c, SubTableStruct* sub)
{
    sub->SubstFormat = c.at(0).u16();
    // Cursive attachment is stricter than the single and pair readers: any format but 1 is bad
    // data, without a diagnostic.
    if (!c.has(2) || sub->SubstFormat != 1)
        return SFNT_ERR_BAD_DATA;
    return readSubtableBody<CursivePosFormat1Subtable>(c, sub);
}

namespace {

// The count an array of the subtable starts with against its coverage's
// glyphs, as the table gives it (before it is cut to the bytes).
void checkParallelCount(SfntCursor subtable, uint16_t arrayOffset, const CoverageTable* coverage, const char* mismatch)
{
    SfntCursor array = subtable.at(arrayOffset);
    const uint16_t count = array.u16();
    if (!array.ok())
        return;
    const int expected = coveredGlyphs(coverage);
    if (count != expected)
        SfntDiagnostic(mismatch, count, expected);
}

// Both mark attachment subtables: format 1 only.
template <class S>
SfntResult readMarkAttachment(SfntCursor c, SubTableStruct* sub, const char* formatError, S*& record)
{
    // Set to null first, because the callers test record after the early returns too.
    record = nullptr;
    sub->SubstFormat = c.at(0).u16();
    if (!c.has(2))
        return SFNT_ERR_BAD_DATA;
    if (sub->SubstFormat != 1) {
        // Printed through "%s", so formatError is plain text, unlike the mismatch texts, which are
        // format strings themselves.
        SfntDiagnostic("%s", formatError);
        SfntDiagnostic("unknown format identifier ! %d\n", sub->SubstFormat);
        return SFNT_OK;
    }
    const SfntResult r = readSubtableBody<S>(c, sub);
    // Taken whatever r says, so the callers' count checks also run on a body that was read with an
    // error, as long as there is a record.
    record = static_cast<S*>(sub->Data);
    return r;
}

} // namespace

// Also reads mark-to-mark subtables, where the base fields hold the second mark's coverage and
// array, so a count message naming BaseCoverage may come from a type 6 lookup.
SfntResult fillMarkToBaseSubTab(SfntCursor c, SubTableStruct* sub)
{
    MarkBasePosFormat1Subtable* s;
    const SfntResult r = readMarkAttachment(
        c, sub, "Error: <fillMarkToBaseSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n", s);
    if (s) {
        // c was passed on by value and still stands at the start of the subtable, from where the
        // array offsets count.
        checkParallelCount(c, s->BaseArrayOffset, s->BaseCoverage,
                           "Unexpected: pMBPF1S->BAT.BaseCount != num_vals_BaseCoverage %d %d\n");
        checkParallelCount(c, s->MarkArrayOffset, s->MarkCoverage,
                           "Unexpected: pMBPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
    }
    return r;
}

SfntResult fillMarkToLigatureSubTab(SfntCursor c, SubTableStruct* sub)
{
    MarkLigPosFormat1Subtable* s;
    const SfntResult r = readMarkAttachment(
        c, sub, "Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n", s);
    if (s) {
        checkParallelCount(c, s->LigatureArrayOffset, s->LigatureCoverage,
                           "Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d\n");
        checkParallelCount(c, s->MarkArrayOffset, s->MarkCoverage,
                           "Unexpected: pMLPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
    }
    return r;
}

// Class sets and rules have the same layout in both tables, so this and the three functions below
// hand over to the 'GSUB' readers; a change to those changes positioning as well.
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
    // Six bytes are the three words every full header of these formats has. A subtable of only the
    // words 1 and 8 takes the path below: it keeps format 1 and coverage offset 8, and the result
    // is still SFNT_ERR_BAD_DATA.
    if (c.has(6))
        return readSubtableBody<S>(c, sub);
    auto* s = newRecord<S>(c, sub);
    if (!s)
        return SFNT_ERR_MEMORY;
    SfntCursor h = c;
    s->SubstFormat = h.u16();
    // Format 3 records have no single coverage offset, so for them this step is left out at
    // compile time.
    if constexpr (requires { s->CoverageOffset; })
        s->CoverageOffset = h.u16();
    return SFNT_ERR_BAD_DATA;
}

} // namespace

// Formats 1 and 3 go through readRuleSubtable and so keep their format even when cut short; format
// 2 goes straight to the body reader.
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
    // Here the format is read from c itself, which moves it, so the readers below are given the
    // saved start instead.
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

// An extension subtable names the real lookup type and points to the real subtable with a 32-bit
// offset. The constant gives readExtension what is particular to 'GPOS': the table kind and the
// message texts.
SfntResult fillPosTableExtension(SfntCursor c, SubTableStruct* sub)
{
    static const ExtensionKind gpos{LayoutTableKind::Gpos, "tteigpos: unexpected format %d",
                                    "<fillPosTableExtension> unknown Lookup Type: %d !\n", false};
    return readExtension(c, sub, gpos);
}
