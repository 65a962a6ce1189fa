// Read form of the embedded bitmap location table 'EBLC': the strikes with
// their index subtable arrays and index subtables, in table order.
#pragma once

#include "sfnt/sfnt_fields.h"

#include <cstdint>

struct SbitLineMetrics {
    int8_t ascender;
    int8_t descender;
    uint8_t widthMax;
    int8_t caretSlopeNumerator;
    int8_t caretSlopeDenominator;
    int8_t caretOffset;
    int8_t minOriginSB;
    int8_t minAdvanceSB;
    int8_t maxBeforeBL;
    int8_t minAfterBL;
    int8_t pad1;
    int8_t pad2;
};

// The line metrics of a bitmap size table, shown as read: nothing in them is
// edited, but a stored strike writes them back.
inline constexpr SfntField kSfntSbitLineMetricsFields[] = {
    SFNT_FIELD(SbitLineMetrics, ascender, 0, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, descender, 1, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, widthMax, 2, Byte, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, caretSlopeNumerator, 3, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, caretSlopeDenominator, 4, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, caretOffset, 5, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, minOriginSB, 6, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, minAdvanceSB, 7, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, maxBeforeBL, 8, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, minAfterBL, 9, Char, SfntDerived | SfntKeep),
    SFNT_FIELD(SbitLineMetrics, pad1, 10, Char, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SbitLineMetrics, pad2, 11, Char, SfntDerived | SfntKeep | SfntHex),
};

struct BigGlyphMetrics {
    uint8_t height;
    uint8_t width;
    int8_t horiBearingX;
    int8_t horiBearingY;
    uint8_t horiAdvance;
    int8_t vertBearingX;
    int8_t vertBearingY;
    uint8_t vertAdvance;
};

struct EblcIndexSubTableArray {
    uint16_t firstGlyphIndex;
    uint16_t lastGlyphIndex;
    uint32_t additionalOffsetToIndexSubtable;
};

struct EblcIndexFormat2 {
    uint32_t imageSize;
    BigGlyphMetrics bigMetrics;
};

struct EblcIndexFormat5 {
    uint32_t imageSize;
    BigGlyphMetrics bigMetrics;
    uint32_t numGlyphs;
    uint16_t* glyphCodeArray;     // numGlyphs entries
};

struct EblcIndexSubTable {
    uint16_t indexFormat;
    uint16_t imageFormat;
    uint32_t imageDataOffset;
    // One part by indexFormat; the others null.
    uint32_t* offsets32;          // format 1: last - first + 2 offsets
    uint16_t* offsets16;          // format 3: last - first + 2 offsets
    EblcIndexFormat2* format2;
    EblcIndexFormat5* format5;
};

struct EblcBitmapSizeTable {
    uint32_t indexSubTableArrayOffset;
    uint32_t indexTablesSize;
    uint32_t numberOfIndexSubTables;
    EblcIndexSubTableArray* indexSubTableArray;
    EblcIndexSubTable* indexSubTables;
    uint32_t colorRef;
    SbitLineMetrics hori;
    SbitLineMetrics vert;
    uint16_t startGlyphIndex;
    uint16_t endGlyphIndex;
    uint8_t ppemX;
    uint8_t ppemY;
    uint8_t bitDepth;
    int8_t flags;
};

struct EblcTable {
    uint32_t version;
    uint32_t numSizes;
    EblcBitmapSizeTable* sizes;
};

// Decodes length bytes of an 'EBLC' table. The new table is stored through
// the pointer first; the caller releases it with freeEblcTable whatever the
// result. 0; 7002 when memory runs out; 7006 when an offset, count or glyph
// range leaves the table or is inconsistent, or when the record would take
// more memory than the table's length allows (16 bytes a table byte, plus
// 1 MB).
int16_t ExtIntEblcTable(const uint8_t* bytes, uint32_t length, EblcTable** table);
void freeEblcTable(EblcTable** table);
