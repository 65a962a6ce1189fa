// The 'GDEF' table: read form (GdefTable) and glyph-indexed record (SfntGdef).
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>
#include <cstdlib>

using namespace sfntlayout;

namespace {

// Offsets count from the start of the GDEF table, so `table` must be a cursor placed there. An
// offset of 0 means the table has no such class definition, and both outputs are left as they
// were.
void readClassDefAt(SfntCursor table, uint16_t offset, uint16_t& format, ClassDefTable*& classDef)
{
    if (!offset)
        return;
    // The format is read on its own because SfntExtIntGdef later passes it beside the class
    // definition to ClassDefPairListAlloc.
    format = table.at(offset).u16();
    ExtIntClassDefTab(table.at(offset), &classDef);
    if (!classDef)
        format = 0; // nothing read: no class definition to pair with the copy
}

// The caret record is an element of an array the ligature glyph owns, so just the device data
// hanging off it is released here, not the record itself.
void freeCaret(CaretValueTable& caret)
{
    SfntFreeDeviceTable(&caret.Device);
}

} // namespace

// PointIndex belongs to the point afterwards and is released by freeGdefTable.
SfntResult fillAttachPoint(SfntCursor c, AttachPointTable* point)
{
    point->PointCount = c.u16();
    return readU16Array(c, point->PointCount, point->PointIndex);
}

// An unknown format still returns SFNT_OK with just the format filled in, so one odd caret doesn't
// fail its glyph. SfntExtIntGdef then gives such a caret coordinate 0 and point index -1.
SfntResult fillCaretValueTable(SfntCursor c, CaretValueTable* caret)
{
    // DeviceOffset counts from the start of the caret value, a place this copy keeps while `c`
    // moves on.
    SfntCursor base = c;
    caret->CaretValueFormat = c.u16();
    SfntDiagnostic("    <fillCaretValueTable> format is %d\n", caret->CaretValueFormat);
    switch (caret->CaretValueFormat) {
    case 1:
        caret->Coordinate = c.s16();
        break;
    case 2:
        caret->CaretValuePoint = c.u16();
        break;
    case 3:
        caret->Coordinate = c.s16();
        caret->DeviceOffset = c.u16();
        // Offset 0 means there is no device table. Following it would read the caret value's own
        // bytes as one.
        if (caret->DeviceOffset)
            fillDeviceTable(base.at(caret->DeviceOffset), &caret->Device);
        break;
    default:
        SfntDiagnostic("unknown caret value format: %d\n", caret->CaretValueFormat);
        break;
    }
    return SFNT_OK;
}

// Read trouble isn't reported: each path returns SFNT_OK, so a damaged ligature glyph ends up with
// fewer carets and doesn't stop the rest of the table.
SfntResult fillLigGlyph(SfntCursor c, LigGlyphTable* ligGlyph)
{
    SfntCursor base = c;
    ligGlyph->CaretCount = c.u16();
    SfntDiagnostic("<fillLigGlyph>CaretCount %d\n", ligGlyph->CaretCount);
    if (readU16Array(c, ligGlyph->CaretCount, ligGlyph->CaretValueOffsets) != SFNT_OK || ligGlyph->CaretCount == 0)
        return SFNT_OK;
    for (uint16_t i = 0; i < ligGlyph->CaretCount; ++i)
        SfntDiagnostic("Offset CaretValueOff # %d is %d\n", i, ligGlyph->CaretValueOffsets[i]);
    // Out of memory the glyph keeps no carets.
    readAtOffsets(base, ligGlyph->CaretCount, ligGlyph->CaretValueOffsets, ligGlyph->CaretValues,
                  fillCaretValueTable);
    return SFNT_OK;
}

SfntResult fillLigCaretList(SfntCursor c, GdefTable* gdef)
{
    auto* list = allocOne<LigCaretListTable>(c);
    if (!list)
        return SFNT_OK;
    // The list is attached before it is filled, so freeGdefTable can release it whichever early
    // return below is taken.
    gdef->LigCaretList = list;
    SfntCursor base = c;
    list->CoverageOffset = c.u16();
    list->LigGlyphCount = c.u16();
    // One check covers both reads. With the count reset to 0, later loops over the ligature glyphs
    // don't run.
    if (!c.ok()) {
        list->CoverageOffset = list->LigGlyphCount = 0;
        return SFNT_OK;
    }
    if (list->LigGlyphCount == 0)
        return SFNT_OK;
    list->Coverage = allocOne<CoverageTable>(c);
    if (list->Coverage)
        ExtIntCoverageTable(base.at(list->CoverageOffset), list->Coverage);
    // The count is tested again after the read, so a list left without offsets goes no further.
    if (readU16Array(c, list->LigGlyphCount, list->LigGlyphOffsets) != SFNT_OK || list->LigGlyphCount == 0)
        return SFNT_OK;
    readAtOffsets(base, list->LigGlyphCount, list->LigGlyphOffsets, list->LigGlyphs, fillLigGlyph);
    return SFNT_OK;
}

// The caller releases the result with freeGdefTable. An error comes back just for a null `gdef` or
// when the main record can't be allocated; damaged contents leave parts empty and still give
// SFNT_OK.
SfntResult fillGdefTable(const uint8_t* bytes, uint32_t length, GdefTable** gdef)
{
    if (!gdef)
        return SFNT_ERR_BAD_DATA;
    *gdef = static_cast<GdefTable*>(zebmalloc(sizeof(GdefTable)));
    GdefTable* g = *gdef;
    if (!g)
        return SFNT_ERR_MEMORY;
    // The cursor is given the address of this local, so the budget must be declared before the
    // cursor and outlive it.
    SfntReadBudget budget = layoutReadBudget(length);
    // Null bytes get length 0, so the header reads fail and the result is an empty table.
    SfntCursor c(bytes, bytes ? length : 0, &budget);
    // The header read here takes 12 bytes: a 4-byte version and four 2-byte offsets. Further
    // offsets in newer table versions aren't read.
    g->Version = c.u32();
    g->GlyphClassDefOffset = c.u16();
    g->AttachListOffset = c.u16();
    g->LigCaretListOffset = c.u16();
    g->MarkAttachClassDefOffset = c.u16();
    if (!c.ok()) {
        // A table too short for its header: nothing of it is used.
        g->GlyphClassDefOffset = g->AttachListOffset = g->LigCaretListOffset = g->MarkAttachClassDefOffset = 0;
        return SFNT_OK;
    }
    readClassDefAt(c.at(0), g->GlyphClassDefOffset, g->GlyphClassDefFormat, g->GlyphClassDef);

    if (g->AttachListOffset) {
        SfntCursor list = c.at(g->AttachListOffset);
        // `al` walks the header and the offset array, while `list` stays at the start of the
        // attach list, from which the coverage and attach point offsets count.
        SfntCursor al = list;
        AttachListTable& a = g->AttachList;
        a.CoverageOffset = al.u16();
        a.GlyphCount = al.u16();
        if (!al.ok())
            a.CoverageOffset = a.GlyphCount = 0;
        readU16Array(al, a.GlyphCount, a.AttachPointOffsets);
        readAtOffsets(list, a.GlyphCount, a.AttachPointOffsets, a.AttachPoints, fillAttachPoint);
        // Unlike the ligature caret list, the attach list gets a coverage table even when its
        // glyph count is 0.
        a.Coverage = allocOne<CoverageTable>(c);
        if (a.Coverage)
            ExtIntCoverageTable(list.at(a.CoverageOffset), a.Coverage);
    }
    if (g->LigCaretListOffset)
        fillLigCaretList(c.at(g->LigCaretListOffset), g);
    readClassDefAt(c.at(0), g->MarkAttachClassDefOffset, g->MarkAttachClassDefFormat, g->MarkAttachClassDef);
    return SFNT_OK;
}

// Works on a partly filled table too. Inner arrays go before the arrays that hold their pointers,
// and the caller's pointer is cleared, so a second call does nothing.
void freeGdefTable(GdefTable** gdef)
{
    if (!gdef || !*gdef)
        return;
    GdefTable* g = *gdef;
    freeClassDefOwned(g->GlyphClassDef);
    freeClassDefOwned(g->MarkAttachClassDef);
    AttachListTable& a = g->AttachList;
    freeCoverageOwned(a.Coverage);
    // The array pointer is tested first because the count can be set although the array was not
    // allocated.
    for (uint16_t i = 0; a.AttachPoints && i < a.GlyphCount; ++i)
        std::free(a.AttachPoints[i].PointIndex);
    std::free(a.AttachPoints);
    std::free(a.AttachPointOffsets);
    if (LigCaretListTable* l = g->LigCaretList) {
        freeCoverageOwned(l->Coverage);
        for (uint16_t i = 0; l->LigGlyphs && i < l->LigGlyphCount; ++i) {
            LigGlyphTable& lg = l->LigGlyphs[i];
            for (uint16_t j = 0; lg.CaretValues && j < lg.CaretCount; ++j)
                freeCaret(lg.CaretValues[j]);
            std::free(lg.CaretValues);
            std::free(lg.CaretValueOffsets);
        }
        std::free(l->LigGlyphs);
        std::free(l->LigGlyphOffsets);
        std::free(l);
    }
    std::free(g);
    *gdef = nullptr;
}

// Also used by SfntExtIntGdef to drop a half-built record, so each array is tested before it is
// walked.
void SfntFreeGdef(SfntGdef** gdef)
{
    if (!gdef || !*gdef)
        return;
    SfntGdef* g = *gdef;
    ClassDefPairListFree(&g->GlyphClassList);
    ClassDefPairListFree(&g->MarkAttachClassList);
    for (uint16_t i = 0; g->Attach && i < g->AttachCount; ++i)
        std::free(g->Attach[i].PointIndex);
    std::free(g->Attach);
    for (uint16_t i = 0; g->LigCarets && i < g->LigCaretCount; ++i) {
        GdefLigCaretEntry& e = g->LigCarets[i];
        for (uint16_t j = 0; e.Carets && j < e.CaretCount; ++j)
            DeviceDeltaListFree(&e.Carets[j].Device);
        std::free(e.Carets);
    }
    std::free(g->LigCarets);
    std::free(g);
    *gdef = nullptr;
}

// Works in two stages: the table is read into a GdefTable, then its parts are turned into
// glyph-indexed lists. `status` keeps the first error, which skips the later stages and leads to
// the shared cleanup at the end. On failure `*out` is null.
SfntResult SfntExtIntGdef(const uint8_t* bytes, uint32_t length, SfntGdef** out)
{
    if (!out)
        return SFNT_ERR_BAD_DATA;
    *out = nullptr;
    GdefTable* read = nullptr;
    SfntResult status = fillGdefTable(bytes, length, &read);
    if (status != SFNT_OK) {
        freeGdefTable(&read);
        return status;
    }
    auto* g = static_cast<SfntGdef*>(zebmalloc(sizeof(SfntGdef)));
    if (!g) {
        freeGdefTable(&read);
        return SFNT_ERR_MEMORY;
    }
    g->Version = read->Version;
    status = ClassDefPairListAlloc(read->GlyphClassDef, read->GlyphClassDefFormat, &g->GlyphClassList);

    const AttachListTable& a = read->AttachList;
    if (status == SFNT_OK && a.GlyphCount) {
        g->Attach = allocDerivedArray<GdefAttachEntry>(a.GlyphCount);
        if (!g->Attach)
            status = SFNT_ERR_MEMORY;
        else
            g->AttachCount = a.GlyphCount;
        for (uint16_t i = 0; status == SFNT_OK && i < a.GlyphCount; ++i) {
            GdefAttachEntry& e = g->Attach[i];
            // Entry i belongs to the glyph at coverage index i. If the lookup leaves -1 in place,
            // the cast stores 65535.
            int glyph = -1;
            GetSingleCoverageValue(a.Coverage, i, &glyph);
            e.Glyph = static_cast<uint16_t>(glyph);
            const AttachPointTable& p = a.AttachPoints[i];
            if (p.PointCount) {
                e.PointIndex = allocDerivedArray<uint16_t>(p.PointCount);
                if (!e.PointIndex) {
                    status = SFNT_ERR_MEMORY;
                    break;
                }
                // The points are copied, not shared, because the read form that owns them is freed
                // before this function returns.
                for (uint16_t k = 0; k < p.PointCount; ++k)
                    e.PointIndex[k] = p.PointIndex[k];
                e.PointCount = p.PointCount;
            }
        }
    }

    const LigCaretListTable* l = read->LigCaretList;
    if (status == SFNT_OK && l && l->LigGlyphCount) {
        g->LigCarets = allocDerivedArray<GdefLigCaretEntry>(l->LigGlyphCount);
        if (!g->LigCarets)
            status = SFNT_ERR_MEMORY;
        else
            g->LigCaretCount = l->LigGlyphCount;
        for (uint16_t i = 0; status == SFNT_OK && i < l->LigGlyphCount; ++i) {
            GdefLigCaretEntry& e = g->LigCarets[i];
            int glyph = -1;
            GetSingleCoverageValue(l->Coverage, i, &glyph);
            e.Glyph = static_cast<uint16_t>(glyph);
            const LigGlyphTable& lg = l->LigGlyphs[i];
            // A ligature without carets keeps its entry and glyph, so entries stay in step with
            // the coverage indexes.
            if (lg.CaretCount == 0)
                continue;
            e.Carets = allocDerivedArray<GdefCaret>(lg.CaretCount);
            if (!e.Carets) {
                status = SFNT_ERR_MEMORY;
                break;
            }
            e.CaretCount = lg.CaretCount;
            for (uint16_t j = 0; j < lg.CaretCount && status == SFNT_OK; ++j) {
                const CaretValueTable& cv = lg.CaretValues[j];
                GdefCaret& caret = e.Carets[j];
                caret.CaretValueFormat = static_cast<int16_t>(cv.CaretValueFormat);
                // The fields a format doesn't use get fixed values. A format 1 caret at 250 gives
                // coordinate 250 and point index -1; a format 2 caret on point 7 gives coordinate
                // 0 and point index 7.
                caret.Coordinate = (cv.CaretValueFormat == 1 || cv.CaretValueFormat == 3) ? cv.Coordinate : 0;
                caret.PointIndex = cv.CaretValueFormat == 2 ? static_cast<int16_t>(cv.CaretValuePoint) : int16_t(-1);
                status = DeviceDeltaListAlloc(cv.CaretValueFormat == 3 ? &cv.Device : nullptr, &caret.Device);
            }
        }
    }
    if (status == SFNT_OK)
        status = ClassDefPairListAlloc(read->MarkAttachClassDef, read->MarkAttachClassDefFormat,
                                       &g->MarkAttachClassList);
    // The read form is released on success and failure alike, before the status is examined.
    freeGdefTable(&read);
    if (status != SFNT_OK) {
        SfntFreeGdef(&g);
        return status;
    }
    *out = g;
    return SFNT_OK;
}
