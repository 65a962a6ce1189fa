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
