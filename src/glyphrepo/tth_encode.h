// TrueType glyph encoder: a prepared glyph description as 'glyf' bytes.
#pragma once

#include "outline/pxb_glyph_records.h"

#include <cstdint>

struct TTH_GLYPH_RESULT {
    uint8_t* bytes;    // malloc'ed, the receiver frees them
    uint32_t length;   // even
};

// Mode 0 is meant to generate instructions; none are generated yet, so every
// mode writes an empty instruction program. 0 on success, else 100 (memory)
// or 109 (a coordinate or count that the glyph format cannot hold).
int tthEncodeGlyph(PXB_GLYPH_DESC* glyph, PXB_HINT_SET* hints, int mode, TTH_GLYPH_RESULT* result);
