/*
 * Decodes a table of tagged fixed-point values and prints it as text. dumpFdscTable hands the tag,
 * the decoder, the release function and a printing lambda to dumpDecodedTable, with DUMP_NO_FDSC
 * as the code for a missing table. The decoder checks the stored count against the bytes present
 * before it sizes the vector, so the printer can walk the vector without looking at the count.
 */
#include "dumper/dump_fdsc.h"

#include "dumper/dump_aat.h"


namespace {

const uint32_t kFdscTag = 0x66647363;

void listFdsc(DumpFile& out, const SfntTableEntry& entry, const FdscTable& fdsc)
{
    out.banner("   *** 'fdsc' - Font Descriptors Table ****");
    out.offsetLength(&entry);
    out.line("   Font descriptors table header");
    out.line("   -----------------------------");
    out.blank();
    out.linef("   Version:         %6.2f", dumpFixed(fdsc.version));
    out.linef("   descriptorCount: %6d", static_cast<int>(fdsc.descriptorCount));
    out.blank();
    out.line("   Font descriptor array");
    out.line("   ---------------------");
    out.blank();
    out.line("   Tag:        Value:");
    out.line("   ------------------");
    out.blank();
    // The tag characters in the order they stand in the table.
    for (const FdscDescriptor& d : fdsc.descriptors)
        out.linef("   %c%c%c%c        %6.2f", static_cast<char>(d.tag >> 24), static_cast<char>(d.tag >> 16),
                  static_cast<char>(d.tag >> 8), static_cast<char>(d.tag), dumpFixed(d.value));
    out.blank(2);
}

DumpResult decodeFdsc(const SfntCursor& table, FdscTable& t)
{
    // Reading moves the cursor, so a copy of the const one is used.
    SfntCursor c = table;
    t.version = c.s32();
    t.descriptorCount = c.u32();
    // A descriptor takes 8 bytes, so 20 remaining bytes allow a count of 2. Dividing the bytes,
    // rather than multiplying the count, cannot overflow.
    if (!c.ok() || t.descriptorCount > c.remaining() / 8)
        return DUMP_ERR_BAD_DATA;
    t.descriptors.resize(t.descriptorCount);
    for (FdscDescriptor& d : t.descriptors) {
        d.tag = c.u32();
        d.value = c.s32();
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

} // namespace

DumpResult ExtIntFdscTable(const uint8_t* bytes, uint32_t length, FdscTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeFdsc);
}

void freeFdscTable(FdscTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpFdscTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kFdscTag, DUMP_NO_FDSC, ExtIntFdscTable, freeFdscTable,
                            [](DumpFile& out, const SfntTableEntry& entry, const FdscTable& table) {
                                listFdsc(out, entry, table);
                            });
}
