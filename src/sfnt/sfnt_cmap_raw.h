// The 'cmap' table split into its subtables, each still in table form: the
// step before the mapping lists of sfnt_cmap.h, and the record the text
// dumper lists and searches.
//
// Body form (the subtable after its header, SfntCmapSubtableHeaderSize):
// formats 2, 4 and 6 native 16-bit words, so that word i is the field at byte
// header + 2i and idRangeOffset arithmetic still works; format 12 native
// 32-bit words, nGroups first; formats 0, 8, 10, 14 and unknown ones the bytes
// of the file. The builders of sfnt_cmap.h make bodies of the same form.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstdint>

struct SfntCmapUvsRange {
    uint32_t startUnicodeValue;
    uint8_t additionalCount;
};

struct SfntCmapUvsMapping {
    uint32_t unicodeValue;
    uint16_t glyphID;
};

// One variation selector record of a format 14 subtable with its tables.
struct SfntCmapUvsRecord {
    uint32_t varSelector;
    uint32_t defaultUVSOffset;
    uint32_t nonDefaultUVSOffset;
    uint32_t numUnicodeValueRanges;
    SfntCmapUvsRange* ranges;
    uint32_t numUVSMappings;
    SfntCmapUvsMapping* mappings;
};

struct SfntCmapRawSubtable {
    uint16_t platformID;
    uint16_t encodingID;
    uint16_t format;
    uint16_t language16;        // the 16-bit fields of formats 0, 2, 4 and 6
    uint16_t length16;
    uint32_t length;            // header included
    uint32_t language;          // formats 0 to 12
    uint32_t groupCount;        // format 12, for the listings
    uint32_t selectorCount;     // format 14, for the listings
    SfntCmapUvsRecord* selectors;
    void* body;
    uint32_t bodySize;          // bytes in body
};

struct SfntCmapRaw {
    uint16_t version;
    uint16_t numTables;
    SfntCmapRawSubtable* records;
};

constexpr uint32_t SFNT_CMAP_UNKNOWN_LENGTH = 0xFFFFFFFF;

// How a split treats what the table's own rules leave open. The codec keeps
// every subtable within the bytes up to the next subtable and refuses a
// length past them. The listings read fonts as they come: a subtable may run
// to the table end and a 16-bit or format 14 length past the bytes is cut to
// them; formats without a listing keep bytes 2-5 as their 16-bit fields and
// no body; format 12 fills groupCount and format 14 its selector records.
enum class SfntCmapSplitMode { Codec, Listing };

uint32_t SfntCmapSubtableHeaderSize(uint16_t format);
uint32_t SfntCmapSubtableMinLength(uint16_t format);

// Splits a 'cmap' table of the given length (SFNT_CMAP_UNKNOWN_LENGTH when it
// is not known). 0, 7002, 7006 or 7022; on failure *raw is null.
SfntResult SfntCmapSplit(const uint8_t* bytes, SfntCmapRaw** raw, uint32_t length);
SfntResult SfntCmapSplitWith(const uint8_t* bytes, uint32_t length, SfntCmapSplitMode mode, SfntCmapRaw** raw);

// Releases a complete or partly built raw table and nulls the pointer.
void SfntCmapFreeRaw(SfntCmapRaw** raw);
