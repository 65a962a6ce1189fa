// The TrueType instruction generator: the glyph program of one described
// glyph from its hint table. The program calls functions 0 and 2 to 14 of the
// font's own font program and reads its control value table.
#pragma once

#include "glyphrepo/tth_glyph_record.h"
#include "glyphrepo/tth_hints.h"
#include "outline/pxb_glyph_records.h"

#include <cstdint>

enum : int16_t {
    TTH_OK = 0,
    TTH_ERR_VALUES_FULL = 3000,      // the value store is full, or a push run does not fit
    TTH_ERR_CODE_FULL = 3010,        // the instruction store or the program is full
    // The hint table or the description names a point, contour or array that
    // is not there: refused instead of read.
    TTH_ERR_BAD_HINTS = 3020,
    TTH_ERR_MEMORY = 7002,
};

// Writes the glyph program into *program (malloc'ed, the caller's; null when
// there is none) and sets the record's instructionLength and stackElements
// (both 0 without a program or after a failure). Reorders the entries of the
// description's link records; leaves its kinds as they were.
int16_t tthGenerateInstructions(PXB_HINT_SET* hintSet, PXB_GLYPH_DESC* description, uint8_t** program,
                                TthGlyphRecord* record);

// Packs values (in the order the instructions take them) into push
// instructions at program + *length, last value first, so that values[0]
// ends on top of the stack: runs of byte or of word values, at most 255 a
// run. TTH_ERR_CODE_FULL when a push opcode does not fit before programEnd,
// TTH_ERR_VALUES_FULL when its values do not.
int16_t tthPackPushes(const int16_t* values, int32_t count, uint8_t* program, const uint8_t* programEnd,
                      int32_t* length);
// Copies code behind the program's current end; TTH_ERR_CODE_FULL when it does
// not fit.
int16_t tthAppendCode(const uint8_t* code, int32_t codeLength, uint8_t* program, const uint8_t* programEnd,
                      int32_t* length);
