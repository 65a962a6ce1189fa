// 'EBLC' and 'EBDT' listings: strikes, index subtables, glyph metrics and
// bitmaps drawn as rows of '*' and '.'.
#pragma once

#include "sfnt/sfnt_eblc_decode.h"
#include "dumper/dump_frame.h"

struct SfntEbdt;

// Bytes of an image: bits beyond them read as clear, so that an image that
// reaches past its table draws as blank rather than reading out of bounds.
struct DumpImage {
    const uint8_t* data;
    uint64_t size;
};

// Bit n (from 1) of an image, most significant bit of each byte first.
void dumpBitmapBit(DumpImage image, uint32_t n, int* flag);
void dumpBitAlignedBitmap(DumpImage image, uint8_t width, uint8_t height, DumpFile& out);
void dumpByteAlignedBitmap(DumpImage image, uint8_t width, uint8_t height, DumpFile& out);
void dumpSbitLineMetrics(const SbitLineMetrics& metrics, DumpFile& out);
void dumpBitmapSizeTable(const EblcBitmapSizeTable& strike, const SfntEbdt* ebdt, DumpFile& out);
void dumpEBDTGlyphOfStrike(const EblcBitmapSizeTable& strike, const SfntEbdt* ebdt, uint16_t glyph, DumpFile& out);

// 0, 44, 45, a decoder's code, 10 or 40.
DumpResult dumpEBLCTable(SfntFont* font, const char* dumpPath);
// Glyphs firstGlyph up to endGlyph - 1 of every strike. A missing table or
// failed decoding writes its message into the dump when it has one and
// returns its code; otherwise 0, 10 or 40.
DumpResult dumpEBDTTable(SfntFont* font, const char* dumpPath, int32_t firstGlyph, int32_t endGlyph);
// One glyph in every strike: 0, 44, 45, a decoder's code, 10 or 40.
DumpResult dumpEBDTGlyph(SfntFont* font, const char* dumpPath, uint16_t glyph);
