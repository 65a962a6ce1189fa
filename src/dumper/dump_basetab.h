// The 'BASE' listing.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_basetab.h"

#include <cstdio>

// 0, 47 without 'BASE', the reader's code, 10 or 40.
DumpResult dumpBASETable(SfntFont* font, const char* dumpPath);
int16_t dumpBaseAxisTable(const BaseAxisTable* axis, FILE* fp);
int16_t dumpBaseScriptTable(const BaseScriptTable* script, FILE* fp);
int16_t dumpBaseCoordFormatx(const BaseCoordTable* coord, FILE* fp);
