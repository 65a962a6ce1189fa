/*
 * Decodes and lists the 'lcar' table, and supplies the listing head and format names that 'opbd'
 * shares. Decoding goes through the common glyph record template, which hands over a cursor for
 * each lookup unit's record; the printer then walks those records in unit order. The public
 * functions tie the decoder, the release function and the printer together through the shared dump
 * helpers.
 */
#include "dumper/dump_lcar.h"


namespace {

const uint32_t kLcarTag = 0x6C636172;

DumpResult decodeLcar(const SfntCursor& table, LcarTable& t)
{
    // Units may point at the same record, so each record read is charged against one budget the
    // size of the table. This keeps the decoded data from growing far beyond the input; a record
    // with three partials costs 8 bytes.
    DecodeBudget budget(table.size());
    return decodeGlyphRecordTable(table, t, t.carets, [&](SfntCursor e, LcarEntry& entry) {
        entry.count = e.u16();
        if (!e.has(uint64_t(entry.count) * 2) || !budget.take(2 + uint64_t(entry.count) * 2))
            return false;
        // Sized only after the count has passed both checks, so a false count cannot cause a large
        // allocation.
        entry.partials.resize(entry.count);
        for (auto& p : entry.partials)
            p = e.s16();
        return true;
    });
}

void listLcar(DumpFile& out, const SfntTableEntry& entry, const LcarTable& lcar, const char* dumpPath)
{
    listGlyphRecordHead(out, entry, "   **** 'lcar' - ligature caret table *****", "   Ligature caret table header",
                        lcar.version, lcar.format, lcar.lookup, dumpPath);
    out.line("   Record:    Offset:    Count:    Partial:");
    out.line("   ----------------------------------------");
    out.blank();
    // Where each record would lie if the records followed the lookup table.
    const uint16_t nUnits = lcar.lookup.word(1);
    // The 18 bytes are the 8-byte table header and the five lookup header words; one unit more
    // than nUnits is allowed for. Three units of 4 bytes put the first record at 34. The sum is
    // kept to 16 bits.
    uint16_t offset = static_cast<uint16_t>((nUnits + 1) * lcar.lookup.word(0) + 18);
    // The records stay empty unless the lookup has format 6, so other formats list only the
    // headings.
    for (uint32_t r = 0; r < nUnits && r < lcar.carets.size(); ++r) {
        const LcarEntry& e = lcar.carets[r];
        const int first = e.partials.empty() ? 0 : e.partials[0];
        if (lcar.lookupFormat == 6)
            out.linef("     %4d      %4d        %3d      %5d", static_cast<int>(r), offset, 1, first);
        else
            out.linef("     %4d                 %3d      %5d", static_cast<int>(r), 1, first);
        // Steps over the count and the first partial; each further partial adds 2, so a record
        // with two partials moves the offset from 34 to 40.
        offset = static_cast<uint16_t>(offset + 4);
        for (size_t j = 1; j < e.partials.size(); ++j) {
            out.linef("                           %3d      %5d", static_cast<int>(j + 1), e.partials[j]);
            offset = static_cast<uint16_t>(offset + 2);
        }
    }
    out.blank();
}

} // namespace

const char* caretFormatName(uint16_t format)
{
    switch (format) {
    case 0: return "The values are distances";
    case 1: return "The values are control points";
    default: return "unknown";
    }
}

void listGlyphRecordHead(DumpFile& out, const SfntTableEntry& entry, const char* banner, const char* title,
                         int32_t version, uint16_t format, const AatLookupTable& lookup, const char* dumpPath)
{
    out.banner(banner);
    out.offsetLength(&entry);
    out.line(title);
    out.line("   ---------------------------");
    out.blank();
    out.linef("   Version:             %6.4f", dumpFixed(version));
    out.linef("   Format:              %6d (%s)", format, caretFormatName(format));
    out.blank();
    dumpLookupTable(&out, dumpPath, lookup, 0);
    out.line("   Entries");
    out.line("   -------");
    out.blank();
}

DumpResult ExtIntLcarTable(const uint8_t* bytes, uint32_t length, LcarTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeLcar);
}

void freeLcarTable(LcarTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpLcarTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kLcarTag, DUMP_NO_LCAR, ExtIntLcarTable, freeLcarTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const LcarTable& table) {
                                listLcar(out, entry, table, dumpPath);
                            });
}
