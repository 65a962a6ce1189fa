// The 'GSUB' listing and its subtable listings.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_layout.h"

#include <cstdio>

// 0, 49 without 'GSUB', the reader's code, 10 or 40.
DumpResult dumpGSUBTable(SfntFont* font, const char* dumpPath);

int16_t dumpSingleSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpMultipleSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpSequenceTable(const SequenceTable* sequence, FILE* fp);
int16_t dumpAlternateSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpLigatureSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpExtensionSubstSubtable(const SubTableStruct* sub, FILE* fp);

int16_t dumpContextSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpSubClassSetTable(const SubClassSetTable* set, FILE* fp, int indent);
int16_t dumpSubClassRuleTable(const SubClassRuleTable* rule, FILE* fp, int indent);
int16_t dumpChainContextSubstSubtable(const SubTableStruct* sub, FILE* fp);
int16_t dumpChainContextSubstFormat2(const ChainContextSubstFormat2Subtable* table, FILE* fp, int indent);
int16_t dumpChainClassDefTable(const ClassDefTable* classDef, FILE* fp, int indent);
int16_t dumpChainSubClassSetTable(const ChainSubClassSetTable* set, uint16_t setIndex, FILE* fp, int indent);
int16_t dumpChainSubClassRuleTable(const ChainSubClassRuleTable* rule, uint16_t ruleIndex, FILE* fp, int indent);
