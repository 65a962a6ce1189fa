/*
 * Decodes the 'hdmx' and 'LTSH' tables into heap records and writes them as text listings. Both
 * listing functions find the table, decode it and only then open the output, so a refused table
 * returns its code before dumpPath is opened. A decoder that fails leaves what it has built at the
 * output pointer, and the matching free function accepts such a half-built record. 'hdmx' is
 * decoded with the glyph count from 'maxp', which sets the length of its width arrays.
 */
#include "dumper/dump_hdmx.h"

#include "dumper/dump_head.h"
#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_record.h"

#include <cstdlib>

DumpResult ExtIntHdmxTable(const uint8_t* bytes, uint32_t length, HdmxTable** hdmx, uint16_t numGlyphs)
{
    *hdmx = static_cast<HdmxTable*>(SfntCalloc(sizeof(HdmxTable)));
    if (!*hdmx)
        return DUMP_ERR_MEMORY;
    HdmxTable* t = *hdmx;
    SfntCursor c(bytes, length);
    t->version = c.u16();
    const uint16_t numRecords = c.u16();
    t->sizeDeviceRecord = c.u32();
    t->numGlyphs = numGlyphs;
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // Every record must hold its two leading bytes and numGlyphs widths.
    if (numRecords > 0) {
        // The last record needs its own bytes but not the padding up to the stride. With 3 records
        // of size 16 and 10 glyphs the end is 8 + 2 * 16 + 2 + 10 = 52, not 56. The sum is made in
        // 64 bits because the stride is a 32-bit value from the font and the product could wrap
        // below length.
        const uint64_t last = 8 + uint64_t(numRecords - 1) * t->sizeDeviceRecord + 2 + numGlyphs;
        if (last > length)
            return DUMP_ERR_BAD_DATA;
    }
    // A count of 0 still allocates one element, so that a null result means memory ran out and not
    // an empty table.
    t->records = static_cast<HdmxDeviceRecord*>(SfntCalloc(sizeof(HdmxDeviceRecord) * (numRecords ? numRecords : 1)));
    if (!t->records)
        return DUMP_ERR_MEMORY;
    // Set only once the array exists, since freeHdmxTable walks the records by this count.
    t->numRecords = numRecords;
    for (uint16_t i = 0; i < numRecords; ++i) {
        // Each record is located from the stored size, not from where the previous one ended, so
        // padding is skipped: with size 16, record 2 starts at 40.
        SfntCursor r = c.at(8 + uint64_t(i) * t->sizeDeviceRecord);
        HdmxDeviceRecord& rec = t->records[i];
        rec.pixelSize = r.u8();
        rec.maxWidth = r.u8();
        rec.widths = static_cast<uint8_t*>(SfntCalloc(numGlyphs ? numGlyphs : 1));
        if (!rec.widths)
            return DUMP_ERR_MEMORY;
        if (!r.bytes(rec.widths, numGlyphs))
            return DUMP_ERR_BAD_DATA;
    }
    return DUMP_OK;
}

// Frees the width arrays before the array that holds their pointers, then clears the caller's
// pointer, so a second call does nothing.
void freeHdmxTable(HdmxTable** hdmx)
{
    if (!hdmx || !*hdmx)
        return;
    HdmxTable* t = *hdmx;
    for (uint16_t i = 0; t->records && i < t->numRecords; ++i)
        std::free(t->records[i].widths);
    std::free(t->records);
    std::free(t);
    *hdmx = nullptr;
}

DumpResult ExtIntLtshTable(const uint8_t* bytes, uint32_t length, LtshTable** ltsh)
{
    *ltsh = static_cast<LtshTable*>(SfntCalloc(sizeof(LtshTable)));
    if (!*ltsh)
        return DUMP_ERR_MEMORY;
    LtshTable* t = *ltsh;
    SfntCursor c(bytes, length);
    t->version = c.u16();
    const uint16_t numGlyphs = c.u16();
    // Tested before the allocation, and it also covers the copy below, whose result is therefore
    // not looked at.
    if (!c.ok() || !c.has(numGlyphs))
        return DUMP_ERR_BAD_DATA;
    t->yPels = static_cast<uint8_t*>(SfntCalloc(numGlyphs ? numGlyphs : 1));
    if (!t->yPels)
        return DUMP_ERR_MEMORY;
    t->numGlyphs = numGlyphs;
    c.bytes(t->yPels, numGlyphs);
    return DUMP_OK;
}

void freeLtshTable(LtshTable** ltsh)
{
    if (!ltsh || !*ltsh)
        return;
    std::free((*ltsh)->yPels);
    std::free(*ltsh);
    *ltsh = nullptr;
}

DumpResult dumpHdmxTable(SfntFont* font, const char* dumpPath)
{
    uint16_t numGlyphs = 0;
    DumpResult rc = dumpNumGlyphs(font, &numGlyphs);
    if (rc != DUMP_OK)
        return rc;
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('h', 'd', 'm', 'x'));
    if (!entry)
        return DUMP_NO_HDMX;
    SfntRecord<HdmxTable, freeHdmxTable> hdmx;
    rc = ExtIntHdmxTable(entry->data, entry->length, hdmx.out(), numGlyphs);
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ** 'hdmx' - horizontal device metrics **");
    out.offsetLength(entry);
    out.linef("   Version:                    %6d", int(hdmx->version));
    out.linef("   Number of device records:   %6d", int(hdmx->numRecords));
    out.linef("   Size of each device record: %6d", static_cast<int>(hdmx->sizeDeviceRecord));
    out.blank();
    out.line("   Pixel Size:    Maximum Width:");
    out.line("   -----------------------------");
    for (uint16_t i = 0; i < hdmx->numRecords; ++i)
        out.linef("   %3d            %3d", int(hdmx->records[i].pixelSize), int(hdmx->records[i].maxWidth));
    out.blank(2);
    out.line("   Glyph Index:  Advance Widths:");
    out.line("   -------------------------------");
    for (uint32_t g = 0; g < numGlyphs && !out.stopped(); ++g) {
        out.piecef("   %3d        ", static_cast<int>(g));
        int count = 0;
        for (uint16_t r = 0; r < hdmx->numRecords; ++r) {
            out.piecef("%4d", int(hdmx->records[r].widths[g]));
            // Wraps after 16 widths, but only when there are more than 16 records: 20 records give
            // a line of 16 and an indented line of 4, while exactly 16 stay on one line.
            if (++count == 16 && hdmx->numRecords > 16) {
                out.endLine();
                out.piece("              ");
                count = 0;
            }
        }
        out.endLine();
    }
    out.blank();
    return out.close();
}

DumpResult dumpLTSHTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('L', 'T', 'S', 'H'));
    if (!entry)
        return DUMP_NO_LTSH;
    SfntRecord<LtshTable, freeLtshTable> ltsh;
    const DumpResult rc = ExtIntLtshTable(entry->data, entry->length, ltsh.out());
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ****** 'LTSH' - Linear Threshold *******");
    out.offsetLength(entry);
    out.linef("   version:       %8d", int(ltsh->version));
    out.linef("   numTables:     %8d", int(ltsh->numGlyphs));
    out.blank();
    out.line("   Glyph Index:    Vertical pel height:");
    out.line("   ------------------------------------");
    out.piecef("   %5d:          ", 0);
    for (uint32_t g = 0; g < ltsh->numGlyphs && !out.stopped(); ++g) {
        out.piecef("%5d", int(ltsh->yPels[g]));
        // The heading of the first row is written before the loop; glyph 9 ends that row and
        // writes the heading 10 for the next one.
        if (g % 10 == 9) {
            out.endLine();
            out.piecef("   %5d:          ", static_cast<int>(g + 1));
        }
    }
    out.endLine();
    out.blank();
    return out.close();
}
