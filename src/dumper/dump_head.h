// Listings of the font header and horizontal metric tables: 'head', 'hhea',
// 'hmtx', 'maxp' and 'loca'.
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
