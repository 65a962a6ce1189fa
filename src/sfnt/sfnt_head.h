// Codecs and field descriptions of the fixed-size header tables 'head',
// 'hhea', 'vhea' and 'maxp'. Decoders refuse a table shorter than its fixed
// size with 7006.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

// Member offsets are not table offsets: created follows unitsPerEm directly here, but its bytes
// start at 24 in the table. A member added here also needs an entry in kSfntHeadFields to be read
// or written.
struct SfntHead {
    // Fixed is a signed 16.16 number, so 0x00018000 stands for 1.5.
    int32_t version;             // Fixed
    int32_t fontRevision;        // Fixed
    // Depends on the bytes of the whole font, so a change in another table makes the held value
    // stale.
    uint32_t checkSumAdjustment;
    uint32_t magicNumber;
    uint16_t flags;
    // The scale of the font's design units: with 1000 units per em, an xMax of 500 lies half an em
    // from the origin.
    uint16_t unitsPerEm;
    // 32 bits of seconds run out in February 2040; a later date loses its high part and reads as
    // an early one.
    uint32_t created;            // low 32 bits of the date (seconds since 1904)
    uint32_t modified;           // low 32 bits of the date
    int16_t xMin;
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
    uint16_t macStyle;
    uint16_t lowestRecPPEM;
    int16_t fontDirectionHint;
    // Must agree with how 'loca' is stored: 0 means 16-bit entries holding half the offset (entry
    // 50 is byte 100), 1 means 32-bit entries holding the offset itself.
    int16_t indexToLocFormat;
    int16_t glyphDataFormat;
};

// One 4-byte version and sixteen 2-byte members make up the 36-byte table.
struct SfntHhea {
    int32_t version;             // Fixed
    int16_t ascender;
    // Normally negative, below the baseline: ascender 800, descender -200 and lineGap 90 give a
    // line distance of 800 + 200 + 90 = 1090.
    int16_t descender;
    int16_t lineGap;
    uint16_t advanceWidthMax;
    int16_t minLeftSideBearing;
    int16_t minRightSideBearing;
    // The largest left side bearing plus box width: a bearing of 20 and a box from 30 to 530 give
    // 520.
    int16_t xMaxExtent;
    // Rise over run gives the caret's slant: rise 1 with run 0 is an upright caret.
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    // The places of caretOffset and the four reserved words.
    int16_t maxInterCharExpansion;
    int16_t maxInterCharCompression;
    int16_t spaceCharMax;
    int16_t spaceCharMin;
    // Signed here but described as UShort in kSfntHheaFields: the bits 0xFFFF are -1 in this
    // member and 65535 as a UShort.
    int16_t slopRatio;
    int16_t metricDataFormat;
    // Counts the advance and bearing pairs in 'hmtx'; later glyphs repeat the last advance. With 3
    // pairs and 5 glyphs, glyphs 3 and 4 use the advance of glyph 2, and 'hmtx' takes 3 * 4 + 2 *
    // 2 = 16 bytes. A wrong count shifts where the bearings are read.
    uint16_t numberLongMetrics;
};

// Has the same size and offsets as SfntHhea, but bytes 22 to 31 keep their standard names here, so
// the two records are not interchangeable by member name.
struct SfntVhea {
    int32_t version;             // Fixed
    int16_t ascender;
    int16_t descender;
    int16_t lineGap;
    // The reverse of slopRatio: unsigned here but described as Short, so 0xFFFF is 65535 in this
    // member and -1 as a Short.
    uint16_t advanceHeightMax;
    int16_t minTopSideBearing;
    int16_t minBottomSideBearing;
    int16_t yMaxExtent;
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    int16_t caretOffset;
    // The reserved words have field entries like the other members, so their values are carried in
    // the record rather than dropped.
    int16_t reserved0;
    int16_t reserved1;
    int16_t reserved2;
    int16_t reserved3;
    int16_t metricDataFormat;
    // Plays the part for 'vmtx' that numberLongMetrics plays for 'hmtx', and must match that
    // table's count of full entries.
    uint16_t numberOfLongVerMetrics;
};

// One record type serves both table sizes. After a 6-byte table only version, numGlyphs and length
// hold values from the input, so check length before relying on the maxima.
struct SfntMaxp {
    // The short form's version 0.5 is written 0x00005000, not the 0x00008000 that 16.16 arithmetic
    // would give; 1.0 is 0x00010000. The codec picks the form by length, not by this value.
    int32_t version;             // Fixed
    uint16_t numGlyphs;
    uint16_t maxPoints;
    uint16_t maxContours;
    // Counts a composite glyph's points with its components expanded: parts of 10 and 20 points
    // count as 30, while maxPoints covers simple glyphs.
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
    // Only 6 selects the short form: a record built by hand with 0 here is written with all 15
    // fields. Changing it does not change version, so set both together.
    uint32_t length;             // of the table read: 6 keeps the short form
};

// The fields of each record, in table order. The high halves of the two
// dates (bytes 20-23 and 28-31) are not kept.
inline constexpr SfntField kSfntHeadFields[] = {
    SFNT_FIELD(SfntHead, version, 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntHead, fontRevision, 4, Fixed, SfntEdit | SfntHex),
    SFNT_FIELD(SfntHead, checkSumAdjustment, 8, ULong, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntHead, magicNumber, 12, ULong, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntHead, flags, 16, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntHead, unitsPerEm, 18, UShort, SfntEdit),
    SFNT_FIELD(SfntHead, created, 24, LongDateTime, SfntEdit),
    SFNT_FIELD(SfntHead, modified, 32, LongDateTime, SfntEdit),
    SFNT_FIELD(SfntHead, xMin, 36, FWord, SfntEdit),
    SFNT_FIELD(SfntHead, yMin, 38, FWord, SfntEdit),
    SFNT_FIELD(SfntHead, xMax, 40, FWord, SfntEdit),
    SFNT_FIELD(SfntHead, yMax, 42, FWord, SfntEdit),
    SFNT_FIELD(SfntHead, macStyle, 44, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntHead, lowestRecPPEM, 46, UShort, SfntEdit),
    SFNT_FIELD(SfntHead, fontDirectionHint, 48, Short, SfntEdit),
    SFNT_FIELD(SfntHead, indexToLocFormat, 50, Short, SfntDerived | SfntKeep),
    SFNT_FIELD(SfntHead, glyphDataFormat, 52, Short, SfntDerived | SfntKeep),
};

// Offsets run without a gap from the 4-byte version to byte 36, so an entry with a wrong offset
// would overlap its neighbour.
inline constexpr SfntField kSfntHheaFields[] = {
    SFNT_FIELD(SfntHhea, version, 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntHhea, ascender, 4, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, descender, 6, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, lineGap, 8, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, advanceWidthMax, 10, UFWord, SfntEdit),
    SFNT_FIELD(SfntHhea, minLeftSideBearing, 12, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, minRightSideBearing, 14, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, xMaxExtent, 16, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, caretSlopeRise, 18, Short, SfntEdit),
    SFNT_FIELD(SfntHhea, caretSlopeRun, 20, Short, SfntEdit),
    SFNT_FIELD(SfntHhea, maxInterCharExpansion, 22, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, maxInterCharCompression, 24, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, spaceCharMax, 26, FWord, SfntEdit),
    SFNT_FIELD(SfntHhea, spaceCharMin, 28, FWord, SfntEdit),
    SfntShownUnsigned(SFNT_FIELD(SfntHhea, slopRatio, 30, UShort, SfntEdit)),
    SFNT_FIELD(SfntHhea, metricDataFormat, 32, Short, SfntEdit),
    SFNT_FIELD(SfntHhea, numberLongMetrics, 34, UShort, SfntDerived | SfntKeep),
};

// Unlike kSfntHheaFields, the design-unit distances are described as Short rather than FWord.
inline constexpr SfntField kSfntVheaFields[] = {
    SFNT_FIELD(SfntVhea, version, 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntVhea, ascender, 4, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, descender, 6, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, lineGap, 8, Short, SfntEdit),
    SfntShownSigned(SFNT_FIELD(SfntVhea, advanceHeightMax, 10, Short, SfntEdit)),
    SFNT_FIELD(SfntVhea, minTopSideBearing, 12, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, minBottomSideBearing, 14, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, yMaxExtent, 16, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, caretSlopeRise, 18, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, caretSlopeRun, 20, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, caretOffset, 22, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, reserved0, 24, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, reserved1, 26, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, reserved2, 28, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, reserved3, 30, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, metricDataFormat, 32, Short, SfntEdit),
    SFNT_FIELD(SfntVhea, numberOfLongVerMetrics, 34, UShort, SfntDerived | SfntKeep),
};

// Part 0 is the 6-byte version 0.5 table, part 1 adds the maxima of 1.0.
inline constexpr SfntField kSfntMaxpFields[] = {
    SFNT_FIELD(SfntMaxp, version, 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntMaxp, numGlyphs, 4, UShort, SfntDerived | SfntKeep),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxPoints, 6, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxContours, 8, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxCompositePoints, 10, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxCompositeContours, 12, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxZones, 14, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxTwilightPoints, 16, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxStorage, 18, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxFunctionDefs, 20, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxInstructionDefs, 22, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxStackElements, 24, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxSizeOfInstructions, 26, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxComponentElements, 28, UShort, SfntEdit)),
    SfntInPart(1, SFNT_FIELD(SfntMaxp, maxComponentDepth, 30, UShort, SfntEdit)),
};

// On success the caller owns the record and gives it back through SfntFreeHead.
SfntResult SfntExtIntHead(const uint8_t* bytes, uint32_t length, SfntHead** head);
// The last field starts at byte 52 and takes 2 bytes, which makes the table 54 bytes long.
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
// Accepts a null address as well as a pointer that is already null, as do the other three free
// functions.
void SfntFreeMaxp(SfntMaxp** maxp);
