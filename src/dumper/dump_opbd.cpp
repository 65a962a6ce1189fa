/*
 * Decodes the optical bounds table into four signed distances per entry and lists them. The walk
 * over the lookup and the common heading come from shared glyph-record helpers; this code supplies
 * only the entry reader and the entry printer. dumpOpbdTable hands the decoder, the free function
 * and the printer to a common driver.
 */
#include "dumper/dump_opbd.h"

#include "dumper/dump_lcar.h"


namespace {

const uint32_t kOpbdTag = 0x6F706264;

DumpResult decodeOpbd(const SfntCursor& table, OpbdTable& t)
{
    // Reads one entry as four signed 16-bit values in stored order; the result tells the shared
    // decoder whether all 8 bytes were there.
    return decodeGlyphRecordTable(table, t, t.bounds, [](SfntCursor e, OpbdEntry& b) {
        b.left = e.s16();
        b.top = e.s16();
        b.right = e.s16();
        b.bottom = e.s16();
        return e.ok();
    });
}

void listOpbd(DumpFile& out, const SfntTableEntry& entry, const OpbdTable& opbd, const char* dumpPath)
{
    listGlyphRecordHead(out, entry, "   **** 'opbd' - optical bounds table *****", "   Optical bounds table header",
                        opbd.version, opbd.format, opbd.lookup, dumpPath);
    const uint16_t nUnits = opbd.lookup.word(1);
    // Stops at the smaller of the lookup's unit count and the decoded entries, so an empty bounds
    // vector lists none whatever word(1) says. Numbering starts at 1.
    for (uint32_t r = 0; r < nUnits && r < opbd.bounds.size(); ++r) {
        const OpbdEntry& b = opbd.bounds[r];
        out.linef("   %3d. Entry", static_cast<int>(r + 1));
        out.line("   -----------");
        out.blank();
        out.linef("   Left   Side: %6d", b.left);
        out.linef("   Top    Side: %6d", b.top);
        out.linef("   Right  Side: %6d", b.right);
        out.linef("   Bottom Side: %6d", b.bottom);
        out.blank(2);
    }
    out.blank();
}

} // namespace

DumpResult ExtIntOpbdTable(const uint8_t* bytes, uint32_t length, OpbdTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeOpbd);
}

void freeOpbdTable(OpbdTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpOpbdTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kOpbdTag, DUMP_NO_OPBD, ExtIntOpbdTable, freeOpbdTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const OpbdTable& table) {
                                listOpbd(out, entry, table, dumpPath);
                            });
}
