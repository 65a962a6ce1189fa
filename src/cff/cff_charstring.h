// The Type 2 charstring interpreter: runs one glyph's charstring and
// delivers its width, stems and path through a glyph-callback block.
#pragma once

#include "cff/cff_format.h"
#include "cff/cff_records.h"

// Bounds that keep a hostile charstring finite.
constexpr int CFF_STACK_LIMIT = 48;
constexpr int CFF_SUBR_DEPTH_LIMIT = 10;
constexpr int CFF_HINT_LIMIT = 96;
constexpr int CFF_TRANSIENT_SIZE = 32;
// Tokens (numbers and operators) executed per glyph, subroutines and seac
// parts included. The longest glyphs of real fonts run a few thousand; the
// bound is the most a charstring of the format's 65,535 bytes could run
// without subroutines, so that a hostile font's loops of calls stop after a
// millisecond or two per glyph.
constexpr uint32_t CFF_OPERATION_LIMIT = 1u << 16;

// What a charstring needs of its font.
struct CffCharstringFont {
    const CffIndex* globalSubrs;
    const CffIndex* localSubrs;   // null: none
    double defaultWidthX;
    double nominalWidthX;
    // For seac: the charstring and subroutines of the glyph that a Standard
    // Encoding code names; false when the font has none.
    bool (*component)(void* ctx, int code, const uint8_t** bytes, uint32_t* length, const CffIndex** localSubrs);
    void* componentCtx;
};

// Runs the charstring; the block's begin and end are the caller's to call.
// Every call to the block lies between them: width first, then stems and
// path. CFF_OK or a CFF_ERR_ code; what was delivered before a failure stays
// delivered.
// operations, when given, receives the tokens executed.
int CffRunCharstring(const CffCharstringFont& font, const uint8_t* bytes, uint32_t length, CffGlyphCallbacks* cb,
                     uint32_t* operations = nullptr);
