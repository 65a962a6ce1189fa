// Listings of the font header and horizontal metric tables: 'head', 'hhea',
// 'hmtx', 'maxp' and 'loca', and the header fields other listings depend on.
#pragma once

#include "dumper/dump_frame.h"

DumpResult dumpHeadTable(SfntFont* font, const char* dumpPath);
DumpResult dumpHheaTable(SfntFont* font, const char* dumpPath);
DumpResult dumpHmtxTable(SfntFont* font, const char* dumpPath);
DumpResult dumpMaxpTable(SfntFont* font, const char* dumpPath);
DumpResult dumpLocaTable(SfntFont* font, const char* dumpPath);

// The ctime text of a 'head' date (low 32 bits of seconds since 1904), with
// its line end; a fixed text when the C library cannot convert it.
const char* dumpHeadDateText(uint32_t secondsSince1904);

// One header field another listing depends on: the table is found, decoded
// and freed again. A missing table gives its DUMP_NO_ code, a table the
// decoder refuses the decoder's code; the field is set only on success.
DumpResult dumpIndexToLocFormat(SfntFont* font, int16_t* indexToLocFormat);   // 'head'
DumpResult dumpNumberOfHMetrics(SfntFont* font, uint16_t* numberOfHMetrics); // 'hhea'
DumpResult dumpNumberOfVMetrics(SfntFont* font, uint16_t* numberOfVMetrics); // 'vhea'
DumpResult dumpNumGlyphs(SfntFont* font, uint16_t* numGlyphs);               // 'maxp'
