// The dumper's reader of TrueType glyph outlines and the glyph listings.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_cursor.h"

// Point codes of the decoded entries.
enum : int16_t {
    GLYPH_POINT_START = 12,   // first point of a contour
    GLYPH_POINT_ON = 13,      // on-curve point
    GLYPH_POINT_OFF = 14,     // off-curve point
};

// Decodes a simple glyph into the expanded flags (one per point) and, per
// entry, a point code and absolute coordinates, a closing entry (a copy of
// the contour's first point) after every contour. Returns the index of the
// last entry (points + contours - 1); 0 for a composite glyph or one without
// contours; -1 when the glyph runs past its bytes, is malformed, or needs more
// than flagCapacity flags or entryCapacity entries.
int32_t ExtIntGlyphPoints(SfntCursor glyph, uint8_t* flags, uint32_t flagCapacity, int16_t* codes, float* x,
                          float* y, uint32_t entryCapacity);

// 1 when bit number (0..15) is set in value; other bit numbers report on
// stderr and give 0.
int btest(int value, int bit);
// Raises the value to the next multiple of four.
void alignToFour(uint32_t* value);

// Where glyph index lies in 'glyf': false when 'loca' has no entries for it or
// its offsets are reversed or leave 'glyf'.
bool dumpGlyphLocation(const SfntTableEntry* loca, int16_t indexToLocFormat, uint32_t glyfLength, uint32_t glyph,
                       uint32_t* start, uint32_t* end);

// Appends the listing of one glyph: 0, 10, 3, 4, 8, a 'head' decoder code,
// 7006 for a glyph index or offsets outside 'loca' and 'glyf', or 40.
DumpResult dumpGlyph(SfntFont* font, const char* dumpPath, uint16_t glyph);
// Appends a banner and then the listing of every glyph: 0, 10, 5, a 'maxp'
// decoder code or 40.
DumpResult dumpAllGlyphs(SfntFont* font, const char* dumpPath);
