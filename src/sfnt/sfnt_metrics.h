// Codecs of the glyph metric tables 'hmtx', 'vmtx' and 'VORG'. The metric
// tables take their counts from 'maxp', 'hhea' and 'vhea'; every read is
// checked against the table length (7006).
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

struct SfntHmtxMetric {
    uint16_t advanceWidth;
    int16_t lsb;
};

struct SfntVmtx {
    uint16_t* advanceHeight;          // numberOfLongVerMetrics, null when 0
    int16_t* topSideBearing;          // numberOfLongVerMetrics, null when 0
    int16_t* trailingTopSideBearing;  // numGlyphs - numberOfLongVerMetrics, null when 0
};

struct SfntVorgEntry {
    uint16_t glyphIndex;
    int16_t vertOriginY;
};

struct SfntVorg {
    uint16_t majorVersion;
    uint16_t minorVersion;
    int16_t defaultVerticalOrigin;
    uint16_t numVertOriginYMetrics;
    SfntVorgEntry* entries;           // null when the count is 0
};

// The 'VORG' header, followed by numVertOriginYMetrics entries. The count is
// derived from the entries and written back with them.
inline constexpr SfntField kSfntVorgHeaderFields[] = {
    SFNT_FIELD(SfntVorg, majorVersion, 0, UShort, SfntEdit),
    SFNT_FIELD(SfntVorg, minorVersion, 2, UShort, SfntEdit),
    SFNT_FIELD(SfntVorg, defaultVerticalOrigin, 4, Short, SfntEdit),
    SFNT_FIELD(SfntVorg, numVertOriginYMetrics, 6, UShort, SfntDerived | SfntKeep),
};
inline constexpr SfntField kSfntVorgEntryFields[] = {
    SFNT_FIELD_NAMED(SfntVorgEntry, glyphIndex, "GID", 0, UShort, SfntEdit),
    SFNT_FIELD_NAMED(SfntVorgEntry, vertOriginY, "Y", 2, Short, SfntEdit),
};

// numGlyphs metrics, the glyphs after the long metrics with the last long
// advance width. 7006 when numberLongMetrics is 0 or above numGlyphs.
SfntResult SfntExtIntHmtx(const uint8_t* bytes, uint32_t length, uint16_t numGlyphs, uint16_t numberLongMetrics,
                          SfntHmtxMetric** metrics);
SfntResult SfntIntExtHmtx(const SfntHmtxMetric* metrics, uint16_t numGlyphs, uint16_t numberLongMetrics,
                          uint8_t** block, uint32_t* length);
void SfntFreeHmtx(SfntHmtxMetric** metrics);

SfntResult SfntExtIntVmtx(const uint8_t* bytes, uint32_t length, SfntVmtx** vmtx, uint16_t numGlyphs,
                          uint16_t numberOfLongVerMetrics);
SfntResult SfntIntExtVmtx(const SfntVmtx* vmtx, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics,
                          uint8_t** block, uint32_t* length);
void SfntFreeVmtx(SfntVmtx** vmtx);

SfntResult SfntExtIntVorg(const uint8_t* bytes, uint32_t length, SfntVorg** vorg);
SfntResult SfntIntExtVorg(const SfntVorg* vorg, uint8_t** block, uint32_t* length);
void SfntFreeVorg(SfntVorg** vorg);
int SfntCompareVorgEntry(const void* a, const void* b);
// Keeps the first entry of each run of equal glyph indices (sorted array).
SfntResult SfntVorgRemoveDuplicates(SfntVorg* vorg);
