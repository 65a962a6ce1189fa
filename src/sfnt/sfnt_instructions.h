// TrueType instruction disassembler: the text of one instruction and the
// values a push instruction carries.
#pragma once

#include <cstdint>

// Decodes the instruction at *position, which must lie before end, and moves
// *position past it (never past end: a push cut off by the end of the block
// stops there). Pushed values are appended at values[*count] while *count is
// below limit. Returns a static text overwritten by the next call, such as
// "MDRP[10110]", "NPUSHB[3]" or "UNKOWN: 0x8F".
const char* SfntInstructionMnemonic(const uint8_t** position, const uint8_t* end, int32_t* values, int32_t* count,
                                    int32_t limit);
