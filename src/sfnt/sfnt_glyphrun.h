// A run of glyph slots to which single 'GPOS' adjustments and 'GSUB' single,
// multiple and ligature substitutions are applied at one position at a time.
// Positions count from the first used slot.
#pragma once

#include "sfnt/sfnt_layoutlists.h"

#include <cstdint>

struct GlyphSlot {
    int32_t Glyph;
    int16_t XPlacement;
    int16_t YPlacement;
    int16_t XAdvance;
    int16_t YAdvance;
};

struct GlyphRun {
    uint32_t Start; // always 0
    uint32_t End;   // one past the last used slot
    uint32_t Capacity;
    GlyphSlot* Slots;
};

// Run states reported by the checks.
enum : int {
    GLYPHRUN_GOOD = 0,
    GLYPHRUN_NULL = 1,
    GLYPHRUN_BAD_CAPACITY = 2,
    GLYPHRUN_BAD_END = 3,
    GLYPHRUN_BAD_POSITION = 4,
    GLYPHRUN_NO_MEMORY = 5, // apply result: the run could not grow or shrink
};

GlyphRun* GlyphRunNew();
void GlyphRunFree(GlyphRun** run);
void GlyphRunReserve(GlyphRun* run, uint32_t capacity);
int GlyphRunCheck(const GlyphRun* run);
int GlyphRunCheckIndex(const GlyphRun* run, uint32_t position);
uint32_t GlyphRunLength(const GlyphRun* run);
uint32_t GlyphRunSetLength(GlyphRun* run, uint32_t length);
int32_t GlyphRunShift(GlyphRun* run, uint32_t position, int32_t n);
int32_t GlyphRunGlyph(const GlyphRun* run, uint32_t position);
void GlyphRunSetGlyph(GlyphRun* run, uint32_t position, int32_t glyph);
void GlyphRunSetPosition(GlyphRun* run, uint32_t position, int16_t xPlacement, int16_t yPlacement,
                         int16_t xAdvance, int16_t yAdvance);
void GlyphRunPosition(const GlyphRun* run, uint32_t position, int16_t* xPlacement, int16_t* yPlacement,
                      int16_t* xAdvance, int16_t* yAdvance);

int GlyphListIndexOf(const CoverageIndexList* list, int32_t glyph);
int GlyphRunClassOf(const GlyphClassDefinitionLayoutIndexListList* classes, const CoverageIndexList* coverage,
                    int32_t glyph);

// Results: 0 applied, -1 nothing to apply, 1-4 run/position check, 5 no memory.
int GlyphRunApplySinglePos(const GPOSLut1GIDValueList* list, GlyphRun* run, uint32_t position);
int GlyphRunApplyPairPos(const CoverageIndexList* coverage, const GlyphClassDefinitionLayoutIndexListList* classes1,
                         const GlyphClassDefinitionLayoutIndexListList* classes2, const GPOSLut2PairList* pairs,
                         GlyphRun* run, uint32_t position);
int GlyphRunApplySingleSubst(const GSUBLut1GIDSUBList* list, GlyphRun* run, uint32_t position);
// sequences holds sequenceCount entries, indexed like the coverage; a glyph
// whose coverage index has no sequence is not substituted (-1).
int GlyphRunApplyMultipleSubst(const CoverageIndexList* coverage, const SequenceTable* sequences,
                               uint32_t sequenceCount, GlyphRun* run, uint32_t position);
int GlyphRunApplyLigatureSubst(const GSUBLut4LigatureList* list, GlyphRun* run, uint32_t position);
