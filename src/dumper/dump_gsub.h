// The 'GSUB' listing, and two of its subtable listings by lookup type (its
// format records are listed through otlListSubtable(), dump_otl_subtable.h).
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_layout.h"

#include <cstdio>

// 0, 49 without 'GSUB', the reader's code, 10 or 40.
DumpResult dumpGSUBTable(SfntFont* font, const char* dumpPath);

// The listing of a subtable of the lookup type.
int16_t dumpSingleSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpChainContextSubstSubtable(const SubTableStruct* sub, FILE* fp);

// The 'GSUB' listing of the chaining rules by class.
void dumpChainContextSubstFormat2(const ChainClassContextFormat2Subtable& t, FILE* fp, int indent);
int16_t dumpChainClassDefTable(const ClassDefTable* classDef, FILE* fp, int indent);
