// The 'GSUB' listing and the listings of its format records (reached through
// otlListSubtable(), dump_otl_subtable.h).
#pragma once

#include "dumper/dump_frame.h"
#include "dumper/dump_otl_subtable.h"
#include "sfnt/sfnt_layout_context.h"

#include <cstdio>

// 0, 49 without 'GSUB', the reader's code, 10 or 40.
DumpResult dumpGSUBTable(SfntFont* font, const char* dumpPath);

// The listing of a subtable of the lookup type.
int16_t dumpSingleSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpChainContextSubstSubtable(const SubTableStruct* sub, FILE* fp);

void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const MultipleSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const AlternateSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const LigatureSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ContextSubstFormat3Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainContextSubstFormat3Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ReverseChainSingleSubstFormat1Subtable& t);

// The 'GSUB' listing of the chaining rules by class.
void dumpChainContextSubstFormat2(const ChainClassContextFormat2Subtable& t, FILE* fp, int indent);
int16_t dumpChainClassDefTable(const ClassDefTable* classDef, FILE* fp, int indent);
