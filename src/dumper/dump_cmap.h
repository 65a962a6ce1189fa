// The dumper's character mapping decoder, the lookups between character
// codes and glyph ids over its record, and the 'cmap' listing.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_cmap_raw.h"

#include <cstdint>

// Decodes a 'cmap' table of the given length into the codec's split form,
// read by the listing rules (SfntCmapSplitMode::Listing) and checked so that
// the lookups and listings below find every word they index. 0, 7002
// (memory) or 7006 (an offset, length or count that leaves the table).
// Release the record with SfntCmapFreeRaw.
DumpResult ExtIntCmapTable(const uint8_t* bytes, uint32_t length, SfntCmapRaw** cmap);

// Lookups over the first subtable of each format; 0 when nothing is found.
uint16_t cmapGlyphToCode0(const SfntCmapRaw* cmap, uint16_t glyph);
uint16_t cmapGlyphToCode2(const SfntCmapRaw* cmap, uint16_t glyph);
uint16_t cmapGlyphToCode4(const SfntCmapRaw* cmap, uint16_t glyph);
uint32_t cmapGlyphToCode(const SfntCmapRaw* cmap, uint16_t glyph);
uint16_t cmapCodeToGlyph0(const SfntCmapRaw* cmap, uint16_t code);
uint16_t cmapCodeToGlyph2(const SfntCmapRaw* cmap, uint16_t code);
uint16_t cmapCodeToGlyph4(const SfntCmapRaw* cmap, uint16_t code);
uint16_t cmapCodeToGlyph(const SfntCmapRaw* cmap, uint32_t code);

// Variation selectors of a code from the format 14 subtables: 0, or 1 when
// the output arrays are full.
int cmapDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors, int capacity,
                         int* count);
int cmapNonDefaultSelectors(const SfntCmapRaw* cmap, uint32_t code, uint32_t* selectors,
                            uint32_t* glyphs, int capacity, int* count);

// 'cmap' listing: 0, 9, a decoder code, 10 or 40.
DumpResult dumpCmapTable(SfntFont* font, const char* dumpPath);
