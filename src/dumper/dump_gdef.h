// The 'GDEF' listing.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_gdef.h"

#include <cstdio>

// Opens the dump file first; a font without 'GDEF' gets the line
// "NO GDEF TABLE PRESENT" and 0. Else 0, 10, 40 or the reader's code.
DumpResult dumpGDEFTable(SfntFont* font, const char* dumpPath);
int16_t dumpAttachPointTable(const AttachPointTable* point, FILE* fp, int indent);
