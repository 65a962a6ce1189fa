// The listing of one 'GSUB' or 'GPOS' subtable: the lines its lookup type
// opens with, then the listing of the format record that the layout
// descriptions' one switch (sfnt/sfnt_layout_subtables.h) picks, or the
// lookup type's line for a format without a record.
#pragma once

#include "sfnt/sfnt_layout_context.h"
#include "sfnt/sfnt_layout_describe.h"

#include <cstdint>
#include <cstdio>

// Where a format record is listed: the stream, and the table, lookup type
// and format of the subtable that holds it.
struct OtlSubtableListing {
    FILE* fp;
    sfntlayout::LayoutTableKind table;
    uint16_t lookupType;
    uint16_t format;
};

// A lookup type the table does not have lists as "unknown Lookup Type !".
void otlListSubtable(FILE* fp, sfntlayout::LayoutTableKind table, uint16_t lookupType, const SubTableStruct& sub);

// The listing of every format record (a record a table never holds in its
// decoded form lists nothing). The class-context records are one listing
// for both tables, with the table's texts.
void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const MultipleSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const AlternateSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const LigatureSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ContextSubstFormat3Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainContextSubstFormat3Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ReverseChainSingleSubstFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ClassContextFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainClassContextFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ExtensionFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const SinglePosSubtable& t);
void otlListRecord(const OtlSubtableListing& at, const PairPosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const PairPosFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const CursivePosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const MarkBasePosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const MarkLigPosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ContextPosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ContextPosFormat3Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainContextPosFormat1Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainContextPosFormat3Subtable& t);
