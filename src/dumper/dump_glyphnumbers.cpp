/*
 * Completes a set of numbers for one glyph by decoding the font's 'cmap' and looking it up in both
 * directions. The parameters serve as input and output: a known code is first turned into a glyph
 * id, and that id then yields the other codes. When no glyph is found, the codes keep the caller's
 * values.
 */
#include "dumper/dump_glyphnumbers.h"

#include "dumper/dump_cmap.h"
#include "sfnt/sfnt_records.h"

// The maker's numbers (ZEBNum, ZEBVNum) would come from the process-wide
// character layout table; nothing fills it, so they pass through unchanged.
DumpResult glyphCharacterNumbers(SfntFont* font, uint16_t* glyph, int32_t* zeb, int16_t* qd, uint16_t* sjis,
                                 int32_t* uni, int32_t* zebv)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
    if (!entry)
        return DUMP_NO_CMAP;
    // The holder keeps the decoded table for the lookups below, which use only the plain pointer
    // taken from it.
    SfntCmapRawHolder raw;
    const DumpResult rc = ExtIntCmapTable(entry->data, entry->length, raw.out());
    if (rc != DUMP_OK)
        return rc;
    const SfntCmapRaw* cmap = raw.get();

    if (*glyph != 0) {
        *qd = static_cast<int16_t>(cmapGlyphToCode0(cmap, *glyph));
        *sjis = cmapGlyphToCode2(cmap, *glyph);
        *uni = static_cast<int32_t>(cmapGlyphToCode(cmap, *glyph));
        if (*zeb != 0)
            *zebv = 0;
    } else if (*zeb != 0) {
        // zeb only selects this branch; the lookup itself tries qd and then falls back to uni.
        uint16_t g = cmapCodeToGlyph0(cmap, static_cast<uint16_t>(*qd));
        if (g == 0 && *uni != 0)
            g = cmapCodeToGlyph(cmap, static_cast<uint32_t>(*uni));
        *glyph = g;
        if (g != 0) {
            *sjis = cmapGlyphToCode2(cmap, g);
            *uni = static_cast<int32_t>(cmapGlyphToCode(cmap, g));
        }
    } else if (*qd != 0) {
        *glyph = cmapCodeToGlyph0(cmap, static_cast<uint16_t>(*qd));
        // Glyph 0 means the code was not found, so the other codes are left alone.
        if (*glyph != 0) {
            *sjis = cmapGlyphToCode2(cmap, *glyph);
            *uni = static_cast<int32_t>(cmapGlyphToCode(cmap, *glyph));
        }
    } else if (*uni != 0) {
        *glyph = cmapCodeToGlyph(cmap, static_cast<uint32_t>(*uni));
        if (*glyph != 0) {
            *sjis = cmapGlyphToCode2(cmap, *glyph);
            *qd = static_cast<int16_t>(cmapGlyphToCode0(cmap, *glyph));
        }
    } else if (*sjis != 0) {
        *glyph = cmapCodeToGlyph2(cmap, *sjis);
        if (*glyph != 0) {
            *qd = static_cast<int16_t>(cmapGlyphToCode0(cmap, *glyph));
            *uni = static_cast<int32_t>(cmapGlyphToCode(cmap, *glyph));
        }
    }
    // Also returned when all numbers were zero or the lookup found nothing; callers tell by *glyph
    // still being 0.
    return DUMP_OK;
}
