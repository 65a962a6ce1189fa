// Codec of the kerning table 'kern': the version-0 layout (16-bit counts,
// 6-byte subtable headers) and the version-1 layout (32-bit counts, 8-byte
// headers).
#pragma once

#include "sfnt/sfnt_base.h"

struct SfntKernPair {
    uint16_t left;
    uint16_t right;
    int16_t value;
};

// Leading words of a format-0 body; nPairs pairs follow them.
struct SfntKernFormat0 {
    uint16_t nPairs;
    uint16_t searchRange;
    uint16_t entrySelector;
    uint16_t rangeShift;
};

struct SfntKernSubtable {
    uint16_t version;     // version-0 tables only
    uint32_t length;      // with the header, as read
    uint16_t format;      // decides the format byte of the written coverage
    uint16_t coverage;
    uint16_t tupleIndex;  // version-1 tables only
    // The subtable after its header in native form: format 0 the four
    // SfntKernFormat0 words and the pairs; format 2 16-bit words; format 1 of
    // a version-1 table the state table with its words native at their own
    // offsets; other formats the bytes as read.
    uint8_t* data;
};

struct SfntKern {
    uint16_t version;     // 0 or 1
    uint16_t versionLow;  // bytes 2-3 of a version-1 table
    uint32_t nTables;
    SfntKernSubtable* subtables;
};

// Bytes of a subtable header: version, length and coverage words in a
// version-0 table; a 32-bit length, the coverage and the tuple index in a
// version-1 table.
constexpr uint32_t SfntKernSubtableHeaderSize(uint16_t tableVersion)
{
    return tableVersion == 0 ? 6 : 8;
}

inline SfntKernFormat0* SfntKernFormat0Header(SfntKernSubtable* s)
{
    return reinterpret_cast<SfntKernFormat0*>(s->data);
}
inline SfntKernPair* SfntKernPairs(SfntKernSubtable* s)
{
    return reinterpret_cast<SfntKernPair*>(s->data + sizeof(SfntKernFormat0));
}

SfntResult SfntExtIntKern(const uint8_t* bytes, uint32_t length, SfntKern** kern);
// 7006 for a version other than 0 and 1, and for a version-0 table whose
// subtable count, or the length of a subtable of a format other than 0, does
// not fit 16 bits. A version-0 format-0 subtable longer than 65535 bytes is
// written with its length field wrapped and a warning on standard output.
SfntResult SfntIntExtKern(const SfntKern* kern, uint8_t** block, uint32_t* length);
void SfntFreeKern(SfntKern** kern);

int SfntCompareKernPair(const void* a, const void* b);
uint32_t SfntKernSubtableDataLength(const SfntKernSubtable* subtable, uint16_t tableVersion);
int SfntCompareKernSubtableV0(const void* a, const void* b);
// The version-0 order under the name the kern table node sorts with.
inline int SfntCompareKernSubtable(const void* a, const void* b) { return SfntCompareKernSubtableV0(a, b); }
int SfntCompareKernSubtableV1(const void* a, const void* b);
