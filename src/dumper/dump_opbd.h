// 'opbd' (optical bounds) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_aat.h"

#include <vector>

struct OpbdEntry {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct OpbdTable {
    int32_t version = 0;
    uint16_t format = 0;
    uint16_t lookupFormat = 0;
    AatLookupTable lookup;
    std::vector<OpbdEntry> bounds;   // one per unit of a format 6 lookup
};

// 0, 7002 or 7006 (an offset reaching past the table).
DumpResult ExtIntOpbdTable(const uint8_t* bytes, uint32_t length, OpbdTable** table);
void freeOpbdTable(OpbdTable** table);

// 0, 38, 10, 40 or a decoder code.
DumpResult dumpOpbdTable(SfntFont* font, const char* dumpPath);
