/*
 * Lists the vertical tables 'VORG', 'vhea' and 'vmtx', each function opening, filling and closing
 * its own DumpFile. They differ in when the output is opened, and so in what a failure leaves
 * behind: 'VORG' opens it before looking for the table, 'vhea' once the table is found, and 'vmtx'
 * only after the decode has succeeded. Decoded records sit in holder objects, so the early returns
 * contain no free calls. A listing that reaches its end returns the result of close().
 */
#include "dumper/dump_vert.h"

#include "dumper/dump_head.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_records.h"

DumpResult dumpVORGTable(SfntFont* font, const char* dumpPath)
{
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('V', 'O', 'R', 'G'));
    // A missing table is not an error here, unlike in the two functions below. The note goes into
    // the output, which is why the output is opened first.
    if (!entry) {
        out.line("    No VORG Table present");
        return out.close();
    }
    SfntVorgHolder vorg;
    const DumpResult rc = SfntExtIntVorg(entry->data, entry->length, vorg.out());
    // The output is already open at this point, so a table that fails to decode leaves it without
    // any listing.
    if (rc != DUMP_OK)
        return rc;
    out.line("    VORG Header");
    out.line("    -----------");
    out.linef("    majorVersion %d", int(vorg->majorVersion));
    out.linef("    minorVersion %d", int(vorg->minorVersion));
    out.linef("    defaultVertOriginY %d", int(vorg->defaultVerticalOrigin));
    out.linef("    numVertOriginYMetrics %d", int(vorg->numVertOriginYMetrics));
    // Only glyphs with an entry of their own are listed; all others use the default origin printed
    // above. The width of 5 includes the sign: 42 appears as 00042 and -120 as -0120.
    for (uint32_t i = 0; vorg->entries && i < vorg->numVertOriginYMetrics; ++i)
        out.linef("        #%d GlyphIndex %05d VertOriginY %05d", static_cast<int>(i),
                  int(vorg->entries[i].glyphIndex), int(vorg->entries[i].vertOriginY));
    return out.close();
}

DumpResult dumpVheaTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'));
    // Tested before the output is opened, so a font without this table leaves an existing file as
    // it was.
    if (!entry)
        return DUMP_NO_VHEA;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.setFlush(false);
    SfntVheaHolder vhea;
    // The decoder's own code is passed on rather than "can't open".
    const DumpResult rc = SfntExtIntVhea(entry->data, entry->length, vhea.out());
    if (rc != DUMP_OK)
        return rc;
    out.banner("   **** 'vhea' - vertical header table ****");
    out.offsetLength(entry);
    out.line("   Vertical header table Version");
    out.line("   -----------------------------");
    out.blank();
    // The version is a Fixed number, so version 1.1, stored as 0x00011000, is listed as 1.0625.
    out.linef("   Version:                 %6.4f", dumpFixed(vhea->version));
    out.blank();
    out.line("   Vertical font data");
    out.line("   ------------------");
    out.blank();
    out.linef("   Ascender:                %6d", int(vhea->ascender));
    out.linef("   Descender:               %6d", int(vhea->descender));
    out.linef("   LineGap:                 %6d", int(vhea->lineGap));
    // Shown as a signed 16-bit number like the fields around it: 40000 would be listed as -25536.
    out.linef("   AdvanceHeightMax:        %6d", int(static_cast<int16_t>(vhea->advanceHeightMax)));
    out.linef("   MinTopSideBearing:       %6d", int(vhea->minTopSideBearing));
    out.linef("   MinBottomSideBearing:    %6d", int(vhea->minBottomSideBearing));
    out.linef("   YMaxExtend:              %6d", int(vhea->yMaxExtent));
    out.linef("   CaretSlopeRise:          %6d", int(vhea->caretSlopeRise));
    out.linef("   CaretSlopeRun:           %6d", int(vhea->caretSlopeRun));
    out.linef("   CaretOffset:             %6d", int(vhea->caretOffset));
    out.linef("   Reserved0:               %6d", int(vhea->reserved0));
    out.linef("   Reserved1:               %6d", int(vhea->reserved1));
    out.linef("   Reserved2:               %6d", int(vhea->reserved2));
    out.linef("   Reserved3:               %6d", int(vhea->reserved3));
    out.linef("   MetricDataFormat:        %6d", int(vhea->metricDataFormat));
    out.linef("   NumberOfLongVerMetrics:  %6d", int(vhea->numberOfLongVerMetrics));
    out.blank(2);
    return out.close();
}

DumpResult dumpVmtxTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('v', 'm', 't', 'x'));
    if (!entry)
        return DUMP_NO_VMTX;
    // A 'vmtx' table holds no counts of its own. The number of long metrics and the number of
    // glyphs come from other tables of the font, and both are needed before the bytes can be split
    // into the two arrays.
    uint16_t n = 0;
    DumpResult rc = dumpNumberOfVMetrics(font, &n);
    if (rc != DUMP_OK)
        return rc;
    uint16_t numGlyphs = 0;
    rc = dumpNumGlyphs(font, &numGlyphs);
    if (rc != DUMP_OK)
        return rc;
    // More long metrics than glyphs would make the count of the remaining
    // bearings negative: such a table is refused.
    if (n > numGlyphs)
        return DUMP_ERR_BAD_DATA;
    SfntVmtxHolder vmtx;
    rc = SfntExtIntVmtx(entry->data, entry->length, vmtx.out(), numGlyphs, n);
    if (rc != DUMP_OK)
        return rc;
    // Everything that can fail on the font's side is done by now, so an error return above does
    // not touch the output file.
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.setFlush(false);
    out.banner("   *** 'vmtx' - vertical metrics table ****");
    out.offsetLength(entry);
    out.linef("   NumberOfLongVerMetrics: %6d", int(n));
    out.blank();
    out.line("   vMetrics array");
    out.line("   --------------");
    out.blank();
    if (n != 0) {
        out.line("   Glyph:    AdvanceHeight:   TopSideBearing:");
        out.line("   ------------------------------------------");
        // The first n glyphs have a full pair of advance height and bearing, and the index is the
        // glyph number.
        for (uint32_t i = 0; i < n; ++i)
            out.linef("   %6d      %6d          %6d", static_cast<int>(i), int(vmtx->advanceHeight[i]),
                      int(vmtx->topSideBearing[i]));
    }
    out.blank();
    // The test above ensured n <= numGlyphs, so the difference cannot wrap. With 100 glyphs and 97
    // long metrics, 3 bearings remain.
    const uint16_t m = static_cast<uint16_t>(numGlyphs - n);
    out.line("   Top-side bearings array");
    out.line("   -----------------------");
    out.blank();
    if (m != 0) {
        out.line("   Entry:    top side bearing:");
        out.line("   ---------------------------");
        // Entry i stands for glyph n + i, not glyph i. These glyphs store only a bearing and share
        // the advance height of the last long metric.
        for (uint32_t i = 0; i < m; ++i)
            out.linef("   %6d      %6d", static_cast<int>(i), int(vmtx->trailingTopSideBearing[i]));
    }
    out.blank();
    return out.close();
}
