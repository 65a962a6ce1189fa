// Character numbers of one glyph: from whichever number the caller knows
// (glyph id, QuickDraw, Unicode or Shift-JIS code, maker's number) the others
// that the font's 'cmap' table gives.
#pragma once

#include "dumper/dump_frame.h"

// 0, 9 (no 'cmap') or the cmap decoder's code; on failure nothing changes.
// The first non-zero number in the order glyph, zeb, qd, uni, sjis decides
// which are filled in.
DumpResult glyphCharacterNumbers(SfntFont* font, uint16_t* glyph, int32_t* zeb, int16_t* qd, uint16_t* sjis,
                                 int32_t* uni, int32_t* zebv);
