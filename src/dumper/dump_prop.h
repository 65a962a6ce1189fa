// 'prop' (glyph properties) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_aat.h"

struct PropTable {
    int32_t version = 0;
    uint16_t format = 0;            // 0: no lookup table
    uint16_t defaultProperties = 0;
    uint16_t lookupFormat = 0;
    AatLookupTable lookup;
};

// 0, 7002 or 7006 (a count reaching past the table).
DumpResult ExtIntPropTable(const uint8_t* bytes, uint32_t length, PropTable** table);
void freePropTable(PropTable** table);

// 0, 34, 10, 40 or a decoder code.
DumpResult dumpPropTable(SfntFont* font, const char* dumpPath);
