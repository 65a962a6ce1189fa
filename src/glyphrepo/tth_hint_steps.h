// The code of one direction of a glyph program: ten hint steps, each
// collecting hint entries and points into a work list and emitting stack
// values and instructions from it.
#pragma once

#include "glyphrepo/tth_point_analysis.h"

#include <cstdint>

// The instructions the generator writes (TrueType opcodes with their
// argument bits).
enum TthOpcode : uint8_t {
    TTH_SVTCA_Y = 0x00,
    TTH_SRP0 = 0x10,
    TTH_SZP0 = 0x13,
    TTH_SZP1 = 0x14,
    TTH_SLOOP = 0x17,
    TTH_SMD = 0x1A,
    TTH_SSWCI = 0x1E,
    TTH_SSW = 0x1F,
    TTH_LOOPCALL = 0x2A,
    TTH_CALL = 0x2B,
    TTH_MDAP_KEEP = 0x2E,      // MDAP[0]
    TTH_MDAP_ROUND = 0x2F,     // MDAP[1]
    TTH_IUP_Y = 0x30,          // IUP[0]
    TTH_IUP_X = 0x31,          // IUP[1]
    TTH_ALIGNRP = 0x3C,
    TTH_MIAP_ROUND = 0x3F,     // MIAP[1]
    TTH_NPUSHB = 0x40,
    TTH_NPUSHW = 0x41,
    TTH_PUSHB_1 = 0xB0,        // PUSHB[000]; + n - 1 for n bytes
    TTH_PUSHW_1 = 0xB8,        // PUSHW[000]
    TTH_MDRP_PLAIN = 0xC0,     // MDRP[00000]
    TTH_MDRP_GREY = 0xC4,      // MDRP[00100]: round, grey
    TTH_MDRP_WHITE = 0xC6,     // MDRP[00110]: round, white
    TTH_MDRP_BLACK = 0xCD,     // MDRP[01101]: minimum distance, round, black
    TTH_MIRP_GREY = 0xE4,      // MIRP[00100]
    TTH_MIRP_WHITE = 0xE6,     // MIRP[00110]
    TTH_MIRP_BLACK = 0xED,     // MIRP[01101]
};

// The font program functions the generated code calls.
enum TthFontFunction : int16_t {
    TTH_FN_ALIGN = 0,
    TTH_FN_BETWEEN_ONE = 2,
    TTH_FN_BETWEEN_MANY = 3,
    TTH_FN_LINK_MANY_CVT_SIDE1 = 4,
    TTH_FN_LINK_MANY_CVT = 5,
    TTH_FN_LINK_MANY_SIDE1 = 6,
    TTH_FN_LINK_MANY = 7,
    TTH_FN_LINK_ONE_CVT_SIDE1 = 8,
    TTH_FN_LINK_ONE_CVT = 9,
    TTH_FN_LINK_ONE_SIDE1 = 10,
    TTH_FN_LINK_ONE = 11,
    TTH_FN_MOVE_CLASS1 = 12,
    TTH_FN_MOVE_OTHER = 13,
    TTH_FN_Y_AXIS = 14,
};

// The value store (int16 stack values in the order the instructions take
// them) and the instruction store of a program in the making.
struct TthStores {
    int16_t* values = nullptr;
    int32_t valueCapacity = 0;
    int32_t valueCount = 0;
    uint8_t* code = nullptr;
    int32_t codeCapacity = 0;
    int32_t codeLength = 0;
};

// Appends the code of one direction (TTH_DIRECTION_X or _Y) with that
// direction's single width and cut-in. The stores' counts move on only when
// every step succeeds. 0, TTH_ERR_VALUES_FULL, TTH_ERR_CODE_FULL or
// TTH_ERR_MEMORY.
int16_t tthDirectionCode(TthGlyphState* state, int direction, int16_t singleWidth, int16_t cutIn,
                         TthStores* stores);
