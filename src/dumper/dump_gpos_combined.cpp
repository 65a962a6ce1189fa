// 'GPOS' listed with its feature list and whole lookup list, followed by
// short listings of 'GDEF' and 'VORG'.
#include "dumper/dump_gpos.h"

#include "dumper/dump_otl.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_table_holders.h"

namespace {

// Writes one dump that holds 'GPOS' with its features and lookups, followed by brief 'GDEF' and
// 'VORG' sections. dumpGPOSGDEFVORGTables lets otlListGpos read the first table and open the file,
// then looks up the other two and appends them to the same stream. A missing 'GDEF' or 'VORG' is
// noted in the text and is no error, while one that is present but cannot be read ends the dump
// with the reader's code. The two short listings decode their table into a local holder before
// they print anything.
const char* glyphClassName(uint16_t glyphClass)
{
    switch (glyphClass) {
    case 1: return " (Simple glyph)";
    case 2: return " (Ligature glyph)";
    case 3: return " (Mark glyph)";
    case 4: return " (Component glyph)";
    default: return " (Unknown class)";
    }
}

// Returns 0 or the reader's code. The table is read before the banner is written, so a failed read
// adds nothing to the dump after the "Trying to dump" line.
DumpResult dumpShortGdef(FILE* fp, const SfntTableEntry* entry)
{
    GdefTableHolder gdef;
    SfntResult status = fillGdefTable(entry->data, entry->length, gdef.out());
    if (status != 0)
        return status;
    otlWriteBanner(fp, "*  'GDEF' - Glyph Definition Table   *", entry);
    otlLine(fp, 4, "Version %x ", gdef->Version);
    otlLine(fp, 4, "Offset to class definition table %d ", gdef->GlyphClassDefOffset);
    otlLine(fp, 4, "Offset to list of glyphs with attachment %d ", gdef->AttachListOffset);
    otlLine(fp, 4, "Offset to list of positioning points for ligature carets %d ", gdef->LigCaretListOffset);
    otlBlank(fp);
    otlLine(fp, 4, "Offset to class definition table for mark attachments %d ", gdef->MarkAttachClassDefOffset);
    otlBlank(fp);
    otlLine(fp, 4, "*********** ClassDefinition Table ********************");
    otlBlank(fp);
    // Offset 0 is how the table says that a part is absent. The class definition, the attachment
    // list and the caret list below are each tested this way.
    if (gdef->GlyphClassDefOffset == 0) {
        otlLine(fp, 4, "Offset is 0, No GlyphClassDefinition Table present");
    } else {
        otlLine(fp, 4, "Format of the class definition table %d ", gdef->GlyphClassDefFormat);
        // Only the range form, format 2, is listed record by record. Format 1, or a format 2
        // without a decoded definition, goes to the else branch, which prints just the format
        // number.
        if (gdef->GlyphClassDefFormat == 2 && gdef->GlyphClassDef) {
            const ClassDefFormat2Table& c = gdef->GlyphClassDef->Format2;
            otlLine(fp, 4, "ClassRangeCount %d ", c.ClassRangeCount);
            otlBlank(fp);
            for (uint32_t i = 0; c.ClassRangeRecords && i < c.ClassRangeCount; ++i) {
                const ClassRangeRecord& r = c.ClassRangeRecords[i];
                // A range from 36 to 61 with class 1 ends in "(Simple glyph)". Class 0 and values
                // above 4 come out as "(Unknown class)".
                otlLine(fp, 8, "ClassRange %d Start %d End %d Class %d %s", static_cast<int>(i), r.Start, r.End,
                        r.Class, glyphClassName(r.Class));
            }
        } else {
            otlLine(fp, 0, "Not Yet Implemeted, format  %d ", gdef->GlyphClassDefFormat);
        }
    }
    otlBlank(fp);
    otlLine(fp, 4, "*********** AttachList ********************");
    otlBlank(fp);
    if (gdef->AttachListOffset == 0)
        otlLine(fp, 4, "Offset is 0, No AttachList present");
    else
        otlLine(fp, 4, "Not Yet implemented: AttachList ");
    otlBlank(fp, 2);
    otlLine(fp, 4, "*********** LigatureCaretList ********************");
    // A list that was not decoded is treated like offset 0, which is what allows LigCaretList to
    // be dereferenced in the else branch.
    if (gdef->LigCaretListOffset == 0 || !gdef->LigCaretList) {
        otlLine(fp, 0, "Offset is 0, No LigCaretList present");
    } else {
        otlLine(fp, 4, "LigGlyphCount is %d", gdef->LigCaretList->LigGlyphCount);
        // Without ligature glyphs there is no coverage worth printing. The caret positions
        // themselves are not listed, only the count and the covered glyphs.
        if (gdef->LigCaretList->LigGlyphCount != 0)
            dumpCoverageTable8(gdef->LigCaretList->Coverage, fp);
    }
    return 0;
}

// 'VORG' as the combined listing prints it; 0 or the reader's code.
DumpResult dumpShortVorg(FILE* fp, const SfntTableEntry* entry)
{
    SfntVorgHolder vorg;
    SfntResult status = SfntExtIntVorg(entry->data, entry->length, vorg.out());
    if (status != 0)
        return status;
    otlLine(fp, 4, "VORG Header");
    otlLine(fp, 4, "-----------");
    otlLine(fp, 4, "majorVersion %d", vorg->majorVersion);
    otlLine(fp, 4, "minorVersion %d", vorg->minorVersion);
    otlLine(fp, 4, "defaultVertOriginY %d", vorg->defaultVerticalOrigin);
    otlLine(fp, 4, "numVertOriginYMetrics %d", vorg->numVertOriginYMetrics);
    // In 'VORG' only glyphs whose vertical origin differs from the default need an entry, so the
    // list can be much shorter than the glyph count. Numbers are padded to five digits: glyph 42
    // with origin 880 prints as 00042 and 00880.
    for (uint32_t i = 0; vorg->entries && i < vorg->numVertOriginYMetrics; ++i)
        otlLine(fp, 8, "#%d GlyphIndex %05d VertOriginY %05d", static_cast<int>(i), vorg->entries[i].glyphIndex,
                vorg->entries[i].vertOriginY);
    return 0;
}

} // namespace

DumpResult dumpGPOSGDEFVORGTables(SfntFont* font, const char* dumpPath)
{
    DumpFile file;
    // The callback is a plain function pointer, so the lambda cannot capture and gets layout and
    // stream as arguments. The layout is freed before the call returns, and nothing below may
    // refer to it. On failure the file is not open, so this return needs no close.
    if (DumpResult status = otlListGpos(font, dumpPath, file, [](const SfntLayout& layout, FILE* fp) {
            dumpFeatureList(&layout.FeatureList, fp);
            dumpGPOSLookupList(&layout.LookupList, fp);
        }))
        return status;
    FILE* fp = file.stream();

    otlLine(fp, 4, "Trying to dump the GDEF Table...");
    SfntTableEntry* gdef = nullptr;
    if (SfntFindTable(font, SFNT_TAG('G', 'D', 'E', 'F'), &gdef)) {
        if (DumpResult status = dumpShortGdef(fp, gdef)) {
            // The file is closed here, but the reader's code is what the caller gets, not the
            // result of the close.
            file.close();
            return status;
        }
    } else {
        otlLine(fp, 4, "NO GDEF TABLE PRESENT");
    }
    otlLine(fp, 4, "Trying to dump the VORG Table...");
    SfntTableEntry* vorg = nullptr;
    if (SfntFindTable(font, SFNT_TAG('V', 'O', 'R', 'G'), &vorg)) {
        if (DumpResult status = dumpShortVorg(fp, vorg)) {
            file.close();
            return status;
        }
    } else
        otlLine(fp, 4, "No VORG Table present");
    // On success the result of closing becomes the result of the dump, so a failure reported there
    // still reaches the caller.
    return file.close();
}

