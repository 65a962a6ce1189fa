// TrueType glyph encoder: one prepared glyph description as the bytes of a
// simple glyph of a 'glyf' table, with its rounded metrics and the maxima
// that 'maxp' needs, in a TthGlyphRecord the caller provides (it sets
// characterGroup; glyphBytes and hintText become the caller's, also after a
// failure).
#pragma once

#include "glyphrepo/tth_glyph_record.h"
#include "outline/pxb_glyph_records.h"

#include <cstdint>

// Mode 0 has the instruction generator write the glyph program; any other
// mode has the hint text writer fill hintText and writes no instructions.
// 0 on success; 7002 out of memory; 7006 for a description the glyph format
// cannot hold (a coordinate, delta or bound beyond 16 bits, inconsistent
// contour ends, too many points); the generator's codes (3000, 3010, ...).
int16_t tthEncodeGlyph(PXB_HINT_SET* hints, PXB_GLYPH_DESC* glyph, int16_t mode, TthGlyphRecord* record);

// The encoder in the form the codec library is handed (SfntSetGlyphEncoder):
// the glyph bytes only, null and 0 after a failure.
int tthEncodeGlyphBytes(PXB_GLYPH_DESC* glyph, PXB_HINT_SET* hints, int mode, uint8_t** bytes, uint32_t* length);
// Hands tthEncodeGlyphBytes to the codec library.
void tthInstallGlyphEncoder();
