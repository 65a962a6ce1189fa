// Codecs of the fixed-size header tables 'head', 'hhea', 'vhea' and 'maxp'.
// Decoders refuse a table shorter than its fixed size with 7006.
#pragma once

#include "sfnt/sfnt_base.h"

struct SfntHead {
    int32_t version;             // Fixed
    int32_t fontRevision;        // Fixed
    uint32_t checkSumAdjustment;
    uint32_t magicNumber;
    uint16_t flags;
    uint16_t unitsPerEm;
    uint32_t created;            // low 32 bits of the date (seconds since 1904)
    uint32_t modified;           // low 32 bits of the date
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
    uint16_t macStyle;
    uint16_t lowestRecPPEM;
    int16_t fontDirectionHint;
    int16_t indexToLocFormat;
    int16_t glyphDataFormat;
};

struct SfntHhea {
    int32_t version;             // Fixed
    int16_t ascender;
    int16_t descender;
    int16_t lineGap;
    uint16_t advanceWidthMax;
    int16_t minLeftSideBearing;
    int16_t minRightSideBearing;
    int16_t xMaxExtent;
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    // The places of caretOffset and the four reserved words.
    int16_t maxInterCharExpansion;
    int16_t maxInterCharCompression;
    int16_t spaceCharMax;
    int16_t spaceCharMin;
    int16_t slopRatio;
    int16_t metricDataFormat;
    uint16_t numberLongMetrics;
};

struct SfntVhea {
    int32_t version;             // Fixed
    int16_t ascender;
    int16_t descender;
    int16_t lineGap;
    uint16_t advanceHeightMax;
    int16_t minTopSideBearing;
    int16_t minBottomSideBearing;
    int16_t yMaxExtent;
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    int16_t caretOffset;
    int16_t reserved0;
    int16_t reserved1;
    int16_t reserved2;
    int16_t reserved3;
    int16_t metricDataFormat;
    uint16_t numberOfLongVerMetrics;
};

struct SfntMaxp {
    int32_t version;             // Fixed
    uint16_t numGlyphs;
    uint16_t maxPoints;
    uint16_t maxContours;
    uint16_t maxCompositePoints;
    uint16_t maxCompositeContours;
    uint16_t maxZones;
    uint16_t maxTwilightPoints;
    uint16_t maxStorage;
    uint16_t maxFunctionDefs;
    uint16_t maxInstructionDefs;
    uint16_t maxStackElements;
    uint16_t maxSizeOfInstructions;
    uint16_t maxComponentElements;
    uint16_t maxComponentDepth;
    uint32_t length;             // of the table read: 6 keeps the short form
};

SfntResult SfntExtIntHead(const uint8_t* bytes, uint32_t length, SfntHead** head);
SfntResult SfntIntExtHead(const SfntHead* head, uint8_t** block, uint32_t* length);
void SfntFreeHead(SfntHead** head);

SfntResult SfntExtIntHhea(const uint8_t* bytes, uint32_t length, SfntHhea** hhea);
SfntResult SfntIntExtHhea(const SfntHhea* hhea, uint8_t** block, uint32_t* length);
void SfntFreeHhea(SfntHhea** hhea);

SfntResult SfntExtIntVhea(const uint8_t* bytes, uint32_t length, SfntVhea** vhea);
SfntResult SfntIntExtVhea(const SfntVhea* vhea, uint8_t** block, uint32_t* length);
void SfntFreeVhea(SfntVhea** vhea);

// Reads 6 bytes when length is 6, else the 32 bytes of version 1.0.
SfntResult SfntExtIntMaxp(const uint8_t* bytes, SfntMaxp** maxp, uint32_t length);
// Writes numGlyphs in place of the record's; 6 bytes when the record came
// from a 6-byte table, else 32.
SfntResult SfntIntExtMaxp(const SfntMaxp* maxp, uint16_t numGlyphs, uint8_t** block, uint32_t* length);
void SfntFreeMaxp(SfntMaxp** maxp);
