#include "dumper/dump_opbd.h"

#include "dumper/dump_lcar.h"


namespace {

const uint32_t kOpbdTag = 0x6F706264;

DumpResult decodeOpbd(const SfntCursor& table, OpbdTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.format = c.u16();
    t.lookupFormat = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    if (DumpResult r = ExtIntLookupTable(c, t.lookupFormat, 0, &t.lookup))
        return r;
    // Only a single-table lookup gives every glyph the offset of its bounds.
    if (t.lookupFormat != 6)
        return DUMP_OK;
    t.bounds.resize(t.lookup.unitCount);
    for (uint16_t i = 0; i < t.bounds.size(); ++i) {
        uint32_t offset = 0;
        lookupTableValue(i, t.lookup, &offset);
        SfntCursor e = table.at(offset);
        OpbdEntry& b = t.bounds[i];
        b.left = e.s16();
        b.top = e.s16();
        b.right = e.s16();
        b.bottom = e.s16();
        if (!e.ok())
            return DUMP_ERR_BAD_DATA;
    }
    return DUMP_OK;
}

void listOpbd(DumpFile& out, const SfntTableEntry& entry, const OpbdTable& opbd, const char* dumpPath)
{
    out.banner("   **** 'opbd' - optical bounds table *****");
    out.offsetLength(&entry);
    out.line("   Optical bounds table header");
    out.line("   ---------------------------");
    out.blank();
    out.linef("   Version:             %6.4f", dumpFixed(opbd.version));
    out.linef("   Format:              %6d (%s)", opbd.format, caretFormatName(opbd.format));
    out.blank();
    dumpLookupTable(&out, dumpPath, opbd.lookup, 0);
    out.line("   Entries");
    out.line("   -------");
    out.blank();
    const uint16_t nUnits = opbd.lookup.word(1);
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
