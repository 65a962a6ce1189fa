// The 'GPOS' listings, and two of its subtable listings by lookup type (its
// format records are listed through otlListSubtable(), dump_otl_subtable.h).
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_records.h"

#include <cstdio>

// 0, 48 without 'GPOS', the reader's code, 10 or 40.
DumpResult dumpGPOSTable(SfntFont* font, const char* dumpPath);
// 'GPOS' with its feature list and whole lookup list, then 'GDEF' and 'VORG'.
DumpResult dumpGPOSGDEFVORGTables(SfntFont* font, const char* dumpPath);

// Shared by the two 'GPOS' table routines: finds and reads the table (0, or
// the result to return) and writes its header. A record left half read by a
// failure stays in the holder, which releases it.
DumpResult otlReadGpos(SfntFont* font, SfntTableEntry** entry, SfntGposHolder& layout);
void otlWriteGposHeader(FILE* fp, const SfntTableEntry* entry, const SfntLayout* layout);
// Reads 'GPOS', opens the dump in file and writes the header, the script list,
// listLists(layout, fp) and a blank line; the layout is freed again. 0, or
// the result to return (the file is then not open).
DumpResult otlListGpos(SfntFont* font, const char* dumpPath, DumpFile& file,
                       void (*listLists)(const SfntLayout& layout, FILE* fp));

// The listing of a subtable of the lookup type.
int16_t dumpPairPosSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpExtensionPosSubtable(const SubTableStruct* sub, FILE* fp);

// One line per field the ValueFormat selects: prefix, a blank, the field word
// and the value. values is the record's value array (one entry per selected
// field); null writes nothing.
void dumpValueRecord(FILE* fp, const char* prefix, uint16_t valueFormat, const int16_t* values);

// The 'GPOS' listing of the chaining rules by class.
void dumpChainContextPosFormat2(const ChainClassContextFormat2Subtable& t, FILE* fp);
