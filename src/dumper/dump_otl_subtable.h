// The listing of one 'GSUB' or 'GPOS' subtable: the lines its lookup type
// opens with, then the listing of the format record that the layout
// descriptions' one switch (sfnt/sfnt_layout_subtables.h) picks, or the
// lookup type's line for a format without a record.
#pragma once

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

// The format records listed alike in both tables.
void otlListRecord(const OtlSubtableListing& at, const ClassContextFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ChainClassContextFormat2Subtable& t);
void otlListRecord(const OtlSubtableListing& at, const ExtensionFormat1Subtable& t);
