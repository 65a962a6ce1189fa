// The 'GPOS' cursive, mark-to-base (and mark-to-mark) and mark-to-ligature
// attachment record listings.
#include "dumper/dump_gpos.h"

#include "dumper/dump_glyphnames.h"
#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"

// Prints the cursive, mark-to-base and mark-to-ligature attachment records of 'GPOS' as text. Each
// otlListRecord overload takes the output stream from the listing and a decoded record, and writes
// offsets and coverages ahead of the arrays they describe. Those arrays run in coverage order, so
// OtlCoverageGlyphs turns an array index into the glyph id and name where the mark, base and
// ligature entries are printed. Both mark listings finish in dumpMarkArray, which differs between
// them only in where it breaks lines.
void otlListRecord(const OtlSubtableListing& at, const CursivePosFormat1Subtable& t)
{
    FILE* fp = at.fp;
    const int indent = 8;
    otlLine(fp, indent, "PosFormat:                        %d", t.SubstFormat);
    otlLine(fp, indent, "CoverageOff (offset):             %d", t.CoverageOffset);
    dumpCoverageTable(&t.Coverage, fp, indent + 4);
    otlLine(fp, indent, "EntryExitCount :    %d", t.EntryExitCount);
    // The array pointer can be null while the count is not, so it is tested before the first
    // index. dumpStopped() lets a long listing end early, between two records.
    for (uint32_t k = 0; t.EntryExitRecords && k < t.EntryExitCount && !dumpStopped(fp); ++k) {
        const EntryExitRecord& r = t.EntryExitRecords[k];
        otlLine(fp, indent + 4, "EntryExitRecord[%d]:  ", static_cast<int>(k));
        otlLine(fp, indent + 8, "EntryAnchor Off  %d ", r.EntryAnchorOffset);
        // An offset of 0 means the glyph has no entry anchor, so the anchor is printed only for
        // other values. The offset line then appears twice, once on each side of the anchor; with
        // offset 0 it appears once.
        if (r.EntryAnchorOffset != 0) {
            dumpAnchorTable(&r.EntryAnchor, fp, indent + 12);
            otlLine(fp, indent + 8, "EntryAnchor Off  %d ", r.EntryAnchorOffset);
        }
        otlBlank(fp);
        otlLine(fp, indent + 8, "ExitAnchor Off   %d ", r.ExitAnchorOffset);
        // The exit side is independent of the entry side. A record with entry offset 0 and exit
        // offset 12 prints one entry line, then the exit line, the anchor and the exit line again.
        if (r.ExitAnchorOffset != 0) {
            dumpAnchorTable(&r.ExitAnchor, fp, indent + 12);
            otlLine(fp, indent + 8, "ExitAnchor Off   %d ", r.ExitAnchorOffset);
        }
        otlBlank(fp);
    }
}

namespace {

// Writes a piece of a line and leaves the line open, so the caller can append to it and must end
// it with otlEndLine(). The fixed widths keep the columns aligned: 120 and -30 come out as "X/Yanc
// 120/  -30 ".
void anchorCoordinates(FILE* fp, const AnchorTable& a)
{
    otlPiece(fp, 0, "X/Yanc %5d/%5d ", a.XCoordinate, a.YCoordinate);
}

// Mark array of the mark attachment listings. The mark-to-ligature listing
// ends the line after a format-2 or format-3 anchor and puts the Y device
// offset on a line of its own.
void dumpMarkArray(FILE* fp, const MarkArrayTable& marks, const CoverageTable* markCoverage, bool breakLines)
{
    otlBlank(fp, 3);
    otlLine(fp, 8, "MarkArray table");
    otlLine(fp, 8, "---------------");
    otlLine(fp, 8, "MarkCount %d", marks.MarkCount);
    otlBlank(fp);
    // Mark record k belongs to the k-th glyph of the mark coverage. The record itself stores no
    // glyph id, so the id has to come from here.
    OtlCoverageGlyphs covered(markCoverage);
    for (uint32_t k = 0; marks.MarkRecords && k < marks.MarkCount && !dumpStopped(fp); ++k) {
        const MarkRecord& r = marks.MarkRecords[k];
        const AnchorTable& a = r.MarkAnchor;
        int32_t m = covered.glyph(k);
        otlPiece(fp, 8, "#%5d GID%5d", static_cast<int>(k), m);
        otlPiece(fp, 0, " Class: %d ", r.Class);
        anchorCoordinates(fp, a);
        // A format 1 anchor has only its coordinates, which are already printed, so it needs no
        // branch. Format 2 adds a contour point and format 3 two device table offsets.
        if (a.AnchorFormat == 2) {
            otlPiece(fp, 0, " AnchorTableFmt2: Index to glyph contour point %d ", a.AnchorPoint);
            if (breakLines)
                otlEndLine(fp);
        } else if (a.AnchorFormat == 3) {
            otlPiece(fp, 0, " AnchorTableFmt3: Offset to XDeviceTable %d ", a.XDeviceOffset);
            if (breakLines) {
                otlEndLine(fp);
                otlLine(fp, 0, " AnchorTableFmt3: Offset to YDeviceTable %d ", a.YDeviceOffset);
            } else {
                otlPiece(fp, 0, " AnchorTableFmt3: Offset to YDeviceTable %d ", a.YDeviceOffset);
            }
        }
        // The name closes the entry in each case. With breakLines set and a format 2 or 3 anchor
        // the line was already ended above, so the name then stands on a line of its own.
        otlPiece(fp, 0, "<%s>", dumpGlyphName(m));
        otlEndLine(fp);
    }
}

} // namespace

// Prints the five header values, both coverages, one entry per base glyph with an anchor for each
// mark class, and last the mark array. The coverages come before the arrays because the array
// order only makes sense against them.
void otlListRecord(const OtlSubtableListing& at, const MarkBasePosFormat1Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 8, "Offset to MarkCoverage table %d", t.MarkCoverageOffset);
    otlLine(fp, 8, "Offset to BaseCoverage table %d", t.BaseCoverageOffset);
    otlLine(fp, 8, "ClassCount %d", t.ClassCount);
    otlLine(fp, 8, "Offset to MarkArray table %d", t.MarkArrayOffset);
    otlLine(fp, 8, "Offset to BaseArray table %d", t.BaseArrayOffset);
    otlBlank(fp);
    otlLine(fp, 8, "CoverageTable for Base Characters follows:");
    dumpCoverageTable8(t.BaseCoverage, fp);
    otlBlank(fp);
    otlLine(fp, 8, "CoverageTable for Mark Characters follows:");
    dumpCoverageTable8(t.MarkCoverage, fp);
    otlBlank(fp, 3);
    otlLine(fp, 8, "BaseArray table");
    otlLine(fp, 8, "---------------");
    otlLine(fp, 8, "BaseCount %d", t.BAT.BaseCount);
    otlBlank(fp);
    OtlCoverageGlyphs bases(t.BaseCoverage);
    for (uint32_t k = 0; t.BAT.BaseRecords && k < t.BAT.BaseCount && !dumpStopped(fp); ++k) {
        // A row holds ClassCount anchors, one for each mark class. A null row still gets its
        // entry, made up of index, glyph id and name without anchors.
        const BaseAnchorRecord* row = t.BAT.BaseRecords[k];
        int32_t b = bases.glyph(k);
        otlPiece(fp, 8, "#%5d GID%5d", static_cast<int>(k), b);
        // The column number is the class that a mark record gives as its Class: a mark of class 1
        // attaches at row[1] of the base glyph.
        for (uint32_t c = 0; row && c < t.ClassCount; ++c) {
            const AnchorTable& a = row[c].BaseAnchor;
            otlPiece(fp, 0, " Class %d ", static_cast<int>(c));
            anchorCoordinates(fp, a);
            if (a.AnchorFormat == 2) {
                otlPiece(fp, 0, " AnchorTableFmt2: Index to glyph contour point %d ", a.AnchorPoint);
                otlEndLine(fp);
            } else if (a.AnchorFormat == 3) {
                otlPiece(fp, 0, " AnchorTableFmt3: Offset to XDeviceTable %d ", a.XDeviceOffset);
                // The device table prints lines of its own, so the open line has to be ended
                // first. A base whose anchors are all format 1 therefore stays on one line, while
                // a format 3 anchor spreads it over several.
                otlEndLine(fp);
                dumpDeviceTable(a.XDevice, fp, 12);
                otlPiece(fp, 0, " AnchorTableFmt3: Offset to YDeviceTable %d ", a.YDeviceOffset);
                otlEndLine(fp);
                dumpDeviceTable(a.YDevice, fp, 12);
            }
        }
        otlPiece(fp, 0, "<%s>", dumpGlyphName(b));
        otlEndLine(fp);
    }
    dumpMarkArray(fp, t.MAT, t.MarkCoverage, false);
}

// Walks three levels: ligature, component, mark class. A ligature offers separate anchors for each
// of its components, so that a mark can sit on the part it belongs to.
void otlListRecord(const OtlSubtableListing& at, const MarkLigPosFormat1Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 8, "Offset to MarkCoverage table %d", t.MarkCoverageOffset);
    otlLine(fp, 8, "Offset to LigCoverage table %d", t.LigatureCoverageOffset);
    otlLine(fp, 8, "ClassCount %d", t.ClassCount);
    otlLine(fp, 8, "Offset to MarkArray table %d", t.MarkArrayOffset);
    otlLine(fp, 8, "Offset to LigArray table %d", t.LigatureArrayOffset);
    otlBlank(fp, 2);
    otlLine(fp, 8, "MarkCoverageTable:");
    dumpCoverageTable8(t.MarkCoverage, fp);
    otlBlank(fp, 2);
    otlLine(fp, 8, "LigatureCoverageTable:");
    dumpCoverageTable8(t.LigatureCoverage, fp);
    otlBlank(fp, 2);
    otlLine(fp, 9, "-------------- LigArray table --------------");
    OtlCoverageGlyphs ligatures(t.LigatureCoverage);
    // The ligature array should have one entry per covered glyph. A difference is only reported:
    // the loop below still runs by LigCount, and the glyph ids still come from the coverage.
    if (t.LArrT.LigCount != ligatures.count())
        otlLine(fp, 0, "ERROR: Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %lld", t.LArrT.LigCount,
                static_cast<long long>(ligatures.count()));
    for (uint32_t k = 0; t.LArrT.LigatureAttaches && k < t.LArrT.LigCount && !dumpStopped(fp); ++k) {
        const LigatureAttachTable& attach = t.LArrT.LigatureAttaches[k];
        int32_t l = ligatures.glyph(k);
        otlBlank(fp);
        otlLine(fp, 8, "Ligature Nr. %d ", static_cast<int>(k));
        otlLine(fp, 8, "---------------------");
        otlLine(fp, 8, "GlyphID is %d <%s>", l, dumpGlyphName(l));
        otlLine(fp, 8, "Number of Components %d", attach.ComponentCount);
        for (uint32_t j = 0; attach.ComponentRecords && j < attach.ComponentCount && !dumpStopped(fp); ++j) {
            const ComponentRecord& component = attach.ComponentRecords[j];
            otlLine(fp, 12, "Component %d", static_cast<int>(j));
            otlLine(fp, 12, "------------");
            for (uint32_t c = 0; c < t.ClassCount; ++c) {
                otlLine(fp, 12, "for Class %d:", static_cast<int>(c));
                // A component need not have an anchor for each class, and offset 0 marks the gap.
                // The offset and the anchor array are both tested before the array is indexed;
                // with offsets 0 and 30, class 0 prints "No attachments." and class 1 its
                // coordinates.
                if (otlAt(component.LigatureAnchorOffsets, c) != 0 && component.LigatureAnchors) {
                    const AnchorTable& a = component.LigatureAnchors[c];
                    otlLine(fp, 12, "x/y : %d/%d  ", a.XCoordinate, a.YCoordinate);
                } else {
                    otlLine(fp, 12, "No attachments.");
                }
            }
        }
    }
    // The mark array comes last, as in the mark-to-base listing, but here with line breaks after
    // the longer anchors.
    dumpMarkArray(fp, t.MAT, t.MarkCoverage, true);
}
