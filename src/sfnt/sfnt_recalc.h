// Values of 'maxp', 'head', 'hhea' and 'vhea' recalculated from the glyphs,
// and the CFF standard strings with the three predefined charsets.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_metrics.h"

enum : int {
    SFNT_RECALC_COUNT = 25,
    SFNT_RECALC_MAX_POINTS = 0,
    SFNT_RECALC_MAX_CONTOURS = 1,
    SFNT_RECALC_MAX_COMPOSITE_POINTS = 2,
    SFNT_RECALC_MAX_COMPOSITE_CONTOURS = 3,
    SFNT_RECALC_MAX_SIZE_OF_INSTRUCTIONS = 10,
    SFNT_RECALC_MAX_COMPONENTS = 11,
    SFNT_RECALC_MAX_COMPONENT_RECURSION = 12,
    SFNT_RECALC_X_MIN = 13,
    SFNT_RECALC_Y_MIN = 14,
    SFNT_RECALC_X_MAX = 15,
    SFNT_RECALC_Y_MAX = 16,
    SFNT_RECALC_ADVANCE_WIDTH_MAX = 17,
    SFNT_RECALC_MIN_LSB = 18,
    SFNT_RECALC_MIN_RSB = 19,
    SFNT_RECALC_X_MAX_EXTENT = 20,
    SFNT_RECALC_ADVANCE_HEIGHT_MAX = 21,
    SFNT_RECALC_MIN_TSB = 22,
    SFNT_RECALC_MIN_BSB = 23,
    SFNT_RECALC_Y_MAX_EXTENT = 24,
};

struct SfntVerticalMetric {
    uint16_t advanceHeight;
    int16_t topSideBearing;
};

const char* SfntRecalcName(int k);
void SfntRecalcInit(int32_t* values, int32_t* glyphs);
void SfntRecalcMax(int32_t* values, int32_t* glyphs, int k, int32_t value, int32_t glyph);
void SfntRecalcMin(int32_t* values, int32_t* glyphs, int k, int32_t value, int32_t glyph);
// Walks every glyph of 'glyf' through the loca offsets (count = numGlyphs + 1).
SfntResult SfntRecalcMetrics(int32_t* values, int32_t* glyphs, const uint8_t* glyf, uint32_t glyfLength,
                             const uint32_t* loca, uint32_t locaCount, const SfntHmtxMetric* horizontal,
                             const SfntVerticalMetric* vertical);
void SfntPrintRecalcTable(const int32_t* values, const int32_t* glyphs);
void SfntPrintRecalcDiffs(const int32_t* values, const int32_t* glyphs, const int32_t* stored);

const char* CffStandardString(uint32_t sid);
uint32_t CffIsoAdobeCharsetCount();
uint32_t CffExpertCharsetCount();
uint32_t CffExpertSubsetCharsetCount();
const char* CffIsoAdobeCharsetName(uint16_t row);
const char* CffExpertCharsetName(uint16_t row);
const char* CffExpertSubsetCharsetName(uint16_t row);
// Bits 1 ISOAdobe, 2 Expert, 4 ExpertSubset for an equal name at the row; 8
// when none matches but a charset has the row; 0 beyond all three.
int CffMatchPredefinedCharsets(uint16_t row, const char* name);
