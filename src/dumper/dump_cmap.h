// The dumper's character mapping decoder, the lookups between character
// codes and glyph ids over its record, and the 'cmap' listing.
#pragma once

#include "dumper/dump_frame.h"

#include <cstdint>

// Raw cmap record. Every value is in host order; each entry keeps the fields
// of its format and zero elsewhere. Bodies: format 0 the 256 glyph bytes;
// formats 2, 4 and 6 the subtable from byte 6 as 16-bit words (word i is the
// field at byte 6 + 2i, so idRangeOffset arithmetic still works); format 12
// the groups as 32-bit words; format 14 selector records instead of a body.
struct SfntCmapUvsRange {
    uint32_t startUnicodeValue;
    uint8_t additionalCount;
};

struct SfntCmapUvsMapping {
    uint32_t unicodeValue;
    uint16_t glyphID;
};

struct SfntCmapUvsRecord {
    uint32_t varSelector;
    uint32_t defaultUVSOffset;
    uint32_t nonDefaultUVSOffset;
    uint32_t numUnicodeValueRanges;
    SfntCmapUvsRange* ranges;
    uint32_t numUVSMappings;
    SfntCmapUvsMapping* mappings;
};

struct SfntCmapRawEntry {
    uint16_t platformID;
    uint16_t encodingID;
    uint16_t format;
    uint16_t language;
    uint16_t length;
    uint32_t length32;
    uint32_t language32;
    uint32_t numGroups;
    uint32_t numSelectorRecords;
    SfntCmapUvsRecord* selectorRecords;
    void* body;
    uint32_t bodySize;   // bytes in body
};

struct SfntCmapRaw {
    uint16_t version;
    uint16_t numTables;
    SfntCmapRawEntry* entries;
};

// Releases a complete or partly built record and nulls the pointer.
void SfntCmapFreeRaw(SfntCmapRaw** cmap);

// Decodes a 'cmap' table of the given length. 0, 7002 (memory) or 7006 (an
// offset, length or count that leaves the table). Subtables of formats the
// listings do not know keep only their header. On failure the partial record
// stays at *cmap for SfntCmapFreeRaw.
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
