// 'lcar' (ligature caret) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_aat.h"

#include <vector>

struct LcarEntry {
    uint16_t count = 0;
    std::vector<int16_t> partials;
};

struct LcarTable {
    int32_t version = 0;
    uint16_t format = 0;
    uint16_t lookupFormat = 0;
    AatLookupTable lookup;
    std::vector<LcarEntry> carets;   // one per unit of a format 6 lookup
};

// 0, 7002 or 7006 (a count or offset reaching past the table).
DumpResult ExtIntLcarTable(const uint8_t* bytes, uint32_t length, LcarTable** table);
void freeLcarTable(LcarTable** table);

// 0, 39, 10, 40 or a decoder code.
DumpResult dumpLcarTable(SfntFont* font, const char* dumpPath);

// Caret and bounds format names shared with 'opbd'.
const char* caretFormatName(uint16_t format);

// 'lcar' and 'opbd' share their layout: version, format and lookup format,
// then a lookup table whose single-table form (format 6) gives every unit the
// offset of its record. Decodes the header and the lookup into t and, for a
// format-6 lookup, calls readRecord(cursor at the record, record) once per
// unit; readRecord returns false for a record that does not fit the table.
template <typename Table, typename Record, typename ReadRecord>
DumpResult decodeGlyphRecordTable(const SfntCursor& table, Table& t, std::vector<Record>& records,
                                  ReadRecord readRecord)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.format = c.u16();
    t.lookupFormat = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    if (DumpResult r = ExtIntLookupTable(c, t.lookupFormat, 0, &t.lookup))
        return r;
    if (t.lookupFormat != 6)
        return DUMP_OK;
    records.resize(t.lookup.unitCount);
    for (uint16_t i = 0; i < records.size(); ++i) {
        uint32_t offset = 0;
        lookupTableValue(i, t.lookup, &offset);
        if (!readRecord(table.at(offset), records[i]))
            return DUMP_ERR_BAD_DATA;
    }
    return DUMP_OK;
}

// The listing head both tables share: banner, place, header title, version,
// format, the lookup table and the title of the entries.
void listGlyphRecordHead(DumpFile& out, const SfntTableEntry& entry, const char* banner, const char* title,
                         int32_t version, uint16_t format, const AatLookupTable& lookup, const char* dumpPath);
