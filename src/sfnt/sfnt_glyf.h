// 'glyf' and 'loca': glyph descriptions decoded into glyph records, direct
// reads and patches of raw glyph bytes, drawing into and encoding from an
// outline buffer, instruction programs with one text line per byte, and the
// loca codec. Every raw operation is given the glyph's length and stays
// inside it.
#pragma once

#include "sfnt/sfnt_base.h"

struct PXB_BUFFER;

enum : uint16_t {
    SFNT_ARG_1_AND_2_ARE_WORDS = 0x1,
    SFNT_ARGS_ARE_XY_VALUES = 0x2,
    SFNT_WE_HAVE_A_SCALE = 0x8,
    SFNT_MORE_COMPONENTS = 0x20,
    SFNT_WE_HAVE_AN_X_AND_Y_SCALE = 0x40,
    SFNT_WE_HAVE_A_TWO_BY_TWO = 0x80,
    SFNT_WE_HAVE_INSTRUCTIONS = 0x100,
};

enum : uint8_t {
    SFNT_FLAG_ON_CURVE = 0x1,
    SFNT_FLAG_X_SHORT = 0x2,
    SFNT_FLAG_Y_SHORT = 0x4,
    SFNT_FLAG_REPEAT = 0x8,
    SFNT_FLAG_X_SAME = 0x10,
    SFNT_FLAG_Y_SAME = 0x20,
};

struct SfntProgram {
    uint16_t count;
    uint8_t* bytes;
    char** lines;        // count lines once made, else null
};

struct SfntGlyphContour {
    int16_t firstPoint;
    int16_t lastPoint;
};

struct SfntGlyphPoint {
    int16_t dx;          // as stored, not accumulated
    int16_t dy;
    uint8_t flags;       // as stored, repeats expanded
};

struct SfntSimpleGlyph {
    uint16_t contourCount;
    SfntGlyphContour* contours;
    uint16_t pointCount;
    SfntGlyphPoint* points;
    SfntProgram instructions;
};

struct SfntGlyphComponent {
    uint16_t flags;
    uint16_t glyphIndex;
    int16_t argument1;
    int16_t argument2;
    int16_t xx, xy, yx, yy;  // 2.14
};

struct SfntCompositeGlyph {
    uint16_t componentCount;
    SfntGlyphComponent* components;
    // With WE_HAVE_INSTRUCTIONS: every byte after the last component record,
    // the instructionLength word included.
    SfntProgram instructions;
};

struct SfntGlyph {
    int16_t numberOfContours;  // negative: composite
    int16_t xMin, yMin, xMax, yMax;
    SfntSimpleGlyph* simple;        // numberOfContours >= 0 and bytes present
    SfntCompositeGlyph* composite;  // numberOfContours < 0
};

struct SfntLoca {
    uint32_t count;      // numGlyphs + 1
    uint32_t* offsets;
    int16_t format;      // 0 short, 1 long
};

// Glyph records.
SfntResult SfntExtIntGlyph(const uint8_t* bytes, uint32_t length, SfntGlyph** glyph);
SfntResult SfntInitGlyph(SfntGlyph* glyph, const uint8_t* bytes, uint32_t length);
void SfntClearGlyph(SfntGlyph* glyph);
void SfntFreeGlyph(SfntGlyph** glyph);
SfntResult SfntGlyphComponentTransform(const SfntGlyphComponent* component, float* xx, float* xy, float* yx,
                                       float* yy, float* dx, float* dy);
SfntResult SfntGlyphDrawContours(PXB_BUFFER* buffer, const SfntSimpleGlyph* simple);
SfntResult SfntOutlineToGlyf(PXB_BUFFER* buffer, uint8_t** bytes, uint32_t* length);

// Raw glyph bytes.
int16_t SfntGlyfNumberOfContours(const uint8_t* bytes, uint32_t length);
uint32_t SfntGlyfNumberOfPoints(const uint8_t* bytes, uint32_t length);
void SfntGlyfBoundingBox(const uint8_t* bytes, uint32_t length, int16_t* xMin, int16_t* yMin, int16_t* xMax,
                         int16_t* yMax);
// First instruction byte and the count; null with 0 when there are none or
// they do not lie inside the glyph.
const uint8_t* SfntGlyfInstructions(const uint8_t* bytes, uint32_t length, uint16_t* count);
const uint8_t* SfntGlyfComponent(const uint8_t* bytes, uint32_t length, uint32_t index);
const uint8_t* SfntGlyfNextComponent(const uint8_t* component, const uint8_t* end);
uint32_t SfntGlyfComponentSize(const uint8_t* component);
uint32_t SfntGlyfComponentCount(const uint8_t* bytes, uint32_t length);
uint16_t SfntGlyfComponentGlyph(const uint8_t* component);
const uint8_t* SfntGlyfFindComponent(const uint8_t* bytes, uint32_t length, uint16_t glyph);
SfntResult SfntGlyfSetComponentGlyph(uint8_t* bytes, uint32_t length, uint32_t index, uint16_t glyph);
// Removes the instructions in place; length shrinks (and is padded to even
// within the bytes freed).
SfntResult SfntGlyfRemoveInstructions(uint8_t* bytes, uint32_t* length);

// Instruction programs.
SfntResult SfntMakeInstructionMnemonics(SfntProgram* program);
void SfntFreeInstructionMnemonics(SfntProgram* program);
void SfntClearProgram(SfntProgram* program);

// Loca.
SfntResult SfntInitLoca(SfntLoca* loca, const uint8_t* bytes, uint32_t length, int16_t format);
SfntResult SfntExtIntLoca(const uint8_t* bytes, uint32_t length, int16_t format, SfntLoca** loca);
SfntResult SfntIntExtLoca(SfntLoca* loca, uint8_t** block, uint32_t* length);
void SfntClearLoca(SfntLoca* loca);
void SfntFreeLoca(SfntLoca** loca);
SfntResult SfntLocaCount(const uint8_t* bytes, uint32_t length, int16_t format, uint32_t* glyphCount);
SfntResult SfntLocaDetectFormat(const uint8_t* bytes, uint32_t length, uint32_t* glyphCount, int16_t* format);
bool SfntLocaNeedsLong(const SfntLoca* loca);
