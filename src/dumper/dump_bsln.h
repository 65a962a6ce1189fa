// 'bsln' (baseline) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_frame.h"

struct BslnTable {
    int32_t version = 0;
    uint16_t format = 0;
    uint16_t defaultBaseline = 0;
    uint16_t deltas[32] = {};   // formats 0 and 1
};

// 0, 7002 or 7006 (the table ends before its fields).
DumpResult ExtIntBslnTable(const uint8_t* bytes, uint32_t length, BslnTable** table);
void freeBslnTable(BslnTable** table);

// 0, 27, 10, 40 or a decoder code.
DumpResult dumpBslnTable(SfntFont* font, const char* dumpPath);
